// The police in the driving city's traffic: a player who rams traffic in front of a cop becomes
// wanted, the cop pursues, plans routes through open cells and closes in.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/runtime/random.h"
#include "Core/shared/score_record.h"
#include "Game/replay/cut_scene.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/cop_externals.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/pathfind.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/level_map.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"
#include "vehicle_test_env.h"

namespace {

class CopAiTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        saved_view_[0] = cell_size, saved_view_[1] = view_dist, saved_view_[2] = pvs_square;
        saved_view_[3] = pvs_square_sq;
        // The driving city has no visibility sets: every cell within 15 cells is seen.
        cell_size = 3000, view_dist = 15, pvs_square = 31, pvs_square_sq = 961;
        const VehicleCity& city = DrivingCity();
        RandomInit(54321, 217265);
        PlacePlayer(city.start.x, city.start.z);
        gTrafficDensity = 21;
        BuildJunctionPingInfo();
        InitialiseAI();
        InitialiseCarHandling();
        ROADS_InitTrafficLights();
        InitCops();
        max_active_cops = 1;
        gCopRespawnTime = 0;
    }
    void TearDown() override {
        cell_size = saved_view_[0], view_dist = saved_view_[1], pvs_square = saved_view_[2];
        pvs_square_sq = saved_view_[3];
        FelonyRating = 0;
        max_active_cops = 0;
        VehicleTest::TearDown();
    }
    void PoliceTick() {
        num_active_cars = 0;
        ProcessCarPad(0, 0, 0);
        StepCarPhysics(&car_data[0], 1);
        ControlAI();
        ControlCops();
        CheckPlayerMiscFelonies(&gFelonyData);
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
        ++game_frame;
    }
    // The player's car moved to (x, z) at rest; the other cars stay as they are.
    void MovePlayer(int32_t x, int32_t z, int32_t heading) {
        const IVECTOR at{x, 0, z, 0};
        InitCarPhysics(&car_data[0], &at);
        car_data[0].heading = heading;
        TempBuildHandlingMatrix(&car_data[0], 1);
        // A jump onto another road is not a red-light crossing.
        PlayerLastRoad = int16_t(ROADS_GetRoadOrJunction(x, z));
    }
    int CopSlot() {
        for (int i = 0; i < kTrafficSlots; ++i)
            if (civilian_ai_data[i].state != kAiEmpty && civilian_ai_data[i].cop_slot) return i;
        return -1;
    }
    int32_t saved_view_[4] = {};
};

int32_t Apart(const _CAR_DATA& a, const _CAR_DATA& b) {
    return ApproxDistance(a.world_pos[0] - b.world_pos[0], a.world_pos[2] - b.world_pos[2]);
}

TEST_F(CopAiTest, RammingTrafficInFrontOfACopStartsAPursuit) {
    int cop = -1;
    for (int t = 0; t < 600 && cop < 0; ++t) {
        PoliceTick();
        cop = CopSlot();
    }
    ASSERT_GE(cop, 0) << "the traffic brought no police car";
    EXPECT_EQ(FelonyRating, 0);
    EXPECT_NE(civilian_ai_data[cop].state, kAiPursuit);
    // The player 3000 units behind the cop along its road: within the close sight range.
    const _CAR_DATA& k = car_data[cop + 1];
    const int dir = civilian_ai_data[cop].direction & 3;
    const int sx[4] = {0, 1, 0, -1}, sz[4] = {1, 0, -1, 0};
    MovePlayer(k.world_pos[0] - 3000 * sx[dir], k.world_pos[2] - 3000 * sz[dir], dir * 1024);
    PoliceTick();
    ASSERT_EQ(CopsCanSeePlayer, 1);
    ASSERT_EQ(FelonyRating, 0);
    // The player rams a traffic car (not a cop) while the cop watches.
    int victim = -1;
    for (int i = 0; i < kTrafficSlots && victim < 0; ++i)
        if (civilian_ai_data[i].state != kAiEmpty && civilian_ai_data[i].cop_slot == 0) victim = i;
    ASSERT_GE(victim, 0);
    NotifyAIOfCarCollision(victim + 1, 0, 0);
    EXPECT_EQ(FelonyRating, 682);
    PoliceTick();
    EXPECT_EQ(civilian_ai_data[cop].state, kAiPursuit);

    // The player goes off 24000 units along the road: the cop re-plans on its turns and follows.
    MovePlayer(k.world_pos[0] + 24000 * sx[dir], k.world_pos[2] + 24000 * sz[dir], dir * 1024);
    const int32_t start = Apart(car_data[0], k);
    int routes = 0;
    for (int t = 0; t < 400; ++t) {
        PoliceTick();
        ASSERT_EQ(civilian_ai_data[cop].state, kAiPursuit) << t;
        const COP_DATA& c = cop_data[civilian_ai_data[cop].cop_slot - 1];
        if (!c.route_valid) continue;
        ++routes;
        // Every point of the route lies in a cell that is not solid.
        for (int n = 0; n >= 0; n = c.route[n].next) {
            const uint32_t w = ROADS_GetMapInfo(c.route[n].x, c.route[n].z);
            EXPECT_NE((w >> 26) & 15, 15u) << "route point in a solid cell";
        }
    }
    EXPECT_GT(routes, 0);
    EXPECT_LT(Apart(car_data[0], k), start / 2);
}

}  // namespace

