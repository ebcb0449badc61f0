// The brightness of lamps and light pools through dawn and dusk, ramped by the day's light.
#pragma once
#include <cstdint>

extern int32_t gLampDawnScale;   // 0 to 255; lamp colours are scaled by it / 256
