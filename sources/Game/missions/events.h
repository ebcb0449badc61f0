// The compiled event list of a level's event script: its scripted scenery (a ferry, a train, a
// swinging bridge) as events, each owning the moving objects it drives. The event script compiler
// builds the list at each game start, the event runner moves the objects every tick, and the
// world's drawing and the mission's event-bound targets read it. Game thread only.
#pragma once
#include <cstdint>

// Event flags.
inline constexpr uint16_t kEventActive = 0x2;
inline constexpr uint16_t kEventCellTrigger = 0x4;
inline constexpr uint16_t kEventKeyTrigger = 0x8;
inline constexpr uint16_t kEventHasClones = 0x10;
inline constexpr uint16_t kEventClone = 0x20;

// One moving model of an event.
struct EVENT_OBJECT {
    float x, y, z;                  // world units; y grows downwards
    int16_t rot_x, heading, rot_z;  // 0 to 4095; heading also steers the movement
    float target_x, target_y, target_z;
    float dir_x, dir_y, dir_z;      // unit direction of the last move command
    uint32_t stop_box;              // 1 once a stop box is set
    int16_t box_width, box_length;
    int16_t palette;                // -1 none
    float speed;                    // world units per tick
    uint16_t flags;                 // 1 point target, 2 player target, 4 destroyed, 0x10 turn to target,
                                    // 0x20 message, 0x40 moving, 0x80 arrived, 0x100 turning, 0x200 no collisions
    int16_t model;                  // index into the level's event models
    int32_t code_len;               // program length in bytes, terminator included
    const uint8_t* code;            // the program (shared by the clones of a group)
    const uint8_t* pc;              // next command to run
    EVENT_OBJECT* next;             // next object of the event; null ends the list
    float inv_distance;
};

// One event.
struct EVENT_DATA {
    uint16_t flags;                 // kEvent...
    int16_t model_count;
    uint16_t key;                   // key of a key-triggered event
    int16_t group_key;
    int32_t cell;                   // trigger cell
    float radius_sq;                // trigger radius squared
    float x, z;                     // trigger centre
    EVENT_OBJECT* objects;          // first object; null none
    EVENT_DATA* next;               // next event; null ends the list
};

// The list in script order; null while no event script is loaded.
extern EVENT_DATA* FirstEvent;
