// The occupancy grid and the A* search of the police: a 55 x 55 grid of road-map cells centred on
// a cop's target, filled from the solid quarters of the road-map information and stamped with the
// cars near the cop, and a search from the cop's cell to the centre. One grid and one set of
// search tables for the whole game; each cop builds and searches in one call. Game thread only.
#pragma once
#include <cstdint>

struct COP_DATA;

inline constexpr int kGridSide = 55;
inline constexpr int kGridCells = kGridSide * kGridSide;   // 3025
inline constexpr int kGridCentre = 1512;                   // cell (27, 27)
inline constexpr int kOpenQueueSlots = 513;                // 1-based heap: 512 entries
inline constexpr int32_t kImpassable = 4096;

struct ASTAR_NODE {
    int32_t g, h, f;
    int32_t parent;     // cell index, -1 for the start
    int32_t dx, dz;     // column and row offset from the centre, -27..27
    int32_t closed_stamp, open_stamp;
};
struct OPEN_ENTRY {
    int32_t f;
    int32_t cell;
};

extern int32_t OccupancyGrid[kGridCells + 2];
extern int32_t BlockedGrid[kGridCells];
extern int32_t CostGrid[kGridCells];
extern const int32_t CostValues[64];
extern ASTAR_NODE nodes[kGridCells];
extern OPEN_ENTRY open_queue[kOpenQueueSlots];
extern int32_t num_open_nodes;
extern uint8_t close_cars[64];
extern int32_t num_close_cars;
extern int32_t OverlayOccupancyGrid;
extern int32_t offset_table[8];
extern const int32_t xy_offset_table[8][2];

void InitPathFind();
void InitialiseAStar();
// Fills the grid around road-map cell (centre_col, centre_row), stamps the close cars (not the
// cop's own car), then derives BlockedGrid and CostGrid. Cells off the road map count as open.
void GenerateOccupancyGrid(int centre_col, int centre_row, COP_DATA* cop);
void AddOtherCarsToOccupancyGrid(COP_DATA* cop);
// Searches from the start cell (offsets dx, dz from the centre; `start_cell` must be the same
// cell) to the centre and builds the cop's route: 1 usable route, 0 none. A start outside the grid,
// or an index that does not match its offsets, is refused before anything is read.
int GetRouteAStar(COP_DATA* cop, int dx, int dz, int start_cell);
// The search alone (no route): 1 when the centre was reached. The parent chain stays in `nodes`.
int SearchAStar(int stamp, int dx, int dz, int start_cell);
// The debug picture of the grid: 55 x 55 squares of 4 x 4 pixels at (4 col, 4 row) drawn with
// the quad hook, coloured by cost as 0xRRGGBB: 3 (0, 0, 64), 7 (0, 127, 0), impassable (127, 0,
// 0); a cell of cost 8 or 9 as four 2 x 2 quarters, a solid one in (127, 0, 0) for 8 or (127, 127,
// 0) for 9 and a free one in (0, 127, 0); the centre cell in (127, 127, 127). Nothing without a
// hook. ControlCops calls it while OverlayOccupancyGrid is set.
void DisplayOccupancyGrid();
// What the debug picture needs of the game above (the game's wiring installs it at start-up).
struct OCCUPANCY_GRID_HOOKS {
    // Draws a filled 2-D quad: x, y, width, height in landscape screen pixels, colour 0xRRGGBB.
    // Null: the picture is not drawn.
    void (*quad)(float x, float y, float w, float h, uint32_t colour) = nullptr;
};
void SetOccupancyGridHooks(const OCCUPANCY_GRID_HOOKS& hooks);
// Area of the footprint polygon (road-map units) inside the axis-aligned square [x0, x0 + size) x
// [z0, z0 + size).
double ClippedFootprintArea(const double (*poly)[2], int count, double x0, double z0, double size);
