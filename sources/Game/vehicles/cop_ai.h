// The police: cop records attached to traffic AI records, the detection of the player, the
// pursuit state, route planning on the occupancy grid and the cop settings the missions change.
// cop_ai.cpp (records, detection, pursuit, planning), cop_route.cpp (routes from A* chains),
// pathfind.cpp (grid and A*), felony.cpp (the rating), road_block.cpp (road blocks).
// Game thread only, inside the simulation tick.
#pragma once
#include <cstddef>
#include <cstdint>

struct _CAR_DATA;
struct CIVILIAN_AI_DATA;

inline constexpr int kCopRecords = 8;
inline constexpr int kRouteNodes = 96;
inline constexpr int kSavedRouteNodes = 8;

// One point of a cop's route (a doubly linked list inside the record's array; links are array
// indices, -1 for none).
struct ROUTE_NODE {
    int16_t next;
    int16_t prev;
    int32_t x;        // grid column offset while building, then world x
    int32_t z;        // minus the grid row offset while building, then world z
    int32_t cell;     // grid cell index (row x 55 + col)
    int16_t cost;     // CostGrid entry of the cell (0 for a corner point)
    uint8_t in_world; // x and z are world coordinates already
    uint8_t spare;
    int16_t heading;  // 0..4095 to the next node; -1 on the last
    uint8_t direction;// step code to the next node (even straight, odd diagonal)
    uint8_t inserted; // a corner point added by the building
};

struct COP_DATA {
    int32_t index;
    int32_t route_grid_x, route_grid_z;
    int32_t heading;
    int32_t spare;
    int32_t station;
    int32_t route_first;
    int32_t route_length;
    int32_t steer;
    int32_t desired_speed;
    int32_t speed;
    int32_t route_timer;
    int32_t stuck_ticks;
    int32_t unstick_count;
    int32_t reverse_ticks;
    int32_t block_ticks;
    int32_t damage;
    int32_t unseen_ticks;
    int32_t target_x, target_z;
    int32_t target_cell_x, target_cell_z;
    int32_t tilt_ticks;
    int32_t half_power;
    ROUTE_NODE route[kRouteNodes];
    int32_t station_node;           // route index being followed, -1 none
    int32_t pos[4];                 // x, spare, z, spare
    int32_t target_history[4][4];   // newest first
    int32_t active;
    int32_t route_valid;
    int32_t snap_heading;
    int32_t grid_ready;
    int32_t wrecked;
    int32_t targeting_junction;
    int32_t close_to_player;
    _CAR_DATA* car;
    float light_level;
};

extern COP_DATA cop_data[kCopRecords];
// The damage measure of police record `index`; 0 for a record outside 0 to 7 or not in use.
int32_t CopDamage(int index);
extern int32_t suggested_active_cops, cop_respawn_timer, gCopRespawnTime;
extern int32_t CopsAllowed, player_position_known, OutOfSightCount;
extern int32_t gbCopCarImmortality, gCopCarWipedOutDamage;
extern int32_t gCopDesiredSpeedScale, autoDesiredSpeedScaleLimit, gCopMaxPowerScale, autoMaxPowerScaleLimit;
extern int32_t RoadblockTimer;
extern int32_t gCopData[15];
extern int32_t CarTail[4];
extern int32_t pathStraight;
extern uint8_t CopWorkMem[10000];
extern int32_t CopVisCellX, CopVisCellZ;
extern int32_t last_known_x, last_known_z, valid_target_position, last_carx, last_carz;
extern int32_t player_next_junction;

// The road-map cell of a world position (column, row).
int32_t CopCellX(int32_t x);
int32_t CopCellZ(int32_t z);
// max(a, b) + min(a, b) / 2 of |dx|, |dz|.
int32_t ApproxDistance(int32_t dx, int32_t dz);

void ControlCopDetection();
void ControlCopForceLost();
void CalculateRoadRouteToPlayer(COP_DATA* cop);
void ControlGridGeneration(COP_DATA* cop, int* dcol, int* drow, int follow);
int ControlCopTargetting(COP_DATA* cop);
int AddCopCar(COP_DATA* cop, const CIVILIAN_AI_DATA* ai);

// ---- Routes (cop_route.cpp)
extern ROUTE_NODE save_path[kSavedRouteNodes];
extern int32_t num_route_entries, num_nodes_to_copy;
// Keeps the start of the cop's valid route for the next search (may clear route_valid).
// Answers the cell of the node after the kept part, -1 when nothing is kept.
int KeepRouteStart(COP_DATA* cop);
// Builds the route from the search's parent chain ending at the centre cell: 1 usable, 0 refused.
int BuildRouteFromSearch(COP_DATA* cop, int start_cell);
int FindStation(COP_DATA* cop);
void FindPointOnPath(COP_DATA* cop, int distance, int32_t* out_x, int32_t* out_z);
// max(|dx|, |dz|) + (min(|dx|, |dz|) x 13 >> 5).
int32_t RouteLength(int32_t dx, int32_t dz);

inline constexpr size_t kCopAiStateBytes = 108;
void CopAiStateSave(uint8_t* block);
// A block with a negative road-block timer or a flag other than 0 or 1 is refused (logged,
// nothing changed): false.
bool CopAiStateLoad(const uint8_t* block);
