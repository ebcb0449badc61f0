// The car table: every car of a game lives in one of 66 records. Record 0 is the player's car,
// records 1 to 64 are driven by the traffic and police AI (slot i drives record i + 1), record 65
// is the chase car of a mission. Owned and written by the car simulation; read by the renderers,
// the world and the sound. The record is also stored raw (little-endian) in recorded-car and
// start-position files, so its layout is fixed.
#pragma once
#include <cstddef>
#include <cstdint>

struct _CAR_WHEEL {
    uint8_t susp;           // suspension compression 0 to 60; 0: the wheel is off the road
    uint8_t locked;         // 1 while the wheel is locked
    uint8_t surface;        // 1 on grass
    uint8_t unused;
};

struct _CAR_DATA {
    uint8_t id;                     // the record's own index 0 to 65
    uint8_t spare1;
    uint8_t model;                  // row of car_cosmetics
    uint8_t pad_controlled;
    int16_t mat[9];                 // rotation, row-major, 4096 = 1.0
    uint8_t padding22[2];
    int32_t pos[3];                 // whole world units
    int32_t fpos[3];                // sixteenths of a world unit
    int32_t quat[4];                // x, y, z, w, 4096 = 1.0
    int32_t vel[3];
    int32_t ang_vel[3];
    int32_t accel[3];
    int32_t spare100;
    int32_t ang_accel[3];
    int32_t spare116;
    _CAR_WHEEL wheel[4];
    int32_t ground_point[4][4];     // x, y, z and an unused word per corner
    int32_t world_pos[3];           // world units, y upward
    int32_t spare212;
    int32_t vel_units[3];
    int32_t spare228;
    int16_t angles[3];              // pitch, yaw, roll, 0 to 4095
    int16_t spare238;
    int32_t wheels_on_ground;
    int32_t in_water;
    int32_t drive_torque;
    int32_t wheel_angle;
    int32_t heading;                // 0 to 4095
    int32_t hand_brake;
    int32_t burnout;
    int32_t forward_speed;
    int32_t speed;
    int32_t front_slip;
    int32_t rear_slip;
    int32_t zone_damage[6];         // 0 to 4095 each; 4096 or more gives the full dent
    int32_t spare308;
    int32_t total_damage;           // the hits' amounts added up, 0 to kWreckDamage
    int16_t collided;
    uint8_t cop_flag;
    uint8_t dent_pending;
    uint8_t autobrake;
    int8_t steer_dir;
    uint8_t gear;
    uint8_t changing_gear;
    uint16_t revs;
    int16_t idle_level;
};
static_assert(sizeof(_CAR_DATA) == 328);
static_assert(offsetof(_CAR_DATA, mat) == 4);
static_assert(offsetof(_CAR_DATA, pos) == 24);
static_assert(offsetof(_CAR_DATA, vel) == 64);
static_assert(offsetof(_CAR_DATA, wheel) == 120);
static_assert(offsetof(_CAR_DATA, ground_point) == 136);
static_assert(offsetof(_CAR_DATA, world_pos) == 200);
static_assert(offsetof(_CAR_DATA, angles) == 232);
static_assert(offsetof(_CAR_DATA, heading) == 256);
static_assert(offsetof(_CAR_DATA, zone_damage) == 284);
static_assert(offsetof(_CAR_DATA, total_damage) == 312);
static_assert(offsetof(_CAR_DATA, collided) == 316);
static_assert(offsetof(_CAR_DATA, revs) == 324);

// The total damage of a wreck, six zones at 4095: the most a car's total reaches.
inline constexpr int32_t kWreckDamage = 6 * 4095;

inline constexpr int kCarDataRecords = 66;
extern _CAR_DATA car_data[kCarDataRecords];
