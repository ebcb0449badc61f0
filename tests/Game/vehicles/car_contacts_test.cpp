// Car-to-car contacts: the box pass's pairs, and whole crashes of two cars run through the physics
// step (head-on, rear-end and side hits at several speeds and angles).
#include "Game/vehicles/car_contacts.h"

#include <algorithm>

#include "Game/vehicles/bcollide.h"
#include "Game/vehicles/traffic_ai.h"
#include "vehicle_test_env.h"

namespace {

constexpr int32_t kUnit = 8192;   // velocity of one world unit per tick

class CarContactsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        for (int32_t& w : gCheatFlags) w = 0;
        player_damage_factor = 100;
        hit_delay = 0;
        gChaseModeHits = 0;
        gDifficulty = 0;
        // Every AI slot drives its car here, so every record takes part in the contacts.
        for (CIVILIAN_AI_DATA& ai : civilian_ai_data) ai = CIVILIAN_AI_DATA{};
        for (CIVILIAN_AI_DATA& ai : civilian_ai_data) ai.state = kAiMoving;
    }
    void TearDown() override {
        for (CIVILIAN_AI_DATA& ai : civilian_ai_data) ai = CIVILIAN_AI_DATA{};
        VehicleTest::TearDown();
    }
    // Car `index` in the air above the start road (no road contact while it falls), facing
    // `heading`, moving at `vx`, `vz` world units per tick.
    _CAR_DATA& Place(int index, int32_t dx, int32_t dz, int32_t heading, int32_t vx, int32_t vz) {
        const VehicleCity& city = DrivingCity();
        const IVECTOR at{city.start.x + dx, 6000, city.start.z + dz, 0};
        _CAR_DATA& c = car_data[index];
        InitCarPhysics(&c, &at);
        c.id = uint8_t(index);
        c.heading = heading;
        TempBuildHandlingMatrix(&c, 1);
        c.vel[0] = vx * kUnit;
        c.vel[2] = vz * kUnit;
        return c;
    }
    void Step() {
        num_active_cars = 0;
        StepCarPhysics(&car_data[0], 0);
        StepCarPhysics(&car_data[1], 0);
        GlobalTimeStep();
        ++game_frame;
    }
};

TEST_F(CarContactsTest, BoxPassPairsOnlyOverlappingQualifyingRecords) {
    _CAR_DATA& a = Place(0, 0, 0, 0, 0, 0);
    _CAR_DATA& b = Place(1, 0, 0, 0, 0, 0);
    // The boxes grow by 9/8 along the car and across plus the half height: 152 + 540 = 692
    // along z (half extents 210, 152, 480), in sixteenths: (z - 692) >> 4 .. (z + 692) >> 4.
    b.pos[2] = a.pos[2] + 1384;   // one's maximum equals the other's minimum: no pair
    a.collided = b.collided = 0;
    CarBoxPass();
    EXPECT_EQ(a.collided, 0);
    EXPECT_EQ(b.collided, 0);
    b.pos[2] = a.pos[2] + 1384 - 32;
    CarBoxPass();
    EXPECT_EQ(a.collided, 1);
    EXPECT_EQ(b.collided, 1);
    EXPECT_EQ(bbox[0][2], (a.pos[2] - 692) >> 4);
    EXPECT_EQ(bbox[0][5], (a.pos[2] + 692) >> 4);
    // Record 1 whose AI slot 0 is empty takes no part, however far the boxes overlap; the
    // player's record always does.
    civilian_ai_data[0].state = kAiEmpty;
    a.collided = b.collided = 0;
    b.pos[2] = a.pos[2];
    CarBoxPass();
    EXPECT_EQ(a.collided, 0);
    EXPECT_EQ(b.collided, 0);
    civilian_ai_data[0].state = kAiParked;
    CarBoxPass();
    EXPECT_EQ(a.collided, 1);
    EXPECT_EQ(b.collided, 1);
}

struct Crash {
    const char* name;
    // Car B relative to car A (A at the start, record 0), headings, velocities (units per tick).
    int32_t b_dx, b_dz, a_heading, b_heading, a_vx, a_vz, b_vx, b_vz;
    int a_zones[3], b_zones[3];   // zones that may take the damage (-1: none)
};

