// What the car simulation calls and reads in subsystems that are not built yet: the dent queue,
// the car-to-car pass, the traffic and police AI records, the particle effects, the
// pedestrians, the training mode and the settings of the options, missions and replays. Until
// their owners exist these live as neutral stubs in sources/pending/; each owner takes over its
// declarations when it is built. Game thread only.
#pragma once
#include "Game/missions/carnage.h"   // carnage_flags, new_damage, ReportCarnage
#include "Game/missions/interview.h"   // DoTrainingMode
#include "Game/shell/game_flags.h"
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
// Spark and debris particles (Setup_Sparks takes camera coordinates, Setup_Debris world ones).
void Setup_Sparks(VECTOR* position, VECTOR* velocity, int count, int kind);
void Setup_Debris(VECTOR* position, VECTOR* velocity, int count, int kind, int model);
// Pedestrians near the car jump aside.
void CheckHornReaction(_CAR_DATA* car);
// The control scheme of the current touch state (0 to 5).
int TouchControlScheme();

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

extern int32_t GameMode;               // the mission or game-script number of the running game
extern int32_t giCurrentMissionNumber; // the running mission's number
// True when AI slot `car` - 1 is in use (records 1 to 65); false for any other record.
bool CarAiInUse(int car);
// A parked AI car touched by another gets physics again for a few ticks (records 1 to 65).
void NotifyAIRunAFewFrames(int car);
// The physics reports a car-to-car contact between records a and b.
void NotifyAIOfCarCollision(int a, int b, int closing_speed);
// Scenery collision of every knocked or police traffic car.
void CheckCivilianScenaryCollisions();
// Notes one offence of the player (amount 4096 = 1.0).
struct FELONY_DATA;
void NoteFelony(FELONY_DATA* data, int offence, int amount);
// 1 when the profile's mission difficulty is easy.
int CProfileManager_getMissionDifficult();
// Blends the player's converted car model between its clean and damaged forms by the zone damage.
struct MODEL;
void ApplyDentingOnCar_NEW(const MODEL* clean, const MODEL* damaged);
// Leaves (kind 1: shaken from a tree) and a flock of birds at a camera-space position.
void AddLeaf(VECTOR* position, int count, int kind);
void CreateBirds(VECTOR* position, int count);
// Tyre tracks: this tick's four track positions of car 0 / of another car, one track piece at
// position index 0 to 3 (continuous_track says whether it continues the last), and keeping the
// positions for the next tick.
void GetTyreTrackPositions();
void GetCarTyreTrackPositions(_CAR_DATA* car, VECTOR* positions);
void AddTyreTrack(int position);
void AddOtherTyreTrack(int position);
void SetTyreTrackOldPositions();
void SetOtherTyreTrackOldPositions(VECTOR* positions);
// Sets AllowSkidSound from the player's burnout and the grass under its rear wheels.
void CheckAddGrass();
