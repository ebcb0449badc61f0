// The route navigator over the sample city's road network: a 5 x 5 grid of junctions (junction
// k * 5 + i at column i, row k, row 0 on the high-z edge), every road 6 units long, exits 0 +z,
// 1 +x, 2 -z, 3 -x.
#include "Game/hud/navigator_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Game/hud/navigator.h"
#include "Game/hud/overlays.h"
#include "Game/missions/mission_script.h"
#include "Game/world/level_roads.h"
#include "fixtures/city_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"
#include "support/temp_root.h"

namespace {

// World x and z of the middle of the road between two neighbouring junctions.
void RoadMiddle(int a, int b, int32_t& x, int32_t& z) {
    x = (JunctionPositions[a].x + JunctionPositions[b].x) / 2;
    z = -(JunctionPositions[a].z + JunctionPositions[b].z) / 2;
}

void Cut(int junction, int exit) { Junctions[junction].exits[exit].junction = -1; }

class Navigator : public ::testing::Test {
protected:
    void SetUp() override {
        plan_ = *PlanCity(CityLayout{});
        ASSERT_TRUE(InstallCity(plan_, DrivingCarRows()));
        ASSERT_EQ(NumJunctions, 25);
        std::memset(car_data, 0, sizeof car_data);
        std::memset(MissionTargets, 0, sizeof MissionTargets);
        GameLevel = 2;
        gDoTraining = gDoInterview = 0;
    }
    void TearDown() override { UninstallCity(); }

    // A fresh navigator whose fine grid is all open, the player at cell (100, 100) and the target
    // four rows further on.
    CGPSNavigator& OpenGridFourRowsApart() {
        CGPSNavigator& nav = CGPSNavigator::GetInstance();
        CGPSNavigator_Init();
        for (auto& c : nav.m_grid) c.blocked = 0;
        nav.m_playerCell = 100 * 200 + 100;
        nav.m_targetCell = 104 * 200 + 100;
        return nav;
    }

