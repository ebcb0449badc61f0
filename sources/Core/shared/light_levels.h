// The level's day and night light: read from the map lump of the level file, blended by dawn,
// dusk and lightning. Owned by the weather and light module.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

extern float gAmbientLightDay;       // ambient level by day (the level's own)
extern float gAmbientLightNight;     // ambient level by night
extern VECTOR gLightSourceDay;       // unit light direction by day
extern VECTOR gLightSourceNight;     // light direction by night (scaled by the night factor)
extern int32_t gDawnTimer;           // dawn or dusk step counter; 0 when the light starts

