// The police occupancy grid and A* search (pathfind.h).
#include "Game/vehicles/pathfind.h"

#include <cmath>
#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"
#include "platform/hook_records.h"

// Each value uses six bits: bit 0 comes from the map word, bits 1 to 4 mark solid quarters and bit
// 5 marks a car's stamp. GenerateOccupancyGrid fills this grid and then derives the next two from
// it, so changing one alone leaves the search and the debug picture on mismatched data.
int32_t OccupancyGrid[kGridCells + 2];
int32_t BlockedGrid[kGridCells];
int32_t CostGrid[kGridCells];
// Not cleared between searches. A node counts as open or closed only when its stamp equals that of
// the running search, so an old g is ignored until the cell is reached again.
ASTAR_NODE nodes[kGridCells];
OPEN_ENTRY open_queue[kOpenQueueSlots];
int32_t num_open_nodes = 0;
uint8_t close_cars[64];
int32_t num_close_cars = 0;
int32_t OverlayOccupancyGrid = 0;
int32_t offset_table[8];

// Cost of entering a cell by its six-bit value.
const int32_t CostValues[64] = {
    7, 3, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4096, 4096,
    7, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 4096, 4096,
};
const int32_t xy_offset_table[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

namespace {

// Cell index steps in the order of xy_offset_table: column step plus 55 times row step, so (1, -1)
// gives -54. Even entries are the diagonals, which SearchAStar relies on in its dir % 2 test.
constexpr int32_t kIndexOffsets[8] = {-56, -55, -54, 1, 56, 55, 54, -1};

// Rounds toward minus infinity, where plain division rounds toward zero: -1 / 1500 gives 0 with a
// remainder, and the differing signs lower it to -1. Otherwise a footprint just left of the map
// would land in column 0.
int32_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return int32_t(q);
}

// Info word of road-map cell (col, row); 0 off the map.
uint32_t MapInfoAt(int col, int row) {
    if (col < 0 || row < 0 || col >= RoadMapWidth || row >= RoadMapHeight) return 0;
    return ROADS_GetMapInfo(col * 1500 - RoadMapUnitXMid, RoadMapUnitZMid - row * 1500);
}

// Set by GenerateOccupancyGrid and read when cars are stamped, so the stamping needs the origin of
// the current grid in place first.
int grid_origin_col = 0, grid_origin_row = 0;   // road-map cell of grid cell (0, 0)

OCCUPANCY_GRID_HOOKS grid_hooks;

constexpr uint32_t kGridLowCost = 0x000040;
constexpr uint32_t kGridOpen = 0x007F00;
constexpr uint32_t kGridSolid = 0x7F0000;
constexpr uint32_t kGridCarCovered = 0x7F7F00;
constexpr uint32_t kGridCentreColour = 0x7F7F7F;

}  // namespace

void InitPathFind() {
    std::memset(open_queue, 0, sizeof open_queue);
    std::memset(save_path, 0, sizeof save_path);
    std::memset(nodes, 0, sizeof nodes);
    std::memset(offset_table, 0, sizeof offset_table);
    std::memset(OccupancyGrid, 0, sizeof OccupancyGrid);
    std::memset(close_cars, 0, sizeof close_cars);
    std::memset(BlockedGrid, 0, sizeof BlockedGrid);
    std::memset(CostGrid, 0, sizeof CostGrid);
    OverlayOccupancyGrid = num_close_cars = num_open_nodes = num_nodes_to_copy = num_route_entries = 0;
}

void InitialiseAStar() {
    std::memcpy(offset_table, kIndexOffsets, sizeof offset_table);
    num_open_nodes = 0;
}

void GenerateOccupancyGrid(int centre_col, int centre_row, COP_DATA* cop) {
    grid_origin_col = centre_col - 27;
    grid_origin_row = centre_row - 27;
    for (int r = 0; r < kGridSide; ++r)
        for (int c = 0; c < kGridSide; ++c) {
            const uint32_t w = MapInfoAt(grid_origin_col + c, grid_origin_row + r);
            // Moves map bits 26 to 29 down to bits 1 to 4 beside bit 0. A map word of 0x0C000001
            // has quarters 0 and 1 solid and gives 1 | (3 << 1) = 7, which costs 8.
            OccupancyGrid[r * kGridSide + c] = int32_t((w & 1) | (((w >> 26) & 15) << 1));
        }
    // Cars must be stamped before the two grids below are derived, or the search would not see
    // them.
    AddOtherCarsToOccupancyGrid(cop);
    for (int i = 0; i < kGridCells; ++i) {
        // Nonzero for a cell with at least one solid quarter, from the map or a car. The cost
        // becomes impassable only when all four quarter bits are set, at values 30, 31, 62 and 63.
        BlockedGrid[i] = OccupancyGrid[i] & 0x1E;
        CostGrid[i] = CostValues[OccupancyGrid[i] & 63];
    }
}