    // Puts the player and target 0 on the middles of two roads and runs one computation with the
    // fine wave off, so that the junction wave decides.
    CGPSNavigator& Route(int pa, int pb, int ta, int tb) {
        RoadMiddle(pa, pb, car_data[0].world_pos[0], car_data[0].world_pos[2]);
        RoadMiddle(ta, tb, MissionTargets[0].pos[0], MissionTargets[0].pos[2]);
        MissionTargets[0].flags = 0x1;
        CGPSNavigator& nav = CGPSNavigator::GetInstance();
        CGPSNavigator_Init();
        nav.m_miniOff = 1;
        nFPSBoost = 0;
        CGPSNavigator_calculateWay(0);
        return nav;
    }
    CityPlan plan_;
};

struct RouteCase {
    int player_a, player_b, target_a, target_b;
    int start, goal;
    std::vector<int> way;   // from the goal back to the start
};

TEST_F(Navigator, JunctionWaysOverTheSampleCity) {
    const RouteCase cases[] = {
        // Along the top edge: the player's far end 1 is nearer the target's near end 3.
        {0, 1, 3, 4, 1, 3, {3, 2, 1}},
        // Across the city: end 5 to end 19 (6 roads) beats the other pairs (7 or 8 roads); among the
        // equally short ways the wave keeps the first parent in exit order.
        {0, 5, 19, 24, 5, 19, {19, 14, 9, 8, 7, 6, 5}},
        // Player and target on neighbouring roads of one junction.
        {11, 12, 12, 13, 12, 12, {12}},
        // Two ways tie: 1 to 3 (east twice) and 6 to 8 (east twice a row lower) both cost 12; the
        // earlier of the two in the order A-TA, A-TB, B-TA, B-TB is kept.
        {1, 6, 3, 8, 1, 3, {3, 2, 1}},
    };
    for (const RouteCase& c : cases) {
        CGPSNavigator& nav = Route(c.player_a, c.player_b, c.target_a, c.target_b);
        EXPECT_EQ(nav.m_playerRoadFound, 1);
        EXPECT_EQ(nav.m_pathStart, c.start) << c.player_a << "-" << c.player_b;
        EXPECT_EQ(nav.m_pathTarget, c.goal) << c.player_a << "-" << c.player_b;
        EXPECT_EQ(nav.WayJunctions(), c.way) << c.player_a << "-" << c.player_b;
        EXPECT_EQ(nav.m_wayReady, 1);
        EXPECT_EQ(nav.m_playerChanged, 0);
    }
}

TEST_F(Navigator, UnreachableGoalLeavesNoWay) {
    // Junctions 4 and 9 keep only the road between them.
    Cut(3, 1);
    Cut(4, 3);
    Cut(8, 1);
    Cut(9, 3);
    Cut(9, 2);
    Cut(14, 0);
    CGPSNavigator& nav = Route(0, 1, 4, 9);
    EXPECT_EQ(nav.m_targetJuncA, 4);
    EXPECT_EQ(nav.m_targetJuncB, 9);
    EXPECT_EQ(nav.m_pathStart, 0) << "no way is cheaper than the first";
    EXPECT_EQ(nav.m_pathTarget, 4);
    EXPECT_EQ(nav.m_curWave[4].cost, 0xFFFFFFFFu);
    EXPECT_TRUE(nav.WayJunctions().empty());
}

TEST_F(Navigator, ANegativeRoadLengthCountsAsAFreeRoad) {
    // Every road is 6 long; the road from junction 1 east to 2 is damaged to -3. Taken unsigned it
    // would give 2 the cost 0xFFFFFFFD and 3 the wrapped cost 0xFFFFFFFD + 6 = 3; counted as free,
    // 2 costs 0 and 3 (one more road east) 0 + 6 = 6.
    TempDataRoot root;
    ResetLog();
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    CGPSNavigator_Init();
    ASSERT_EQ(Junctions[1].exits[1].junction, 2);
    const int road = Junctions[1].exits[1].road;
    Roads[road].length = -3;
    EXPECT_EQ(nav.calculateWaveWay(nav.m_waves[0].data(), 1, 3), 6u);
    EXPECT_EQ(nav.m_waves[0][2].cost, 0u);
    EXPECT_EQ(nav.m_waves[0][3].prev, 2);
    const std::string text = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(text.find("Navigator: road " + std::to_string(road) + " has the length -3, taken as 0"),
              std::string::npos)
        << text;
}

TEST_F(Navigator, ALevelWithoutJunctionsIsLoggedAndGivesNoWay) {
    TempDataRoot root;
    ResetLog();
    NumJunctions = 0;
    CGPSNavigator& nav = Route(0, 1, 3, 4);
    // No junction number is usable: no wave runs, so there is no way to draw.
    EXPECT_EQ(nav.m_wayReady, 0);
    EXPECT_TRUE(nav.WayJunctions().empty());
    const std::string text = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(text.find("Navigator: the level has no road junctions"), std::string::npos) << text;
}

TEST_F(Navigator, ComputesOnEverySixteenthCallAndOnlyWithATarget) {
    CGPSNavigator& nav = Route(0, 1, 3, 4);
    ASSERT_EQ(nav.m_pathTarget, 3);
    // Move the target: nothing happens for 15 calls, the 16th finds the new way.
    RoadMiddle(23, 24, MissionTargets[0].pos[0], MissionTargets[0].pos[2]);
    for (int i = 0; i < 15; ++i) CGPSNavigator_calculateWay(0);
    EXPECT_EQ(nav.m_pathTarget, 3);
    CGPSNavigator_calculateWay(0);
    EXPECT_EQ(nav.m_pathTarget, 23);
    // Without an enabled route target the way is dropped.
    MissionTargets[0].flags = 0x1 | 0x40;
    nFPSBoost = 0;
    CGPSNavigator_calculateWay(0);
    EXPECT_EQ(nav.m_target, -1);
    EXPECT_EQ(nav.m_wayReady, 0);
}

TEST_F(Navigator, TrainingSwitchesTheNavigatorOff) {
    CGPSNavigator& nav = Route(0, 1, 3, 4);
    gDoTraining = 1;
    nFPSBoost = 0;
    CGPSNavigator_calculateWay(0);
    EXPECT_EQ(nav.m_enabled, 0);
    gDoTraining = 0;
}

TEST_F(Navigator, NearestRoadSearchPutsThePlayerCarBack) {
    car_data[0].world_pos[0] = 1234;
    car_data[0].world_pos[2] = -5678;
    int32_t x, z;
    RoadMiddle(6, 7, x, z);
    const int32_t probe[4] = {x, 0, z, 0};
    const NEAREST_ROAD r = CGPSNavigator::GetInstance().GetNearestRoad(probe);
    EXPECT_EQ(r.juncA, 6);
    EXPECT_EQ(r.juncB, 7);
    EXPECT_EQ(car_data[0].world_pos[0], 1234);
    EXPECT_EQ(car_data[0].world_pos[2], -5678);
    // Far outside the map no road is found.
    const int32_t far[4] = {5000000, 0, 5000000, 0};
    const NEAREST_ROAD none = CGPSNavigator::GetInstance().GetNearestRoad(far);
    EXPECT_EQ(none.road, -1);
    EXPECT_EQ(none.juncA, -1);
    EXPECT_EQ(car_data[0].world_pos[0], 1234);
}

TEST_F(Navigator, TheLevelOneLinksHoldOnlyWhileASearchRuns) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    CGPSNavigator_Init();
    GameLevel = 1;
    // junction, exit, linked junction
    const int links[14][3] = {{224, 2, 222}, {222, 2, 224}, {131, 2, 130}, {130, 1, 131}, {87, 3, 86},
                              {86, 1, 87},   {38, 0, 29},   {29, 2, 38},   {27, 2, 36},   {36, 0, 27},
                              {34, 0, 25},   {25, 2, 34},   {207, 1, 208}, {208, 3, 207}};
    for (const auto& l : links) Junctions[l[0]].exits[l[1]].junction = -1;
    Roads[68].junction[1] = -1;
    nav.m_playerRoad = 332;
    nav.FixJunctions();
    for (const auto& l : links) EXPECT_EQ(Junctions[l[0]].exits[l[1]].junction, l[2]) << l[0] << " exit " << l[1];
    EXPECT_EQ(Roads[68].junction[1], 40);
    EXPECT_EQ(nav.m_miniOff, 1) << "road 332 switches the fine wave off";
    nav.UnFixJunctions();
    for (const auto& l : links) EXPECT_EQ(Junctions[l[0]].exits[l[1]].junction, -1) << l[0] << " exit " << l[1];
    EXPECT_EQ(Roads[68].junction[1], -1);
    // On road 360 with target 0 at x 51428 the player counts as on the target's road.
    nav.m_playerRoad = 360;
    nav.m_targetRoad = 17;
    nav.m_target = 0;
    MissionTargets[0].pos[0] = 51428;
    nav.FixJunctions();
    EXPECT_EQ(nav.m_playerRoad, 17);
    EXPECT_EQ(nav.m_miniOff, 0);
    nav.UnFixJunctions();
    // A wave of level 1 sets the links while it runs and removes them when it ends.
    nav.resetWaveStuff();
    nav.calculateWaveWay(nav.m_waves[0].data(), 0, 4);
    EXPECT_EQ(Junctions[25].exits[2].junction, -1);
    EXPECT_EQ(Junctions[224].exits[2].junction, -1);
    GameLevel = 2;
}

