// How the older drawing code addresses the device.
#pragma once
#include <cstdint>

extern int32_t using_glide;   // 0 on this platform (set by start-up)
