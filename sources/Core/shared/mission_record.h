// The record of the running mission, shared with the world (the level loader reads the map it
// names). Owned and written by the mission handler.
#pragma once
#include <cstdint>

struct CHECKPOINT_DATA;   // the checkpoint race record
struct MISSION_TIMER;

// The record of the running mission (every field a 4-byte word in the stored form but `message`).
struct MISSION_DATA {
    int32_t id;
    int32_t objective;            // 0x8000 completed, 0xFF0 failed, 0x7FFF objective complete, ...
    int32_t complete_ticks;
    int32_t spare12;
    int32_t message_ticks;
    int32_t wait_ticks;
    uint32_t flags;
    int32_t window_time;
    int32_t window_radius;
    int32_t spare36;
    int32_t fail_reason;          // 0 none, 1 out of time, 2 smashed, 3 out of range, 4 got away, 5 sunk
    int32_t outer_radius;
    int32_t event_time;
    int32_t event_number;
    int32_t spare56;
    int32_t start_heading;
    int32_t end_ticks;            // ticks until the end-of-game menu opens; the tick counts it down
    int32_t max_speed;
    int32_t cone_count;
    int32_t cones_hit;
    int32_t target_damage;
    int32_t trail_model;
    int32_t spare88[2];
    int32_t payback_radius;
    int32_t bonuses_taken;
    int32_t gang_slot;
    int32_t gang_damage;
    int32_t ghost_car_type;
    int32_t lost_range;
    int32_t lost_car_id;
    int32_t user_var[5];
    int32_t spare144[5];
    char* map_name;
    char message[256];
    int32_t best_lap;
    int32_t payback;
    int32_t running;              // 1 once a script has been compiled (the checkpoint displays show)
    int32_t max_speed_enable;
    int32_t start_set;
    int32_t debug_info;
    int32_t can_be_failed;
    int32_t spare452[13];
    CHECKPOINT_DATA* checkpoint;
    MISSION_TIMER* timer;
    int32_t start_pos[3];
    int32_t spare524;
};
extern MISSION_DATA mission;
