// The touch pipeline over the sample HUD: fingers become touch commands each tick, the commands
// become the player car's wheel angle and controller bits, and the touch state is stored byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Game/glesDev/glesDev.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause_menus.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_pad.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/replay.h"
#include "Game/shell/CTouchQueue.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "fixtures/hud_writer.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

// Stand-ins for the touch consumers outside the touch controls, recording what reaches them.
namespace {
int MinimapTakes = -1;   // the finger whose press the mini map takes, -1 none
}
// The pause flow runs for real; what it asks of other subsystems is left out, and the mini map is
// loaded only while a test lets it take a press (its square covers the top-left corner).
PauseBridge QuietPauseBridge() {
    PauseBridge b = DefaultPauseBridge();
    b.reset_all_touches = [] {};
    b.reset_pause_button = [] {};
    b.sound_pause = [] {};
    b.overlay_map_rect = [](int r[4]) { r[0] = -2; r[1] = 0; r[2] = 94; r[3] = 95; };
    b.overhead_map_loaded = [] { return MinimapTakes >= 0 ? 1 : 0; };
    return b;
}

namespace {
constexpr int kDPad = 5, kJoystick = 1, kTilt = 3;

class Touch : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(WriteSampleHud(root.path()));
        CHudRender::Instance().Reset();
        TouchState_ResetModule();
        GamePaused = 0;
        FlyBy = 0;
        gbGameDemo = 0;
        Director.mode = 0;
        ReplayMode = 0;
        global_score.type = 0;
        gDoTraining = 1;   // training outside the interview level: no cruise control offered
        GameLevel = 0;
        MinimapTakes = -1;
        gPauseBridge = QuietPauseBridge();
        bWantPauseGame = bForcePause = gbFullscreenMap = bGrayShowMap = 0;
        gHeadTurnTarget = 0;
        car_data[0] = {};
        car_data[65] = {};
        controller_bits = 0;
        ghost_controller_bits = 0;
        InitInputSys();
        Command(TouchCommandResetAll);   // as every game start does
    }
    void TearDown() override {
        gDoTraining = 0;
        TouchState_ResetModule();
        CHudRender::Instance().Reset();
        GamePaused = 0;
        ReplayMode = 0;
        global_score.type = 0;
    }
    static void Command(int kind, int x = 0, int y = 0, int touch = 0, unsigned source = 0) {
        const TouchCommand c{kind, int16_t(x), int16_t(y), int16_t(touch)};
        AcceptTouchCommand(&c, source);
    }
    static void Scheme(int scheme) { Command(TouchCommandSwitchControlScheme, scheme); }
    // One tick as the game runs it: the pad word is cleared first, then the touch input.
    static void Tick() {
        controller_bits = 0;
        UpdateKeys();
    }
    static void Down(int finger, int x, int y) { TouchState_SetMouseStatus(finger, x, y, 1); }
    static void Up(int finger) { TouchState_SetMouseStatus(finger, 0, 0, 0); }
    // The queue of the main state as (kind, x, y, touch) rows.
    static std::vector<std::vector<int>> Queued() {
        std::vector<std::vector<int>> rows;
        const TouchState* s = TouchState_GetCurrentConst();
        for (int i = 0; i < s->queueCount; ++i)
            rows.push_back({s->queue[i].command, s->queue[i].x, s->queue[i].y, s->queue[i].touch});
        return rows;
    }
    static void RecordDirtTrack() {
        global_score.type = 6;
        ReplayMode = 1;
        TouchState_ResetQueue();
    }
    static const _CAR_DATA& Car() { return car_data[0]; }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(Touch, InitialisationGivesTheStoredDefaultsAndTheStateRoundTripsByteForByte) {
    Scheme(kDPad);
    Down(2, 441, 271);
    Tick();
    uint8_t bytes[kTouchStateBytes];
    TouchState_StoreCurrentState(bytes);
    auto u32 = [&](int at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    EXPECT_EQ(u32(1888), 5u);                    // scheme
    EXPECT_EQ(u32(1612), 128u);                  // joyBaseX
    EXPECT_EQ(u32(1620), 35u);                   // joyRadius
    EXPECT_EQ(u32(1680), 0x41000000u);           // joyScaleStep 8.0
    EXPECT_EQ(u32(1704), 0xFFFFFFFFu);           // dpadTouchId -1
    EXPECT_EQ(u32(1772), 0x42B40000u);           // dpadRings[16] = 90.0
    EXPECT_EQ(u32(1776), 0x43908000u);           // dpadRings[17] = 289.0
    EXPECT_EQ(bytes[1840], 1);                   // pedalAccel held by finger 2
    EXPECT_EQ(bytes[4], 0xB9);                   // rawX[2] = 441 = 0x1B9
    EXPECT_EQ(bytes[5], 0x01);
    EXPECT_EQ(u32(32 + 8), 1u);                  // rawDown[2]
    EXPECT_EQ(u32(1580 + 8), 1u);                // padState[2]: pressed
    TouchState back{};
    ASSERT_TRUE(DeserialiseTouchState(bytes, &back));
    uint8_t again[kTouchStateBytes];
    SerialiseTouchState(back, again);
    EXPECT_EQ(std::memcmp(bytes, again, kTouchStateBytes), 0);
}

TEST_F(Touch, AStoredStateRestoredIntoTheGhostDrivesTheChaseCar) {
    Scheme(kDPad);
    uint8_t bytes[kTouchStateBytes];
    TouchState_StoreCurrentState(bytes);
    EXPECT_EQ(TouchState_Switch(0), 1);
    TouchState_RestoreCurrentState(bytes, 1);
    EXPECT_EQ(TouchState_GetCurrentConst(), &ghostTouchState);
    EXPECT_EQ(ghostTouchState.car, 65);
    EXPECT_EQ(ghostTouchState.controllerBits, 1);
    // The D-pad's burnout step on the ghost state writes the ghost word.
    ghostTouchState.dpadUp = 1;
    Command(TouchCommandGuideDetectMove, 0, 0, 0, 1);
    EXPECT_EQ(ghost_controller_bits, 0x40);
    EXPECT_EQ(controller_bits, 0);
    EXPECT_EQ(TouchState_Switch(1), 0);
}

// A stored touch state whose queue count lies outside 0..128, or one of whose queued commands names
// a finger outside 0..7, is refused whole: the current state is left exactly as it was.
TEST_F(Touch, AStoredStateWithOutOfRangeValuesIsRefused) {
    Scheme(kDPad);
    RecordDirtTrack();
    Down(1, 141, 248);
    Tick();
    uint8_t current[kTouchStateBytes];
    TouchState_StoreCurrentState(current);
    ASSERT_GT(TouchState_GetCurrentConst()->queueCount, 0);
    // The queue's 128 commands of 10 bytes start at 288 (finger word at 8 into each); its count at 1568.
    struct Case {
        const char* name;
        int at;
        int32_t value;
        int bytes;
    };
    const Case cases[] = {
        {"queue count 129", 1568, 129, 4},
        {"queue count -1", 1568, -1, 4},
        {"first command's finger 8", 288 + 8, 8, 2},
        {"first command's finger -1", 288 + 8, -1, 2},
        {"last command's finger 300", 288 + 127 * 10 + 8, 300, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t damaged[kTouchStateBytes];
        std::memcpy(damaged, current, kTouchStateBytes);
        for (int k = 0; k < c.bytes; ++k) damaged[c.at + k] = uint8_t(uint32_t(c.value) >> (8 * k));
        TouchState read{};
        EXPECT_FALSE(DeserialiseTouchState(damaged, &read));
        TouchState_RestoreCurrentState(damaged, 1);
        uint8_t after[kTouchStateBytes];
        TouchState_StoreCurrentState(after);
        EXPECT_EQ(std::memcmp(after, current, kTouchStateBytes), 0);
    }
    // Count 128 is a full queue, taken.
    uint8_t full[kTouchStateBytes];
    std::memcpy(full, current, kTouchStateBytes);
    full[1568] = 128;
    TouchState_RestoreCurrentState(full, 1);
    EXPECT_EQ(TouchState_GetCurrentConst()->queueCount, 128);
}

// A touch command naming a finger outside 0..7 is refused with nothing changed; the same command
// from finger 7 steers.
TEST_F(Touch, ACommandFromAFingerOutsideZeroToSevenIsRefused) {
    Scheme(kDPad);
    RecordDirtTrack();
    for (int finger : {8, -1, 32767}) {
        SCOPED_TRACE(finger);
        Command(TouchCommandGuideUpdate, 141, 248, finger);
        EXPECT_EQ(Car().wheel_angle, 0);
        EXPECT_EQ(CHudRender_GetElementTouch(kHudDPadRight), -1);
        EXPECT_TRUE(Queued().empty());
        Command(TouchCommandGuideUpdate, 141, 248, finger, 1);   // as a replay plays it
        EXPECT_EQ(Car().wheel_angle, 0);
    }
    Command(TouchCommandGuideUpdate, 141, 248, 7);
    EXPECT_EQ(Car().wheel_angle, 10);
    EXPECT_EQ(CHudRender_GetElementTouch(kHudDPadRight), 7);
}

TEST_F(Touch, APressADragAReleaseAndTwoFingersOnTheDPadLayout) {
    Scheme(kDPad);
    RecordDirtTrack();
    // Finger 1 lands on D_PAD_RIGHT, finger 2 on the accelerate pedal.
    Down(1, 141, 248);
    Down(2, 440, 270);
    Tick();
    EXPECT_EQ(Car().wheel_angle, 20);   // the step of kind 1 and the step of kind 2
    EXPECT_EQ(int8_t(Car().autobrake), 2);
    EXPECT_EQ(controller_bits, 0x2);
    // Accepted commands of the tick (kinds 2, 8 and 10 are never queued; 9, 4 and 12 are not handled here).
    const std::vector<std::vector<int>> first = {{1, 141, 248, 1}, {6, 440, 270, 2}};
    EXPECT_EQ(Queued(), first);
    TouchState_ResetQueue();
    // Finger 1 slides onto D_PAD_RU: the activation moves there; finger 2 slides onto the burnout pedal.
    Down(1, 123, 206);
    Down(2, 385, 220);
    Tick();
    EXPECT_EQ(Car().wheel_angle, 36);    // two right-up steps of 8 from 20
    EXPECT_EQ(int8_t(Car().autobrake), 4);
    EXPECT_EQ(controller_bits, 0x40);    // burnout from the D-pad and from the pedal
    EXPECT_EQ(CHudRender_GetElementTouch(kHudDPadRight), -1);
    EXPECT_EQ(CHudRender_GetElementTouch(kHudDPadRU), 1);
    // Both fingers lift: the wheel centres, the pedals let go.
    TouchState_ResetQueue();
    Up(1);
    Up(2);
    Tick();
    EXPECT_EQ(Car().wheel_angle, 0);
    EXPECT_EQ(int8_t(Car().autobrake), 0);
    EXPECT_EQ(controller_bits, 0);
    const std::vector<std::vector<int>> released = {{3, 0, 0, 1}, {13, 0, 0, 1}, {13, 0, 0, 2}, {7, 0, 0, 2}};
    EXPECT_EQ(Queued(), released);
    EXPECT_EQ(CHudRender_GetElementTouch(kHudDPadRU), -1);
    EXPECT_EQ(CHudRender_GetAccZoneTouch(), -1);
}
}  // namespace

namespace {
TEST_F(Touch, WhilePausedOnlySchemeSwitchAndResetTakeEffect) {
    Scheme(kDPad);
    RecordDirtTrack();
    GamePaused = 1;
    Down(1, 141, 248);
    Tick();
    EXPECT_EQ(Car().wheel_angle, 0);
    EXPECT_EQ(CHudRender_GetElementTouch(kHudDPadRight), -1);
    Scheme(kJoystick);
    EXPECT_EQ(TouchState_GetCurrentConst()->scheme, kJoystick);
    EXPECT_EQ(CHudRender::Instance().Sel().hudScheme, 1);
    // Recording is off while paused: the scheme switch is still queued, nothing else.
    const std::vector<std::vector<int>> want = {{16, 1, 0, 0}};
    EXPECT_EQ(Queued(), want);
    // In a training demonstration nothing takes effect, replayed commands included.
    GamePaused = 0;
    gbGameDemo = 1;
    Command(TouchCommandSwitchControlScheme, kTilt, 0, 0, 1);
    EXPECT_EQ(TouchState_GetCurrentConst()->scheme, kJoystick);
    gbGameDemo = 0;
}

TEST_F(Touch, TheQueueKeepsTwoEqualSchemeSwitchesAndDropsThe129thCommand) {
    RecordDirtTrack();
    Scheme(kTilt);
    Scheme(kDPad);
    const std::vector<std::vector<int>> twice = {{16, 5, 0, 0}, {16, 5, 0, 0}};
    EXPECT_EQ(Queued(), twice);
    TouchState_ResetQueue();
    for (int i = 0; i < 130; ++i) Command(TouchCommandLookEverythingOnMouseUp, 0, 0, i % 8);
    EXPECT_EQ(TouchState_GetCurrentConst()->queueCount, 128);
    // Replay mode 2 (the player's own pads): an accepted command other than 16 empties the queue.
    ReplayMode = 2;
    Command(TouchCommandLookEverythingOnMouseUp);
    EXPECT_EQ(TouchState_GetCurrentConst()->queueCount, 0);
    // A replayed command is never queued.
    ReplayMode = 1;
    Command(TouchCommandLookEverythingOnMouseUp, 0, 0, 0, 1);
    EXPECT_EQ(TouchState_GetCurrentConst()->queueCount, 0);
}

TEST_F(Touch, TheJoystickSteersByTheKnobsOffset) {
    Scheme(kJoystick);
    struct Case {
        int x;            // finger x while held on the knob row (knob at x 100)
        int wheel, autobrake;
    };
    const Case cases[] = {{190, 511, 15}, {150, 50, 3}, {105, -5, 3}, {40, -60, 3}, {10, -511, 15}};
    Down(1, 100, 260);   // grabs the knob: no offset yet
    Tick();
    EXPECT_EQ(CHudRender_GetElementTouch(kHudJoyTablet), 1);
    EXPECT_EQ(Car().wheel_angle, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Down(1, c.x, 260);
        Tick();
        EXPECT_EQ(Car().wheel_angle, c.wheel);
        EXPECT_EQ(int8_t(Car().autobrake), c.autobrake);
    }
    Up(1);
    Tick();
    EXPECT_EQ(Car().wheel_angle, 0);
    EXPECT_EQ(CHudRender_GetJoystickOffset(), 0);
    // The pedal cross: a finger on JOY_CROSS_RIGHT accelerates, on JOY_CROSS_LEFT hand-brakes.
    Down(3, 428, 250);
    Tick();
    EXPECT_EQ(controller_bits, 0x2);
    Down(3, 372, 250);
    Tick();
    EXPECT_EQ(controller_bits, 0x20);
}

TEST_F(Touch, TiltStepsTowardsFullLockEveryHundredUnits) {
    Scheme(kTilt);
    auto tilt = [](float angle) {
        TouchCommand c{TouchCommandAccelerometerSetPhoneRotLeftRight, 0, 0, 0};
        uint32_t bits;
        std::memcpy(&bits, &angle, 4);
        PackTouchCommandFloat(&c, bits);
        AcceptTouchCommand(&c, 0);
    };
    struct Step {
        float angle;
        int wheel;
        float dps_after;
    };
    const Step steps[] = {{350, 20, 350}, {449, 20, 350}, {450, 40, 450}, {310, 40, 450}, {300, 40, 450},
                          {0, 0, 0},      {-420, -20, -420}, {-540, -40, -540}, {-299, 0, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.angle);
        tilt(s.angle);
        EXPECT_EQ(Car().wheel_angle, s.wheel);
        EXPECT_EQ(dps, s.dps_after);
    }
    // In another scheme the tilt is not handled.
    Scheme(kDPad);
    tilt(800);
    EXPECT_EQ(Car().wheel_angle, 0);
}

TEST_F(Touch, LookingAndCruiseControl) {
    Scheme(kDPad);
    Down(4, 240, 170);   // within 40 pixels of the centre, in the middle band: owner without a flag
    Tick();
    EXPECT_EQ(TouchState_GetCurrentConst()->lookTouchId, 4);
    EXPECT_EQ(gHeadTurnTarget, 0);
    Down(4, 200, 170);
    Tick();
    EXPECT_EQ(gHeadTurnTarget, -1024 * 65536);
    Down(4, 260, 250);
    Tick();
    EXPECT_EQ(gHeadTurnTarget, -2048 * 65536);   // looking back from a target below 1
    Up(4);
    Tick();
    EXPECT_EQ(gHeadTurnTarget, 0);
    // Cruise control toggles only on the tick a finger lands on the speedometer.
    gDoTraining = 0;   // out of training cruise control is offered
    Down(0, 240, 40);
    Tick();
    EXPECT_EQ(controller_bits, 0x80);
    EXPECT_TRUE(CHudRender::Instance().IsHighlighted(kHudSpeedometer));
    Tick();
    EXPECT_EQ(controller_bits, 0);
    Up(0);
    Tick();
    Down(0, 240, 40);
    Tick();
    EXPECT_EQ(TouchState_GetCurrentConst()->cruiseOn, 0);
    EXPECT_FALSE(CHudRender::Instance().IsHighlighted(kHudSpeedometer));
}

TEST_F(Touch, PadPhasesPassPressedHeldReleasedIdle) {
    const int want[] = {1, 2, 2, 3, 0};
    const bool down[] = {true, true, true, false, false};
    for (int t = 0; t < 5; ++t) {
        if (down[t]) Down(7, 10, 10);
        else Up(7);
        TouchPad_Update();
        EXPECT_EQ(TouchPad_GetState(7), want[t]) << t;
    }
    TouchState_SetMouseStatus(8, 1, 1, 1);   // outside the eight fingers: ignored
    TouchPad_Update();
    EXPECT_EQ(TouchPad_IsPadTouched(), 0);
}
}  // namespace

namespace {
TEST_F(Touch, PressesReachThePauseButtonTheRadioAndTheMiniMap) {
    Scheme(kDPad);
    // A finger on the pause button owns and lights it; its release pauses the game.
    Down(0, 455, 25);
    Tick();
    EXPECT_EQ(CHudRender_GetElementTouch(kHudPause), 0);
    EXPECT_TRUE(CHudRender::Instance().IsHighlighted(kHudPause));
    Up(0);
    Tick();
    EXPECT_EQ(bWantPauseGame, 1);
    bWantPauseGame = 0;
    EXPECT_EQ(CHudRender_GetElementTouch(kHudPause), -1);
    // A finger held on the left radio button steps the radio down on every tick it is down (the
    // radio's clock moves a second a switch, past its 700 ms guard): playlist 3, 2, 1, then off.
    SoundEnabled = 1;
    static uint32_t radio_now = 0;
    SetRadioSwitchClock([] { return radio_now += 1000; });
    gCurrentPlaylist = 3;
    Down(2, 180, 300);
    std::vector<int> playlists;
    for (int t = 0; t < 3; ++t) {
        Tick();
        playlists.push_back(gCurrentPlaylist);
    }
    EXPECT_EQ(playlists, (std::vector<int>{2, 1, -1}));
    EXPECT_EQ(bWantPauseGame, 0);
    Up(2);
    Tick();
    SetRadioSwitchClock(nullptr);
    SoundEnabled = 0;
    // A press taken by the mini map stops the routing of the later fingers of that tick, but their
    // drive commands are still sent.
    // (The full-screen map is marked up, so the mini map's press takes it down without asking for a
    // pause, which would hold back the drive commands.)
    MinimapTakes = 1;
    gbFullscreenMap = 1;
    Down(1, 10, 10);
    Down(3, 455, 25);    // the pause button
    Down(4, 141, 248);   // D_PAD_RIGHT
    Tick();
    EXPECT_EQ(CHudRender_GetElementTouch(kHudPause), -1);
    EXPECT_EQ(Car().wheel_angle, 20);
    EXPECT_EQ(gbFullscreenMap, 0);
}

// A queued touch event on a radio button steps the radio as the buttons do, only with the director
// off and the game running; anywhere else, and for the track switch, nothing happens.
TEST_F(Touch, AQueuedEventOnARadioButtonStepsTheRadio) {
    Scheme(kDPad);
    SoundEnabled = 1;
    static uint32_t radio_now = 0;
    SetRadioSwitchClock([] { return radio_now += 1000; });
    struct Case { const char* what; int x, y; int paused, director; int want_result, want_playlist; };
    const Case cases[] = {
        {"the right button: one station on", 300, 300, 0, 0, 1, 3},
        {"the left button: one station back", 180, 300, 0, 0, 1, 1},
        {"the radio bar between them", 240, 300, 0, 0, 0, 2},
        {"the right button while paused", 300, 300, 1, 0, 0, 2},
        {"the right button while the director runs", 300, 300, 0, 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gCurrentPlaylist = 2;
        GamePaused = c.paused;
        Director.mode = c.director;
        const STouchEvent event{0, 0, c.x, c.y, 0};
        EXPECT_EQ(isSwitchRadio(&event), c.want_result);
        EXPECT_EQ(gCurrentPlaylist, c.want_playlist);
        EXPECT_EQ(isSwitchTrack(&event), 0);
        EXPECT_EQ(gCurrentPlaylist, c.want_playlist);
    }
    GamePaused = 0;
    Director.mode = 0;
    EXPECT_EQ(isSwitchRadio(nullptr), 0);
    SetRadioSwitchClock(nullptr);
    SoundEnabled = 0;
}

TEST_F(Touch, AWantedPauseChangeHoldsBackTheReleasesAndTheSteps) {
    Scheme(kDPad);
    Down(1, 141, 248);
    Tick();
    EXPECT_EQ(Car().wheel_angle, 20);
    bWantPauseGame = 1;   // a pause requested, not yet carried out
    Up(1);
    Tick();
    // No release of the D-pad (kind 3) and no D-pad step (kind 2): the wheel stays where it was.
    EXPECT_EQ(Car().wheel_angle, 20);
    EXPECT_EQ(CHudRender_GetElementTouch(kHudDPadRight), 1);
}
}  // namespace

namespace {
TEST_F(Touch, TheHudIsDrawnOnlyWhenNothingElseHasTheScreen) {
    SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});
    auto quads = [] {
        GlCallRecorder calls;
        RenderInput();
        return calls.Count("glDrawArrays");
    };
    Scheme(kDPad);
    // D-pad layout: eight wedges and four pedals (the joystick and cross are not placed), then the pause button.
    EXPECT_EQ(quads(), 8 + 4 + 1);
    gbGameDemo = 1;   // a training demonstration: only the pause button
    EXPECT_EQ(quads(), 1);
    gbGameDemo = 0;
    FlyBy = 1;
    EXPECT_EQ(quads(), 0);
    FlyBy = 0;
    Director.mode = 3;
    EXPECT_EQ(quads(), 0);
    EXPECT_EQ(IsDontWantRenderInput(), 1);
    Director.mode = 15;   // the game demonstration still shows it
    EXPECT_EQ(IsDontWantRenderInput(), 0);
    Director.mode = 0;
    wanted_exit_flag = 4;
    EXPECT_EQ(quads(), 0);
    wanted_exit_flag = 0;
    SetGlesQuadHooks({nullptr});
}
}  // namespace
