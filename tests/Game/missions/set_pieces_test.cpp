/*
 * Drives the mission set pieces one tick at a time and checks the globals they leave behind. The
 * fixture resets the car, the mission and the effect state, then a test plants a velocity, damage
 * or angle and calls the control function directly. The crate tests depend on the difference
 * between the car's present velocity and the one kept in last_vel. The helicopter tests place it
 * with SetChopperStart before reading its motion or its collision view.
 */
#include "Game/missions/set_pieces.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/model.h"
#include "Game/missions/mission_script.h"
#include "Game/world/level_map.h"

namespace {

class SetPieces : public ::testing::Test {
protected:
    void SetUp() override {
        // A full turn is 4096 steps, so entry 1024 is a quarter turn. The library sine of pi comes
        // out near 1e-16 rather than 0, which the exact assignments below replace.
        for (size_t i = 0; i < kSineTableEntries; ++i) fsintab[i] = float(std::sin(double(i) * 2.0 * M_PI / 4096.0));
        // The quarter points exactly, as the game's table has them.
        fsintab[0] = 0.0f, fsintab[1024] = 1.0f, fsintab[2048] = 0.0f, fsintab[3072] = -1.0f;
        car_data[0] = {};
        mission = {};
        GamePaused = 0;
        GameLevel = 0;
        InitJobFXGlobals();
    }
};

TEST_F(SetPieces, ASteadyCarLeavesTheCrateAtRest) {
    car_data[0].vel[2] = 40000;
    // Matching the car's velocity makes the change per tick zero; left different, the first tick
    // would read as a sudden acceleration.
    last_vel[2] = 40000.0f;
    for (int tick = 0; tick < 10; ++tick) ControlCrate();
    EXPECT_EQ(crate.offset_x, 20.0f);
    EXPECT_EQ(crate.offset_z, 300.0f);
    EXPECT_EQ(crate.shake, 0);
    EXPECT_EQ(TriggerBomb, 0);
}

TEST_F(SetPieces, HardBrakingSetsTheCrateSliding) {
    // Heading 0; the car loses 10000 of forward velocity in one tick: 2500 beyond the grip.
    last_vel[2] = 40000.0f;
    car_data[0].vel[2] = 30000;
    ControlCrate();
    // The 2500 beyond the grip is divided by 4500, giving about -0.556, and the crate moves by
    // that within the same tick, to about 299.444.
    EXPECT_NEAR(crate.vel_z, -2500.0f / 4500.0f, 1e-4);
    EXPECT_NEAR(crate.offset_z, 300.0f - 2500.0f / 4500.0f, 1e-3);
    EXPECT_EQ(crate.vel_x, 0.0f);
}

TEST_F(SetPieces, RearDamageMovesTheBackEdgeForward) {
    car_data[0].zone_damage[3] = 2048;
    car_data[0].zone_damage[4] = 2048;   // (2048 + 2048) >> 6 = 64: the edge at 326
    // Starts 14 beyond the moved edge, so one tick must bring it back to 326.
    crate.offset_z = 340.0f;
    ControlCrate();
    EXPECT_EQ(crate.offset_z, 326.0f);
}

TEST_F(SetPieces, KnocksOrTippingBlowTheCrateUpAndFailTheMission) {
    struct Case { int32_t shake; int16_t pitch, roll; bool blows; };
    // Pairs on either side of each limit. Angles wrap at 4096, so roll 3584 is -512, an eighth of
    // a turn the other way, and still holds; 3583 is one step further and blows.
    const Case cases[] = {{5120, 0, 0, true}, {5119, 0, 0, false}, {0, 513, 0, true}, {0, 512, 0, false},
                          {0, 0, 3583, true}, {0, 0, 3584, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shake << " " << c.pitch << " " << c.roll);
        // Run again for each case, since an explosion from the case before would otherwise leave
        // TriggerBomb set.
        SetUp();
        crate.shake = c.shake;
        car_data[0].angles[0] = c.pitch;
        car_data[0].angles[2] = c.roll;
        ControlCrate();
        EXPECT_EQ(TriggerBomb, c.blows ? 1 : 0);
        if (!c.blows) continue;
        EXPECT_EQ(ExBoxDamage, 80);
        EXPECT_EQ(ExplosionJustHappened, 1);
        EXPECT_EQ(mission.objective, 0xFF0);
        EXPECT_EQ(mission.fail_reason, 1);
        EXPECT_EQ(mission.end_ticks, 180);
        for (int z = 0; z < 6; ++z) EXPECT_EQ(car_data[0].zone_damage[z], 4096);
        // A second tick shows that ExplosionJustHappened lasts for one tick only while ex_time
        // goes on counting.
        ControlCrate();
        EXPECT_EQ(ExplosionJustHappened, 0);
        EXPECT_EQ(ex_time, 2);
        EXPECT_EQ(rotate2, 903);
    }
}

TEST_F(SetPieces, BlastColoursByTime) {
    struct Case { int t; int r, g, b; };
    // Blue falls by 4 a step and is gone at 64; green then falls by 2 a step, as 191 - 2 * 36 =
    // 119 at 100; from 128 red falls by 2 and green by 1.
    const Case cases[] = {{0, 255, 255, 255}, {63, 192, 192, 3}, {64, 191, 191, 0}, {100, 155, 119, 0},
                          {128, 127, 64, 0}, {191, 1, 1, 0}};
    for (const Case& c : cases) {
        uint8_t r, g, b;
        ExplosionColour(c.t, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.t;
        EXPECT_EQ(g, c.g) << c.t;
        EXPECT_EQ(b, c.b) << c.t;
    }
}

TEST_F(SetPieces, TheChopperClimbsAndTurns) {
    SetChopperStart(100.0f, -20.0f, 300.0f, 1000);
    EXPECT_EQ(gDoChopper, 1);
    EXPECT_EQ(chopper.start_second, 0x7FFFFFFF);
    ChopperLift(-500.0f);   // 480 below the target height
    EXPECT_EQ(chopper.lift, 2.0f);
    ChopperTilt(-180.0f, 1200.0f, 0, 0.5f);
    // The turn of 1200 is scaled by 0.5: 1000 + 600. The pitch of -180 becomes -90 likewise and
    // wraps to 4006.
    EXPECT_EQ(chopper.yaw, 1600);
    EXPECT_EQ(chopper.pitch, 4096 - 90);
    EXPECT_EQ(chopper.roll, 0);
    gDoChopper = 0;
}

// The helicopter as the scenery collision sees it: nothing until it is placed on a level with its
// body; then an object view at its position (y down) with its body's model number and the angle
// (-yaw) mod 4096.
TEST_F(SetPieces, TheHelicopterIsACollisionObjectOnceItIsPlaced) {
    static MODEL body{};
    _OUT_CELL_OBJECT view{};
    // A marker value: it must survive a refused call and be overwritten with 0 by a successful
    // one.
    view.hidden = 9;
    const MODEL* model = nullptr;
    const MODEL* saved_body = ChopperBody;
    const int32_t saved_number = ChopperBodyNum;
    ChopperBody = &body;
    ChopperBodyNum = 12;
    gDoChopper = 0;
    EXPECT_FALSE(ChopperCollisionView(&view, &model));   // not placed
    EXPECT_EQ(view.hidden, 9);
    SetChopperStart(1500.0f, -40.0f, -2500.0f, 1000);
    ASSERT_TRUE(ChopperCollisionView(&view, &model));
    EXPECT_EQ(model, &body);
    EXPECT_EQ(view.model, 12);
    EXPECT_FLOAT_EQ(view.x, 1500.0f);
    EXPECT_FLOAT_EQ(view.y, -40.0f);
    EXPECT_FLOAT_EQ(view.z, -2500.0f);
    EXPECT_EQ(view.angle, 3096);   // (-1000) mod 4096
    EXPECT_EQ(view.hidden, 0);
    // The helicopter is still placed here, so the missing body alone must cause the refusal.
    ChopperBody = nullptr;         // a level without the helicopter's body
    EXPECT_FALSE(ChopperCollisionView(&view, &model));
    ChopperBody = saved_body;
    ChopperBodyNum = saved_number;
    gDoChopper = 0;
}

}  // namespace