TEST_F(Navigator, InLevelZeroATargetRoadFrom72To79EndsAt72OnBothSides) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    CGPSNavigator_Init();
    RoadMiddle(6, 7, MissionTargets[0].pos[0], MissionTargets[0].pos[2]);
    MissionTargets[0].flags = 0x1;
    nav.m_target = 0;
    const int road = Junctions[6].exits[1].road;
    Roads[road].junction[0] = 72;
    Roads[road].junction[1] = 79;
    struct Case {
        int level, end_b;
    };
    for (const Case c : {Case{0, 72}, Case{2, 79}}) {
        GameLevel = c.level;
        nav.FindNearestTargetJunctions();
        EXPECT_EQ(nav.m_targetRoad, road) << c.level;
        EXPECT_EQ(nav.m_targetJuncA, 72) << c.level;
        EXPECT_EQ(nav.m_targetJuncB, c.end_b) << c.level;
        EXPECT_EQ(nav.m_roadsOnly, 0) << c.level;
    }
    GameLevel = 2;
}

TEST_F(Navigator, NeighbourOrderAndEdges) {
    int out[8];
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    nav.MiniWaveGenerateNeighbourIndexes(out, 201);   // column 1, row 1
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{1, 401, 200, 202, 0, 2, 400, 402}));
    nav.MiniWaveGenerateNeighbourIndexes(out, 0);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{-1, 200, -1, 1, -1, -1, -1, 201}));
}

