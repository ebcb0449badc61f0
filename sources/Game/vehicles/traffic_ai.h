// The traffic AI: every car that neither the player nor a pad stream drives owns one of 65 AI
// records; record i drives car record i + 1. Once per tick ControlAI runs each record's state
// (parked, moving, turning, pursuit, blocking ...), keeps its road position, removes cars that fell
// too far behind the player, queues the cars for the physics step and tops the traffic up with new
// cars placed at road cells on a ring 23 road units around the player. The AI drives a car by
// writing its wheel_angle (the states) and drive_torque (the speed control) directly.
//
// The modules: traffic_slots.cpp (records, free-slot stack, state machine, collision notices),
// traffic_spawn.cpp (ping points and placing cars), traffic_queries.cpp (road, lane and car
// queries), traffic_junctions.cpp (give-way and lane-crossing tests), traffic_speed.cpp (target
// speed, junction control, torque), traffic_route.cpp (route choice, lane changes, parking,
// steering). Everything random comes from the game's Random, in a fixed order; no allocation.
// Game thread only, inside the simulation tick (DrawCarExtras inside the frame draw).
#pragma once
#include <cstddef>
#include <cstdint>

struct _CAR_DATA;

// ---- The record (84 bytes, little-endian, no padding: chase ping files and snapshots store it raw)

enum CivilianState : uint8_t {
    kAiEmpty = 0,
    kAiParked = 1,
    kAiMoving = 2,
    kAiTurning = 3,
    kAiPursuit = 4,
    kAiSwervingLeft = 5,
    kAiSwervingRight = 6,
    kAiLeading = 7,
    kAiLeadRec = 8,
    kAiBlocking = 9,
};

// light_flags bits.
inline constexpr uint8_t kLightSteerToTarget = 0x01;   // steering to a lane target
inline constexpr uint8_t kLightRouteRefresh = 0x02;    // choose the route again near the junction
inline constexpr uint8_t kLightSingleWay = 0x04;       // the junction ahead offers one way on
inline constexpr uint8_t kLightPullingOver = 0x08;     // stopping to park
inline constexpr uint8_t kLightRight = 0x10;           // steering to the kerb (right indicator)
inline constexpr uint8_t kLightLeft = 0x20;            // pulling out (left indicator)

inline constexpr int32_t kNoTarget = 0x7FFFFFFF;

struct CIVILIAN_AI_DATA {
    uint8_t slot;                   // 0..64; drives car record slot + 1
    uint8_t state;                  // CivilianState
    uint8_t knocked;                // 1: knocked out of traffic by a collision (physics only)
    uint8_t junction_go;            // 1: cleared to enter the coming junction
    uint8_t light_wait;             // JunctionLightsChanged value at which a waiting car re-routes
    uint8_t cop_slot;               // police record + 1; 0 not a police car
    uint8_t mission_car_id;         // mission car id + 1; 0 ordinary traffic
    uint8_t alarm;                  // 1: a hit sounds the alarm
    uint8_t in_traffic;             // 1: drives in its lane, counted by the queries
    int8_t lane;                    // 0 the kerb lane
    uint8_t settle_ticks;           // physics ticks of a parked car since placed or touched
    uint8_t countdown;              // PARKED: ticks before it may pull out; SWERVING: ticks left
    uint8_t model;                  // 1 police, 2 bad guy, 3..11 civilians
    uint8_t palette;
    uint16_t junction_flags;        // bit 0 give way, bit 2 traffic lights
    uint8_t turn_started;           // TURNING: the turning point was reached
    int8_t brake_ticks;             // ticks spent braking; above 4 the brake lights show
    uint8_t car_in_way;             // cached look-ahead result
    uint8_t light_flags;            // kLight* bits
    uint8_t grounded;               // 1 once set on the road surface
    uint8_t gang_car;               // 1: the mission's gang car
    int16_t siren_phase;            // 0..4095
    int32_t junction_distance;      // world units to the junction ahead
    int32_t junction_distance_back; // world units back to the previous junction
    int32_t junction;               // the junction ahead
    int32_t direction;              // 0 +z, 1 +x, 2 -z, 3 -x
    int32_t road;                   // road; 0x4000 | junction on a junction; -1 none
    int32_t next_road;
    int32_t next_direction;
    int32_t turn;                   // -1 left, 0 straight on, 1 right
    int32_t speed;                  // the car's speed, negative while rolling backwards
    int32_t target_speed;           // 130 cruising
    int32_t target_x, target_z;     // steering target; kNoTarget none
    int32_t cell_x, cell_z;         // road cell: round((x + 750) / 1500), round((z - 750) / 1500)
    int32_t horn_delay;
};
static_assert(sizeof(CIVILIAN_AI_DATA) == 84);
static_assert(offsetof(CIVILIAN_AI_DATA, junction_flags) == 14);
static_assert(offsetof(CIVILIAN_AI_DATA, siren_phase) == 22);
static_assert(offsetof(CIVILIAN_AI_DATA, junction_distance) == 24);
static_assert(offsetof(CIVILIAN_AI_DATA, speed) == 56);
static_assert(offsetof(CIVILIAN_AI_DATA, horn_delay) == 80);