// Each edge of the square cuts the polygon left by the edge before it, and the shoelace sum gives
// the area of what remains. The absolute value makes the winding order irrelevant. `count` must
// fit the 16-point work arrays.
double ClippedFootprintArea(const double (*poly)[2], int count, double x0, double z0, double size) {
    double a[16][2], b[16][2];
    int n = count;
    for (int i = 0; i < n; ++i) a[i][0] = poly[i][0], a[i][1] = poly[i][1];
    // Clip against x >= x0, x <= x0 + size, z >= z0, z <= z0 + size in turn.
    for (int side = 0; side < 4 && n > 0; ++side) {
        const int axis = side / 2;
        const double edge = side % 2 == 0 ? (axis == 0 ? x0 : z0) : (axis == 0 ? x0 : z0) + size;
        auto inside = [&](const double* p) { return side % 2 == 0 ? p[axis] >= edge : p[axis] <= edge; };
        int m = 0;
        // One step can add two points, so stopping at 14 keeps the highest write at index 14,
        // inside the arrays.
        for (int i = 0; i < n && m < 14; ++i) {
            const double* p = a[i];
            const double* q = a[(i + 1) % n];
            const bool pin = inside(p), qin = inside(q);
            if (pin) b[m][0] = p[0], b[m][1] = p[1], ++m;
            if (pin != qin) {
                // Exactly one end is inside here, so the two coordinates differ and the divisor is
                // not zero.
                const double t = (edge - p[axis]) / (q[axis] - p[axis]);
                b[m][0] = p[0] + (q[0] - p[0]) * t;
                b[m][1] = p[1] + (q[1] - p[1]) * t;
                ++m;
            }
        }
        n = m;
        for (int i = 0; i < n; ++i) a[i][0] = b[i][0], a[i][1] = b[i][1];
    }
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const double* p = a[i];
        const double* q = a[(i + 1) % n];
        area += p[0] * q[1] - q[0] * p[1];
    }
    return std::fabs(area) / 2;
}

