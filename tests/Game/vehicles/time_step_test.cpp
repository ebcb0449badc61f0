// The physics time step and the force pass, from the step's own rules (rest, clamps, queue,
// sub-steps, dents) to whole drives on the driving city.
#include <gtest/gtest.h>

#include <vector>

#include "Core/runtime/game_flags.h"
#include "Game/vehicles/contact_forces.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/vehicle_test_env.h"

namespace {

// The cars the dent queue holds, in queue order.
std::vector<int> QueuedDents() { return {DentQueue, DentQueue + NumCarsToDent}; }

}  // namespace


namespace {

class TimeStepTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        NumCarsToDent = 0;
    }
    // Car record `index` at rest high above the start road, out of reach of the road.
    _CAR_DATA& Airborne(int index) {
        const VehicleCity& city = DrivingCity();
        const IVECTOR at{city.start.x, 5000, city.start.z, 0};
        InitCarPhysics(&car_data[index], &at);
        car_data[index].id = uint8_t(index);
        return car_data[index];
    }
    void Step(std::initializer_list<_CAR_DATA*> queue) {
        num_active_cars = 0;
        for (_CAR_DATA* c : queue) StepCarPhysics(c, 0);
        GlobalTimeStep();
        ++game_frame;
    }
};

TEST_F(TimeStepTest, ACarAtRestStaysAtRestBelow1000) {
    struct Case {
        int32_t vel_y;       // before the tick; gravity then adds -10922 / 2 = -5461
        int32_t want_vel_y;
        int32_t want_speed;
        int32_t want_fpos_dy;
    };
    const Case cases[] = {{6460, 0, 0, 0}, {6461, 1000, 1, 1}, {4462, 0, 0, 0}, {4461, -1000, 1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vel_y);
        _CAR_DATA& car = Airborne(3);
        car.vel[1] = c.vel_y;
        const int32_t fpos_y = car.fpos[1];
        Step({&car});
        EXPECT_EQ(car.vel[1], c.want_vel_y);
        EXPECT_EQ(car.speed, c.want_speed);
        EXPECT_EQ(car.fpos[1] - fpos_y, c.want_fpos_dy);
        EXPECT_EQ(car.wheels_on_ground, 0);
    }
}

TEST_F(TimeStepTest, AngularVelocityIsClamped) {
    _CAR_DATA& car = Airborne(3);
    car.ang_vel[0] = 33554432;
    car.ang_vel[2] = -33554432;
    Step({&car});
    EXPECT_EQ(car.ang_vel[0], 16777216);
    EXPECT_EQ(car.ang_vel[2], -16777216);
}

TEST_F(TimeStepTest, ACarQueuedTwiceIsIntegratedTwice) {
    _CAR_DATA& once = Airborne(3);
    _CAR_DATA& twice = Airborne(4);
    Step({&once, &twice, &twice});
    // Both force passes run before the integration; each integration halves the stored accel
    // again before adding it: -5461, then -2731.
    EXPECT_EQ(once.vel[1], -5461);
    EXPECT_EQ(twice.vel[1], -8192);
    EXPECT_EQ(once.vel_units[1], -1);    // (-5461 + 2048) >> 12
    EXPECT_EQ(twice.vel_units[1], -2);   // (-8192 + 2048) >> 12
    EXPECT_LT(twice.fpos[1], once.fpos[1]);
}

TEST_F(TimeStepTest, SubStepsRunForEveryCarOfARecordedChaseAndNeverInTraining) {
    _CAR_DATA& euler = Airborne(3);
    _CAR_DATA& sub = Airborne(4);
    euler.vel[0] = sub.vel[0] = 819200;      // 100 units a tick along x
    euler.ang_vel[1] = sub.ang_vel[1] = 400000;
    Step({&euler});
    gMissionRecording = 1;
    Step({&sub});
    EXPECT_EQ(sub.collided, 1);
    EXPECT_EQ(euler.collided, 0);
    // Four sub-steps move a car as far as one Euler step (to a sixteenth of a unit here).
    EXPECT_NEAR(sub.fpos[0], euler.fpos[0], 1);
    EXPECT_NEAR(sub.fpos[1], euler.fpos[1], 1);
    EXPECT_NEAR(sub.heading, euler.heading, 1);
    gDoTraining = 1;
    Step({&sub});
    EXPECT_EQ(sub.collided, 0);
}

TEST_F(TimeStepTest, PendingDentsWaitForTheirTurnInFour) {
    _CAR_DATA& first = Airborne(3);
    _CAR_DATA& second = Airborne(9);
    second.dent_pending = 1;
    game_frame = 0;
    Step({&first, &second});   // (1 + 0) mod 4 != 0
    EXPECT_EQ(second.dent_pending, 1);
    Step({&first, &second});   // game_frame 1
    Step({&first, &second});   // game_frame 2
    EXPECT_TRUE(QueuedDents().empty());
    Step({&first, &second});   // game_frame 3: (1 + 3) mod 4 == 0
    EXPECT_EQ(second.dent_pending, 0);
    EXPECT_EQ(QueuedDents(), (std::vector<int>{8}));
}