inline constexpr int kAiRecords = 65;       // record 64 belongs to the chase car (car 65)
inline constexpr int kTrafficSlots = 64;    // records the traffic may take

// ---- Tables and counters

extern CIVILIAN_AI_DATA civilian_ai_data[kAiRecords];
extern int32_t civilian_slots[kAiRecords];     // free-slot stack; entry num_civilian_ai_cars is the next free
extern int32_t num_civilian_ai_cars;           // slots taken
extern int32_t max_traffic_density;            // this tick's top-up cap (64 at program start)
extern int32_t num_ai_cars_active, num_ai_cars_inactive;   // records 0..63 in use / EMPTY
extern int32_t SpareCarsUsed;                  // chase replay: spare slots 20..27 handed out
extern int32_t RequestCopCar;                  // the police want the next moving car
extern int32_t successful_pings;               // traffic cars placed since InitialiseAI
extern int16_t PlayerLastRoad;                 // the road the player's car came from; -1 none
extern int32_t ClosestCar, CarApproaching, ReturnedX, ReturnedY;
extern int32_t NextRoadCars[4];
extern int32_t ApproachCars[64], ApproachDistances[64];
extern int32_t pre_rotated_boxes[1024][8];     // footprint 900 x 360 per heading step of 4
extern int32_t gPlayerSirenClock;              // the player's siren phase, 0..4095

// ---- Slots and the state machine (traffic_slots.cpp)

