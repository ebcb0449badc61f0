#include "Game/world/roads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "Game/world/level.h"
#include "Game/world/streamed_city.h"

namespace {

// The small city (two by two blocks, 24 x 24 road units in regions of 12): road columns 5-6, 11-12
// and 17-18, road rows likewise; junction (i, k) = 3k + i, the middle one (4) with traffic lights.
// Roads 0 to 5 run along z (road 2 at columns 11-12, rows 7-10, from junction 1 to junction 4, its
// two lanes on both sides of the region border at column 12); roads 6 to 11 along x (road 6 at
// columns 7-10, rows 5-6).
class RoadsTest : public StreamedCityTest {
protected:
    // Loads the plan and streams all four regions (the player in the middle of the map).
    void Load(const CityPlan& plan) {
        plan_ = plan;
        ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
        PlaceCarInCell(6, 6);
        InitMap();
        ASSERT_EQ(UnpackedRegions(), (std::set<int>{0, 1, 2, 3}));
    }
    int X(int column) const { return int(plan_.UnitX(column)); }
    int Z(int row) const { return int(plan_.UnitZ(row)); }
    void TearDown() override {
        gBotchRoads = 0;
        StreamedCityTest::TearDown();
    }

    CityPlan plan_;
};

TEST_F(RoadsTest, TheStreamedGridsHoldThePlannedRoadMap) {
    Load(SmallCity());
    int paths = 0;
    for (int row = 0; row < plan_.grid.height; ++row)
        for (int col = 0; col < plan_.grid.width; ++col) {
            SCOPED_TRACE(testing::Message() << "unit " << col << ", " << row);
            ASSERT_EQ(ROADS_GetRoadOrJunction(X(col), Z(row)), plan_.RoadAt(col, row));
            ASSERT_EQ(ROADS_GetMapInfo(X(col), Z(row)), plan_.InfoAt(col, row));
            paths += plan_.RoadAt(col, row) == kRoadPath;
        }
    EXPECT_GT(paths, 0);
}

TEST_F(RoadsTest, UnitLookupsAtTheMapEdges) {
    Load(SmallCity());
    const int x_mid = RoadMapUnitXMid, z_mid = RoadMapUnitZMid, size = 24 * 1500;
    const uint32_t grass = InfoWord(0, kCitySurfaceGrass);
    struct Case {
        const char* name;
        int x, z;
        uint32_t want;   // 0: off the map
    };
    const Case cases[] = {
        {"west edge of unit 0", -x_mid - 750, 0, grass},
        {"a unit further west", -x_mid - 750 - 1500, 0, 0},
        {"just west of unit 0 still counts as unit 0", -x_mid - 751, 0, grass},
        {"east edge of the last unit", size - x_mid - 751, 0, grass},
        {"east of the last unit", size - x_mid - 750, 0, 0},
        {"high-z edge of row 0", 0, z_mid + 750, grass},
        {"a row beyond it", 0, z_mid + 750 + 1500, 0},
        {"just beyond it still counts as row 0", 0, z_mid + 751, grass},
        {"low-z edge of the last row", 0, z_mid + 751 - size, grass},
        {"beyond the last row", 0, z_mid + 750 - size, 0},
        {"far away", 2000000000, -2000000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ROADS_GetMapInfo(c.x, c.z), c.want);
        if (c.want == 0) {
            EXPECT_EQ(ROADS_GetRoadOrJunction(c.x, c.z), kRoadNone);
            EXPECT_EQ(ROADS_GetNextJunction(c.x, c.z, 0), -1);
            EXPECT_EQ(ROADS_GetRoadInfo(c.x, c.z), 0);
        }
    }
}

TEST_F(RoadsTest, AUnitWhoseRegionIsNotStreamedAnswersNothing) {
    Load(SmallCity());
    // Region 3 (the south-east one in the map's rows, slot 3) holds column 12 of road 2.
    ASSERT_EQ(ROADS_GetRoadOrJunction(X(12), Z(8)), 2);
    RoadMapRegions[3] = -1;
    EXPECT_EQ(ROADS_GetRoadOrJunction(X(12), Z(8)), kRoadNone);
    EXPECT_EQ(ROADS_GetMapInfo(X(12), Z(8)), 0u);
    EXPECT_EQ(ROADS_GetRoadOrJunction(X(11), Z(8)), 2);
}

// The edge of the world for the player's car: outside the grid (the same edges as the unit
// lookups above) or on a unit without an information word; an unknown unit (its region not
// streamed in) and a level without a road map have no edge.
TEST_F(RoadsTest, WhereTheRoadMapEnds) {
    CityPlan plan = SmallCity();
    plan.info_map[size_t(8 * plan.grid.width + 12)] = 0;   // a hole in the road map
    Load(plan);
    const int x_mid = RoadMapUnitXMid, z_mid = RoadMapUnitZMid, size = 24 * 1500;
    struct Case {
        const char* name;
        int x, z;
        int want;
    };
    const Case cases[] = {
        {"the middle of the map", 0, 0, 0},
        {"west edge of unit 0", -x_mid - 750, 0, 0},
        {"just west of unit 0 still counts as unit 0", -x_mid - 751, 0, 0},
        {"a unit further west", -x_mid - 750 - 1500, 0, 1},
        {"east edge of the last unit", size - x_mid - 751, 0, 0},
        {"east of the last unit", size - x_mid - 750, 0, 1},
        {"high-z edge of row 0", 0, z_mid + 750, 0},
        {"a row beyond it", 0, z_mid + 750 + 1500, 1},
        {"low-z edge of the last row", 0, z_mid + 751 - size, 0},
        {"beyond the last row", 0, z_mid + 750 - size, 1},
        {"far away", 2000000000, -2000000000, 1},
        {"a unit without a word", X(12), Z(8), 1},
        {"its neighbour", X(11), Z(8), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ROADS_IsOffRoadMap(c.x, c.z), c.want);
    }
    // Region 3 holds the hole; streamed out, nothing is known there.
    RoadMapRegions[3] = -1;
    EXPECT_EQ(ROADS_IsOffRoadMap(X(12), Z(8)), 0);
    EXPECT_EQ(ROADS_IsOffRoadMap(size - x_mid - 750, 0), 1);   // the grid's edge is still known
    // A level without a road map has no edge.
    const int width = RoadMapWidth, height = RoadMapHeight;
    RoadMapWidth = RoadMapHeight = 0;
    EXPECT_EQ(ROADS_IsOffRoadMap(2000000000, -2000000000), 0);
    RoadMapWidth = width;
    RoadMapHeight = height;
}

TEST_F(RoadsTest, NextJunctionAlongARoadAndOnJunctions) {
    Load(SmallCity());
    struct Case {
        const char* name;
        int column, row, direction;
        int want, junction, road, exit_info, ahead, behind;
    };
    const int kNone = 0x7FFFFFFF;
    const Case cases[] = {
        {"road 2 toward -z reaches the traffic lights", 11, 8, 2, 0, 4, 2, 4, 3750, 2250},
        {"road 2 toward +z reaches junction 1", 11, 8, 0, 0, 1, 2, 0, 2250, 3750},
        {"road 2 toward +x", 11, 8, 1, 0, 4, 2, 4, 2250, 3750},
        {"road 2 toward -x", 11, 8, 3, 0, 4, 2, 4, 750, 5250},
        {"no such direction", 11, 8, 5, 0, 4, 2, 4, 0, 6000},
        {"road 6 toward +x ends at junction 1", 7, 5, 1, 0, 1, 6, 0, 5250, 750},
        {"road 6 toward -x ends at junction 0", 7, 5, 3, 0, 0, 6, 0, 750, 5250},
        {"on junction 4", 11, 11, 0, 1, 4, -1, 0, kNone, kNone},
        {"on a pavement", 7, 7, 0, -1, -1, -1, 0, kNone, kNone},
        {"on grass", 0, 0, 0, -1, -1, -1, 0, kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteData.cleared = 9;
        EXPECT_EQ(ROADS_GetNextJunction(X(c.column), Z(c.row), c.direction), c.want);
        EXPECT_EQ(RouteData.junction, c.junction);
        EXPECT_EQ(RouteData.road, c.road);
        EXPECT_EQ(RouteData.exit_info, c.exit_info);
        EXPECT_EQ(RouteData.cleared, 0);
        EXPECT_EQ(RouteData.distance_ahead, c.ahead);
        EXPECT_EQ(RouteData.distance_behind, c.behind);
    }
    // The junction ahead of a road that is not on the grid of its first junction: the second end.
    EXPECT_EQ(ROADS_GetRoadOrJunction(X(11), Z(11)), kRoadJunctionBit | 4);
}

TEST_F(RoadsTest, InformationWordsGiveHeightSurfaceAndHeading) {
    CityPlan plan = SmallCity();
    // Road 2 at (11, 8): height -5, all four quarters solid, heading quadrant 3; at (12, 8) no word.
    plan.info_map[size_t(8 * plan.grid.width + 11)] = InfoWord(-5, kCitySurfaceRoad, 0xF, 3);
    plan.info_map[size_t(8 * plan.grid.width + 12)] = 0;
    Load(plan);

    EXPECT_EQ(ROADS_GetMapInfo(X(11), Z(8)), InfoWord(-5, kCitySurfaceRoad, 0xF, 3));
    RouteData = {};
    ASSERT_EQ(ROADS_GetRoadInfo(X(11), Z(8)), 1);
    EXPECT_EQ(RouteData.info, kCitySurfaceRoad);   // the solid quarters and heading are not surface bits
    EXPECT_EQ(RouteData.height, -5);               // sign-extended
    EXPECT_EQ(RouteData.heading, 3072);
    ASSERT_EQ(ROADS_GetNextJunction(X(11), Z(8), 2), 0);
    EXPECT_EQ(RouteData.height, 65531);            // zero-extended
    EXPECT_EQ(RouteData.info, kCitySurfaceRoad | 0xC000);   // solid quarters cleared, heading kept

    RouteData.height = 77;
    EXPECT_EQ(ROADS_GetRoadInfo(X(12), Z(8)), 0);
    EXPECT_EQ(RouteData.height, 0);
    // A road along x: heading quadrant 1.
    ASSERT_EQ(ROADS_GetRoadInfo(X(8), Z(5)), 1);
    EXPECT_EQ(RouteData.heading, 1024);
    EXPECT_EQ(RouteData.height, 0);
}

TEST_F(RoadsTest, LaneHeadingsAcrossARoadThatCrossesARegionBorder) {
    Load(SmallCity());
    struct Case {
        int column, row, want, found;
    };
    const Case cases[] = {
        {5, 14, 2, 1},    // road 1's west lane runs toward -z (its lane 0 is not a positive lane)
        {6, 14, 0, 1},
        {8, 5, 3, 6},     // road 6 runs along x: its high-z lane toward -x
        {8, 6, 1, 6},     // its low-z lane toward +x
        {11, 11, -1, -1}, // a junction
        {7, 7, -1, -1},   // a pavement
        {0, 0, -1, -1},   // grass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.column << ", " << c.row);
        FoundRoad = -1;
        EXPECT_EQ(ROADS_GetRoadHeading(float(X(c.column)) + 0.5f, float(Z(c.row))), c.want);
        EXPECT_EQ(FoundRoad, c.found);
    }
}

// Road 2's lanes lie on both sides of the border of regions 2 (columns 0-11) and 3 (12-23). The walk
// from its west lane stops at the edge of region 2's data, with region 3 streamed in or not: it
// counts one unit of road, as from the east lane.
TEST_F(RoadsTest, AHeadingWalkStopsAtTheEdgeOfItsRegion) {
    Load(SmallCity());
    ASSERT_EQ(ROADS_GetRoadOrJunction(X(12), Z(8)), 2);   // the neighbour is loaded
    EXPECT_EQ(ROADS_GetRoadHeading(float(X(11)), float(Z(8))), 0);
    EXPECT_EQ(ROADS_GetRoadHeading(float(X(12)), float(Z(8))), 0);
    EXPECT_EQ(FoundRoad, 2);
    RoadMapRegions[3] = -1;
    EXPECT_EQ(ROADS_GetRoadHeading(float(X(11)), float(Z(8))), 0);
    EXPECT_EQ(ROADS_GetRoadHeading(float(X(12)), float(Z(8))), -1);
}

TEST_F(RoadsTest, AdjacentRoadsAcrossAOneUnitGap) {
    struct Patch {
        int column, row;
        int16_t value;
    };
    struct Case {
        const char* name;
        std::vector<Patch> patches;
        int column, row, flags, botch;
        int want, gap;
    };
    // Row 8: grass 0-4, road 0 at 5-6, block 7-10 (pavement at 7 and 10), road 2 at 11-12.
    // Column 8: grass 0-4, road 6 at rows 5-6, block rows 7-10.
    const Case cases[] = {
        {"nothing across either gap", {}, 6, 8, 0, 0, -1, 255},
        {"a road two units west", {{3, 8, 9}}, 6, 8, 0, 0, 9, 1},
        {"a road two units east", {{8, 8, 9}}, 6, 8, 0, 0, 9, 0},
        {"west before east", {{3, 8, 9}, {8, 8, 10}}, 6, 8, 0, 0, 9, 1},
        {"a junction does not count", {{3, 8, kRoadJunctionBit | 1}}, 6, 8, 0, 0, -1, 255},
        {"a number past the roads does not count", {{3, 8, 1500}}, 6, 8, 0, 0, -1, 255},
        {"unless the demo botches the roads", {{3, 8, 1500}}, 6, 8, 0, 1, 1500, 1},
        {"a road two rows on", {{8, 8, 9}}, 8, 5, 1, 0, 9, 1},
        {"a road two rows back", {{8, 3, 9}}, 8, 5, 1, 0, 9, 0},
        {"the walk reaches the map edge", {{0, 8, 9}, {1, 8, 9}}, 1, 8, 0, 0, -1, 255},
        // Road 2 (columns 11-12) crosses the border of regions 2 and 3; region 3 is streamed in.
        {"the walk stops at its region's edge", {{14, 8, 9}}, 11, 8, 0, 0, -1, 255},
        {"from inside the next region it is found", {{14, 8, 9}}, 12, 8, 0, 0, 9, 0},
        {"the unit read after the gap lies past the edge", {}, 10, 8, 0, 0, -1, 255},
        {"no road at the point", {}, 0, 0, 0, 0, -1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityPlan plan = SmallCity();
        for (const Patch& p : c.patches) plan.road_map[size_t(p.row * plan.grid.width + p.column)] = p.value;
        Load(plan);
        gBotchRoads = c.botch;
        RoadBlockGap = 77;
        EXPECT_EQ(ROADS_FindAdjacentRoad(X(c.column), Z(c.row), c.flags), c.want);
        EXPECT_EQ(RoadBlockGap, c.gap);
        gBotchRoads = 0;
    }
}

TEST_F(RoadsTest, CurrentRoadOfACar) {
    Load(SmallCity());
    struct Case {
        int car, column, row, want;
    };
    const Case cases[] = {{0, 11, 8, 2}, {7, 8, 6, 6}, {0, 11, 11, -1}, {0, 7, 7, -1}, {0, 0, 0, -1}, {66, 11, 8, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "car " << c.car << " at " << c.column << ", " << c.row);
        if (c.car < kCarDataRecords) {
            car_data[c.car] = {};
            car_data[c.car].world_pos[0] = X(c.column);
            car_data[c.car].world_pos[2] = Z(c.row);
        }
        EXPECT_EQ(ROADS_GetCurrentRoad(c.car), c.want);
    }
}

TEST_F(RoadsTest, DamagedPackedRegionsUnpackAsNoRoads) {
    Load(SmallCity());
    std::vector<int16_t> grid(kRoadRegionUnits, 5);
    std::vector<uint32_t> info(kRoadRegionUnits, 5);
    // Intact: region 0 has data.
    ASSERT_EQ(ROADS_UnpackRoadRegion(0, grid.data()), 1);
    ASSERT_EQ(ROADS_UnpackRoadInfoRegion(0, info.data()), 1);
    auto set_offset = [](uint8_t* block, int region, int32_t offset) {
        for (int i = 0; i < 4; ++i) block[8 + 4 * region + i] = uint8_t(uint32_t(offset) >> (8 * i));
    };
    struct Case {
        const char* name;
        int region;
        std::function<void()> damage;
        bool logged;
    };
    const Case cases[] = {
        {"a region past the directory", 4, [] {}, true},
        {"a negative region", -1, [] {}, true},
        {"no data for the region", 1, [&] { set_offset(MapData, 1, -1), set_offset(MapInfo, 1, -1); }, false},
        {"an offset past the block", 1, [&] { set_offset(MapData, 1, int32_t(MapDataBytes) + 8), set_offset(MapInfo, 1, int32_t(MapInfoBytes) + 8); }, true},
        {"runs that end early", 1, [&] { set_offset(MapData, 1, int32_t(MapDataBytes) - 2), set_offset(MapInfo, 1, int32_t(MapInfoBytes) - 4); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        std::fill(grid.begin(), grid.end(), 5);
        std::fill(info.begin(), info.end(), 5u);
        const size_t log_before = Log().size();
        EXPECT_EQ(ROADS_UnpackRoadRegion(c.region, grid.data()), 0);
        EXPECT_EQ(ROADS_UnpackRoadInfoRegion(c.region, info.data()), 0);
        EXPECT_EQ(std::count(grid.begin(), grid.end(), kRoadNone), kRoadRegionUnits);
        EXPECT_EQ(std::count(info.begin(), info.end(), 0xFFFFFFFFu), kRoadRegionUnits);
        EXPECT_EQ(Log().size() > log_before, c.logged);
    }
}

// The load-time derivations, on records set up by hand.
class RoadRecordsTest : public ::testing::Test {
protected:
    void TearDown() override { ReleaseLevelRoads(); }

    // Road r between junction `from` (leaving it by `exit`) and junction `to`.
    static void Connect(int r, int from, int exit, int to) {
        Roads[r].junction[0] = int16_t(from);
        Roads[r].junction[1] = int16_t(to);
        Junctions[from].exits[exit].road = int16_t(r);
        Junctions[to].exits[(exit + 2) & 3].road = int16_t(r);
    }
    static void Clear(int roads, int junctions) {
        for (int j = 0; j < junctions; ++j)
            for (JUNCTION_EXIT& e : Junctions[j].exits) e = {-1, 0, -1, 0};
        NumRoads = roads;
        NumJunctions = junctions;
    }
};

TEST_F(RoadRecordsTest, OneWayCodesByLanesAndAxis) {
    struct Case {
        uint8_t lanes, bits;
        int exit;   // the exit of its first junction: 0 or 2 along z, 1 or 3 along x
        uint8_t want;
    };
    const Case cases[] = {
        {3, 0b111, 0, 128}, {3, 0b111, 2, 128}, {3, 0b111, 1, 129}, {3, 0b000, 0, 130}, {3, 0b000, 3, 131},
        {3, 0b101, 0, 0},   {3, 0b101, 1, 0},   {2, 0b110, 0, 0},   {2, 0b100, 0, 130}, {1, 0b1, 1, 129},
        {0, 0b1, 0, 130},   {8, 0xFF, 2, 128},
    };
    Clear(int(std::size(cases)), 2 * int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        Roads[i].lanes = cases[i].lanes;
        Roads[i].lane_bits = cases[i].bits;
        Connect(int(i), int(2 * i), cases[i].exit, int(2 * i + 1));
    }
    ROADS_InitOneWayRoads();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "road " << i);
        EXPECT_EQ(Roads[i].one_way, cases[i].want);
        EXPECT_EQ(ROADS_GetRoadDirection(int(i)), cases[i].exit % 2);
    }
}

TEST_F(RoadRecordsTest, JunctionExitsAndBends) {
    Clear(4, 4);
    // Junction 0 joins roads 0 (north), 1 (east) and 2 (south); junction 3 joins 1 and 3.
    Connect(0, 0, 0, 1);
    Connect(1, 0, 1, 3);
    Connect(2, 0, 2, 2);
    Connect(3, 3, 0, 2);
    struct Exit {
        int junction, road, want;
    };
    for (const Exit& e : {Exit{0, 0, 0}, Exit{0, 1, 1}, Exit{0, 2, 2}, Exit{0, 3, -1}, Exit{3, 1, 3}, Exit{3, 3, 0},
                          Exit{1, 0, 2}, Exit{-1, 0, -1}, Exit{4, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << "junction " << e.junction << " road " << e.road);
        EXPECT_EQ(ROADS_GetJunctionExit(e.junction, e.road), e.want);
    }
    ROADS_CalculateBends();
    EXPECT_EQ(Junctions[0].bend, 0);   // three roads
    EXPECT_EQ(Junctions[1].bend, 0);   // one road
    EXPECT_EQ(Junctions[2].bend, 1);   // two roads
    EXPECT_EQ(Junctions[3].bend, 1);
}

TEST_F(RoadRecordsTest, LaneTableByDirection) {
    Clear(2, 4);
    // Road 0 along z: 3 lanes, lanes 1 and 2 run +z; units x -2..0, z -10..-5.
    Roads[0].lanes = 3;
    Roads[0].lane_bits = 0b110;
    RoadBounds[0] = {-2, -10, 0, -5, 0, {}};
    Connect(0, 0, 2, 1);
    // Road 1 along x: 2 lanes, lane 1 runs +x; units x 4..9, z 3..4.
    Roads[1].lanes = 2;
    Roads[1].lane_bits = 0b10;
    RoadBounds[1] = {4, 3, 9, 4, 1, {}};
    Connect(1, 2, 1, 3);
    ROADS_InitLaneLookup();
    struct Want {
        int road, direction, lanes, x, z;
    };
    const Want wants[] = {
        {0, 0, 2, -1500, 7500},    // two +z lanes from x -1, starting at the road's low-z end
        {0, 1, 0, -1500, 15000},   // across the road: no lanes, the extent of the step before
        {0, 2, 1, -3000, 15000},   // one -z lane at x -2, starting at its high-z end
        {0, 3, 0, -3000, 7500},
        {1, 0, 0, -3000, 7500},    // across road 1: the extent of road 0's last step stays
        {1, 1, 1, 6000, -6000},    // one +x lane on the low-z side, from the west end
        {1, 2, 0, 13500, -6000},
        {1, 3, 1, 13500, -4500},   // one -x lane on the high-z side, from the east end
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(testing::Message() << "road " << w.road << " direction " << w.direction);
        const ROAD_LANE_INFO& info = RoadLaneInfo[w.road];
        EXPECT_EQ(info.lanes[w.direction], w.lanes);
        EXPECT_EQ(info.corner[w.direction].x, w.x);
        EXPECT_EQ(info.corner[w.direction].z, w.z);
    }
}

}  // namespace
