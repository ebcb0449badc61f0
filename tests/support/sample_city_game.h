// A game on the sample city for the integration tests: a fresh data root holding the sample data
// set a player's game runs on (as the sample data generator writes it, written once per process and
// copied for each test), the game's start state
// reset, the whole game wired as start-up wires it (WireGame) and the drawing system started on the
// headless screen, level 0 in game mode 0. Fixtures derive from
// it, write whatever else their game needs after SampleCityGame::SetUp and start the game
// themselves; TearDown ends the game and shuts the drawing system down.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/math_types.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/glesDev/glesDev.h"
#include "Game/hud/touch_input.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/world/level_file.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/loading_screen_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/sample_data_set.h"
#include "support/gl_fixture.h"
#include "support/sample_data_copy.h"
#include "support/temp_root.h"

inline constexpr float kEyeHeight = 1500.0f;   // world units above the ground (y grows downward)

// Landscape pixel of a camera-space point for the game cameras (60 degrees across 480 pixels).
inline bool Project(const VECTOR& p, float* x, float* y) {
    if (p.z <= 10.0f) return false;
    const float focal = 240.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    *x = 240.0f + p.x / p.z * focal;
    *y = 160.0f + p.y / p.z * focal;
    return *x >= 0 && *x < 480 && *y >= 0 && *y < 320;
}

// A world point in the current camera's space.
inline VECTOR CameraSpace(float x, float y, float z) {
    VECTOR p = {x - camera_position.x, y - camera_position.y, z - camera_position.z, 0.0f};
    const auto& M = inv_camera_matrix.m;
    return {p.x * M[0][0] + p.y * M[1][0] + p.z * M[2][0], p.x * M[0][1] + p.y * M[1][1] + p.z * M[2][1],
            p.x * M[0][2] + p.y * M[1][2] + p.z * M[2][2], 0.0f};
}

class SampleCityGame : public testing::Test {
protected:
    void SetUp() override {
        const char* failed = CopySampleDataSet(root.path());
        ASSERT_EQ(failed, nullptr) << "cannot write the sample " << failed;
        // These games are not about the loading screen: without its pictures a load ends without
        // the tap-to-continue screen, which would wait for a finger (the loading screen's own
        // test keeps them and taps).
        if (!KeepLoadingScreen()) RemoveSampleLoadingScreen(root.path());
        WireGame();   // as start-up does
        ResetGameInitState();
        ResetFrontendState();
        ResetGameLoop();
        display_width = 480;
        display_height = 320;
        ASSERT_EQ(InitDrawingSystem(0, 1, 0), 1);
        GameLevel = 0;
        GameMode = 0;
        exit_flag = 0;
        gDoMotelRoom = 0;
    }
    void TearDown() override {
        GameExit();
        // The HUD and the sky domes keep their textures between games; the next test's drawing
        // system hands out the same texture names, so they let them go while this one runs.
        CHudRender::Instance().Reset();
        ReleaseSkyDomes();
        ShutdownDrawingSystem();
    }
    // What the program's start-up does after wiring the game (SetUp wires it) and before its front
    // end runs, and what a game started from the front end relies on: the input system starts (the
    // HUD's layout from its description file, which places the controls and the speed dial, and
    // the keyboard's finger targets).
    static void StartInputAsTheProgramDoes() { InitInputSys(); }
    // A fixture that tests the loading screen keeps the sample data's loading pictures.
    virtual bool KeepLoadingScreen() const { return false; }

    TempDataRoot root;
    HeadlessGlesScreen screen{false};
};
