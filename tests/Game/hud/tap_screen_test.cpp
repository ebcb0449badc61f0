#include "Game/hud/tap_screen.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/loadingbar.h"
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
        StartLoadingBarNormal(1);   // a new load: its tap screen not taken yet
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

// An attract demo's load does not wait for a tap: the player's tap stays for the demo to end it.
TEST_F(TapScreen, AnAttractDemosLoadDoesNotWait) {
    InitStringMng();
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    Push(SDL_MOUSEBUTTONDOWN);
    gbPlayingDemo = 1;
    EXPECT_EQ(DrawTapScreenToContinue(), 0);
    gbPlayingDemo = 0;
    EXPECT_EQ(gLoadingBarTapTaken, 0);
    SDL_Event left{};
    EXPECT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_MOUSEBUTTONDOWN);
    while (SDL_PollEvent(&left)) {}
}

TEST_F(TapScreen, ATapOrAQuitRequestEndsTheWait) {
    InitStringMng();
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    Push(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
    EXPECT_EQ(g_bAppExit, 0);
    // A quit request is not swallowed: it ends the wait and stays asked for.
    StartLoadingBarNormal(1);
    Push(SDL_QUIT);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
    EXPECT_EQ(g_bAppExit, 1);
}

Uint32 PushQuit(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

// On a desktop the menus' press key taps the prompt as the mouse does; the other keys (the driving
// keys, escape) leave it waiting. A quit request pushed a little later ends a wait that a key did
// not, so a key that taps ends the wait before any quit is asked for.
TEST_F(TapScreen, ReturnAndKeypadEnterTapThePromptOtherKeysDoNot) {
    InitStringMng();
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    const struct {
        SDLKey key;
        bool taps;
    } cases[] = {{SDLK_RETURN, true}, {SDLK_KP_ENTER, true}, {SDLK_UP, false},
                 {SDLK_SPACE, false}, {SDLK_ESCAPE, false}, {SDLK_a, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        StartLoadingBarNormal(1);
        g_bAppExit = 0;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = c.key;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
        SDL_TimerID quit = SDL_AddTimer(300, PushQuit, nullptr);
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(DrawTapScreenToContinue(), 1);
        EXPECT_EQ(g_bAppExit, c.taps ? 0 : 1);
        SDL_RemoveTimer(quit);
        SDL_Event left;
        while (SDL_PollEvent(&left)) {}
    }
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

// A load that draws its full bar twice (its last fraction, then its end) waits for one tap: the
// second full bar of the same load is drawn without the tap screen; the next load waits again.
TEST_F(TapScreen, OneLoadWaitsForOneTap) {
    InitStringMng();
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    Push(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
    EXPECT_EQ(gLoadingBarTapTaken, 1);
    EXPECT_EQ(DrawTapScreenToContinue(), 0);   // no tap pushed: it would wait forever if it ran
    StartLoadingBarNormal(1);
    EXPECT_EQ(gLoadingBarTapTaken, 0);
    Push(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
}

// A play-tester is told that the screen waits for a tap, and when the tap has been taken; without the
// play-test switch nothing of it is logged.
TEST_F(TapScreen, ThePlayTestSwitchLogsTheWaitAndItsEnd) {
    InitStringMng();
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    const unsigned char was = gDebugLogKeyPlayTest;
    gDebugLogKeyPlayTest = 0;
    Push(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
    EXPECT_EQ(ReadTextFile(root.documents("debug.log")).find("Play test:"), std::string::npos);
    gDebugLogKeyPlayTest = 1;
    StartLoadingBarNormal(1);
    Push(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(DrawTapScreenToContinue(), 1);
    gDebugLogKeyPlayTest = was;
    const std::string log = ReadTextFile(root.documents("debug.log"));
    const size_t shown = log.find("Play test: screen tap to continue");
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_NE(log.find("Play test: tapped to continue", shown), std::string::npos) << log;
}
}  // namespace
