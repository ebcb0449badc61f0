// The collision primitives and the damage zones, against values worked by hand.
#include "Game/vehicles/bcollide.h"

#include "Game/missions/carnage.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic_ai.h"
#include "vehicle_test_env.h"

namespace {

BOX_3D AxisBox(int32_t x, int32_t y, int32_t z, int32_t hx, int32_t hz, int32_t hy) {
    BOX_3D b{};
    b.axis[0][0] = 4096;   // world x
    b.axis[1][2] = 4096;   // world z
    b.axis[2][1] = 4096;   // world y
    b.centre[0] = x;
    b.centre[1] = y;
    b.centre[2] = z;
    b.half[0] = hx;
    b.half[1] = hz;
    b.half[2] = hy;
    return b;
}

BOX_2D Box2(int32_t x, int32_t z, int32_t angle, int32_t half_length, int32_t half_width) {
    BOX_2D b{};
    b.centre[0] = x;
    b.centre[2] = z;
    b.angle = angle;
    b.half_length = half_length;
    b.half_width = half_width;
    bSetBoxAxes(&b);
    return b;
}

using Ground2d = VehicleTest;
using Collided3d = VehicleTest;

class DamageTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        const IVECTOR at{0, 0, 0, 0};
        InitCarPhysics(&car_data[5], &at);
        car_data[5].id = 5;
        InitCarPhysics(&car_data[0], &at);
        GameMode = 0;
        carnage_flags = 0;
        player_damage_factor = 100;
        for (int32_t& w : gCheatFlags) w = 0;
    }
    void TearDown() override {
        GameMode = 0;
        VehicleTest::TearDown();
    }
};

}  // namespace

TEST_F(Collided3d, TouchingBoxesOverlapWithDepthZeroAndOneUnitApartDoNot) {
    BOX_3D a = AxisBox(0, 0, 0, 400, 1000, 300);
    BOX_3D b = AxisBox(800, 0, 0, 400, 1000, 300);
    BOX_CONTACT c{};
    ASSERT_EQ(collided3d(&a, &b, &c), 1);
    EXPECT_EQ(c.depth, 0);
    // The tie between a's and b's x axes goes to a's: the normal is a's x axis, toward b.
    EXPECT_EQ(c.normal[0], 4096);
    EXPECT_EQ(c.normal[1], 0);
    EXPECT_EQ(c.normal[2], 0);
    // b's corner deepest along -x: x 800 - 400, y and z on their negative sides.
    EXPECT_EQ(c.point[0], 400);
    EXPECT_EQ(c.point[1], -300);
    EXPECT_EQ(c.point[2], -1000);
    EXPECT_EQ(c.upper, 0);

    b = AxisBox(801, 0, 0, 400, 1000, 300);
    EXPECT_EQ(collided3d(&a, &b, &c), 0);
}

TEST_F(Collided3d, NormalPointsFromTheFirstBoxToTheSecond) {
    BOX_3D a = AxisBox(0, 0, 0, 400, 1000, 300);
    BOX_3D b = AxisBox(0, 0, -1900, 400, 1000, 300);   // 100 deep along z, behind a
    BOX_CONTACT c{};
    ASSERT_EQ(collided3d(&a, &b, &c), 1);
    EXPECT_EQ(c.depth, 100);
    EXPECT_EQ(c.normal[2], -4096);
    EXPECT_EQ(c.normal[0], 0);
}

