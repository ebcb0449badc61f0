// The loading screen's images are released when a game starts (the game loop calls this).
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Game/hud/overlays.h"

void KillLoadingBar() { KillLoadingBarImages(); }
