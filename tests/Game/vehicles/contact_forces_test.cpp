#include "Game/vehicles/contact_forces.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/missions/set_pieces.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/vehicle_test_env.h"

namespace {

// The cars the dent queue holds, in queue order.
std::vector<int> QueuedDents() { return {DentQueue, DentQueue + NumCarsToDent}; }

// The player's brake assistance as the program starts, read before any test sets it (constant
// initialisation of the switch comes before this dynamic one).
const int32_t kAutobrakeAtStart = gAutobrake;

}  // namespace

// The brake assistance is on from the start, before any options are loaded: the player's car
// takes the autobrake bonus in every game, simulation run and benchmark.
TEST(Autobrake, IsOnBeforeAnythingSetsIt) { EXPECT_EQ(kAutobrakeAtStart, 1); }


namespace {

class ContactForcesTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        NumCarsToDent = 0;
    }
    void TearDown() override {
        TriggerBomb = ExplosionJustHappened = 0;
        VehicleTest::TearDown();
    }
    // Record `index` at rest 5000 above the start road (no wheel or body point reaches it).
    _CAR_DATA& Airborne(int index, int32_t dx = 0) {
        const VehicleCity& city = DrivingCity();
        const IVECTOR at{city.start.x + dx, 5000, city.start.z, 0};
        InitCarPhysics(&car_data[index], &at);
        car_data[index].id = uint8_t(index);
        return car_data[index];
    }
};

TEST_F(ContactForcesTest, BlastPushByDistance) {
    const VehicleCity& city = DrivingCity();
    ex_centre[0] = float(city.start.x);
    ex_centre[1] = 0.0f;
    ex_centre[2] = float(city.start.z);
    TriggerBomb = 1;
    struct Case {
        const char* name;
        int32_t dx;
        int32_t fx, fy;   // F.x = dx (122880000 / d2), F.y = -218440000 / d2 - 10922
    };
    const Case cases[] = {
        {"at the centre: not pushed", 0, 0, -10922},
        {"1000 east", 1000, 122000, -11140},
        {"2000 west", -2000, -60000, -10976},
        {"10000 east: out of reach", 10000, 0, -10922},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _CAR_DATA& car = Airborne(5, c.dx);
        ComputeCarForces(&car);
        EXPECT_EQ(car.accel[0], c.fx);
        EXPECT_EQ(car.accel[1], c.fy);
        EXPECT_EQ(car.accel[2], 0);
        EXPECT_EQ(car.total_damage, 0);
    }
    // The player's car is never pushed; in the tick of the blast every other car is wrecked.
    _CAR_DATA& player = Airborne(0, 1000);
    ComputeCarForces(&player);
    EXPECT_EQ(player.accel[0], 0);
    ExplosionJustHappened = 1;
    _CAR_DATA& far = Airborne(7, 10000);
    ComputeCarForces(&far);
    EXPECT_EQ(far.accel[0], 0);
    EXPECT_EQ(far.total_damage, 24570);
    EXPECT_EQ(far.zone_damage[4], 4095);
    EXPECT_EQ(QueuedDents(), (std::vector<int>{6}));
}

TEST_F(ContactForcesTest, AWheelThatJustLeftTheRoadStillCounts) {
    _CAR_DATA& car = Airborne(0);
    for (_CAR_WHEEL& w : car.wheel) w.susp = 16;
    ComputeCarForces(&car);
    // Compression 0 after 16: each spring gives 330 x 0 - 200 x 16 = -3200 straight down.
    EXPECT_EQ(car.wheels_on_ground, 4);
    EXPECT_EQ(car.accel[1], -10922 - 4 * 3200);
    for (const _CAR_WHEEL& w : car.wheel) EXPECT_EQ(w.susp, 0);
    EXPECT_EQ(car.ang_accel[0], 0);
    EXPECT_EQ(car.ang_accel[2], 0);
    // The next tick they are off the ground and add nothing.
    ComputeCarForces(&car);
    EXPECT_EQ(car.wheels_on_ground, 0);
    EXPECT_EQ(car.accel[1], -10922);
    EXPECT_EQ(car.forward_speed, 0);
    car.drive_torque = 100;
    ComputeCarForces(&car);
    EXPECT_EQ(car.forward_speed, 1720320);   // both rear wheels in the air
    car.drive_torque = -100;
    ComputeCarForces(&car);
    EXPECT_EQ(car.forward_speed, -1228800);
}

