// What the car simulation calls and reads of other subsystems: the dent queue, the car-to-car
// pass, the traffic and police AI records and the settings of the options, missions and replays.
// The settings are defined by their owners in this layer (the difficulty beside the other option
// settings in traffic_slots.cpp, the script variables in mission_script.cpp, the analogue steering
// in pad_streams.cpp, the debug switch in time_step.cpp). Game thread only.
#pragma once
#include "Core/runtime/game_flags.h"
#include <cstdint>

struct VECTOR;
struct _CAR_DATA;

// ---- Settings read by the simulation (owners: options, mission script, replays, set pieces)

extern int32_t gDifficulty;            // 0, 1 or 2 (options)
extern int32_t gDodgySpeedFactor;      // mission variable DODGY_SPEED_FACTOR, 4096 = unchanged
extern int32_t gDodgyBrakeFactor;      // mission variable DODGY_BRAKE_FACTOR, 4096 = unchanged
extern int32_t ghost_mode;             // debug switch: cars pass through each other
extern int32_t JoyAnalogue;            // analogue steering in use
extern int32_t JoyAnalogueX;           // analogue steering value
extern int32_t ReplayAnalogue;         // the replayed stream was steered analogue
extern int32_t ExplosionJustHappened;  // the mission bomb went off this tick
extern float ex_centre[3];             // the bomb's blast centre (world x, y, z)
extern int32_t FelonyRating;           // the player's felony rating

// ---- Entry points of other subsystems

// Queues car record `car` + 1 for denting (-1 the player's car); a car already queued stays once.
void QueueDentCar(int car);

// The traffic and police AI's view of a car record 1 to 64 (AI slot = record - 1): its police
// slot (0 none) and whether a collision knocked it out of traffic. Records outside 1 to 64 have no
// AI record: 0 and false. SetAiGrounded marks an AI record as standing on the road.
struct CIVILIAN_AI_DATA;
int CarAiCopSlot(int car);
bool CarAiKnocked(int car);
void SetAiGrounded(CIVILIAN_AI_DATA* ai);
// Marks the police record `cop_slot` as wrecked (the bomb's blast).
void CopSetWrecked(int cop_slot);

// The car-to-car contacts of the time step. The box pass marks overlapping records `collided`.
// ResolveCarContacts runs right after the derivative of the car at queue position k was taken in
// half step `half` (0 or 1) of a sub-step; `state` is the state the derivative was taken from and
// `delta` the derivative, which the contacts add their impulses to.
void CarBoxPass();
void ResolveCarContacts(int k, int half, const int32_t* state, int32_t* delta);

// ---- Used by the collisions, damage and effects (owners: traffic AI, carnage, felony, missions,
// front end, profiles, effects, tyre tracks, car drawing)

extern int32_t giCurrentMissionNumber; // the running mission's number
// True when AI slot `car` - 1 is in use (records 1 to 65); false for any other record.
bool CarAiInUse(int car);
