// The road network at run time: the road map and information grids of the four streamed regions,
// the position queries (road or junction under a point, its height, surface and heading, the
// junction ahead), the load-time derivations (bends, one-way codes, lane table) and the one
// traffic-light cycle of the whole city. The level loader fills the records (level_roads.h); the
// map streaming unpacks a region's grids into its slot (UnpackRegion); the traffic AI, police,
// cameras, pedestrians, tyre tracks, debris and the route navigator ask the queries. Game thread.
//
// Road units are 1500 world units. The unit of a world point (x, z) is
// ux = (RoadMapUnitXMid + x + 750) / 1500, uz = (RoadMapUnitZMid - z + 750) / 1500 (truncating);
// row 0 is the map's high-z edge. A query whose unit is off the map, or lies in a region whose road
// data is not in its slot, answers "nothing" (-1, 0 or the value it documents).
// Directions: 0 = +z, 1 = +x, 2 = -z, 3 = -x.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Game/world/level_roads.h"

inline constexpr int kRoadRegionSlots = 4;
inline constexpr int kRoadRegionUnits = 14400;   // 120 x 120: the largest road region

// Road-map values.
inline constexpr int16_t kRoadNone = -1;
inline constexpr int16_t kRoadPath = -32768;     // pavement: where pedestrians walk
inline constexpr int16_t kRoadJunctionBit = 0x4000;

// Information word: bits 0-15 ground height (also flags 0x1 and 0x2), 16-25 surface number, 26-29
// the four solid quarters (bit 26 + row half x 2 + column half), 30-31 heading quadrant.
inline constexpr uint32_t kInfoSolidQuarters = 0x3C000000;

extern int16_t CurrentRoad;       // -1 at each game start
extern int16_t CurrentJunction;   // -1 at each game start

// The map region whose road data each slot holds, -1 for none.
extern int32_t RoadMapRegions[kRoadRegionSlots];
// Per slot kRoadRegionUnits values at (ux % size) + size x (uz % size), size = road_region_size
// (DebugMalloc; null until ROADS_InitRoadMapRegions).
extern int16_t* RoadMapDataRegions[kRoadRegionSlots];    // -1, road, 0x4000 | junction, -32768 path
extern uint32_t* RoadMapInfoRegions[kRoadRegionSlots];   // information words

// The shared result of the road queries (28 bytes). Each query says what it writes.
struct ROUTE_DATA {
    int16_t junction;          // junction ahead, or under the point; -1 none
    int16_t road;              // current road, -1 none
    uint16_t exit_info;        // flags of the arriving exit (4 for a traffic-light junction)
    uint16_t info;             // surface word (information word >> 16)
    int32_t height;            // ground height
    int32_t spare12;
    int16_t heading;           // 0, 1024, 2048 or 3072
    uint8_t cleared;           // written as 0 by ROADS_GetNextJunction
    uint8_t spare19;
    int32_t distance_ahead;    // world units to the junction ahead
    int32_t distance_behind;   // road length x 1500 - distance_ahead
};
static_assert(sizeof(ROUTE_DATA) == 28);
static_assert(offsetof(ROUTE_DATA, height) == 8 && offsetof(ROUTE_DATA, heading) == 16);
static_assert(offsetof(ROUTE_DATA, distance_ahead) == 20);
extern ROUTE_DATA RouteData;

// Per road, built at load (36 bytes): lanes each way, and for each direction the corner where its
// lanes start, world units from the map middle (x = 1500 x unit x, z = -1500 x unit z).
struct ROAD_LANE_INFO {
    uint8_t lanes[4];
    struct {
        int32_t x, z;
    } corner[4];
};
static_assert(sizeof(ROAD_LANE_INFO) == 36);

// Scratch extent of the lane-table build (road units, as ROAD_BOUNDS).
struct ROAD_BOX {
    int32_t x0, z0, x1, z1;
};

extern ROAD_LANE_INFO RoadLaneInfo[kMaxRoads];
extern ROAD_BOX RoadBox;
extern int32_t FoundRoad;         // the road of the last ROADS_GetRoadHeading
extern uint8_t RoadBlockGap;      // side of the last ROADS_FindAdjacentRoad; 255 none
extern int32_t gBotchRoads;       // set by the rolling demo: any road number up to 0x3FFF counts

inline constexpr int16_t hdg[4] = {0, 1024, 2048, 3072};
inline constexpr uint8_t oppdirs[4] = {2, 3, 0, 1};