namespace {

class OccupancyTest : public VehicleTest {};

TEST_F(OccupancyTest, CarsAreStampedIntoTheQuartersTheyCover) {
    const VehicleCity& city = DrivingCity();
    const int col = CopCellX(city.start.x), row = CopCellZ(city.start.z);
    std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
    InitPathFind();
    COP_DATA cop{};
    cop.index = 3;
    // Car 1 standing in the low column half of the centre cell, facing +z: 360 wide, from 900
    // behind to 450 ahead. Road-map x of the cell's low edge is col x 1500.
    civilian_ai_data[0].state = kAiParked;
    _CAR_DATA& car = car_data[1];
    car.world_pos[0] = col * 1500 + 375 - RoadMapUnitXMid - 750;
    car.world_pos[2] = RoadMapUnitZMid - row * 1500;
    car.heading = 0;
    car.speed = 0;
    // Car 2 at the grid's west edge, facing -x with a long look-ahead (speed 100: 2450 ahead).
    civilian_ai_data[1].state = kAiMoving;
    car_data[2].world_pos[0] = (col - 27) * 1500 + 375 - RoadMapUnitXMid - 750;
    car_data[2].world_pos[2] = RoadMapUnitZMid - row * 1500;
    car_data[2].heading = 3072;
    car_data[2].speed = 100;
    close_cars[0] = 0, close_cars[1] = 1;
    num_close_cars = 2;
    GenerateOccupancyGrid(col, row, &cop);
    const uint32_t w = ROADS_GetMapInfo(city.start.x, city.start.z);
    ASSERT_EQ((w >> 26) & 15, 0u);   // an open road cell
    // Quarters 0 and 2 (the low column half, both row halves): 2 | 8, with the car flag 32.
    EXPECT_EQ(OccupancyGrid[kGridCentre], int32_t(w & 1) | 42);
    EXPECT_EQ(CostGrid[kGridCentre], 9);
    EXPECT_NE(BlockedGrid[kGridCentre], 0);
    // The rear reaches 150 units into the next row's cell: 360 x 150 = 54000 square units of its
    // quarter 0, just over the 50000 that count; the cell after it stays as the map has it.
    EXPECT_EQ(OccupancyGrid[kGridCentre + kGridSide] & 62, 34);
    EXPECT_EQ(OccupancyGrid[kGridCentre + 2 * kGridSide] & 32, 0);
    // The edge car is stamped only inside the grid.
    EXPECT_EQ(OccupancyGrid[27 * kGridSide] & 32, 32);
}

}  // namespace

