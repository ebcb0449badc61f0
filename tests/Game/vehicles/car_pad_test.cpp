#include "Game/vehicles/car_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/player_car_model.h"
#include "Game/vehicles/vehicle_test_env.h"

namespace {

class CarPadTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        LoadCarModels();
        gbGameDemo = gbPlayingDemo = 0;
        gCruiseControlSpeed = gTEMP_CCSpeed = 0;
        JoyAnalogue = JoyAnalogueX = ReplayAnalogue = 0;
        ReplayMode = 0;
    }
    void TearDown() override {
        gbGameDemo = 0;
        JoyAnalogue = JoyAnalogueX = 0;
        ReplayMode = 0;
        VehicleTest::TearDown();
    }
};

TEST_F(CarPadTest, GeneralPathFastSteeringAndRelease) {
    _CAR_DATA& chase = car_data[65];
    std::vector<int32_t> up;
    for (int i = 0; i < 16; ++i) {
        ProcessCarPad(65, kPadSteerUp | kPadFastSteer, 0);
        up.push_back(chase.wheel_angle);
    }
    EXPECT_EQ(up[0], 32);
    EXPECT_EQ(up[14], 480);
    EXPECT_EQ(up[15], 511);
    EXPECT_EQ(chase.steer_dir, -1);
    EXPECT_EQ(chase.autobrake, 16);
    std::vector<int32_t> back;
    for (int i = 0; i < 15; ++i) {
        ProcessCarPad(65, 0, 0);
        back.push_back(chase.wheel_angle);
    }
    const std::vector<int32_t> want = {479, 447, 415, 383, 351, 319, 287, 255, 223, 191, 159, 127, 95, 63, 0};
    EXPECT_EQ(back, want);
    EXPECT_EQ(chase.autobrake, 0);
    EXPECT_EQ(chase.steer_dir, 0);
    // Normal steering the other way: 16 a tick down to -352.
    for (int i = 0; i < 30; ++i) ProcessCarPad(65, kPadSteerDown, 0);
    EXPECT_EQ(chase.wheel_angle, -352);
    EXPECT_EQ(chase.steer_dir, 1);
}

// The player's steering keys turn the wheel 5 a tick up to 200 (16 up to 511 fast) and, released,
// return it 32 a tick to the middle (within 64 of it straight there), even though the touch
// controls' step puts the wheel in the middle before every pad step while no touch steers.
TEST_F(CarPadTest, PlayerPathSteeringTurnsWhileHeldAndReturnsWhenReleased) {
    _CAR_DATA& car = car_data[0];
    for (int i = 0; i < 3; ++i) ProcessCarPad(0, kPadSteerUp, 0);
    EXPECT_EQ(car.wheel_angle, 15);
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.wheel_angle, 0);   // 15 is within 64 of the middle
    for (int i = 0; i < 50; ++i) {
        car.wheel_angle = 0;   // the touch step of a tick with no touch steering
        ProcessCarPad(0, kPadSteerUp, 0);
        EXPECT_EQ(car.wheel_angle, std::min(5 * (i + 1), 200)) << i;
    }
    for (const int expected : {168, 136, 104, 72, 40, 0, 0}) {
        car.wheel_angle = 0;
        ProcessCarPad(0, 0, 0);
        EXPECT_EQ(car.wheel_angle, expected);
    }
    // Once back in the middle the keys leave the wheel to the touch controls.
    car.wheel_angle = 300;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.wheel_angle, 300);
    // A key pressed while a touch steers starts from the touch's wheel.
    ProcessCarPad(0, kPadSteerDown, 0);
    EXPECT_EQ(car.wheel_angle, 295);
    for (int i = 0; i < 60; ++i) ProcessCarPad(0, kPadSteerDown | kPadFastSteer, 0);
    EXPECT_EQ(car.wheel_angle, -511);
    EXPECT_EQ(car.autobrake, 0);   // the player path leaves the counter alone
    // During a demo the player's record takes the general path.
    gbGameDemo = 1;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.wheel_angle, -479);
}