// Traffic lights: one cycle for every junction of the city. Phases 1 to 4 (3 green, 1 red); the
// west-east phase runs two steps from the north-south one. Saved with checkpoints.
extern int32_t JunctionLightsTimer;     // ticks left in the phase: 300 in phases 1 and 3, 100 in 2 and 4
extern uint8_t JunctionLightsNS, JunctionLightsWE;
extern uint8_t JunctionLightsChanged;   // phase changes, wrapping
inline constexpr size_t kRoadsStateBytes = 8;   // s32 timer, u8 NS, u8 WE, u8 changes, 1 byte

// Allocates the four slots' grids (filled with "no road") and forgets their regions (before the
// level is read). Without memory the grids stay null and every query answers "nothing" (logged).
void ROADS_InitRoadMapRegions();
// Frees the grids (game exit).
void ROADS_DeInitRoadMapRegions();

// Expands road region `road_region` (column + regions_across x row, rows from the high-z edge) of
// MapData into `grid` (kRoadRegionUnits values). 1 when it had data; 0 when it has none or its data
// are damaged (logged), with every unit -1.
int ROADS_UnpackRoadRegion(int road_region, int16_t* grid);
// The same for MapInfo; a region without data or with damaged data gets 0xFFFFFFFF everywhere.
int ROADS_UnpackRoadInfoRegion(int road_region, uint32_t* grid);

// True while the point's road unit lies on the road map (loaded or not).
bool ROADS_IsOnMap(int x, int z);
// Grid value at the point: a road, 0x4000 | junction, -32768 path, -1 (also off the map).
int16_t ROADS_GetRoadOrJunction(int x, int z);
// Information word at the point, 0 off the map.
uint32_t ROADS_GetMapInfo(int x, int z);
// 1 when the point has a nonzero information word: RouteData gets info = word bits 16-25, height =
// bits 0-15 sign-extended, heading = hdg[word >> 30]. Else 0 (height set to 0 first either way).
int ROADS_GetRoadInfo(int x, int z);
// 1 when the point lies off the road map: outside its grid, or on a unit without an information
// word (where the road queries find no ground). 0 on a unit with a word, when no road map is
// loaded, and when the unit's region is not streamed in (nothing is known there).
int ROADS_IsOffRoadMap(int x, int z);
// -1 off the map or off the roads; 1 on a junction (RouteData.junction = it); 0 on a road: the
// road, the junction ahead in `direction`, its exit flags, the surface word, the zero-extended
// height and the distances ahead and behind.
int ROADS_GetNextJunction(int x, int z, int direction);
// The road under car record `car` (0 to 65), -1 for none, a junction or a bad record number.
int ROADS_GetCurrentRoad(int car);
// The road across a one-unit gap beside the road at the point: flags bit 0 set looks along the
// rows (first increasing, RoadBlockGap 1, then decreasing, 0), clear along the row (first -x, 1,
// then +x, 0). -1 when there is none (RoadBlockGap 255). Walks stop at the edge of the point's
// road region (its slot's data), also when the neighbour beyond is streamed in.
int ROADS_FindAdjacentRoad(int x, int z, int flags);
// The direction 0 to 3 of the lane at the point, -1 when it is not on a plain road (FoundRoad = it).
// The lane is counted by walking the road to the edge of the point's road region, never beyond, so
// the answer does not depend on which neighbours are streamed.
int ROADS_GetRoadHeading(float x, float z);

// The exit 0 to 3 of `junction` that holds `road`, -1 when none (or a bad junction number).
int ROADS_GetJunctionExit(int junction, int road);
// 0 when `road` is exit 0 or 2 of its first junction, else 1.
int ROADS_GetRoadDirection(int road);
// RoadBox = the lanes of `road` that carry `direction` (the lane table's extent, below).
void ROADS_GetRoadBounds(int road, int direction);
// The same extent into RoadBox; nothing in the game calls it.
void ROADS_GetRoadBounds2(int road, int direction);

// Load-time derivations (the traffic AI's initialisation, after the level is read).
void ROADS_CalculateBends();      // bend = 1 when exactly two exits hold a road
void ROADS_InitOneWayRoads();     // Roads[].one_way: 128 + direction for one-way roads, else 0
void ROADS_InitLaneLookup();      // RoadLaneInfo

// Traffic lights: timer 300, NS 1, WE 3, no changes (each game start); one tick of the cycle.
void ROADS_InitTrafficLights();
void ROADS_ControlTrafficLights();
// Checkpoint block of kRoadsStateBytes.
void RoadsStateSave(uint8_t* block);
void RoadsStateLoad(const uint8_t* block);