void AddOtherCarsToOccupancyGrid(COP_DATA* cop) {
    for (int k = 0; k < num_close_cars && k < 64; ++k) {
        const int slot = close_cars[k];
        if (slot >= kTrafficSlots) continue;
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
        // cop_slot is the police index plus one. Without this skip the cop's own footprint could
        // close cells around its start. A null cop leaves no car out on this ground.
        if (ai.state == kAiEmpty || (cop && ai.cop_slot == cop->index + 1)) continue;
        const _CAR_DATA& car = car_data[slot + 1];
        // The heading is negated because map rows grow as world z falls. The cosine is read a
        // quarter turn further on, so the sine table must reach index 5119.
        const int a = (-car.heading) & 4095;
        const float s = fsintab[a], c = fsintab[a + 1024];
        // The footprint is 360 units wide and reaches 900 units behind the car. Along the heading
        // it reaches 450 units plus 20 per unit of speed, so at speed 30 it covers 1050 units.
        const float len = float(20 * car.speed + 450);
        // MapInfoAt samples cell n at 1500 * n from the map's edge. Adding 750 puts that sample
        // point in the middle of the cell's 1500-unit square, so the footprint and the quarters
        // line up.
        const int32_t X = car.world_pos[0] + RoadMapUnitXMid + 750;
        const int32_t Z = RoadMapUnitZMid + 750 - car.world_pos[2];
        const double poly[4][2] = {
            {double(X + int32_t(-180 * c - len * s)), double(Z + int32_t(180 * s - len * c))},
            {double(X + int32_t(180 * c - len * s)), double(Z + int32_t(-180 * s - len * c))},
            {double(X + int32_t(180 * c + 900 * s)), double(Z + int32_t(-180 * s + 900 * c))},
            {double(X + int32_t(-180 * c + 900 * s)), double(Z + int32_t(180 * s + 900 * c))},
        };
        double minx = poly[0][0], maxx = minx, minz = poly[0][1], maxz = minz;
        for (const auto& p : poly) {
            minx = std::fmin(minx, p[0]), maxx = std::fmax(maxx, p[0]);
            minz = std::fmin(minz, p[1]), maxz = std::fmax(maxz, p[1]);
        }
        // Road-map cells to test, as grid columns and rows, limited to the grid.
        int c0 = FloorDiv(int64_t(minx), 1500) - 1 - grid_origin_col, c1 = FloorDiv(int64_t(maxx), 1500) + 1 - grid_origin_col;
        int r0 = FloorDiv(int64_t(minz), 1500) - 1 - grid_origin_row, r1 = FloorDiv(int64_t(maxz), 1500) + 1 - grid_origin_row;
        // Only the low end is raised and only the high end lowered, so a car wholly off the grid
        // ends with an empty range and stamps nothing.
        if (c0 < 0) c0 = 0;
        if (r0 < 0) r0 = 0;
        if (c1 > kGridSide - 1) c1 = kGridSide - 1;
        if (r1 > kGridSide - 1) r1 = kGridSide - 1;
        for (int r = r0; r <= r1; ++r)
            for (int col = c0; col <= c1; ++col)
                for (int q = 0; q < 4; ++q) {
                    const double hx = double(grid_origin_col + col) * 1500 + (q & 1) * 750;
                    const double hz = double(grid_origin_row + r) * 1500 + (q >> 1) * 750;
                    // A quarter is 750 x 750 = 562500 square units, so a car must cover about 9%
                    // of it to count. The bits add to the map's own: quarters 0 and 1 solid (6)
                    // plus a car on 2 and 3 (56) make 62, which is impassable.
                    if (ClippedFootprintArea(poly, 4, hx, hz, 750) > 50000)
                        OccupancyGrid[r * kGridSide + col] |= 32 | (2 << q);
                }
    }
}

// A* over the grids of the last GenerateOccupancyGrid call. The start index must agree with its
// offsets: dx 3, dz -2 needs cell 1512 + 3 - 110 = 1405. On success the parents lead from the
// centre back to the start, whose parent is -1.
int SearchAStar(int stamp, int dx, int dz, int start_cell) {
    if (dx < -27 || dx > 27 || dz < -27 || dz > 27 || start_cell != kGridCentre + dx + kGridSide * dz) {
        if (gDebugLogKeyPhysicsPathFind) LogTextF("GetRouteAStar: start (%d, %d) cell %d refused", dx, dz, start_cell);
        return 0;
    }
    // Marks a node as neither open nor closed. For frame 100 and index 3 the stamp is 3203 and
    // this is 3187, which would be index 19 of frame 99, so it meets no real stamp while indices
    // stay below 16.
    const int dead = stamp - 16;
    ASTAR_NODE& start = nodes[start_cell];
    start.dx = dx;
    start.dz = dz;
    start.parent = -1;
    start.g = 0;
    // The estimate never exceeds the true cost: the cheapest straight step costs 3 and lowers it
    // by at most 2, and the cheapest diagonal costs 5 and lowers it by at most 4.
    start.h = start.f = 2 * (std::abs(dx) + std::abs(dz));
    start.open_stamp = stamp;
    num_open_nodes = 0;
    int n = start_cell;
    for (;;) {
        if (n == kGridCentre) return 1;
        ASTAR_NODE& cur = nodes[n];
        for (int dir = 7; dir >= 0; --dir) {
            const int col = cur.dx + xy_offset_table[dir][0];
            const int row = cur.dz + xy_offset_table[dir][1];
            // The outer ring is never entered; testing it first keeps every read below inside the grid.
            if (col < -26 || col > 26 || row < -26 || row > 26) continue;
            const int m = n + kIndexOffsets[dir];
            int cost = CostGrid[m];
            if (cost >= kImpassable) continue;
            // A diagonal is refused only when both cells beside it have a solid quarter; one clear
            // side is enough to pass. The extra 2 is the price of the longer step.
            if (dir % 2 == 0) {
                const int side_col = n + xy_offset_table[dir][0];
                const int side_row = n + kGridSide * xy_offset_table[dir][1];
                if (BlockedGrid[side_col] != 0 && BlockedGrid[side_row] != 0) continue;
                cost += 2;
            }
            const int g = cur.g + cost;
            ASTAR_NODE& next = nodes[m];
            const bool open = next.open_stamp == stamp;
            // Within one search only a strictly dearer path is dropped. An equal one replaces the
            // parent, and a closed node reached that way goes back on the heap.
            if (g > next.g && (open || next.closed_stamp == stamp)) continue;
            next.dx = col;
            next.dz = row;
            next.parent = n;
            next.g = g;
            next.h = 2 * (std::abs(col) + std::abs(row));
            next.f = g + next.h;
            next.closed_stamp = dead;
            if (open) continue;
            if (num_open_nodes >= kOpenQueueSlots - 1) {
                // A full heap ends the search without a route.
                if (gDebugLogKeyPhysicsPathFind) LogTextF("GetRouteAStar: open list full");
                return 0;
            }
            // Sifts the new entry up by moving dearer parents down. The heap is 1-based, so the
            // parent of slot 5 is slot 2.
            int pos = ++num_open_nodes;
            while (pos > 1 && next.f < open_queue[pos / 2].f) {
                open_queue[pos] = open_queue[pos / 2];
                pos /= 2;
            }
            open_queue[pos] = {next.f, m};
            next.open_stamp = stamp;
        }
        cur.closed_stamp = stamp;
        cur.open_stamp = dead;
        if (num_open_nodes == 0) return 0;
        // The root must be read before the removal below, which overwrites slot 1. The last entry
        // then sinks from the root past each cheaper child.
        n = open_queue[1].cell;
        const OPEN_ENTRY last = open_queue[num_open_nodes--];
        int pos = 1;
        for (;;) {
            int child = pos * 2;
            if (child > num_open_nodes) break;
            if (child + 1 <= num_open_nodes && open_queue[child + 1].f < open_queue[child].f) ++child;
            if (!(open_queue[child].f < last.f)) break;
            open_queue[pos] = open_queue[child];
            pos = child;
        }
        if (num_open_nodes > 0 || pos == 1) open_queue[pos] = last;
    }
}

