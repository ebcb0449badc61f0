#include "Game/hud/mission_hooks.h"

#include <gtest/gtest.h>

#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/shell/app.h"
#include "Game/world/weather.h"
#include "support/gl_fixture.h"

namespace {
TEST(MissionHooks, TheCountdownWordsAreDrawnOnceInstalled) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    display_width = 480;
    display_height = 320;
    screen_scale = 1.0f;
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
}  // namespace
