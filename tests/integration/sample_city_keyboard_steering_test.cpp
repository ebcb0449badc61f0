// The player steers with the keyboard through the real game loop: a ride in the sample city
// started as the menus start one, the arrow keys pressed and released as SDL key events that the
// game's event pump reads (each holds a virtual finger on the touch D-pad's wedge; in the tilt
// layout it tilts the phone). While a key is held the wheel turns further each tick up to full lock
// and the car's heading turns further and further; released, the wheel returns to the middle.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "fixtures/fixture_files.h"
#include "platform/display/desktop_keys.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"

namespace {

constexpr int kRideMode = 5;
constexpr int kTakeARide = 8;
constexpr int kPressAt = 60, kReleaseAt = 100, kEndAt = 130;

constexpr const char* kRideScript =
    "// A free drive with no police: nothing but the player's car to steer.\n"
    "LABEL ride\n"
    "WAIT 60\n"
    "GOTO ride\n";

struct Tick {
    int frame, wheel, heading;
};
std::vector<Tick> ticks;
int last_frame = -1;
SDLKey g_key = SDLK_RIGHT;
int g_scheme_at_press = -1;   // the touch layer's control scheme when the key went down
int g_switch_to_scheme = -1;  // a control scheme to switch to on tick 10, or -1

void PushKey(SDLKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// One tick of 20 ms passes for each wait; the player's keys go down and up at their ticks (the
// event pump of the next tick reads them), accelerate held all along.
void Wait(uint32_t microseconds) {
    TestGameClock::now += std::max<uint32_t>((microseconds + 999) / 1000, 20);
    if (!gIsIngame || game_frame == last_frame) return;
    last_frame = game_frame;
    ticks.push_back({game_frame, car_data[0].wheel_angle, car_data[0].heading});
    if (game_frame == 5) PushKey(SDLK_UP, true);
    if (game_frame == 10 && g_switch_to_scheme >= 0) {
        TouchCommand scheme{};
        scheme.command = TouchCommandSwitchControlScheme;
        scheme.x = int16_t(g_switch_to_scheme);
        AcceptTouchCommand(&scheme, 0);
    }
    if (game_frame == kPressAt) {
        PushKey(g_key, true);
        const TouchState* state = TouchState_GetCurrentConst();
        g_scheme_at_press = state ? state->scheme : -1;
    }
    if (game_frame == kReleaseAt) PushKey(g_key, false);
    if (game_frame >= kEndAt) {
        PushKey(SDLK_UP, false);
        quit = 0;   // the game ends; the front end takes over
    }
}

class KeyboardSteering : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission" + std::to_string(kRideMode) + ".zms",
                                     kRideScript));
        StartInputAsTheProgramDoes();
        ticks.clear();
        last_frame = -1;
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    }
    void TearDown() override {
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        DesktopKeys_Reset();
        ShutdownDrawingSystem();
    }
    // The wheel and heading on game frame f.
    static const Tick& At(int f) {
        for (const Tick& t : ticks)
            if (t.frame == f) return t;
        static const Tick none{-1, 0, 0};
        ADD_FAILURE() << "no tick " << f;
        return none;
    }
};

// Signed heading change from a to b, in 4096ths of a turn.
int Turn(int a, int b) { return ((b - a + 2048) & 4095) - 2048; }

// The wheel a held key gives on the n-th tick it is held (n from 1), and on the k-th tick after
// its release (k from 1).
struct Case {
    const char* name;
    SDLKey key;
    int sign;                    // +1: the wheel angle grows (the car turns toward higher headings)
    int (*held)(int n);
    int (*released)(int k);
};
// The options' steering keys (X and Z in the default key set) give the steering bits: the player's
// car's wheel moves 5 a tick up to 200, and once released returns 32 a tick to the middle, a
// wheel within 64 of it going straight there (200, 168, 136, 104, 72, 40, 0).
int KeySetHeld(int n) { return std::min(5 * n, 200); }
int KeySetReleased(int k) {
    constexpr int kReturning[] = {168, 136, 104, 72, 40};
    return k <= 5 ? kReturning[k - 1] : 0;
}
// The arrows and A/D hold a finger on the D-pad's wedge: the D-pad step runs twice a tick (for the
// finger on the wedge, then once at the tick's end), 10 each, up to full lock 511; the finger's
// lift puts the wheel in the middle at once.
int DPadHeld(int n) { return std::min(20 * n, 511); }
int DPadReleased(int) { return 0; }

