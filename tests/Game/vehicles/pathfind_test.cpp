// The police's A* search over hand-made cost grids, the routes built from its result, and the
// quads of the grid's debug picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/maths.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/pathfind.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

int Cell(int dx, int dz) { return kGridCentre + dx + kGridSide * dz; }

class PathFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        InitPathFind();
        InitialiseAStar();
        game_frame = 5;
        Open();
        std::memset(&cop_, 0, sizeof cop_);
        cop_.station_node = -1;
    }
    void TearDown() override { FPURestore(); }
    // Every cell open (cost 7, nothing solid).
    void Open() {
        for (int i = 0; i < kGridCells; ++i) CostGrid[i] = 7, BlockedGrid[i] = 0, OccupancyGrid[i] = 0;
    }
    void Wall(int dx, int dz) { CostGrid[Cell(dx, dz)] = kImpassable, BlockedGrid[Cell(dx, dz)] = 30; }
    // A cell with a solid quarter: passable at cost 8, but it counts as a side of a diagonal.
    void Corner(int dx, int dz) { CostGrid[Cell(dx, dz)] = 8, BlockedGrid[Cell(dx, dz)] = 2; }
    int Search(int dx, int dz) { return SearchAStar(game_frame * 32, dx, dz, Cell(dx, dz)); }
    int Cells() {
        int n = 0;
        for (int c = kGridCentre; c >= 0 && n < kGridCells; c = nodes[c].parent) ++n;
        return n;
    }

    TempDataRoot root_;
    COP_DATA cop_;
};

enum Layout { kOpenField, kMaze, kSqueeze, kOneSide, kBoxedGoal };

struct SearchCase {
    const char* name;
    Layout layout;
    int dx, dz;
    int found;
    int cost;    // g of the centre (worked from the cell costs: 7 a step, 9 a diagonal, 8 a cornered cell)
    int cells;   // cells on the chain, start and centre included
};

TEST_F(PathFindTest, SearchCostsOnHandMadeGrids) {
    const SearchCase cases[] = {
        {"three straight steps", kOpenField, -3, 0, 1, 21, 4},
        {"two diagonals", kOpenField, -2, -2, 1, 18, 3},
        {"from the grid's edge column", kOpenField, 27, 0, 1, 189, 28},
        {"start on the centre", kOpenField, 0, 0, 1, 0, 1},
        // Wall down column -1 but for a gap at row 5: 2 diagonals + 3 straight to the gap (39),
        // 1 diagonal + 4 straight back to the centre (37).
        {"maze through a gap", kMaze, -3, 0, 1, 76, 11},
        // Both sides of the diagonal cornered: round through one of them (8 + 7).
        {"diagonal between two solid sides", kSqueeze, -1, -1, 1, 15, 3},
        // One side cornered: the diagonal costs 7 + 2.
        {"diagonal past one solid side", kOneSide, -1, -1, 1, 9, 2},
        {"goal boxed in", kBoxedGoal, -3, 0, 0, 0, 0},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (c.layout == kMaze)
            for (int row = -26; row <= 26; ++row)
                if (row != 5) Wall(-1, row);
        if (c.layout == kSqueeze) Corner(-1, 0), Corner(0, -1);
        if (c.layout == kOneSide) Corner(-1, 0);
        if (c.layout == kBoxedGoal)
            for (int x = -1; x <= 1; ++x)
                for (int z = -1; z <= 1; ++z)
                    if (x || z) Wall(x, z);
        ++game_frame;
        ASSERT_EQ(Search(c.dx, c.dz), c.found);
        if (!c.found) continue;
        EXPECT_EQ(nodes[kGridCentre].g, c.cost);
        EXPECT_EQ(Cells(), c.cells);
    }
}

TEST_F(PathFindTest, StartOutsideTheGridOrMismatchedIsRefused) {
    EXPECT_EQ(SearchAStar(64, 28, 0, kGridCentre + 28), 0);
    EXPECT_EQ(SearchAStar(64, 0, -28, kGridCentre - 28 * 55), 0);
    EXPECT_EQ(SearchAStar(64, -40, 40, 0), 0);
    // Offsets inside but an index that names another cell.
    EXPECT_EQ(SearchAStar(64, -3, 0, Cell(-3, 1)), 0);
    EXPECT_EQ(SearchAStar(64, -3, 0, -5), 0);
    EXPECT_EQ(SearchAStar(64, -3, 0, kGridCells + 10), 0);
}

