// The city map of the level file (lump 2): the map header and its derived values, the day and
// night light of the level, the straddlers (objects that lie in several regions, loaded for the
// whole game) and the directory of the region blocks in the region file (".rgn"). The cell tables
// are allocated here and filled by the map streaming, four region slots at a time. Lump 15 (the
// texture sets each region uses) is kept here too. Filled by ReadLevelFile; game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kMaxRegions = 81;
inline constexpr int kRegionSlots = 4;
inline constexpr int kSlotCellData = 20480;      // cell-list entries per slot
inline constexpr int kSlotObjects = 8192;        // objects per slot
inline constexpr int kMapCellSize = 3000;        // the only cell size the visibility data support
inline constexpr int kMaxRoadRegionUnits = 120;  // road units per road region side
inline constexpr size_t kRegionTSetBytes = 70;
inline constexpr size_t kRegionTSetsLumpBytes = 71680;   // 81 x 70 bytes, then 66,010 not used

// Map header (lump 2).
extern int32_t cells_across, cells_down;         // cells of the map
extern int32_t cell_size;                        // world units per cell side (3000)
extern int32_t num_regions;                      // regions in the region file, at most 81
extern int32_t region_size;                      // cells per region side
extern int32_t num_cell_objects, num_cell_data;  // as the header gives them
// Derived when the header is read.
extern int32_t view_dist;                        // 45000 / cell_size: 15
extern int32_t pvs_square, pvs_square_sq;        // 2 view_dist + 1 and its square
extern int32_t units_across_halved, units_down_halved;   // cell_size x (cells / 2)
extern int32_t cells_across_halved, cells_down_halved;
extern int32_t regions_across, regions_down;     // cells / region_size
extern int32_t road_region_size;                 // road units per region side
extern float road_region_size_recip;
extern float road_recip;                         // 1 / 1500

// A scenery object of the streamed map (32 bytes).
struct _OUT_CELL_OBJECT {
    uint32_t stamp;           // frame stamp of the last cell walk that handled it
    int32_t model;            // level model
    float x, y, z;            // world position
    float spare;              // 1.0 for straddlers
    int32_t angle;            // 0 to 4095 per turn
    int32_t hidden;           // 1: the cell walk skips it
};
static_assert(sizeof(_OUT_CELL_OBJECT) == 32);

// One cell-list entry.
struct CELL_DATA {
    int32_t object;           // into cell_objects
    int32_t next;             // next entry, or -1
};
static_assert(sizeof(CELL_DATA) == 8);

extern int32_t num_straddlers;
// Per slot region_size^2 first entries (-1 empty), slot s at s x region_size^2 (DebugMalloc).
extern int32_t* cell_ptrs;
// The straddlers, then kSlotObjects objects per slot (DebugMalloc).
extern _OUT_CELL_OBJECT* cell_objects;
// kSlotCellData entries per slot (DebugMalloc).
extern CELL_DATA* cells;

// Where each region's block lies in the region file, and its size in bytes.
extern int32_t packed_region_offsets[kMaxRegions];
extern int32_t packed_region_sizes[kMaxRegions];

// 70 bytes per region (lump 15).
extern uint8_t gUsedTSets[kMaxRegions][kRegionTSetBytes];

// Allocates the cell tables for the current header and `straddlers` straddlers (as the map lump
// does); false when memory is short. Nothing in the game calls it.
bool InitCellData(int32_t straddlers);
// Frees the cell tables and clears their pointers.
void KillCellData();
