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
