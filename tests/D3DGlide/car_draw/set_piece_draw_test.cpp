/*
 * Tests two scripted set pieces, a helicopter stepped tick by tick and a sphere drawn in bands,
 * against exact numbers. Both work through global state, so the fixture resets those globals
 * before each test. The helicopter test then moves the mission clock by hand, while the sphere
 * test checks the count its draw call returns.
 */
#include "D3DGlide/car_draw/set_piece_draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/set_pieces.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/temp_root.h"

namespace {

class SetPieceDraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        CGameDrawFuncs::Instance().Reset();
        // The helicopter test ends with the game paused, so this must be cleared before each test.
        GamePaused = 0;
        GameLevel = 0;
        InitJobFXGlobals();
        camera_position = {};
        inv_camera_matrix = {};
        // With the camera at the origin and an identity rotation, world coordinates equal camera
        // space.
        inv_camera_matrix.m[0][0] = inv_camera_matrix.m[1][1] = inv_camera_matrix.m[2][2] = 1.0f;
        mission = {};
        zms_countdown = {};
        // Must follow the reset of mission, which would clear the pointer again.
        mission.timer = &zms_countdown;
    }
    void TearDown() override {
        // Runs while the screen is still open, as members are destroyed only after TearDown.
        CGameDrawFuncs::Instance().Reset();
        gDoChopper = ActivateChopper = 0;
        FPURestore();
    }
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(SetPieceDraw, TheRotorTurnsOnTheGroundAndTheBodyWaitsForItsSecond) {
    SetChopperStart(1000.0f, -50.0f, 2000.0f, 0);
    chopper.start_second = 3;
    // The clock still reads 0, short of second 3, so only the rotor moves: 10 ticks of 90 make
    // 900.
    for (int tick = 0; tick < 10; ++tick) ControlChopper_NEW(0);
    EXPECT_EQ(chopper.rotor, 900);
    EXPECT_EQ(chopper.pos[1], -50.0f);
    EXPECT_EQ(ActivateChopper, 0);
    zms_countdown.seconds = 3;
    ControlChopper_NEW(0);
    EXPECT_EQ(ActivateChopper, 1);
    EXPECT_EQ(chopper.flight_ticks, 1);
    // Gravity alone pulls it below the ground on the first active tick: it stops there, still.
    EXPECT_EQ(chopper.pos[1], -50.0f);
    EXPECT_EQ(chopper.vel[1], 0.0f);
    // The climb-out asked for lift; the next tick rises by 2 - 1.6006666.
    EXPECT_EQ(chopper.lift, 2.0f);
    ControlChopper_NEW(0);
    // Height grows towards negative y, so a rise of 0.3993 ends near -50.3993.
    EXPECT_NEAR(chopper.pos[1], -50.0f - (2.0f - 1.6006666f), 1e-3);
    GamePaused = 1;
    const int rotor = chopper.rotor;
    ControlChopper_NEW(0);
    EXPECT_EQ(chopper.rotor, rotor);
}

TEST_F(SetPieceDraw, SphereBandsBreakAtTheNearPlane) {
    struct Case { float z; int want; };
    // Six bands of 66 vertices; the first two accepted vertices emit nothing: 6 x 66 - 2.
    const Case cases[] = {{5000.0f, 394}, {-5000.0f, 0}};
    for (const Case& c : cases) {
        const VECTOR centre{0.0f, 0.0f, c.z, 0.0f};
        EXPECT_EQ(DrawSphere_NEW(100.0f, &centre, 0, 255, 200, 100, 0, 1), c.want) << c.z;
    }
}

}  // namespace