TEST_F(Navigator, MiniWaveCostsGrowByGeneration) {
    CGPSNavigator& nav = OpenGridFourRowsApart();
    ASSERT_EQ(nav.MiniWaveCalculate(), 1);
    // Generations 0, 1, 2, 3 add 0, 1, 2, 3: cells one to four steps away cost 0, 1, 3, 6.
    EXPECT_EQ(nav.m_grid[101 * 200 + 100].cost, 0u);
    EXPECT_EQ(nav.m_grid[102 * 200 + 100].cost, 1u);
    EXPECT_EQ(nav.m_grid[103 * 200 + 100].cost, 3u);
    EXPECT_EQ(nav.m_grid[104 * 200 + 100].cost, 6u);
    EXPECT_EQ(nav.m_grid[104 * 200 + 100].prev, 103 * 200 + 100);
    // The same cells again: the previous result stands, even with the grid changed.
    nav.m_grid[104 * 200 + 100].cost = 77;
    EXPECT_EQ(nav.MiniWaveCalculate(), 1);
    EXPECT_EQ(nav.m_grid[104 * 200 + 100].cost, 77u);
    // A wall of blocked cells around the player: the wave dies out.
    nav.m_lastPlayerCell = -1;
    int ring[8];
    nav.MiniWaveGenerateNeighbourIndexes(ring, nav.m_playerCell);
    for (int n : ring) nav.m_grid[n].blocked = 1;
    EXPECT_EQ(nav.MiniWaveCalculate(), 0);
}
TEST_F(Navigator, AFineWaveThatDiedOutStaysAFailureForTheSameCells) {
    CGPSNavigator& nav = OpenGridFourRowsApart();
    int ring[8];
    nav.MiniWaveGenerateNeighbourIndexes(ring, nav.m_playerCell);
    for (int n : ring) nav.m_grid[n].blocked = 1;
    EXPECT_EQ(nav.MiniWaveCalculate(), 0);
    // Nothing moved: the wave is not run again and it still has found no way.
    EXPECT_EQ(nav.MiniWaveCalculate(), 0);
    EXPECT_EQ(nav.m_grid[104 * 200 + 100].prev, -1);
}

TEST_F(Navigator, ARebuiltGridGetsANewFineWave) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    CGPSNavigator_Init();
    RoadMiddle(12, 13, car_data[0].world_pos[0], car_data[0].world_pos[2]);
    MissionTargets[0].flags = 0x1;
    nav.m_target = 0;
    // Two cells east of the player: the cells within two of the player's cell are all cleared, so
    // the way is player 20100, its second neighbour 20300 (cost 0), the target 20500 (cost 0 + 1).
    MissionTargets[0].pos[0] = car_data[0].world_pos[0] + 1400;
    MissionTargets[0].pos[2] = car_data[0].world_pos[2];
    ASSERT_EQ(nav.MiniWaveGenerateGrid(), 1);
    ASSERT_EQ(nav.m_targetCell, 102 * 200 + 100);
    ASSERT_EQ(nav.MiniWaveCalculate(), 1);
    EXPECT_EQ(nav.m_grid[102 * 200 + 100].prev, 101 * 200 + 100);
    // The target's z moves by one unit, inside its cell: the grid is rebuilt (cleared), the two
    // cells keep their numbers, and the way is found again instead of standing on cleared cells.
    MissionTargets[0].pos[2] += 1;
    ASSERT_EQ(nav.MiniWaveGenerateGrid(), 1);
    ASSERT_EQ(nav.m_playerCell, 100 * 200 + 100);
    ASSERT_EQ(nav.m_targetCell, 102 * 200 + 100);
    EXPECT_EQ(nav.MiniWaveCalculate(), 1);
    EXPECT_EQ(nav.m_grid[102 * 200 + 100].cost, 1u);
    EXPECT_EQ(nav.m_grid[102 * 200 + 100].prev, 101 * 200 + 100);
    EXPECT_EQ(nav.m_grid[101 * 200 + 100].prev, 100 * 200 + 100);
}

TEST_F(Navigator, ANewGameComputesTheFineWaveAfresh) {
    CGPSNavigator& nav = OpenGridFourRowsApart();
    ASSERT_EQ(nav.MiniWaveCalculate(), 1);
    // The next game's initialisation clears the grid; the same two cells then get a new wave
    // (four steps: 0 + 1 + 2 + 3 = 6) instead of the cleared, unreached cost.
    CGPSNavigator_Init();
    nav.m_playerCell = 100 * 200 + 100;
    nav.m_targetCell = 104 * 200 + 100;
    ASSERT_EQ(nav.MiniWaveCalculate(), 1);
    EXPECT_EQ(nav.m_grid[104 * 200 + 100].cost, 6u);
    EXPECT_EQ(nav.m_grid[104 * 200 + 100].prev, 103 * 200 + 100);
}

