// The sky's game-start entry point, in an object file of its own (tests replace it on its own).
#include "D3DGlide/car_draw/sky.h"

#include "D3DGlide/car_draw/map_render_local.h"

void InitHorizon() { ResetSkyState(); }