int GetRouteAStar(COP_DATA* cop, int dx, int dz, int start_cell) {
    // Each frame has 32 stamps, one per cop index, so searches by different cops in one frame do
    // not take each other's nodes for their own.
    const int stamp = game_frame * 32 + cop->index;
    if (!SearchAStar(stamp, dx, dz, start_cell)) return 0;
    return BuildRouteFromSearch(cop, start_cell);
}

void SetOccupancyGridHooks(const OCCUPANCY_GRID_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"quad"};
    grid_hooks = hooks;
    InstallHookRecord("OCCUPANCY_GRID_HOOKS", grid_hooks, kSlots);
}

void DisplayOccupancyGrid() {
    if (!grid_hooks.quad) return;
    for (int row = 0; row < kGridSide; ++row)
        for (int col = 0; col < kGridSide; ++col) {
            const int cell = row * kGridSide + col;
            const float x = float(4 * col), y = float(4 * row);
            const int32_t cost = CostGrid[cell];
            if (cell == kGridCentre) {
                grid_hooks.quad(x, y, 4, 4, kGridCentreColour);
            } else if (cost == 8 || cost == 9) {
                // Quarter q = row half * 2 + column half; its bit 1 + q marks it solid.
                for (int q = 0; q < 4; ++q) {
                    // A cell value of 6 has bits 1 and 2 set, so quarters 0 and 1, the upper half
                    // of the square, are drawn solid.
                    const bool solid = (OccupancyGrid[cell] >> (1 + q)) & 1;
                    const uint32_t colour = !solid ? kGridOpen : cost == 8 ? kGridSolid : kGridCarCovered;
                    grid_hooks.quad(x + float(2 * (q & 1)), y + float(2 * (q >> 1)), 2, 2, colour);
                }
            } else if (cost == 3) {
                grid_hooks.quad(x, y, 4, 4, kGridLowCost);
            } else if (cost == 7) {
                grid_hooks.quad(x, y, 4, 4, kGridOpen);
            } else if (cost >= kImpassable) {
                grid_hooks.quad(x, y, 4, 4, kGridSolid);
            }
        }
}