TEST_F(TimeStepTest, HitDelayCountsDown) {
    hit_delay = 2;
    Step({});
    EXPECT_EQ(hit_delay, 1);
    Step({});
    Step({});
    EXPECT_EQ(hit_delay, 0);
}

TEST_F(TimeStepTest, EndPassDerivesAnglesAndGroundPoints) {
    const VehicleCity& city = DrivingCity();
    PlacePlayer(city.start.x, city.start.z, 1024);
    Tick(0);
    const _CAR_DATA& car = car_data[0];
    EXPECT_EQ(car.heading, 1024);
    EXPECT_EQ(car.angles[1], 1024);
    EXPECT_EQ(car.angles[0], 0);
    EXPECT_EQ(car.angles[2], 0);
    EXPECT_EQ(car.ground_point[0][1], 0);
    EXPECT_EQ(car.world_pos[0], car.pos[0]);
    EXPECT_EQ(car.in_water, 0);
}

TEST_F(TimeStepTest, EndPassProbesTheRoadUnderEachOfTheFirstFourBodyPoints) {
    // The player's car flies 5000 above the road, moving (so the end of the tick finds it away
    // from where the force pass probed), with four distinct body points of its model. Each road
    // point lies under its body point where the car ends the tick: x' = x + m00 px + m02 pz,
    // z' = z + m20 px + m22 pz, column 2 being the forward axis (sin h, cos h) and column 0
    // (cos h, -sin h); the road lies at y 0.
    const int16_t points[4][2] = {{-300, 1100}, {350, 900}, {-250, -1200}, {400, -1000}};
    struct Case {
        int32_t heading;
        int sx_x, sx_z, sz_x, sz_z;   // world x = px sx_x + pz sx_z; world z = px sz_x + pz sz_z
    };
    // Headings whose matrices are exact (a quarter turn leaves rounding in the matrix).
    const Case cases[] = {{0, 1, 0, 0, 1}, {2048, -1, 0, 0, -1}};
    const VehicleCity& city = DrivingCity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        PlacePlayer(city.start.x, city.start.z, c.heading);   // reloads the models
        for (int i = 0; i < 4; ++i) {
            car_models[0].body_points[i][0] = points[i][0];
            car_models[0].body_points[i][1] = 0;
            car_models[0].body_points[i][2] = points[i][1];
        }
        _CAR_DATA& car = car_data[0];
        car.world_pos[1] = 5000;
        TempBuildHandlingMatrix(&car, 1);
        car.vel[0] = 100 << 13;    // 100 units a tick
        car.vel[2] = -50 << 13;
        Tick(0);
        ASSERT_GE(car.world_pos[0] - city.start.x, 90);
        ASSERT_LE(car.world_pos[2] - city.start.z, -40);
        for (int i = 0; i < 4; ++i) {
            const int px = points[i][0], pz = points[i][1];
            EXPECT_EQ(car.ground_point[i][0], car.world_pos[0] + px * c.sx_x + pz * c.sx_z) << i;
            EXPECT_EQ(car.ground_point[i][1], 0) << i;
            EXPECT_EQ(car.ground_point[i][2], car.world_pos[2] + px * c.sz_x + pz * c.sz_z) << i;
        }
    }
    LoadCarModels();
}

// ---- Drives on the driving city

TEST_F(TimeStepTest, ACarAtRestOnFlatRoadStaysPutFor500Ticks) {
    const VehicleCity& city = DrivingCity();
    for (int32_t heading : {0, 1024, 700}) {
        SCOPED_TRACE(heading);
        PlacePlayer(city.start.x, city.start.z, heading);
        Ticks(10, 0);   // the suspension settles
        const _CAR_DATA settled = car_data[0];
        for (int t = 0; t < 500; ++t) {
            Tick(0);
            ASSERT_EQ(car_data[0].world_pos[0], settled.world_pos[0]) << "tick " << t;
            ASSERT_EQ(car_data[0].world_pos[1], settled.world_pos[1]) << "tick " << t;
            ASSERT_EQ(car_data[0].world_pos[2], settled.world_pos[2]) << "tick " << t;
            ASSERT_EQ(car_data[0].heading, settled.heading) << "tick " << t;
            ASSERT_EQ(car_data[0].speed, 0) << "tick " << t;
        }
        EXPECT_EQ(car_data[0].wheels_on_ground, 4);
    }
}