TEST_F(Navigator, GridCellsAndTheirPositions) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    struct Case {
        int x, z, cell;
    };
    // Origin (1000, 2000), 700 units a cell, column-major, divisions truncating toward zero.
    const Case cases[] = {
        {1699, 2000, 0},               // still column 0
        {4510, 4100, 5 * 200 + 3},     // 3510 / 700 = 5, 2100 / 700 = 3
        {1000 + 700 * 198, 2000, 198 * 200},
        {1000 + 700 * 199, 2000, -1},  // column 199 is not addressed
        {301, 2000, 0},                // -699 / 700 truncates to 0
        {300, 2000, -1},               // -700 / 700 = -1
        {1000, 2000 + 700 * 199, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(nav.MiniWaveGetGridIndex(c.x, c.z, 1000, 2000), c.cell) << c.x << "," << c.z;

    nav.m_gridX = 1000;
    nav.m_gridZ = 2000;
    int32_t x = 0, z = 0;
    EXPECT_EQ(nav.MiniWaveGetCoordByIndex(5 * 200 + 3, &x, &z), 1);
    EXPECT_EQ(x, 1000 + 5 * 700);
    EXPECT_EQ(z, 2000 + 3 * 700);
    x = z = 7;
    EXPECT_EQ(nav.MiniWaveGetCoordByIndex(-1, &x, &z), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(nav.FindOldStyleVeryNearestJunction(IVECTOR{0, 0, 0, 0}), -1);
}

TEST_F(Navigator, TheFineGridIsBuiltOnlyForATargetWithinReach) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    CGPSNavigator_Init();
    RoadMiddle(12, 13, car_data[0].world_pos[0], car_data[0].world_pos[2]);
    MissionTargets[0].flags = 0x1;
    nav.m_target = 0;
    MissionTargets[0].pos[2] = car_data[0].world_pos[2];
    // 70000 units west on one axis is out of reach.
    MissionTargets[0].pos[0] = car_data[0].world_pos[0] - 70000;
    EXPECT_EQ(nav.MiniWaveGenerateGrid(), 0);
    EXPECT_EQ(nav.m_gridX, -1) << "no grid built";
    // 69999 is in reach: the grid starts 70000 west of the player, so the target is column
    // 1 / 700 = 0 and the player column 100, row 100.
    MissionTargets[0].pos[0] = car_data[0].world_pos[0] - 69999;
    EXPECT_EQ(nav.MiniWaveGenerateGrid(), 1);
    EXPECT_EQ(nav.m_gridX, car_data[0].world_pos[0] - 70000);
    EXPECT_EQ(nav.m_playerCell, 100 * 200 + 100);
    EXPECT_EQ(nav.m_targetCell, 0 * 200 + 100);
}

TEST_F(Navigator, TheNearestRoadSearchTakesAVectorToo) {
    int32_t x, z;
    RoadMiddle(6, 7, x, z);
    const NEAREST_ROAD r = CGPSNavigator::GetInstance().GetNearestRoad(IVECTOR{x, 0, z, 0});
    EXPECT_EQ(r.juncA, 6);
    EXPECT_EQ(r.juncB, 7);
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.z, z);
}

TEST_F(Navigator, TheDebugLogNamesTheJunctionNearestToThePlayer) {
    TempDataRoot root;
    ResetLog();
    CGPSNavigator_Init();
    // Halfway between junctions 6 and 7 both are as near: the lower number is named. Junction 6
    // (column 1, row 1) leads to 1 (+z, row 0), 7 (+x), 11 (-z) and 5 (-x).
    RoadMiddle(6, 7, car_data[0].world_pos[0], car_data[0].world_pos[2]);
    CGPSNavigator::GetInstance().DebugLogNearestJunction();
    const std::string text = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(text.find("juncton 6\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" parent junctions: 1, 7, 11, 5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("JuncA 6, JuncB 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TARGET_JUNCTIONS: juncA: -1, juncB: -1, SELECTED: -1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("road -1"), std::string::npos) << text;
}

TEST_F(Navigator, TheDebugGridIsDrawnOnlyOnTheFullscreenMap) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    CGPSNavigator_Init();
    gbFullscreenMap = 0;
    RoadMiddle(12, 13, car_data[0].world_pos[0], car_data[0].world_pos[2]);
    MissionTargets[0] = {};
    MissionTargets[0].flags = 0x1;
    MissionTargets[0].pos[0] = car_data[0].world_pos[0];
    MissionTargets[0].pos[2] = car_data[0].world_pos[2];
    nav.m_target = 0;
    nav.DebugDrawOccupancyGrid();
    EXPECT_EQ(nav.m_gridX, -1) << "nothing done without the full-screen map";
}
}  // namespace
