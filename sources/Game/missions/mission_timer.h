// A mission timer (the race time, the best lap, the mission countdown).
#pragma once
#include <cstdint>

struct MISSION_TIMER {
    int32_t frames;
    int32_t flags;        // 4 active and shown, 8 running, 128 counts up
    int32_t ticks;
    int32_t hundredths;
    int32_t seconds;
    int32_t minutes;
};
static_assert(sizeof(MISSION_TIMER) == 24);
