// The game's clock for the tests that run the game loop: milliseconds that move only when the game
// sleeps between ticks (the game loop's sleeper), so that a game runs tick for tick the same on a
// fast or a busy machine. One clock for every such test: a test's own sleeper moves it
// (TestGameClock::Sleep) and then acts, once per tick, as its player does.
#pragma once
#include <cstdint>

#include "Core/runtime/game_clock.h"
#include "Game/shell/game_loop.h"

struct TestGameClock {
    static inline uint32_t now = 0;   // milliseconds
    static uint32_t Read() { return now; }
    // The clock moved on by a sleep of `microseconds`, rounded up to whole milliseconds.
    static void Sleep(uint32_t microseconds) { now += (microseconds + 999) / 1000; }
};
