// The map module's drawing entry points: the world renderer does the work.
#include "Game/world/world_draw.h"

#include "D3DGlide/car_draw/CMapRender.h"

void DrawMap(int pass) { DrawMap_NEW(pass); }

void DrawTransparentObjects() { DrawTransparentObjects_NEW(); }