namespace {

class CopStateTest : public VehicleTest {};

TEST_F(CopStateTest, PlayerIsLostAfter512UnseenPasses) {
    InitCops();
    EXPECT_EQ(OutOfSightCount, 513);   // the player starts lost
    ControlCopDetection();
    EXPECT_EQ(player_position_known, 0);
    OutOfSightCount = 0;
    for (int i = 0; i < 512; ++i) ControlCopDetection();
    EXPECT_EQ(OutOfSightCount, 512);
    EXPECT_EQ(player_position_known, 2);   // still known while the count runs
    ControlCopDetection();
    EXPECT_EQ(player_position_known, -1);
    EXPECT_EQ(OutOfSightCount, 513);
    ControlCopDetection();
    EXPECT_EQ(player_position_known, 0);
    ControlCopForceLost();
    EXPECT_EQ(player_position_known, -1);
}

TEST_F(CopStateTest, PoliceBlockRoundTripsAndRefusesDamage) {
    InitCops();
    last_carx = 17, last_carz = -4, last_known_x = 123456, last_known_z = -654321, RoadblockTimer = 300;
    pathStraight = 1, valid_target_position = 1, LastHeading = 3, gCopData[5] = 900, gBatterPlayer = 1;
    uint8_t block[kCopAiStateBytes];
    CopAiStateSave(block);
    // Word 4 is the road-block wait, words 10 to 24 the settings block (word 5 of it at 15).
    EXPECT_EQ(block[16] | block[17] << 8, 300);
    EXPECT_EQ(block[60] | block[61] << 8, 900);
    EXPECT_EQ(block[104], 1);
    uint8_t copy[kCopAiStateBytes];
    std::memcpy(copy, block, sizeof copy);
    InitCops();
    last_known_x = 0, RoadblockTimer = 450, gCopData[5] = 0, gBatterPlayer = 0;
    CopAiStateLoad(block);
    EXPECT_EQ(last_known_x, 123456);
    EXPECT_EQ(RoadblockTimer, 300);
    EXPECT_EQ(gCopData[5], 900);
    uint8_t again[kCopAiStateBytes];
    CopAiStateSave(again);
    EXPECT_EQ(std::memcmp(again, copy, sizeof again), 0);
    // A negative road-block wait is refused whole.
    block[19] = 0xFF;
    last_known_x = 5;
    CopAiStateLoad(block);
    EXPECT_EQ(last_known_x, 5);
    gBatterPlayer = 0;
    gCopData[5] = 0;
    RoadblockTimer = 450;
}

int g_grid_quads = 0;

// The police tick draws the grid's debug picture only while its switch is on: with the grid made
// around the player, one quad per cell at least (55 x 55), none otherwise.
TEST_F(CopAiTest, ThePoliceTickDrawsTheGridPictureWhileItsSwitchIsOn) {
    const int32_t col = (car_data[0].world_pos[0] + RoadMapUnitXMid + 750) / 1500;
    const int32_t row = (RoadMapUnitZMid - car_data[0].world_pos[2] + 750) / 1500;
    GenerateOccupancyGrid(col, row, &cop_data[0]);
    SetOccupancyGridHooks({[](float, float, float, float, uint32_t) { ++g_grid_quads; }});
    g_grid_quads = 0;
    PoliceTick();
    EXPECT_EQ(g_grid_quads, 0);
    OverlayOccupancyGrid = 1;
    PoliceTick();
    EXPECT_GE(g_grid_quads, kGridCells);
    EXPECT_LE(g_grid_quads, 4 * kGridCells);
    OverlayOccupancyGrid = 0;
    SetOccupancyGridHooks({});
}

}  // namespace

namespace {

// One pursuing cop car (AI record 4, cop record 0, car 5) standing against something, driven
// directly by its pursuit step; the player far away (no chase point near, no route), and a tick
// that is not the cop's planning turn.
class CopUnstickTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        InitCops();
        CopsAllowed = 1;
        CutSceneActive = 0;
        gbCopCarImmortality = 0;
        gCopCarWipedOutDamage = 7000;
        gDifficulty = 1;
        gCopMaxPowerScale = 4096, autoMaxPowerScaleLimit = 819;
        FelonyRating = 0;
        gBatterPlayer = gPuppyDogCop = 0;
        const VehicleCity& city = DrivingCity();
        PlacePlayer(city.start.x + 50000, city.start.z);
        ai_ = &civilian_ai_data[4];
        *ai_ = {};
        ai_->slot = 4;
        ai_->state = kAiPursuit;
        ai_->cop_slot = 1;
        cop_ = &cop_data[0];
        cop_->active = 1;
        const IVECTOR at{city.start.x, 0, city.start.z, 0};
        InitCarPhysics(&car_data[5], &at);
        car_data[5].id = 5;
        car_data[5].model = 1;
        car_data[5].wheels_on_ground = 4;
        game_frame = 1;   // the cop plans on frames 0 mod 8
    }
    void TearDown() override {
        FelonyRating = 0;
        VehicleTest::TearDown();
    }
    CIVILIAN_AI_DATA* ai_ = nullptr;
    COP_DATA* cop_ = nullptr;
};