TEST_F(Collided3d, APursuingPoliceCarHasASmallerBoxOnlyAgainstTraffic) {
    // Both cars upright and square to the axes: car a of model 3, half extents 800 across, 400 up
    // and 2000 along; car b of model 4, 600, 400 and 1500. A car with the cop flag against a car
    // that is neither the player's nor another flagged car takes 7 / 8 across and 9 / 10 along
    // (model 3: 700 and 1800; model 4: 525 and 1350); the other keeps its box. Touching faces
    // overlap with depth 0.
    const CAR_MODEL_DATA kept3 = car_models[3], kept4 = car_models[4];
    car_models[3].col_box[0] = 800, car_models[3].col_box[1] = 400, car_models[3].col_box[2] = 2000;
    car_models[4].col_box[0] = 600, car_models[4].col_box[1] = 400, car_models[4].col_box[2] = 1500;
    struct Case {
        const char* name;
        uint8_t a_id, a_cop, b_id, b_cop;
        int32_t dx, dz;   // b's centre from a's
        int hit;
        int32_t depth;
    };
    const Case cases[] = {
        {"cop against traffic, across: 700 + 600 touching", 5, 1, 6, 0, 1300, 0, 1, 0},
        {"cop against traffic, one unit apart", 5, 1, 6, 0, 1301, 0, 0, 0},
        {"cop against traffic, 50 deep", 5, 1, 6, 0, 1250, 0, 1, 50},
        {"traffic against a cop: 800 + 525 touching", 6, 0, 5, 1, -1325, 0, 1, 0},
        {"traffic against a cop, one unit apart", 6, 0, 5, 1, -1326, 0, 0, 0},
        {"cop against traffic, along: 1800 + 1500 touching", 5, 1, 6, 0, 0, 3300, 1, 0},
        {"cop against traffic, along, one unit apart", 5, 1, 6, 0, 0, 3301, 0, 0},
        {"traffic against a cop, along: 2000 + 1350 touching", 6, 0, 5, 1, 0, -3350, 1, 0},
        {"cop against the player: full boxes", 5, 1, 0, 0, 1350, 0, 1, 50},
        {"cop against the player, touching", 5, 1, 0, 0, 1400, 0, 1, 0},
        {"cop against the player, along", 5, 1, 0, 0, 0, 3450, 1, 50},
        {"the player against a cop: full boxes", 0, 0, 5, 1, -1400, 0, 1, 0},
        {"cop against a cop: full boxes", 5, 1, 6, 1, 1399, 0, 1, 1},
        {"traffic against traffic: full boxes", 5, 0, 6, 0, 1400, 0, 1, 0},
        {"traffic against traffic, one unit apart", 5, 0, 6, 0, 1401, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _CAR_DATA& a = car_data[10];
        _CAR_DATA& b = car_data[11];
        const IVECTOR at_a{0, 500, 0, 0}, at_b{c.dx, 500, c.dz, 0};
        InitCarPhysics(&a, &at_a);
        InitCarPhysics(&b, &at_b);
        a.model = 3, b.model = 4;
        a.id = c.a_id, a.cop_flag = c.a_cop;
        b.id = c.b_id, b.cop_flag = c.b_cop;
        int32_t depth = -7, point[3] = {}, normal[3] = {}, lift[3] = {};
        EXPECT_EQ(CarCarCollision3(&a, &b, &depth, point, normal, lift), c.hit);
        if (c.hit) {
            EXPECT_EQ(depth, c.depth);
            // The normal points from a toward b along the axis they meet on.
            EXPECT_EQ(normal[0], c.dx > 0 ? 4096 : c.dx < 0 ? -4096 : 0);
            EXPECT_EQ(normal[2], c.dz > 0 ? 4096 : c.dz < 0 ? -4096 : 0);
        } else {
            EXPECT_EQ(depth, -7);
        }
    }
    car_models[3] = kept3;
    car_models[4] = kept4;
}

TEST_F(Ground2d, TimeOfImpactOfABoxClearUntilLateInTheStep) {
    BOX_2D_PAIR pair{};
    pair.box[0] = Box2(-150, 0, 0, 100, 100);
    pair.box[0].step[0] = 1000;            // came from x -1150
    pair.box[1] = Box2(0, 0, 0, 100, 100);
    ASSERT_EQ(bcollided2d(&pair), 1);
    BOX_2D_HIT hit{};
    // Bisection by hand: -650, -400, -275, -213 clear; -182, -197 touching; -204, -201 clear;
    // then a last step of 3 forward to -198 at time 3888 + 16.
    EXPECT_EQ(bFindCollisionTime(&pair, &hit), 3904);
    EXPECT_EQ(hit.embedded, 0);
    EXPECT_EQ(pair.box[0].centre[0], -198);

    bFindCollisionPoint(&pair, &hit);
    EXPECT_EQ(hit.depth, 2);
    EXPECT_EQ(hit.normal[0], 4096);   // from the moving box toward the obstacle
    EXPECT_EQ(hit.normal[2], 0);
    EXPECT_EQ(hit.point[0], -98);     // the moving box's corner deepest into the obstacle
    EXPECT_EQ(hit.point[2], 100);
}

TEST_F(Ground2d, BoxesOverlappingFromTheStartAreEmbedded) {
    BOX_2D_PAIR pair{};
    pair.box[0] = Box2(-50, 0, 0, 100, 100);
    pair.box[0].step[0] = 100;
    pair.box[1] = Box2(0, 0, 0, 100, 100);
    BOX_2D_HIT hit{};
    ASSERT_EQ(bcollided2d(&pair), 1);
    EXPECT_EQ(bFindCollisionTime(&pair, &hit), 4096);
    EXPECT_EQ(hit.embedded, 1);
    EXPECT_EQ(pair.box[0].centre[0], -50);   // back at the start
    EXPECT_EQ(pair.box[0].step[0], 0);       // 100 halved eight times
}

TEST_F(Ground2d, TurnedBoxesSeparateOnTheirOwnAxes) {
    // A square turned 45 degrees reaches 141 along x; centres 250 apart do not meet, 240 do.
    BOX_2D_PAIR pair{};
    pair.box[0] = Box2(-250, 0, 512, 100, 100);
    pair.box[1] = Box2(0, 0, 0, 100, 100);
    EXPECT_EQ(bcollided2d(&pair), 0);
    pair.box[0].centre[0] = -240;
    EXPECT_EQ(bcollided2d(&pair), 1);
}

TEST(DamageZoneTable, ZonesByPosition) {
    struct Case { int32_t x, l; int zone; };
    const Case cases[] = {{-1, 501, 0}, {0, 501, 0}, {1, 501, 1}, {1, 500, 2}, {1, -499, 2},
                          {1, -500, 3}, {0, -500, 4}, {-300, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.l);
        EXPECT_EQ(DamageZone(c.x, c.l, 500), c.zone);
    }
}

TEST_F(DamageTest, WeakHitsAreIgnoredAndTheFirstStrongOneDamagesAnAiCar) {
    const int32_t side[3] = {-500, 0, 0};   // middle of the -x side: zone 5
    EXPECT_EQ(DamageCar3D(&car_data[5], side, 4095), 0);
    EXPECT_EQ(car_data[5].zone_damage[5], 0);
    EXPECT_EQ(DamageCar3D(&car_data[5], side, 4096), 1);
    // k = 16, m = (256 + 16384) >> 10 = 16, + 16 for an AI car = 32;
    // zone = 4095 - ((4063 x 4095 + 2048) >> 12) = 4095 - 4062.
    EXPECT_EQ(car_data[5].total_damage, 32);
    EXPECT_EQ(car_data[5].zone_damage[5], 33);
    for (int z : {0, 1, 2, 3, 4}) EXPECT_EQ(car_data[5].zone_damage[z], 0);
}

TEST_F(DamageTest, FullHitsOnThePlayerAndTheSpillToThePairedZone) {
    const int32_t front_left[3] = {-300, 0, 900};   // l 900 > 500: front, x <= 0: zone 0
    ASSERT_EQ(DamageCar3D(&car_data[0], front_left, 0x40000), 1);
    EXPECT_EQ(car_data[0].zone_damage[0], 2048);
    EXPECT_EQ(car_data[0].zone_damage[1], 1024);   // spilled: half of zone 0
    ASSERT_EQ(DamageCar3D(&car_data[0], front_left, 0x40000), 1);
    EXPECT_EQ(car_data[0].zone_damage[0], 3072);
    EXPECT_EQ(car_data[0].zone_damage[1], 1536);
    EXPECT_EQ(car_data[0].total_damage, 4096);
}

TEST_F(DamageTest, PlayerDamageFactorAndCheats) {
    const int32_t rear[3] = {200, 0, -900};   // zone 3
    player_damage_factor = 50;
    EXPECT_EQ(DamageCar3D(&car_data[0], rear, 8191), 0);   // 4095 after the factor
    EXPECT_EQ(DamageCar3D(&car_data[0], rear, 8192), 1);
    gCheatFlags[3] = 1;
    EXPECT_EQ(DamageCar3D(&car_data[0], rear, 0x40000), 0);
    EXPECT_EQ(DamageCar3D(&car_data[5], rear, 0x40000), 1);   // the cheat shields only the player
    gCheatFlags[3] = 0;
    gCheatFlags[6] = 1;
    car_data[5].model = 1;
    EXPECT_EQ(DamageCar3D(&car_data[5], rear, 0x40000), 0);
    gCheatFlags[6] = 0;
}

TEST_F(DamageTest, HeavyDamageModeNeverPushesAZonePast4095) {
    GameMode = 346;
    const int32_t side[3] = {-500, 0, 0};
    ASSERT_EQ(DamageCar3D(&car_data[5], side, 40000000), 1);
    // m = (7 x (40000000 / 400) + 7168) >> 3 = 88396: the total stops at the wreck, 24570.
    EXPECT_EQ(car_data[5].total_damage, 24570);
    EXPECT_EQ(car_data[5].zone_damage[5], 4095);
    ASSERT_EQ(DamageCar3D(&car_data[5], side, 40000000), 1);
    EXPECT_EQ(car_data[5].zone_damage[5], 4095);
}

// The total grows by each hit's amount and stops at 24570, six zones at 4095: the wreck. A mission
// car targeted at that damage counts as wrecked on the hit that takes it there, not before.
TEST_F(DamageTest, TheTotalStopsAtTheWreck) {
    civilian_ai_data[4].mission_car_id = 3 + 1;   // car 5 is mission car 3
    const int32_t side[3] = {-500, 0, 0};          // zone 5
    // A full hit on an AI car: k = 1024, m = (1048576 + 1048576) >> 10 + 16 = 2064.
    for (int hit = 1; hit <= 11; ++hit) ASSERT_EQ(DamageCar3D(&car_data[5], side, 0x40000), 1);
    EXPECT_EQ(car_data[5].total_damage, 11 * 2064);   // 22704
    EXPECT_FALSE(IsMissionCarWrecked(3, 24570, nullptr));
    ASSERT_EQ(DamageCar3D(&car_data[5], side, 0x40000), 1);   // 24768 would pass the wreck
    EXPECT_EQ(car_data[5].total_damage, 24570);
    EXPECT_TRUE(IsMissionCarWrecked(3, 24570, nullptr));
    ASSERT_EQ(DamageCar3D(&car_data[5], side, 0x40000), 1);
    BOX_2D_PAIR pair{};
    pair.box[0] = Box2(0, 0, 0, 1000, 412);
    const int32_t left[3] = {-300, 0, 0};
    DamageCar(&car_data[5], &pair, left, 300 * 2048);   // a building hit: m 2048, total + 1024
    EXPECT_EQ(car_data[5].total_damage, 24570);
    civilian_ai_data[4].mission_car_id = 0;
}

TEST_F(DamageTest, BuildingHitsBelow40960DoNothing) {
    BOX_2D_PAIR pair{};
    pair.box[0] = Box2(0, 0, 0, 1000, 412);
    const int32_t left[3] = {-300, 0, 0};   // zone 5
    DamageCar(&car_data[5], &pair, left, 40959);
    EXPECT_EQ(car_data[5].zone_damage[5], 0);
    DamageCar(&car_data[5], &pair, left, 40960);
    // m = 40960 / 300 = 136; zone = 4095 - ((3959 x 4095 + 2048) >> 12) = 137; total m >> 1.
    EXPECT_EQ(car_data[5].zone_damage[5], 137);
    EXPECT_EQ(car_data[5].total_damage, 68);
    DamageCar(&car_data[5], &pair, left, 300 * 5000);   // m capped at 2048
    EXPECT_EQ(car_data[5].total_damage, 68 + 1024);
}

// The profile's easy mission difficulty (through the mission script's hook, which the game's wiring
// installs) spares the
// player's car: a building hit adds a sixth of its strength to the total instead of a half.
TEST_F(DamageTest, OnEasyThePlayersCarTakesASixthOfABuildingHit) {
    BOX_2D_PAIR pair{};
    pair.box[0] = Box2(0, 0, 0, 1000, 412);
    const int32_t left[3] = {-300, 0, 0};
    car_data[0].id = 0;
    MISSION_HOOKS hooks{};
    hooks.mission_difficulty = [] { return 1; };
    SetMissionHooks(hooks);
    DamageCar(&car_data[0], &pair, left, 300 * 600);   // m = 600: 600 / 6
    EXPECT_EQ(car_data[0].total_damage, 100);
    DamageCar(&car_data[5], &pair, left, 300 * 600);   // any other car: 600 >> 1
    EXPECT_EQ(car_data[5].total_damage, 300);
    hooks.mission_difficulty = [] { return 0; };
    SetMissionHooks(hooks);
    DamageCar(&car_data[0], &pair, left, 300 * 600);
    EXPECT_EQ(car_data[0].total_damage, 100 + 300);
    SetMissionHooks({});   // no profile: normal
    DamageCar(&car_data[0], &pair, left, 300 * 600);
    EXPECT_EQ(car_data[0].total_damage, 100 + 300 + 300);
}