TEST_F(ContactForcesTest, AnUprightCarLandsOnItsFourBodyPoints) {
    // Model 3 with body points 0..3 at the corners (x -400 / 400, z 1000 / -1000) and y chosen
    // per case; points 4..11 lie 300 below the centre, under the road, but an upright car probes
    // only the first four. The wheels sit 300 above the centre, off the road. The car falls at
    // 20 units a tick (vel y -81920) onto the flat road at y 0, its centre at y 100.
    //
    // A point d deep: r = its offset, u = (0, -81920, 0), vn = -81920, p = 400^2 + 1000^2,
    // k = ((110 p + 2048) >> 12) + 4096 = 35248, j = -2048 (vn / k) = 4096, and the contact force
    // is (0, (4096 j + 96 x 81920 + 2048) >> 12, 0) = (0, 6016, 0). Its torque r x f, each product
    // rounded: x -1469 for z 1000 and 1469 for z -1000; z -587 for x -400 and 588 for x 400.
    const CAR_MODEL_DATA kept = car_models[3];
    const int16_t corner[4][2] = {{-400, 1000}, {400, 1000}, {-400, -1000}, {400, -1000}};
    for (int i = 4; i < 12; ++i) {
        car_models[3].body_points[i][0] = 0;
        car_models[3].body_points[i][1] = -300;
        car_models[3].body_points[i][2] = 0;
    }
    for (auto& w : car_models[3].wheel_points) w[1] = 300;
    struct Case {
        const char* name;
        int32_t depth[4];          // of body points 0..3 (0: touching, no contact)
        int32_t fy;                // -10922 + 6016 per point in contact
        int32_t ang_x, ang_z;      // 110 tx, and 110 tz + 440 tz
        int32_t y, vy;             // lifted by the greatest depth; vel y 0 past 120
    };
    const Case cases[] = {
        {"all four, the first deepest", {50, 20, 10, 30}, 13142, 0, 1100, 150, -81920},
        {"all four, the second deepest", {10, 60, 20, 30}, 13142, 0, 1100, 160, -81920},
        {"all four, the third deepest and past 120", {5, 10, 140, 30}, 13142, 0, 1100, 240, 0},
        {"the first only touching", {0, 15, 25, 121}, 7126, 161590, 323950, 221, 0},
        {"the first alone", {30, 0, 0, 0}, -4906, -161590, -322850, 130, -81920},
        {"the second alone", {0, 45, 0, 0}, -4906, -161590, 323400, 145, -81920},
        {"the third alone", {0, 0, 120, 0}, -4906, 161590, -322850, 220, -81920},
        {"the fourth alone", {0, 0, 0, 121}, -4906, 161590, 323400, 221, 0},
        {"none", {-5, -5, -5, -5}, -10922, 0, 0, 100, -81920},
    };
    const VehicleCity& city = DrivingCity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) {
            car_models[3].body_points[i][0] = corner[i][0];
            car_models[3].body_points[i][1] = int16_t(-100 - c.depth[i]);
            car_models[3].body_points[i][2] = corner[i][1];
        }
        const IVECTOR at{city.start.x, 100, city.start.z, 0};
        InitCarPhysics(&car_data[3], &at);
        _CAR_DATA& car = car_data[3];
        car.id = 3;
        car.model = 3;
        car.vel[1] = -81920;
        ComputeCarForces(&car);
        EXPECT_EQ(car.accel[0], 0);
        EXPECT_EQ(car.accel[1], c.fy);
        EXPECT_EQ(car.accel[2], 0);
        EXPECT_EQ(car.ang_accel[0], c.ang_x);
        EXPECT_EQ(car.ang_accel[1], 0);
        EXPECT_EQ(car.ang_accel[2], c.ang_z);
        EXPECT_EQ(car.world_pos[1], c.y);
        EXPECT_EQ(car.vel[1], c.vy);
        EXPECT_EQ(car.wheels_on_ground, 0);
        // The road point under each of the four, touching or not.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(car.ground_point[i][0], city.start.x + corner[i][0]) << i;
            EXPECT_EQ(car.ground_point[i][1], 0) << i;
            EXPECT_EQ(car.ground_point[i][2], city.start.z + corner[i][1]) << i;
        }
    }
    car_models[3] = kept;
}

TEST_F(ContactForcesTest, SpeedEstimate) {
    struct Case {
        int32_t vx, vz, want;   // a = |(vx + 2048) >> 12|, b likewise; max + min / 2
    };
    const Case cases[] = {{4096 * 10, 4096 * 4, 12}, {-4096 * 10, 4096 * 30, 35}, {2047, -2048, 0}, {2047, -2049, 1}, {2048, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        _CAR_DATA& car = Airborne(3);
        car.vel[0] = c.vx;
        car.vel[2] = c.vz;
        ComputeCarForces(&car);
        EXPECT_EQ(car.speed, c.want);
    }
}

}  // namespace
