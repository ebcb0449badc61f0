// A game on the sample city for the integration tests: a fresh data root holding the sample data a
// game start reads (sine table, texts, fonts, models, the city), the game's start state reset and
// the drawing system started on the headless screen, level 0 in game mode 0. Fixtures derive from
// it, write whatever else their game needs after SampleCityGame::SetUp and start the game
// themselves; TearDown ends the game and shuts the drawing system down.
#pragma once
#include <gtest/gtest.h>

#include "Engine/3dfx/gfxinit.h"
#include "Game/shell/app.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

class SampleCityGame : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        ASSERT_TRUE(WriteSampleFonts(root.path()));
        ASSERT_TRUE(WriteSampleModels(root.path()));
        ASSERT_TRUE(WriteSampleCity(root.path()));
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
        ShutdownDrawingSystem();
    }

    TempDataRoot root;
    HeadlessGlesScreen screen{false};
};