TEST_F(CarPadTest, AnalogueSteeringReplacesTheBits) {
    JoyAnalogue = 1;
    JoyAnalogueX = -70;
    ProcessCarPad(0, kPadSteerUp, 0);
    EXPECT_EQ(car_data[0].wheel_angle, -280);
    // The chase car on the general path steers by the bits unless training mode 2 runs.
    ProcessCarPad(65, kPadSteerUp, 0);
    EXPECT_EQ(car_data[65].wheel_angle, 16);
    gDoTraining = 1;
    gTrainingMode = 2;
    ProcessCarPad(65, 0, 0);
    EXPECT_EQ(car_data[65].wheel_angle, -280);
    EXPECT_EQ(car_data[65].autobrake, 2);   // |JoyAnalogueX| above 63 counts as steering
    // A replay steers analogue only when its stream was.
    ReplayMode = 2;
    ReplayAnalogue = 0;
    JoyAnalogueX = 10;
    ProcessCarPad(0, kPadSteerUp, 0);
    EXPECT_EQ(car_data[0].wheel_angle, -275);
    ReplayAnalogue = 1;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car_data[0].wheel_angle, 40);
}

TEST_F(CarPadTest, DriveTorque) {
    // Engine power of the saloon: 6000.
    struct Case {
        const char* name;
        int row;
        uint32_t bits;
        int32_t forward_speed;
        int32_t want;
    };
    const Case cases[] = {
        {"accelerate", 0, kPadAccelerate, 0, 6000},
        {"brake when moving forward", 0, kPadBrake, 409600, -6000},
        {"brake rolling back at 100: 6000 x -178 >> 8", 0, kPadBrake, -409600, -4172},
        {"brake rolling back at 10", 0, kPadBrake, -40960, -6000},
        {"brake rolling back at 22 still brakes", 0, kPadBrake, -22 * 4096, -6000},
        {"brake rolling back at 23: 6000 x -255 >> 8", 0, kPadBrake, -23 * 4096, -5977},
        {"brake with the hand brake is no brake", 0, kPadBrake | kPadHandBrake, 0, 0},
        {"brake wins over accelerate", 0, kPadBrake | kPadAccelerate, 0, -6000},
        {"nothing", 0, 0, 409600, 0},
        {"burnout at 0xA2000 holds", 0, kPadBurnout, 0xA2000, 0},
        {"burnout at 0xA2001 accelerates", 0, kPadBurnout, 0xA2001, 6000},
        {"chase car accelerates", 65, kPadAccelerate, 0, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _CAR_DATA& car = car_data[c.row];
        car.forward_speed = c.forward_speed;
        car.burnout = 0;
        ProcessCarPad(c.row, c.bits, 0);
        EXPECT_EQ(car.drive_torque, c.want);
    }
    car_data[0].forward_speed = 0xA2000;
    ProcessCarPad(0, kPadBurnout, 0);
    EXPECT_EQ(car_data[0].burnout, 1);
    car_data[0].forward_speed = 0xA2001;
    ProcessCarPad(0, kPadBurnout, 0);
    EXPECT_EQ(car_data[0].burnout, 0);
}

TEST_F(CarPadTest, DodgySpeedFactorAndChangingGear) {
    gDodgySpeedFactor = 2048;
    ProcessCarPad(0, kPadAccelerate, 0);
    EXPECT_EQ(car_data[0].drive_torque, 3000);
    ProcessCarPad(65, kPadAccelerate, 0);   // general path: row 0 only
    EXPECT_EQ(car_data[65].drive_torque, 6000);
    car_data[0].forward_speed = -409600;
    ProcessCarPad(0, kPadBrake, 0);
    EXPECT_EQ(car_data[0].drive_torque, -4172 * 2048 / 4096);
    gDodgySpeedFactor = 4096;
    car_data[0].changing_gear = 1;
    ProcessCarPad(0, kPadAccelerate, 0);
    EXPECT_EQ(car_data[0].drive_torque, 1);
}

TEST_F(CarPadTest, CruiseControl) {
    _CAR_DATA& car = car_data[0];
    car.forward_speed = 40 * 4096;
    gCruiseControlSpeed = gTEMP_CCSpeed = 50;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.drive_torque, 1540);   // 44 x 55 - 22 x 40
    gbGameDemo = 1;
    gCruiseControlSpeed = 50;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.drive_torque, 1320);   // 44 x 50 - 22 x 40
    car.forward_speed = 100 * 4096;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(gCruiseControlSpeed, 0);
    EXPECT_EQ(car.drive_torque, 0);
    gbGameDemo = 0;
    // Limits: above 8000 becomes 8000, below 0 becomes 0.
    car.forward_speed = 0;
    gCruiseControlSpeed = gTEMP_CCSpeed = 300;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.drive_torque, 8000);
    car.forward_speed = 200 * 4096;
    gCruiseControlSpeed = gTEMP_CCSpeed = 20;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.drive_torque, 0);
    // The cruise bit samples the speed; braking switches the cruise off.
    gCruiseControlSpeed = 0;
    car.forward_speed = 77 * 4096;
    ProcessCarPad(0, kPadCruise | kPadAccelerate, 0);
    EXPECT_EQ(gTEMP_CCSpeed, 77);
    EXPECT_EQ(gCruiseControlSpeed, 0);   // accelerating clears it again
    ProcessCarPad(0, kPadCruise, 0);
    EXPECT_EQ(gCruiseControlSpeed, 77);
    ProcessCarPad(0, kPadBrake, 0);
    EXPECT_EQ(gCruiseControlSpeed, 0);
}

