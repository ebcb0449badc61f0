#include "Game/shell/mission_hooks.h"

#include <gtest/gtest.h>

#include "Core/runtime/app.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "Core/shared/player_car_model.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/navigator_class.h"
#include "Game/hud/overlays.h"
#include "Game/missions/countdown.h"
#include "Game/missions/mission_draw.h"
#include "Game/missions/mission_local.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/vomix.h"
#include "fixtures/fixture_files.h"
#include "fixtures/sample_list_writer.h"
#include "saves/game_data.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

namespace {
TEST(MissionHooks, TheCountdownWordsAreDrawnOnceWired) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    display_width = 480;
    display_height = 320;
    screen_scale = 1.0f;
    SetMissionDrawHooks({});
    WireGame();
    EXPECT_NE(MissionDrawHooks().draw_word, nullptr);
    // A running countdown word is printed with the countdown's font (2) at the lower middle.
    PrintReset();
    current_font = 0;
    text3d = {2, 1};
    Draw3dText();
    EXPECT_EQ(current_font, 2);
    EXPECT_FLOAT_EQ(current_ypos, 160.0f);
    // Stopped (frame 0): nothing is printed.
    PrintReset();
    current_font = 0;
    text3d = {2, 0};
    Draw3dText();
    EXPECT_EQ(current_font, 0);
    SetMissionDrawHooks({});
    text3d = {};
}
TEST(MissionHooks, MissionTextsArePrintedInTheirFontAndJustification) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    display_width = 480;
    display_height = 320;
    screen_scale = 1.0f;
    WireGame();
    const MISSION_DRAW_HOOKS& draw = MissionDrawHooks();
    ASSERT_NE(draw.draw_text, nullptr);
    // The mission message: font 0 centred (mode 1) on design (320, 240), white: screen (240, 160).
    PrintReset();
    current_font = 2;
    draw.draw_text("", 320, 240, 0, 1, 1.0f);
    EXPECT_EQ(current_font, 0);
    EXPECT_EQ(current_mode, 1);
    EXPECT_EQ(current_colour[0], 255);
    EXPECT_EQ(current_colour[1], 255);
    EXPECT_EQ(current_colour[2], 255);
    EXPECT_FLOAT_EQ(current_xpos, 240.0f);
    EXPECT_FLOAT_EQ(current_ypos, 160.0f);
    // The mission timer at half size, right-aligned (mode 2) on design (220, 10): the scales are
    // 480 x 0.5 / 640 = 0.375 and 320 x 0.5 / 480, the point (220 x 0.375) / 0.5 = 165 and
    // (10 x 320 x 0.5 / 480) / 0.5 = 6.67.
    draw.draw_text("", 220, 10, 0, 2, 0.5f);
    EXPECT_EQ(current_font, 0);
    EXPECT_EQ(current_mode, 2);
    EXPECT_FLOAT_EQ(x_scale, 0.375f);
    EXPECT_FLOAT_EQ(current_xpos, 165.0f);
    EXPECT_NEAR(current_ypos, 6.667f, 0.001f);
    SetMissionDrawHooks({});
}
TEST(MissionHooks, TheScriptSwitchesTheNavigator) {
    TempDataRoot root;
    WireGame();
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    nav.m_enabled = 1;
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms", "DISABLENAVIGATOR\nWAIT 10\n"));
    ASSERT_EQ(LoadMission(7), 1);
    MissionHandler();
    EXPECT_EQ(nav.m_enabled, 0);
    DestroyMissionScript();
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms", "ENABLENAVIGATOR\nWAIT 10\n"));
    ASSERT_EQ(LoadMission(7), 1);
    MissionHandler();
    EXPECT_EQ(nav.m_enabled, 1);
    DestroyMissionScript();
    nav.m_enabled = 0;
}
// The sound bank of LOADSOUNDBANK n is "bank%d.zss" loaded at sample numbers 0xF000 (bank 15):
// after the 40 samples of "master.zss", the bank's 9 lines are samples 40 to 48.
TEST(MissionHooks, TheScriptLoadsItsSoundBank) {
    TempDataRoot root;
    ASSERT_TRUE(WriteSampleLists(root.path()));
    WireGame();
    vomixInitializeTables();
    gAllowSounds = 1;
    ASSERT_EQ(InitSoundSystem(0, 0, 0), 1);
    LoadSounds("master.zss", 0);
    ASSERT_EQ(NumSamples, 40);
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms", "LOADSOUNDBANK 0\nWAIT 10\n"));
    ASSERT_EQ(LoadMission(7), 1);
    MissionHandler();
    EXPECT_EQ(SoundIDFixups[15], 40);
    EXPECT_EQ(NumSamples, 49);
    DestroyMissionScript();
    DeInitSoundSystem();
    vomixDestroy();
}
// USESTOREDCARTYPE gives the player the car type the saved story game keeps.
TEST(MissionHooks, TheStoredCarTypeIsThePlayersCar) {
    TempDataRoot root;
    WireGame();
    const int32_t saved = gStoredPlayerCarType;
    gStoredPlayerCarType = 3;
    gPlayerCarModelType = 0;
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms", "USESTOREDCARTYPE\nWAIT 10\n"));
    ASSERT_EQ(LoadMission(7), 1);
    EXPECT_EQ(gPlayerCarModelType, 3);
    DestroyMissionScript();
    gStoredPlayerCarType = saved;
    gPlayerCarModelType = 0;
}
// The bar objectives arm the HUD's opponent bar: on the right of the top row, green, with the
// maximum and placeholder name they give and nothing in it; they read and set its value and take
// it down.
TEST(MissionHooks, TheObjectivesArmTheHudsOpponentBar) {
    WireGame();
    const MISSION_HOOKS& h = MissionHooks();
    OpponentBar = {};
    EXPECT_EQ(h.opponent_bar_active(), 0);
    OpponentBar.value = 9;
    h.init_opponent_bar(5.0f, 0x00FF00, "Opponent?");
    EXPECT_EQ(h.opponent_bar_active(), 1);
    EXPECT_EQ(OpponentBar.x, 624.0f);
    EXPECT_EQ(OpponentBar.y, 30.0f);
    EXPECT_EQ(OpponentBar.width, 165.0f);
    EXPECT_EQ(OpponentBar.height, 18.0f);
    EXPECT_EQ(OpponentBar.flags, 2);
    EXPECT_EQ(OpponentBar.red, 0.0f);
    EXPECT_EQ(OpponentBar.green, 255.0f);
    EXPECT_EQ(OpponentBar.blue, 0.0f);
    EXPECT_STREQ(OpponentBar.label, "Opponent?");
    EXPECT_EQ(h.opponent_bar_value(), 0.0f);
    EXPECT_EQ(h.opponent_bar_maximum(), 5.0f);
    h.set_opponent_bar_value(3.0f);
    EXPECT_EQ(OpponentBar.value, 3.0f);
    h.reset_opponent_bar();
    EXPECT_EQ(OpponentBar.active, 0);
    OpponentBar = {};
}
}  // namespace
