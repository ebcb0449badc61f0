// A game's load on the sample data with its loading screen's pictures, as a player meets it: the
// load draws the sample picture, ends on the tap-to-continue screen, and the game starts once a
// finger taps.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Core/runtime/log.h"
#include "Game/shell/game_init.h"
#include "support/sample_city_game.h"

namespace {

class SampleCityLoadingScreen : public SampleCityGame {
protected:
    bool KeepLoadingScreen() const override { return true; }
    void TearDown() override {
        gDebugLogKeyPlayTest = play_test_was_;
        SampleCityGame::TearDown();
    }
    unsigned char play_test_was_ = gDebugLogKeyPlayTest;
};

// A finger pressed again and again (from another thread, as the window system would deliver it)
// until `stop`: the load reads its events when it likes, and only the tap screen waits for one.
void TapUntil(const std::atomic<bool>& stop, std::atomic<int>& taps) {
    for (int i = 0; i < 3000 && !stop; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = 240;
        e.button.y = 160;
        if (SDL_PushEvent(&e) == 0) ++taps;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST_F(SampleCityLoadingScreen, TheLoadEndsOnTheTapScreenAndTheGameStartsOnATap) {
    gDebugLogKeyPlayTest = 1;
    GameMode = 46;   // the ride of the first city by day
    std::atomic<bool> loaded{false};
    std::atomic<int> taps{0};
    std::thread finger(TapUntil, std::cref(loaded), std::ref(taps));
    const int started = GameInit();
    loaded = true;
    finger.join();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(started, 1) << log;
    EXPECT_GT(taps.load(), 0);
    // Both pictures were read (no failure to open them), the tap screen showed and a tap ended it.
    for (const char* word : {"LoadingBarScreen.pvr", "LoadingBarProgressBar.pvr"})
        EXPECT_EQ(log.find(std::string(word) + ": file not found"), std::string::npos) << log;
    const size_t shown = log.find("Play test: screen tap to continue");
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_NE(log.find("Play test: tapped to continue", shown), std::string::npos) << log;
    // One load, one tap: its full bar drawn again at its end does not wait again.
    EXPECT_EQ(log.find("Play test: screen tap to continue", shown + 1), std::string::npos) << log;
}

}  // namespace
