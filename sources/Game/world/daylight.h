// The day's light as the drawing code reads it: night and the ambient term of vertex lighting.
#pragma once

extern int gNight;                   // nonzero at night
extern float ambient_light_level;    // ambient term of the vertex lighting, 0 to 1