TEST_F(CarPadTest, HornRisesOverThreeTicksAndStopsAtOnce) {
    std::vector<int32_t> volumes;
    for (int i = 0; i < 4; ++i) {
        ProcessCarPad(0, kPadHorn, 0);
        volumes.push_back(horn_volume);
    }
    ProcessCarPad(0, 0, 0);
    volumes.push_back(horn_volume);
    EXPECT_EQ(volumes, (std::vector<int32_t>{-6000, -2000, 0, 0, -10000}));
}

TEST_F(CarPadTest, PoliceSirenTogglesOnEachNewPress) {
    gPlayerCarModelType = 10;
    std::vector<int32_t> volumes;
    for (uint32_t bits : {kPadHorn, kPadHorn, 0u, 0u, kPadHorn, 0u, kPadHorn})
        ProcessCarPad(0, bits, 0), volumes.push_back(horn_volume);
    gPlayerCarModelType = 0;
    EXPECT_EQ(volumes, (std::vector<int32_t>{0, 0, 0, 0, -10000, -10000, 0}));
}

TEST_F(CarPadTest, HandBrakeAndAutobrakeCounter) {
    _CAR_DATA& car = car_data[0];
    ProcessCarPad(0, kPadHandBrake | kPadAccelerate, 0);
    EXPECT_EQ(car.hand_brake, 1);
    ProcessCarPad(0, 0, 0);   // the default touch scheme lets go
    EXPECT_EQ(car.hand_brake, 0);
    car.autobrake = 200;   // -56 as a signed byte: not above 90
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.autobrake, 200);
    car.autobrake = 95;
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car.autobrake, 90);
}

// The touch controls' scheme decides whether the player's hand brake lets go with its bit: in the
// joystick, tilt and D-pad schemes (1, 3, 5) and in 2 it does; in any other it stays on. The chase
// car (the general path) lets go whatever the scheme.
int g_scheme = 0;
TEST_F(CarPadTest, TheTouchSchemeDecidesWhetherThePlayersHandBrakeLetsGo) {
    const struct {
        int scheme;
        int32_t after_release;
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {0, 1}, {4, 1}, {6, 1}};
    SetCarPadHooks({[] { return g_scheme; }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        g_scheme = c.scheme;
        ProcessCarPad(0, kPadHandBrake, 0);
        ProcessCarPad(65, kPadHandBrake, 0);
        ASSERT_EQ(car_data[0].hand_brake, 1);
        ProcessCarPad(0, 0, 0);
        ProcessCarPad(65, 0, 0);
        EXPECT_EQ(car_data[0].hand_brake, c.after_release);
        EXPECT_EQ(car_data[65].hand_brake, 0);
        car_data[0].hand_brake = 0;
    }
    SetCarPadHooks({});   // back to no touch controls: the default scheme
    ProcessCarPad(0, kPadHandBrake, 0);
    ProcessCarPad(0, 0, 0);
    EXPECT_EQ(car_data[0].hand_brake, 0);
}

TEST_F(CarPadTest, QueueOrder) {
    num_active_cars = 0;
    StepCarPhysics(&car_data[65], 1);
    StepCarPhysics(&car_data[0], 1);
    StepCarPhysics(&car_data[5], 0);
    ASSERT_EQ(num_active_cars, 3);
    EXPECT_EQ(active_car_list[0], &car_data[65]);
    EXPECT_EQ(active_car_list[2], &car_data[5]);
    EXPECT_EQ(car_data[65].pad_controlled, 1);
    EXPECT_EQ(car_data[5].pad_controlled, 0);
    num_active_cars = kCarDataRecords;
    StepCarPhysics(&car_data[1], 0);
    EXPECT_EQ(num_active_cars, kCarDataRecords);
    num_active_cars = 0;
}

}  // namespace
