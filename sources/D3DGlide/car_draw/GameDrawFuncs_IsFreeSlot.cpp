// The batcher's bucket test for the texture-slot choice (declared in CGameDrawFuncs.h), in a file
// of its own so that tests of the device can put a fake in its place.
#include "D3DGlide/car_draw/CGameDrawFuncs.h"

int GameDrawFuncs_IsFreeSlot(int slot) { return CGameDrawFuncs::Instance().IsFreeSlot(slot); }