TEST_F(CopUnstickTest, AStuckCopReversesWithTheNextWheelAngleOfItsSequence) {
    // Engine at rest: power (1 + 8) x 1024 = 9216, scaled by (0 + 80) / 128 below speed 48: 5760,
    // pushing backwards when the wanted speed is below -50 and forwards above 50.
    struct Case {
        const char* name;
        int32_t unstick_before, desired_before, stuck_before, reverse_before, speed;
        int32_t unstick, desired, steer, reverse, stuck, torque, wheel;
    };
    const Case cases[] = {
        // The eleventh tick at rest: the n-th manoeuvre steers (((5n) & 7) >> 1) x 256 - 384.
        {"first: backwards", 0, 110, 10, 0, 0, 1, -300, 128, 21, 0, -5760, 128},
        {"second: forwards after reversing", 1, -300, 10, 0, 0, 2, 300, -128, 21, 0, 5760, -128},
        {"third", 2, 110, 10, 0, 0, 3, -300, 384, 21, 0, -5760, 200},
        {"fourth", 3, 110, 10, 0, 0, 4, -300, 128, 21, 0, -5760, 128},
        {"fifth", 4, 110, 10, 0, 0, 5, -300, -384, 21, 0, -5760, -200},
        {"sixth", 5, 110, 10, 0, 0, 6, -300, 384, 21, 0, -5760, 200},
        {"seventh", 6, 110, 10, 0, 0, 7, -300, -128, 21, 0, -5760, -128},
        {"eighth", 7, 110, 10, 0, 0, 8, -300, -384, 21, 0, -5760, -200},
        {"ninth: the sequence again", 8, 110, 10, 0, 0, 9, -300, 128, 21, 0, -5760, 128},
        // The tenth tick at rest is not yet stuck: no steering point, so it stands.
        {"ten ticks: not yet", 0, 110, 9, 0, 0, 0, 0, 0, 0, 10, 0, 0},
        // Moving at 5 is not stuck.
        {"speed 5", 0, 110, 10, 0, 5, 0, 0, 0, 0, 0, 0, 0},
        // A manoeuvre under way runs on; it neither restarts nor changes its wish.
        {"while reversing", 1, -300, 10, 5, 0, 1, -300, 77, 4, 11, -5760, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _CAR_DATA& car = car_data[5];
        car.wheel_angle = 0;
        car.speed = c.speed;
        cop_->unstick_count = c.unstick_before;
        cop_->desired_speed = c.desired_before;
        cop_->stuck_ticks = c.stuck_before;
        cop_->reverse_ticks = c.reverse_before;
        cop_->steer = 77;
        CopState_PURSUIT(ai_, 0);
        EXPECT_EQ(cop_->unstick_count, c.unstick);
        EXPECT_EQ(cop_->desired_speed, c.desired);
        EXPECT_EQ(cop_->steer, c.steer);
        EXPECT_EQ(cop_->reverse_ticks, c.reverse);
        EXPECT_EQ(cop_->stuck_ticks, c.stuck);
        EXPECT_EQ(car.wheel_angle, c.wheel);
        if (c.speed == 0) EXPECT_EQ(car.drive_torque, c.torque);
        else EXPECT_EQ(car.drive_torque, 0);
    }
}

TEST_F(CopUnstickTest, ACopThatCannotMoveReversesForTwentyTwoTicksThenDrivesForward) {
    _CAR_DATA& car = car_data[5];
    cop_->desired_speed = 110;
    cop_->stuck_ticks = 10;
    std::vector<int32_t> wanted;
    for (int t = 0; t < 46; ++t) {
        car.speed = 0;
        CopState_PURSUIT(ai_, 0);
        wanted.push_back(cop_->desired_speed);
    }
    // Ticks 0 to 21 backwards; on tick 22 the manoeuvre is over and the car, still at rest for
    // 22 ticks, is stuck again: forwards for 22 ticks; then backwards again.
    for (int t = 0; t < 22; ++t) EXPECT_EQ(wanted[size_t(t)], -300) << t;
    for (int t = 22; t < 44; ++t) EXPECT_EQ(wanted[size_t(t)], 300) << t;
    EXPECT_EQ(wanted[44], -300);
    EXPECT_EQ(cop_->unstick_count, 3);
    EXPECT_EQ(cop_->steer, 384);
}

}  // namespace

namespace {

class CopRecordTest : public VehicleTest {
protected:
    void TearDown() override {
        std::memset(cop_data, 0, sizeof cop_data);
        global_score = {};
        gCheatFlags[2] = 0;
        gPuppyDogCop = 0;
        VehicleTest::TearDown();
    }
};

// The car drawing reads a police record's damage (wiped out past 7000): only a record in use has
// any.
TEST_F(CopRecordTest, DamageOfARecordInUseOnly) {
    std::memset(cop_data, 0, sizeof cop_data);
    cop_data[2].active = 1;
    cop_data[2].damage = 8000;
    cop_data[3].damage = 9000;   // not in use
    struct Case {
        int index;
        int32_t damage;
    };
    for (const Case c : {Case{2, 8000}, Case{3, 0}, Case{0, 0}, Case{-1, 0}, Case{8, 0}}) {
        EXPECT_EQ(CopDamage(c.index), c.damage) << c.index;
    }
}

// With the police-immunity cheat on, the police still pursue in a survival game (kind 3 of the
// score record) and in no other.
TEST_F(CopRecordTest, ImmunityGivesWayInSurvivalOnly) {
    gCheatFlags[2] = 1;
    gPuppyDogCop = 0;
    for (const int type : {0, 2, 3, 8, 9}) {
        global_score.type = type;
        EXPECT_EQ(CurrentGameType(), type);
        EXPECT_EQ(IfCopsCanPursuit(), type == 3 ? 1 : 0) << type;
    }
}

}  // namespace