TEST_F(KeyboardSteering, AHeldKeyTurnsTheWheelFurtherEachTickAndTheCarEverMore) {
    const Case cases[] = {{"X", SDLK_x, 1, KeySetHeld, KeySetReleased},
                          {"Z", SDLK_z, -1, KeySetHeld, KeySetReleased},
                          {"arrow right", SDLK_RIGHT, 1, DPadHeld, DPadReleased},
                          {"A", SDLK_a, -1, DPadHeld, DPadReleased}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ticks.clear();
        last_frame = -1;
        g_key = c.key;
        StartDrivingGameFromFrontend(kRideMode, kTakeARide);
        ASSERT_GE(last_frame, kEndAt);
        EXPECT_EQ(At(kPressAt).wheel, 0);
        // The key goes down after tick kPressAt and up after tick kReleaseAt (the next tick's
        // event pump reads each).
        for (int n = 1; n <= kReleaseAt - kPressAt; ++n)
            EXPECT_EQ(At(kPressAt + n).wheel, c.sign * c.held(n)) << "held tick " << n;
        for (int k = 1; k <= kEndAt - kReleaseAt; ++k)
            EXPECT_EQ(At(kReleaseAt + k).wheel, c.sign * c.released(k)) << "released tick " << k;
        // The car turns the wheel's way, and further each stretch of ten ticks while the key is
        // held (the wheel is turned further and the car, accelerating, goes faster).
        int previous = 0;
        for (int from = kPressAt + 10; from < kReleaseAt; from += 10) {
            const int turn = c.sign * Turn(At(from).heading, At(from + 10).heading);
            EXPECT_GT(turn, previous) << "ticks " << from << " to " << from + 10;
            previous = turn;
        }
        EXPECT_GT(c.sign * Turn(At(kPressAt).heading, At(kReleaseAt).heading), 100);
        // Released, the car straightens out: it turns less each stretch of ten ticks.
        const int after = c.sign * Turn(At(kReleaseAt + 10).heading, At(kReleaseAt + 20).heading);
        EXPECT_LT(after, previous);
    }
}

// In the tilt layout no control takes the steering keys' fingers; on a machine without an
// accelerometer the keys tilt the phone instead, further the longer they are held (7 degrees each
// 100 ms: 63.7 tilt units a tick), and the tilt steers: nothing below 300 (the first five ticks
// held), then 20 more each time the tilt has grown 100 beyond where the last step was taken (every
// second tick from the sixth), up to full lock 511; the key let go, the phone is level and the
// wheel straight at once.
TEST_F(KeyboardSteering, InTheTiltLayoutAHeldArrowKeyTiltsThePhoneAndSteers) {
    constexpr int kTilt = 3;
    const struct {
        const char* name;
        SDLKey key;
        int sign;
    } cases[] = {{"arrow right", SDLK_RIGHT, 1}, {"arrow left", SDLK_LEFT, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ticks.clear();
        last_frame = -1;
        g_key = c.key;
        g_switch_to_scheme = kTilt;   // as the game's options screen switches it
        StartDrivingGameFromFrontend(kRideMode, kTakeARide);
        ASSERT_GE(last_frame, kEndAt);
        EXPECT_EQ(g_scheme_at_press, kTilt);
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(At(kPressAt + n).wheel, 0) << "held tick " << n;
        // Steps on ticks 6, 8, ... 40: eighteen of 20 by the fortieth tick held.
        for (int n = 6; n <= kReleaseAt - kPressAt; ++n)
            EXPECT_EQ(c.sign * At(kPressAt + n).wheel, 20 * ((n - 6) / 2 + 1)) << "held tick " << n;
        EXPECT_GT(c.sign * Turn(At(kPressAt).heading, At(kReleaseAt).heading), 10);
        for (int k = 1; k <= kEndAt - kReleaseAt; ++k)
            EXPECT_EQ(At(kReleaseAt + k).wheel, 0) << "released tick " << k;
    }
    g_switch_to_scheme = -1;
}

}  // namespace
