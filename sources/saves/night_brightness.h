// The night-darkness option of the options record: 0 (darkest) to 3. The level loader brightens
// the night light by it.
#pragma once
#include <cstdint>

extern int32_t gNightBrightness;     // 0 at program start