TEST_F(PathFindTest, CornersOfTheGridSearchWithoutLeavingIt) {
    for (int dx : {-27, 27})
        for (int dz : {-27, 27}) {
            ++game_frame;
            ASSERT_EQ(Search(dx, dz), 1);
            // 1 diagonal out of the corner cell, then 26 more: 27 diagonals of 9.
            EXPECT_EQ(nodes[kGridCentre].g, 27 * 9);
        }
}

TEST_F(PathFindTest, StraightRouteInWorldCoordinates) {
    ASSERT_EQ(Search(-3, 0), 1);
    cop_.target_x = 800;   // rounds to 1500
    cop_.target_z = -800;  // rounds to -1500
    num_route_entries = num_nodes_to_copy = 0;
    ASSERT_EQ(BuildRouteFromSearch(&cop_, Cell(-3, 0)), 1);
    ASSERT_EQ(num_route_entries, 4);
    const int32_t xs[] = {-3000, -1500, 0, 1500};
    int n = 0;
    for (int i = 0; i >= 0; i = cop_.route[i].next, ++n) {
        ASSERT_LT(n, 4);
        EXPECT_EQ(cop_.route[i].x, xs[n]);
        EXPECT_EQ(cop_.route[i].z, -1500);
        EXPECT_EQ(cop_.route[i].heading, n == 3 ? -1 : 1024);
    }
    EXPECT_EQ(n, 4);
}

TEST_F(PathFindTest, DiagonalPastASolidCellGainsACornerPoint) {
    Corner(-1, 0);   // the row-side cell of the step from (-1, -1) to the centre
    ASSERT_EQ(Search(-1, -1), 1);
    num_route_entries = num_nodes_to_copy = 0;
    ASSERT_EQ(BuildRouteFromSearch(&cop_, Cell(-1, -1)), 1);
    ASSERT_EQ(num_route_entries, 3);
    const ROUTE_NODE& first = cop_.route[0];
    EXPECT_EQ(first.x, -1500);
    EXPECT_EQ(first.z, 1500);
    EXPECT_EQ(first.direction, 7);
    const ROUTE_NODE& corner = cop_.route[first.next];
    EXPECT_EQ(corner.inserted, 1);
    EXPECT_EQ(corner.x, -1500 + 1125);
    EXPECT_EQ(corner.z, 1500 - 375);
    const ROUTE_NODE& last = cop_.route[corner.next];
    EXPECT_EQ(last.x, 0);
    EXPECT_EQ(last.z, 0);
    EXPECT_EQ(last.next, -1);
}

TEST_F(PathFindTest, FollowingAStraightRoute) {
    ASSERT_EQ(Search(-3, 0), 1);
    num_route_entries = num_nodes_to_copy = 0;
    ASSERT_EQ(BuildRouteFromSearch(&cop_, Cell(-3, 0)), 1);   // (-4500, 0) .. (0, 0)
    cop_.route_valid = 1;
    cop_.route_length = num_route_entries;
    cop_.station = 0;
    cop_.pos[0] = -2000;
    cop_.pos[2] = 100;
    EXPECT_EQ(FindStation(&cop_), 1000);   // 1000 along the second segment
    EXPECT_EQ(cop_.station, 1);
    EXPECT_EQ(cop_.station_node, 1);

    int32_t x = 0, z = 0;
    cop_.station_node = 0;
    FindPointOnPath(&cop_, 200, &x, &z);
    EXPECT_EQ(x, -4300);
    EXPECT_EQ(pathStraight, 1);
    FindPointOnPath(&cop_, 2000, &x, &z);
    EXPECT_EQ(x, -2500);
    EXPECT_EQ(pathStraight, 0);   // the node after next is the last (heading -1)
    // Past the last node: on toward the chase point.
    CarTail[0] = 3000, CarTail[2] = 0;
    FindPointOnPath(&cop_, 5500, &x, &z);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(z, 0);
    // The chase point on the last node itself: the point stays there (no division by 0).
    CarTail[0] = 0;
    FindPointOnPath(&cop_, 6000, &x, &z);
    EXPECT_EQ(x, 0);
    // No station: nothing written, the route dropped.
    cop_.station_node = -1;
    x = 77;
    FindPointOnPath(&cop_, 10, &x, &z);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(cop_.route_valid, 0);
}