// (InitialiseAI and ControlAI are declared in traffic.h.)
// Next free slot, or -1 when num_civilian_ai_cars has reached gTrafficDensity (or the 64 slots).
int FetchAISlot();
// Gives the slot back: a police car releases its police record, a blocking car clears the road
// block; the record's state, in_traffic and gang_car are cleared. A slot outside 0..64 or one that
// is already free is refused (logged).
void FreeAISlot(int slot);
// Spare slots 20..27 in order while SpareCarsUsed is below 8, else -1 (chase replays).
int FetchSpareSlot();
void CivilianState_EMPTY(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_PARKED(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_MOVING(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_TURNING(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_SWERVING_LEFT(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_SWERVING_RIGHT(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_LEADING(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_LEADREC(CIVILIAN_AI_DATA* ai, int unused);
void CivilianState_BLOCKING(CIVILIAN_AI_DATA* ai, int unused);
// A parked car tries to pull out.
void TryWakingCar(CIVILIAN_AI_DATA* ai);
// The physics reports a collision between car records a and b (AI cars are 1..64).
void NotifyAIOfCarCollision(int a, int b, int unused);
// A parked car touched by another gets physics again (car record 1..65; others ignored).
void NotifyAIRunAFewFrames(int car);
bool IsMissionCarLost(int id, int range);
// Out (when given): the car's world_pos x, y, z.
bool IsMissionCarWrecked(int id, int damage, int32_t* position);
void HandleCopSirens();
void CheckCivilianScenaryCollisions();
void CheckCopsWithPedestrians();
// Queues the light effects of car record `car` driven by `ai` for the frame.
void DrawCarExtras(_CAR_DATA* car, CIVILIAN_AI_DATA* ai);
void ClearMem(void* buffer, int length);
// Heading control shared by MOVING and TURNING: steers the car toward `wanted` (0..4095); answers
// the absolute heading error.
int CarTurningControl(CIVILIAN_AI_DATA* ai, int wanted);

// ---- Spawning (traffic_spawn.cpp)

struct PING_POINT {
    int16_t road;      // -1 a car-park cell
    int8_t quadrant;   // the cell's heading quadrant (info word >> 30)
    int8_t spare;
    int32_t x, z;      // world position of the cell
};
struct CUTOUT_OFFSET {
    int32_t dx, dz, offset, spare;
};
inline constexpr int kMaxPingPoints = 240;
extern CUTOUT_OFFSET cutout_offsets[kMaxPingPoints];
extern int32_t num_cutout_pieces;
extern PING_POINT road_ping_points[kMaxPingPoints];
extern int32_t num_road_ping_points;
extern PING_POINT path_ping_points[kMaxPingPoints];
extern int32_t num_path_ping_points;

void GetPingPoints();
void AddCarRelativeToPlayer();
void PingCarsWithDensityCheck();
// 1 placed, 0 not (the slot is given back).
int AllocateAndPlaceCar(int slot, int road, int choice, int x, int z);
// Slot of the new parked (or, with blocker set, road-block) car, or -1.
int AllocateAndPlaceCarAtPosition(int x, int height, int z, int heading, int blocker);
void InstantCivilianCar(int id, int model, int colour, int heading, int x, int z);
void InstantCopCar(int heading, int x, int z);
void TryWakingFakeCopCar(int slot);

// ---- Road and lane queries (traffic_queries.cpp)

int GetDistancesOfCarsApproaching(int slot, int road, int direction, int junction);
int CarGoingInDirection(int slot, int road, int direction, int junction);
int RoadCompletelyBlocked(int slot, int road, int direction);
int JunctionClear();
int CountCarsOnRoad(int road);
int CountCarsOnRoads(int r0, int r1, int r2, int r3);
int CountCarsFromJunction(int junction);
int CountParkedCarsOnRoad(int road);
void GetClosestParkedCar(int x, int z);
int IdentifyClosestCar();
int CountCarsInArea(int x, int z, int n);
int GetCurrentLane(const CIVILIAN_AI_DATA* ai);
int GetPlayerLane(int direction);
void GetTargetLaneCoords(int road, int direction, int mirror, int mode, int lane);
int FindCarAhead(CIVILIAN_AI_DATA* ai, int range);
int CheckForHeadOnCrash(const _CAR_DATA* car);
int IsAICarInsideCollisionFrustrum(const _CAR_DATA* car, const float planes[4][4]);
int CheckRedLights(int road);
int OccupancyGridNotBlocked(int x, int z);
int GetRoadPriority(const CIVILIAN_AI_DATA* ai);
void PreRotateBoxes();
// The traffic's road cell of a world coordinate: round((x + 750) / 1500), round((z - 750) / 1500),
// in single precision as the record's cells are.
int32_t AiCellX(int32_t x);
int32_t AiCellZ(int32_t z);

// ---- Junction tests (traffic_junctions.cpp)

int SafeToEnterRoadGiveWay(CIVILIAN_AI_DATA* ai);
int SafeToCrossLeftLane(CIVILIAN_AI_DATA* ai);
unsigned TargetRoadBlocked(CIVILIAN_AI_DATA* ai, int unused);

// ---- Speed control (traffic_speed.cpp)

int ControlSpeed(CIVILIAN_AI_DATA* ai, _CAR_DATA* car);
int DetermineMaxSpeed(CIVILIAN_AI_DATA* ai);
int SlowCarInWayCheck(CIVILIAN_AI_DATA* ai);

// ---- Route choice, lane changes, parking (traffic_route.cpp)

int SelectNextRoad(CIVILIAN_AI_DATA* ai);
void TryChangingLanes(CIVILIAN_AI_DATA* ai);
void TryParkingCar(CIVILIAN_AI_DATA* ai);
int SteerCarIntoAllignment(CIVILIAN_AI_DATA* ai, int* unused_x, int* unused_z, int direction);
void InitTurnState(CIVILIAN_AI_DATA* ai);
int CreateRoadBlockCar(int x, int z, int heading);

