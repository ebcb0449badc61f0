#include "Game/hud/tap_screen.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "Engine/3dfx/gfxinit.h"
#include "Game/runtime/app.h"
#include "Game/shell/event_pump.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/runtime/string_engine.h"
#include "fixtures/bar_writer.h"
#include "fixtures/font_writer.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

namespace {
class TapScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleFonts(root.path()));
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        display_width = 480;
        display_height = 320;
        ASSERT_EQ(InitDrawingSystem(0, 1, 0), 1);
        ResetInterruptState();
        g_bAppExit = 0;
    }
    void TearDown() override {
        DeinitFontSprite();
        ShutdownDrawingSystem();
        g_bAppExit = 0;
    }
    static void Push(Uint8 type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEBUTTONDOWN) {
            e.button.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = SDL_PRESSED;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }

    TempDataRoot root;
    HeadlessGlesScreen screen{false};
};

TEST_F(TapScreen, WithoutTheFontOrWhenQuittingItDoesNotRun) {
    EXPECT_EQ(g_FontSprite, nullptr);
    EXPECT_EQ(DrawTapScreenToContinue(), 0);
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    g_bAppExit = 1;
    EXPECT_EQ(DrawTapScreenToContinue(), 0);
}

TEST_F(TapScreen, ATapOrAQuitRequestEndsTheWait) {
    InitStringMng();
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    Push(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
    EXPECT_EQ(g_bAppExit, 0);
    // A quit request is not swallowed: it ends the wait and stays asked for.
    Push(SDL_QUIT);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
    EXPECT_EQ(g_bAppExit, 1);
}
}  // namespace
