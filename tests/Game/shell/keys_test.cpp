// A test program of its own: it stands in for the replay's director state and the screen
// orientation that the other tests of its folder link.
#include "Game/shell/keys.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Core/runtime/game_flags.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/hud/pause.h"
#include "Game/replay/director.h"
#include "Core/runtime/game_clock.h"
#include "Game/replay/replay.h"
#include "platform/display/desktop_keys.h"

// Fakes of what the input layer reads.
namespace {
int Orientation = 4;
}
int GetGameOrientation() { return Orientation; }
uint8_t ReplayMode = 0;
DIRECTOR_DATA Director = {};

namespace {
class Keys : public testing::Test {
protected:
    void SetUp() override {
        ResetInput();
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        GamePaused = 0;
        ReplayMode = 0;
        Director = {};
        Orientation = 4;
    }
    void Hold(int position) { KeyMap[KeySet[position]] = 1; }
};

TEST_F(Keys, EmptyKeyMapGivesNoPadBits) {
    controller_bits = 0x7FF;
    moveup = cameraback = 1;
    FillPad(&controller_bits);
    EXPECT_EQ(controller_bits, 0);
    EXPECT_EQ(moveup, 0);
    EXPECT_EQ(cameraback, 0);
}

TEST_F(Keys, HeldDrivingKeysSetTheirPadBits) {
    struct Case {
        int position;
        int32_t bit;
    };
    const Case cases[] = {{4, 0x8},  {5, 0x4},  {6, 0x2},   {7, 0x1},   {8, 0x10},
                          {9, 0x20}, {10, 0x40}, {14, 0x80}, {15, 0x100}, {16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ResetInput();
        Hold(c.position);
        int32_t pad = -1;
        FillPad(&pad);
        EXPECT_EQ(pad, c.bit);
    }
}

TEST_F(Keys, ReplayPlaybackIgnoresTheKeys) {
    Hold(6);
    ReplayMode = 2;
    int32_t pad = -1;
    FillPad(&pad);
    EXPECT_EQ(pad, 0);
}

TEST_F(Keys, CheckKeyReportsOnlyANewPress) {
    KeyMap[0x28] = 1;
    EXPECT_EQ(CheckKey(0x28), 1);
    PrevKeyMap[0x28] = 1;
    EXPECT_EQ(CheckKey(0x28), 0);
    EXPECT_EQ(CheckKey(0x29), 0);
    EXPECT_EQ(CheckKey(-1), 0);
    EXPECT_EQ(CheckKey(256), 0);
}

// The per-tick read keeps the key map of the previous read: a key that goes down is one press,
// however long it is held.
TEST_F(Keys, EachReadKeepsThePreviousMapSoAHeldKeyIsOnePress) {
    std::vector<int> presses;
    const bool held[] = {false, true, true, true, false, true};
    for (bool down : held) {
        KeyMap[0xC8] = down ? 0x80 : 0;
        ReadInput();
        presses.push_back(CheckKey(0xC8));
    }
    EXPECT_EQ(presses, (std::vector<int>{0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(PrevKeyMap[0xC8], 0);   // it was up at the read before the last
    ResetInput();
    EXPECT_EQ(PrevKeyMap[0xC8], 0);
    KeyMap[0xC8] = 0x80;
    ReadInput();
    EXPECT_EQ(CheckKey(0xC8), 1);   // after a reset the first read sees a new press
}

TEST_F(Keys, LookKeysSetTheHeadTurnTarget) {
    gHeadTurnTarget = 12345;
    CheckMiscKeys();
    EXPECT_EQ(gHeadTurnTarget, 0);

    Hold(11);
    CheckMiscKeys();
    EXPECT_EQ(gHeadTurnTarget, 0x4000000);
    ResetInput();
    Hold(12);
    CheckMiscKeys();
    EXPECT_EQ(uint32_t(gHeadTurnTarget), 0xFC000000u);
    ResetInput();
    Hold(13);
    CheckMiscKeys();
    EXPECT_EQ(uint32_t(gHeadTurnTarget), 0xF8000000u);   // the target was not above 0
    gHeadTurnTarget = 5;
    CheckMiscKeys();
    EXPECT_EQ(gHeadTurnTarget, 0x8000000);
}

TEST_F(Keys, HeadTurnIsLeftAloneWhilePausedOrDirected) {
    gHeadTurnTarget = 77;
    GamePaused = 1;
    CheckMiscKeys();
    EXPECT_EQ(gHeadTurnTarget, 77);
    GamePaused = 0;
    Director.mode = 11;
    CheckMiscKeys();
    EXPECT_EQ(gHeadTurnTarget, 77);
}

TEST_F(Keys, ClipKeysStepWithinTheirRanges) {
    frustrum_far_clip = 15000.0f;
    mirror_far_clip = 42000.0f;
    KeyMap[KeySet[0]] = 1;   // nearer: already at the bottom
    KeyMap[KeySet[3]] = 1;   // mirror farther: already at the top
    CheckMiscKeys();
    EXPECT_EQ(frustrum_far_clip, 15000.0f);
    EXPECT_EQ(mirror_far_clip, 42000.0f);
    ResetInput();
    KeyMap[KeySet[1]] = 1;
    CheckMiscKeys();
    EXPECT_EQ(frustrum_far_clip, 18000.0f);
}

TEST_F(Keys, WithoutAnAccelerometerTheDeviceReadsLevelInEveryLandscapeOrientation) {
    struct Case {
        int orientation, axis0, axis1;
    };
    const Case cases[] = {{4, -32768, 0}, {2, 32767, 0}, {1, 0, 32767}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Orientation = c.orientation;
        int a0 = 1, a1 = 1;
        ReadAccelerometer(&a0, &a1);
        EXPECT_EQ(a0, c.axis0);
        EXPECT_EQ(a1, c.axis1);
        EXPECT_EQ(GetPhoneRotLeftRight(), 0);
        GetPhoneRotSpeedLeftRight();
        EXPECT_EQ(GetPhoneRotSpeedLeftRight(), 0);   // the same reading twice: no tilt speed
    }
}

// Without an accelerometer the steering keys tilt the device: 7 degrees more each 100 ms the key
// is held, up to 70 at one second; 90 degrees is 4096 in tilt-angle units, right positive.
TEST_F(Keys, TheSteeringKeysTiltADeviceWithoutAnAccelerometer) {
    struct Case {
        int orientation, steer;
        uint32_t held_ms;
        int angle;   // 4096 per quarter turn
    };
    const Case cases[] = {
        {2, 1, 500, 1593},    // 35 degrees: 35 / 90 x 4096 = 1592.9
        {4, -1, 1000, -3186}, // 70 degrees to the left
        {1, 1, 2500, 3186},   // held past a second: still 70
        {2, 1, 0, 0},         // just pressed: level yet
        {4, 1, 100, 318},     // 7 degrees: 318.6, beyond the tilt that starts to steer (300)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.steer << " " << c.held_ms);
        int a0 = 0, a1 = 0;
        KeyTiltAxes(c.orientation, c.steer, c.held_ms, &a0, &a1);
        EXPECT_NEAR(TiltAngleFromAxes(c.orientation, a0, a1), c.angle, 2);
        EXPECT_NEAR(std::hypot(double(a0), double(a1)), 32767.0, 2.0);   // gravity's length kept
    }
    // No key: the level readings; an orientation without a landscape axis reads nothing.
    int a0 = 1, a1 = 1;
    KeyTiltAxes(4, 0, 500, &a0, &a1);
    EXPECT_EQ(a0, -32768);
    EXPECT_EQ(a1, 0);
    KeyTiltAxes(3, 1, 500, &a0, &a1);
    EXPECT_EQ(a0, 0);
    EXPECT_EQ(a1, 0);
}

// Through the reading the game takes, on the game's clock: the arrow key held tilts the device its
// way further as the clock runs, the later of two held keys wins, and let go the device is level.
TEST_F(Keys, AHeldArrowKeyTiltsTheDeviceTheGameReads) {
    static uint32_t now = 1000;
    SetGameClock([] { return now; });
    DesktopKeys_Reset();
    auto key = [](SDLKey sym, bool down) {
        SDL_KeyboardEvent e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.keysym.sym = sym;
        DesktopKeys_OnKey(e);
    };
    Orientation = 2;
    key(SDLK_RIGHT, true);
    EXPECT_EQ(GetPhoneRotLeftRight(), 0);          // just pressed
    now += 500;
    EXPECT_NEAR(GetPhoneRotLeftRight(), 1593, 2);   // 35 degrees
    key(SDLK_LEFT, true);
    EXPECT_EQ(GetPhoneRotLeftRight(), 0);          // the left key starts its own tilt
    now += 200;
    EXPECT_NEAR(GetPhoneRotLeftRight(), -637, 2);   // 14 degrees to the left
    key(SDLK_LEFT, false);
    now += 100;
    EXPECT_NEAR(GetPhoneRotLeftRight(), 0, 2);      // the right key, still held, starts over
    now += 1500;
    EXPECT_NEAR(GetPhoneRotLeftRight(), 3186, 2);   // and reaches 70 degrees
    key(SDLK_RIGHT, false);
    EXPECT_EQ(GetPhoneRotLeftRight(), 0);
    DesktopKeys_Reset();
    SetGameClock(nullptr);
}

TEST_F(Keys, TiltAngleByOrientation) {
    EXPECT_EQ(TiltAngleFromAxes(2, 0, -32768), 4096);     // ay = 1.0: a quarter turn
    EXPECT_EQ(TiltAngleFromAxes(4, -32768, 16384), 1209);   // atan2(0.5, 1) = 0.4636 rad
    EXPECT_EQ(TiltAngleFromAxes(1, 32767, 32767), 2048);   // atan2(a, a): half a quarter turn
    EXPECT_EQ(TiltAngleFromAxes(3, 1000, 1000), 0);
}

TEST_F(Keys, TiltSpeed) {
    EXPECT_EQ(TiltSpeedFromAxes(4, 0, 0), 0);               // lying flat
    oldAcceX = -1.0f;
    oldAcceY = 0.5f;
    // ax = -1, ay = 0: dx = 0, dy = -15; (ax * dy - ay * dx) / 1 * 4096.
    EXPECT_EQ(TiltSpeedFromAxes(4, -32768, 0), 61440);
    EXPECT_EQ(oldAcceX, -1.0f);
    EXPECT_EQ(oldAcceY, 0.0f);
    oldAcceY = 0.5f;
    EXPECT_EQ(TiltSpeedFromAxes(3, -32768, 0), 0);          // another orientation: 0, reading kept
    EXPECT_EQ(oldAcceY, 0.0f);
}

TEST_F(Keys, KeyPauseCountsDown) {
    ResetKeyPause(2);
    EXPECT_EQ(PauseAfterKeypress(), 1);
    EXPECT_EQ(PauseAfterKeypress(), 1);
    EXPECT_EQ(PauseAfterKeypress(), 0);
}
}  // namespace
