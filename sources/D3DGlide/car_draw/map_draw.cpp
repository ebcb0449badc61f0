// The map module's sky and water drawing entry points. Kept apart from the renderers and their
// data, and from InitHorizon, so that tests may replace them on their own.
#include "D3DGlide/car_draw/sky.h"

void DrawHorizon() { DrawHorizon_NEW(); }

void DrawWater() { DrawWater_NEW(); }
