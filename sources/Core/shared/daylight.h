// The day's light as the drawing code reads it: night and the ambient term of vertex lighting.
#pragma once

#include "Core/runtime/math_types.h"

extern int gNight;                   // nonzero at night
extern float ambient_light_level;    // ambient term of the vertex lighting, 0 to 1
extern VECTOR light_source;          // unit direction of the sunlight; (0, 0, -1) at start