TEST_F(TimeStepTest, FullThrottleReachesATopSpeedAndHoldsIt) {
    const VehicleCity& city = DrivingCity();
    PlacePlayer(city.start.x, city.start.z, 0);
    Ticks(200, kPadAccelerate);
    const int32_t early = car_data[0].forward_speed;
    Ticks(1200, kPadAccelerate);
    const int32_t top = car_data[0].forward_speed;
    Ticks(100, kPadAccelerate);
    const int32_t later = car_data[0].forward_speed;
    EXPECT_GT(top, early + early / 4);
    EXPECT_NEAR(later, top, top / 100);
    // Straight ahead, but for the rounding of the torques over a long run.
    EXPECT_TRUE(car_data[0].heading <= 8 || car_data[0].heading >= 4096 - 8) << car_data[0].heading;
    EXPECT_NEAR(car_data[0].world_pos[0], city.start.x, 300);
    EXPECT_EQ(car_data[0].wheels_on_ground, 4);
}

TEST_F(TimeStepTest, BrakingStopsTheCar) {
    const VehicleCity& city = DrivingCity();
    PlacePlayer(city.start.x, city.start.z, 0);
    Ticks(150, kPadAccelerate);
    ASSERT_GT(car_data[0].forward_speed, 100 * 4096);
    int ticks = 0;
    while (car_data[0].forward_speed > 0 && ticks < 300) Tick(kPadBrake), ++ticks;
    EXPECT_LT(ticks, 150);
    // Let go: the car rolls to rest and stays there.
    Ticks(500, 0);
    const int32_t z = car_data[0].world_pos[2];
    EXPECT_EQ(car_data[0].speed, 0);
    Ticks(50, 0);
    EXPECT_EQ(car_data[0].world_pos[2], z);
    // Held, the brake reverses.
    Ticks(100, kPadBrake);
    EXPECT_LT(car_data[0].forward_speed, -20 * 4096);
}

TEST_F(TimeStepTest, SteeringTurnsTowardTheWheels) {
    const VehicleCity& city = DrivingCity();
    struct Case {
        uint32_t steer;
        bool increases;   // heading grows (toward +x from +z) with a positive wheel angle
    };
    for (const Case c : {Case{kPadSteerUp, true}, Case{kPadSteerDown, false}}) {
        SCOPED_TRACE(c.increases);
        PlacePlayer(city.start.x, city.start.z, 0);
        Ticks(60, kPadAccelerate);
        Ticks(40, kPadAccelerate | c.steer);
        const int32_t h = car_data[0].heading;
        if (c.increases) {
            EXPECT_GT(car_data[0].wheel_angle, 0);
            EXPECT_GT(h, 64);
            EXPECT_LT(h, 2048);
            EXPECT_GT(car_data[0].world_pos[0], city.start.x);
        } else {
            EXPECT_LT(car_data[0].wheel_angle, 0);
            EXPECT_LT(h, 4096 - 64);
            EXPECT_GT(h, 2048);
            EXPECT_LT(car_data[0].world_pos[0], city.start.x);
        }
        EXPECT_GT(car_data[0].mat[4], 3900);   // still upright
    }
}

TEST_F(TimeStepTest, ACarDrivenOffTheRampFliesAndLands) {
    const VehicleCity& city = DrivingCity();
    PlacePlayer(city.ramp_start.x, city.ramp_start.z, 0);
    int airborne = 0, max_y = 0, t = 0;
    bool passed = false;
    for (; t < 400; ++t) {
        Tick(kPadAccelerate);
        const _CAR_DATA& car = car_data[0];
        if (car.world_pos[2] > city.ramp_foot_z + 1500) passed = true;
        if (passed && car.wheels_on_ground == 0) ++airborne;
        if (passed) max_y = std::max(max_y, car.world_pos[1]);
        if (passed && airborne > 0 && car.wheels_on_ground == 4 && car.world_pos[2] > city.ramp_foot_z + 6000) break;
    }
    EXPECT_TRUE(passed);
    EXPECT_GT(airborne, 5);
    EXPECT_GT(max_y, city.ramp_rise);
    Ticks(300, 0);
    const _CAR_DATA& car = car_data[0];
    EXPECT_EQ(car.wheels_on_ground, 4);
    EXPECT_NEAR(car.world_pos[1], 150, 5);
    EXPECT_GT(car.mat[4], 4000);   // landed on its wheels
}

TEST_F(TimeStepTest, ACarInWaterIsDetected) {
    const VehicleCity& city = DrivingCity();
    PlacePlayer(city.water.x, city.water.z, 0);
    Ticks(30, 0);
    EXPECT_GT(car_data[0].in_water, 0);
    EXPECT_LT(car_data[0].world_pos[1], 0);   // sunk below the banks
    PlacePlayer(city.grass.x, city.grass.z, 0);
    Ticks(30, 0);
    EXPECT_EQ(car_data[0].in_water, 0);
}

}  // namespace