TEST_F(CarContactsTest, CrashesExchangeMomentumDamageTheRightZonesAndNeverPassThrough) {
    const Crash crashes[] = {
        // 600 between the cars' ends (they are 960 long), 400 for the rear-ends.
        {"head-on slow", 0, 1560, 0, 2048, 0, 15, 0, -15, {0, 1, -1}, {0, 1, -1}},
        {"head-on fast", 0, 1560, 0, 2048, 0, 40, 0, -40, {0, 1, -1}, {0, 1, -1}},
        {"head-on at an angle", 100, 1560, 100, 2048, 0, 30, 0, -30, {0, 1, -1}, {0, 1, -1}},
        {"rear-end", 0, 1360, 0, 0, 0, 30, 0, 0, {0, 1, -1}, {3, 4, -1}},
        {"rear-end, both moving", 0, 1360, 0, 0, 0, 45, 0, 10, {0, 1, -1}, {3, 4, -1}},
        // B broadside across A's path, facing +x: its own +x side faces -z, toward A, 350 from
        // A's nose (480 + 210 + 350).
        {"side", 0, 1040, 0, 1024, 0, 30, 0, 0, {0, 1, -1}, {2, -1, -1}},
        // B drives on while A closes the 350 gap: A's nose meets B's +x side from its middle
        // back to its rear quarter.
        {"side, B moving", 0, 1040, 0, 1024, 0, 30, 30, 0, {0, 1, -1}, {2, 3, 4}},
    };
    for (const Crash& c : crashes) {
        SCOPED_TRACE(c.name);
        std::memset(car_data, 0, sizeof car_data);
        _CAR_DATA& a = Place(0, 0, 0, c.a_heading, c.a_vx, c.a_vz);
        _CAR_DATA& b = Place(1, c.b_dx, c.b_dz, c.b_heading, c.b_vx, c.b_vz);
        const int32_t a_vz0 = a.vel[2], b_vz0 = b.vel[2];
        int32_t closest = 1 << 30;
        for (int tick = 0; tick < 40; ++tick) {
            Step();
            ASSERT_LT(a.pos[2], b.pos[2]) << "tick " << tick;   // A never ends beyond B
            closest = std::min(closest, b.pos[2] - a.pos[2]);
        }
        // Along z both bodies are 960 long (side case: B is 420 wide): they touch, never overlap
        // by more than a tick's travel.
        const int32_t touching = c.b_heading == 1024 ? 480 + 210 : 960;
        EXPECT_GT(closest, touching - 120);
        EXPECT_LT(a.vel[2], a_vz0);   // A is pushed back along -z
        EXPECT_GT(b.vel[2], b_vz0);   // B is pushed on along +z
        auto listed = [](const int zones[3], int z) { return zones[0] == z || zones[1] == z || zones[2] == z; };
        int32_t a_hit = 0, b_hit = 0;
        for (int z = 0; z < 6; ++z) {
            if (listed(c.a_zones, z)) a_hit += a.zone_damage[z]; else EXPECT_EQ(a.zone_damage[z], 0) << "A zone " << z;
            if (listed(c.b_zones, z)) b_hit += b.zone_damage[z]; else EXPECT_EQ(b.zone_damage[z], 0) << "B zone " << z;
        }
        EXPECT_GT(a_hit, 0);
        EXPECT_GT(b_hit, 0);
    }
}

TEST_F(CarContactsTest, GhostModeLetsCarsPassThrough) {
    ghost_mode = 1;
    _CAR_DATA& a = Place(0, 0, 0, 0, 0, 30);
    _CAR_DATA& b = Place(1, 0, 1560, 2048, 0, -30);
    for (int tick = 0; tick < 60; ++tick) Step();
    ghost_mode = 0;
    EXPECT_GT(a.pos[2], b.pos[2]);
    EXPECT_EQ(a.total_damage, 0);
}

TEST_F(CarContactsTest, ChaseCarIsNeverPushedAndRamsCountOncePer50Ticks) {
    gMissionReplaying = 1;
    _CAR_DATA& a = Place(0, 0, 0, 0, 0, 30);
    _CAR_DATA& chase = Place(65, 0, 1360, 0, 0, 0);
    const int32_t chase_x = chase.pos[0];
    for (int tick = 0; tick < 40; ++tick) {
        num_active_cars = 0;
        StepCarPhysics(&chase, 0);
        StepCarPhysics(&a, 0);
        GlobalTimeStep();
        ++game_frame;
    }
    gMissionReplaying = 0;
    EXPECT_EQ(gChaseModeHits, 1);
    EXPECT_EQ(chase.vel[2], 0);
    EXPECT_EQ(chase.pos[0], chase_x);
    EXPECT_LT(a.vel[2], 30 * kUnit);
}

}  // namespace
