// The car simulation's set-up: the module state of the physics (the queue of cars for this tick,
// the integration work states, the road flags the surface query leaves), the per-model data taken
// from the level's cosmetics rows, the table set-up at a game start, the placing of a car at rest
// or on the road, the fixed-point orientation routines of the time step and the checkpoint block.
// InitialiseCarHandling runs once per game in the game initialisation, after the player's start
// position and the AI; the rest is called by the start-position code, the AI, the pad step and
// the time step. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/runtime/math_types.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"

// ---- Per-model data (decoded from car_cosmetics by InitialiseCarHandling / LoadCarModels)

struct CAR_MODEL_DATA {
    int16_t wheel_points[4][3];   // wheel centres, car frame (z forward, y up); wheel 0's y: ride height
    int16_t engine_power;         // drive torque of the accelerate bit
    int16_t body_points[12][3];   // body contact points; the first four are probed every tick
    int16_t col_box[3];           // half extents of the collision box
};
// Byte offsets of those fields in a cosmetics row.
inline constexpr size_t kCosWheelPoints = 224, kCosEnginePower = 256, kCosBodyPoints = 260, kCosColBox = 356;
extern CAR_MODEL_DATA car_models[kCarCosmeticsRows];
// Decodes every car_cosmetics row into car_models (little-endian fields at the offsets above).
void LoadCarModels();
// The model data of a car record; a record whose model is out of range uses row 0.
const CAR_MODEL_DATA& CarModel(const _CAR_DATA& car);

// ---- Module state (reset by InitialiseCarHandling)

inline constexpr int kIntegrationWords = 13;   // fpos x3, quat x4, vel x3, ang_vel x3
extern _CAR_DATA* active_car_list[kCarDataRecords];    // cars queued for this tick, in order
extern int32_t _tp[kCarDataRecords][kIntegrationWords];   // mid-step states of the sub-steps
extern int32_t _d0[kCarDataRecords][kIntegrationWords];   // derivatives of half step 0
extern int32_t _d1[kCarDataRecords][kIntegrationWords];   // derivatives of half step 1
extern int32_t hit_delay;          // ticks before the next counted chase-car hit
extern int32_t InWater;            // water hits counted by FindSurface
extern int32_t localOnGrass;       // 1 after a FindSurface that found grass on a polygon
extern int32_t gTimeInWater;       // 15 whenever a car is set up
extern int32_t wheelheight[4];     // last ground height under each wheel of the player's car
extern uint8_t isWheelHeightInit;  // wheelheight holds values
extern uint8_t DebrisTimer;        // ticks of debris after the player's car left the ground
extern int32_t WasOnGround;        // the player's car had a wheel on the ground last tick
extern int32_t PlayerWipedOutTimer;
extern int32_t gCruiseControlSpeed, gTEMP_CCSpeed;
extern uint8_t lay_down_tracks, rear_only, continuous_track, other_continuous_track;
extern int32_t last_track_state[4], other_last_track_state[4];
extern int32_t save_track_count;
extern int32_t AllowSkidSound;
// (PlayerCar, wetness, num_active_cars and gPlayerCarDamage are declared in cars.h.)

// ---- Set-up

// Sets up the simulation for a new game (see the game initialisation): resets the module state,
// numbers the records, clears records 1 to 64 to cars at rest at the origin, and stands the
// player's car on the road under its position unless a mission chase is recorded or replayed.
void InitialiseCarHandling();
// Clears the record and puts the car at rest at `position`, upright, facing +z.
void InitCarPhysics(_CAR_DATA* car, const IVECTOR* position);
// Rebuilds a car's orientation from its heading alone (upright); with from_world_pos = 1 the fine
// position is first taken from world_pos.
void TempBuildHandlingMatrix(_CAR_DATA* car, int from_world_pos);
// Stands a newly spawned AI car on the road under it: world_pos y = road height - ride height,
// every wheel's susp 16, and the AI record's grounded mark set (null: no AI record).
struct CIVILIAN_AI_DATA;
void InitPingedCar(_CAR_DATA* car, CIVILIAN_AI_DATA* ai);
// Clears the player's record and sets it up at rest at the world origin (a debug key).
void ResetPlayerCar();

// ---- Orientation (fixed point)

// state = fpos (3 words) then quat (4): normalises the quaternion in place, writes car->mat, and
// sets pos and world_pos to the fine position >> 4.
void RebuildCarMatrix(int32_t* state, _CAR_DATA* car);
// One Newton step toward unit length (4096); a quaternion of squared length below 1024 becomes
// the identity (0, 0, 0, 4096).
void NormaliseQuaternion(int32_t q[4]);
// The rotation matrix of a quaternion (x, y, z, w), without normalising; row-major, each element
// held to 16 bits.
void LongQuaternion2Matrix(const int32_t q[4], int16_t mat[9]);
// The time derivative of a 13-word integration state: position part vel >> 8, quaternion part
// from ang_vel, velocity and angular-velocity parts 0.
void ComputeDelta(const int32_t* state, int32_t* delta);

// ---- Checkpoint block

inline constexpr size_t kHandlingStateBytes = 10580;
// Writes the block (bytes 10573 to 10575 are left as they are).
void HandlingStateSave(uint8_t* block);
// Reads the block and rebuilds active_car_list. A block whose queue count or car indices are out
// of range is refused (logged): false, with nothing changed.
bool HandlingStateLoad(const uint8_t* block);
