/*
 * Checks that installing the mission hooks connects the countdown and the mission script to the
 * HUD. One test fills an emptied hook table and watches the font and height that drawing a
 * countdown word leaves behind. The other runs small script files through the mission handler and
 * reads the navigator's switch after each.
 */
#include "Game/hud/mission_hooks.h"

#include <gtest/gtest.h>

#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/navigator_class.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/app.h"
#include "fixtures/fixture_files.h"
#include "support/temp_root.h"
#include "Game/world/weather.h"
#include "support/gl_fixture.h"

namespace {
TEST(MissionHooks, TheCountdownWordsAreDrawnOnceInstalled) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    display_width = 480;
    display_height = 320;
    screen_scale = 1.0f;
    // Emptied first, so the three non-null checks below can only pass through the install call.
    SetCountdownHooks({});
    InstallMissionHooks();
    EXPECT_NE(CountdownHooks().DrawWord, nullptr);
    EXPECT_NE(CountdownHooks().PlaySound, nullptr);
    EXPECT_NE(CountdownHooks().ObjectiveComplete, nullptr);
    // A running countdown word is printed with the countdown's font (2) at the lower middle.
    PrintReset();
    current_font = 0;
    text3d = {2, 1};
    Draw3dText();
    EXPECT_EQ(current_font, 2);
    // Half of the display height set above: 320 / 2 = 160.
    EXPECT_FLOAT_EQ(current_ypos, 160.0f);
    // Stopped (frame 0): nothing is printed.
    PrintReset();
    current_font = 0;
    text3d = {2, 0};
    Draw3dText();
    EXPECT_EQ(current_font, 0);
    SetCountdownHooks({});
    text3d = {};
}
TEST(MissionHooks, TheScriptSwitchesTheNavigator) {
    TempDataRoot root;
    InstallMissionHooks();
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    // Starts at the opposite of the expected value, so the 0 below must come from the script.
    nav.m_enabled = 1;
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms", "DISABLENAVIGATOR\nWAIT 10\n"));
    ASSERT_EQ(LoadMission(7), 1);
    MissionHandler();
    EXPECT_EQ(nav.m_enabled, 0);
    DestroyMissionScript();
    // Same path and mission number as before, so only the changed command can turn the switch from
    // 0 back to 1.
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms", "ENABLENAVIGATOR\nWAIT 10\n"));
    ASSERT_EQ(LoadMission(7), 1);
    MissionHandler();
    EXPECT_EQ(nav.m_enabled, 1);
    DestroyMissionScript();
    nav.m_enabled = 0;
}
}  // namespace
