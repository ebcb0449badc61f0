// The mission set pieces: the bomb crate riding on the player's roof with its explosion, and the
// helicopter that waits on the ground until the mission timer reaches its second. The mission
// script switches them on (CRATES, CHOPPER, CHOPPER_START, CHOPPER_FORCE); the game's tick steps
// the crate (ControlCrate) and the frame draws crate, blast and helicopter (set_piece_draw.h).
// Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

// The crate's place on the car, in the car's own frame (x across the roof, z along it, y up negative).
struct CRATE_DATA {
    float offset_x, offset_y, offset_z, spare0;
    float vel_x, vel_y, vel_z, spare1;
    float push_x, push_y, push_z, spare2;
    int32_t shake;   // accumulated knocks; ExBoxDamage = shake >> 6
};
static_assert(sizeof(CRATE_DATA) == 52);

struct CHOPPER_DATA {
    float pos[4];          // x, y (down positive), z, spare
    float vel[4];          // x, y (positive up), z, spare
    MATRIX matrix;
    int16_t pitch, yaw, roll, spare;
    float lift;            // upward thrust for the next tick (2.0 when asked)
    int32_t rotor;
    int32_t flight_ticks;
    int32_t ground;
    int32_t base_yaw;
    int32_t start_second;  // mission-timer second of lift-off; 0x7FFFFFFF not yet
};
static_assert(sizeof(CHOPPER_DATA) == 128);

extern CRATE_DATA crate;
extern CHOPPER_DATA chopper;
extern int32_t gDoChopper;            // the helicopter set piece is placed
extern int32_t ActivateChopper;       // 1 once it has lifted off (or CHOPPER_FORCE)
extern int32_t gDoCrates;             // the crate set piece runs
extern int32_t TriggerBomb;           // 1 once the crate's bomb has gone off
extern int32_t ExplosionJustHappened; // 1 on the tick of the explosion (the physics' blast push)
extern int32_t ExBoxDamage;           // 0..80, the crate's knocks shown as the opponent bar
extern int32_t ex_time;               // ticks x 2 since the bomb went off
extern int32_t rotate1, rotate2;      // angles turning while the blast burns
extern uint8_t ex_red, ex_green, ex_blue;
extern float ex_centre[3];            // the blast's world position (x, y, z)
extern float last_vel[4];             // the player car's vel at the last tick
extern int32_t box_model;             // model number of "BOX", or 5
extern float SmokePos[3];             // the crate's world position raised by 50 (written by its drawing)
struct MODEL;
extern const MODEL* ChopperBody;      // models "CHOP" and "ROT" (level 1), null elsewhere
extern const MODEL* ChopperRotor;
extern int32_t ChopperBodyNum;
extern float sphere[7][32][4];        // a unit sphere for the blast's drawing

// Game start: the crate on the roof, the blast cleared, the sphere built, the helicopter's models.
void InitJobFXGlobals();
// One tick of the crate while gDoCrates is set.
void ControlCrate();
// Smashes the smashable objects around the blast at ex_time 10, 30 and 60.
void SmashSurroundingObjects();
// Per frame while TriggerBomb is set: the blast's lamp while ex_time < 192.
void DoExplosionLamps();
// The blast lamp's colour for a time t (0..191): red, green, blue bytes.
void ExplosionColour(int t, uint8_t* red, uint8_t* green, uint8_t* blue);
// The helicopter's flight asks: climb towards a target y; turn by fractions of the given factors.
void ChopperLift(float target_y);
void ChopperTilt(float pitch_factor, float yaw_factor, int ignored, float fraction);
// CHOPPER x y z a: the helicopter placed on the ground at (x, y, z), facing a.
void SetChopperStart(float x, float y, float z, int32_t angle);
// The helicopter as the scenery collision sees it (scenery_collision.h): an object view at its
// position (y down) with model ChopperBodyNum and angle (-yaw) mod 4096, and its body model. False,
// with nothing written, while no helicopter is placed or the level has no helicopter body.
struct _OUT_CELL_OBJECT;
bool ChopperCollisionView(_OUT_CELL_OBJECT* view, const MODEL** model);

// The moveable objects' drawing (not built yet). The helicopter's flight and the set pieces'
// drawing are the renderers' (set_piece_draw.h: ControlChopper, DrawCrate, DrawExplosion).
void DrawMoveableObjects();
