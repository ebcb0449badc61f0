// A mission timer (the mission countdown, the checkpoint race time, the score record's race time
// and best lap). Advanced one tick at a time by ZMSHandleTimer (mission_script.h).
#pragma once
#include <cstdint>

struct MISSION_TIMER {
    int32_t ticks;        // time in ticks of 20 ms
    uint32_t flags;       // 0x4 shown and active, 0x8 running, 0x80 counts up
    int32_t ticks_run;    // ticks the timer has run
    int32_t hundredths;   // display digits, set by ZMSHandleTimer
    int32_t seconds;
    int32_t minutes;
};
static_assert(sizeof(MISSION_TIMER) == 24);

// The checkpoint race record (72 bytes; stored whole in the mission snapshot).
struct CHECKPOINT_DATA {
    int32_t count;          // variable NUM_CHECKPOINTS
    int32_t index;          // variable CHECKPOINT_INDEX
    uint32_t reached;       // 0x80 the current checkpoint has been passed
    int32_t banner_ticks;
    uint32_t flags;         // 0x4 race started, 0x100 CHECKPOINT word, 0x200 placed, 0x400 initialised
    int32_t state;          // 1 countdown, 2 checkpoint placed, 0 racing
    int32_t number;
    int32_t radius_sq;
    int32_t pos[4];
    MISSION_TIMER race_timer;
};
static_assert(sizeof(CHECKPOINT_DATA) == 72);