TEST_F(PathFindTest, ZeroLengthSegmentGivesItsStart) {
    // Two nodes on one spot (a kept node under a new first node): a negative distance must not divide.
    cop_.route[0] = {1, -1, 100, 200, 0, 7, 1, 0, 0, 0, 0};
    cop_.route[1] = {-1, 0, 100, 200, 0, 7, 1, 0, -1, 0, 0};
    cop_.station_node = 0;
    int32_t x = 0, z = 0;
    FindPointOnPath(&cop_, -50, &x, &z);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(z, 200);
}

struct Quad {
    float x, y, w, h;
    uint32_t colour;
    bool operator==(const Quad&) const = default;
};
std::vector<Quad> g_quads;
void RecordQuad(float x, float y, float w, float h, uint32_t colour) { g_quads.push_back({x, y, w, h, colour}); }

// The picture's quads for hand-made cells: each cell a 4 x 4 square at (4 col, 4 row) in its cost's
// colour, cells of cost 8 and 9 as four 2 x 2 quarters (quarter q: column half q & 1, row half
// q >> 1, solid when bit 1 + q of the cell value is set), the centre grey.
TEST_F(PathFindTest, TheGridPictureColoursEachCellByItsCost) {
    auto cell = [](int col, int row) { return row * kGridSide + col; };
    CostGrid[cell(0, 0)] = 3;
    CostGrid[cell(2, 1)] = kImpassable;
    CostGrid[cell(5, 2)] = 8;
    OccupancyGrid[cell(5, 2)] = (1 << 1) | (1 << 4);   // quarters 0 and 3 solid
    CostGrid[cell(54, 54)] = 9;
    OccupancyGrid[cell(54, 54)] = 32 | (1 << 3);       // a car over quarter 2
    CostGrid[kGridCentre] = 8;                          // the centre is grey whatever its cost
    g_quads.clear();
    SetOccupancyGridHooks({RecordQuad});
    DisplayOccupancyGrid();
    SetOccupancyGridHooks({});
    // 3025 cells, two of them in quarters: 3023 + 8 quads.
    ASSERT_EQ(g_quads.size(), 3031u);
    auto quads_at = [](float x0, float y0) {
        std::vector<Quad> found;
        for (const Quad& q : g_quads)
            if (q.x >= x0 && q.x < x0 + 4 && q.y >= y0 && q.y < y0 + 4) found.push_back(q);
        return found;
    };
    EXPECT_EQ(quads_at(0, 0), (std::vector<Quad>{{0, 0, 4, 4, 0x000040}}));
    EXPECT_EQ(quads_at(4, 0), (std::vector<Quad>{{4, 0, 4, 4, 0x007F00}}));
    EXPECT_EQ(quads_at(8, 4), (std::vector<Quad>{{8, 4, 4, 4, 0x7F0000}}));
    EXPECT_EQ(quads_at(20, 8), (std::vector<Quad>{{20, 8, 2, 2, 0x7F0000}, {22, 8, 2, 2, 0x007F00},
                                                  {20, 10, 2, 2, 0x007F00}, {22, 10, 2, 2, 0x7F0000}}));
    EXPECT_EQ(quads_at(216, 216), (std::vector<Quad>{{216, 216, 2, 2, 0x007F00}, {218, 216, 2, 2, 0x007F00},
                                                     {216, 218, 2, 2, 0x7F7F00}, {218, 218, 2, 2, 0x007F00}}));
    EXPECT_EQ(quads_at(108, 108), (std::vector<Quad>{{108, 108, 4, 4, 0x7F7F7F}}));
    // Without a drawer nothing happens.
    g_quads.clear();
    DisplayOccupancyGrid();
    EXPECT_TRUE(g_quads.empty());
}

}  // namespace
