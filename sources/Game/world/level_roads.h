// The road network's tables from the level file: the packed road map (lump 7) and information
// grid (lump 11), the roads (8), junctions (9), road bounds (16), junction positions (17) and the
// road surfaces (10) with their lookup by surface number. The road queries, the streaming of the
// grids and the traffic code work on these. Filled by ReadLevelFile; the packed grids and the
// surfaces are DebugMalloc blocks freed by the game's exit (level.h). Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kMaxRoads = 2048;
inline constexpr int kMaxJunctions = 1024;
inline constexpr int kSurfaceLookupEntries = 16384;
inline constexpr size_t kSurfacePolygonBytes = 52;

struct ROAD {
    uint8_t flags;            // bit 0: the road has parking places
    uint8_t spare1;
    int16_t junction[2];      // the junctions at its two ends
    uint8_t lanes;            // lane count, 0 to 8
    uint8_t lane_bits;        // bit i: lane i runs the road's positive way
    int16_t length;           // road units
    uint8_t traffic[51];      // the traffic code's bytes
    uint8_t one_way;          // 128 + direction for a one-way road, else 0 (derived at load)
    uint8_t spare62[4];
};
static_assert(sizeof(ROAD) == 66);
static_assert(offsetof(ROAD, junction) == 2 && offsetof(ROAD, lanes) == 6 && offsetof(ROAD, length) == 8);
static_assert(offsetof(ROAD, one_way) == 61);

struct JUNCTION_EXIT {
    int16_t road;             // the road leaving this way, -1 none
    uint16_t flags;           // bit 0 give way, bit 1 cannot be taken, bit 2 traffic lights
    int16_t junction;         // the junction at that road's far end, -1 none
    int16_t spare;
};
struct JUNCTION {
    uint8_t spare0[2];
    uint8_t kind;             // 1: traffic lights
    uint8_t bend;             // 1 when exactly two exits hold a road (derived at load)
    uint8_t spare4[6];
    JUNCTION_EXIT exits[4];   // by the direction leaving it: 0 +z, 1 +x, 2 -z, 3 -x
    uint8_t spare42[2];
};
static_assert(sizeof(JUNCTION) == 44);
static_assert(offsetof(JUNCTION, kind) == 2 && offsetof(JUNCTION, exits) == 10);

struct ROAD_BOUNDS {
    int32_t x0, z0, x1, z1;   // road units from the road map's middle; z counts toward -z like rows
    uint8_t axis;             // 0 runs along z, 1 along x, 2 both
    uint8_t spare[3];
};
static_assert(sizeof(ROAD_BOUNDS) == 20);

struct JUNCTION_POSITION {
    int32_t x;                // world x
    int32_t z;                // minus the world z
};
static_assert(sizeof(JUNCTION_POSITION) == 8);

extern ROAD Roads[kMaxRoads];
extern ROAD_BOUNDS RoadBounds[kMaxRoads];
extern int32_t NumRoads;
extern JUNCTION Junctions[kMaxJunctions];
extern JUNCTION_POSITION JunctionPositions[kMaxJunctions];
extern int32_t NumJunctions;

// Road map geometry (lumps 7 and 11; both give it, the later wins).
extern int32_t RoadMapWidth, RoadMapHeight;           // road units
extern int32_t RoadMapUnitWidth, RoadMapUnitHeight;   // world units
extern int32_t RoadMapUnitXMid, RoadMapUnitZMid;      // world units from the map edge to its middle
extern int32_t RoadMapXMid, RoadMapZMid;              // road units likewise

// The packed grids as stored (two words, one offset per road region, the runs; DebugMalloc) and
// their sizes.
extern uint8_t* MapData;                  // road map (lump 7)
extern uint8_t* MapInfo;                  // information words (lump 11)
extern size_t MapDataBytes, MapInfoBytes;
// The surfaces as stored: s32 record count, then records {s16 surface, 4 bytes, u16 polygon
// count, 52-byte polygons} (DebugMalloc). OrigSurfaceData is the same block.
extern uint8_t* SurfaceData;
extern uint8_t* OrigSurfaceData;
extern size_t SurfaceDataBytes;
// Per surface number, its record in SurfaceData, or null.
extern uint8_t* SurfacePtrs[kSurfaceLookupEntries];

// Fills SurfacePtrs from OrigSurfaceData (a damaged record ends the walk).
void ROADS_InitSurfaceLookup();
