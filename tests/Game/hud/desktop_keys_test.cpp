// The keyboard drives through the touch path: a key holds a virtual finger on the control of the
// current HUD layout, giving the same touch commands as a finger there.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <vector>

#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_pad.h"
#include "Game/replay/replay.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/shell/keys.h"
#include "fixtures/fixture_files.h"
#include "fixtures/hud_writer.h"
#include "platform/display/desktop_keys.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

namespace {
using Rows = std::vector<std::vector<int>>;

class DesktopKeys : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(WriteSampleHud(root.path()));
        WireGame();   // the keys' finger targets, as start-up installs them
        Restart();
    }
    void TearDown() override {
        TouchState_ResetModule();
        CHudRender::Instance().Reset();
        DesktopKeys_Reset();
        ReplayMode = 0;
        global_score.type = 0;
    }
    // A fresh input system recording a dirt-track game (so accepted commands are queued).
    void Restart(int scheme = 5) {
        CHudRender::Instance().Reset();
        TouchState_ResetModule();
        DesktopKeys_Reset();
        car_data[0] = {};
        InitInputSys();
        const TouchCommand reset{TouchCommandResetAll, 0, 0, 0}, choose{TouchCommandSwitchControlScheme, int16_t(scheme), 0, 0};
        AcceptTouchCommand(&reset, 0);
        AcceptTouchCommand(&choose, 0);
        global_score.type = 6;
        ReplayMode = 1;
        TouchState_ResetQueue();
    }
    static void Key(SDLKey key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    // One tick: the event pump, then the touch input; returns the tick's queued commands.
    static Rows Tick() {
        HandleWinMessages();
        controller_bits = 0;
        UpdateKeys();
        Rows rows;
        const TouchState* s = TouchState_GetCurrentConst();
        for (int i = 0; i < s->queueCount; ++i)
            rows.push_back({s->queue[i].command, s->queue[i].x, s->queue[i].y, s->queue[i].touch});
        TouchState_ResetQueue();
        return rows;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(DesktopKeys, KeysGiveTheCommandsOfFingersAtTheControlsCentres) {
    // Left arrow and W together for two ticks, then both released.
    Key(SDLK_LEFT, true);
    Key(SDLK_w, true);
    std::vector<Rows> by_key;
    std::vector<int> wheel_by_key, bits_by_key;
    for (int t = 0; t < 3; ++t) {
        if (t == 2) {
            Key(SDLK_LEFT, false);
            Key(SDLK_w, false);
        }
        by_key.push_back(Tick());
        wheel_by_key.push_back(car_data[0].wheel_angle);
        bits_by_key.push_back(controller_bits);
        if (t == 0) { EXPECT_EQ(KeyMap[0xCB], 0x80); }   // the key map holds the arrow's scan code
    }
    EXPECT_EQ(KeyMap[0xCB], 0);

    // The same with fingers placed by hand at the sample layout's D_PAD_LEFT (21, 248) and
    // ACCEL_PEDAL (440, 270), as fingers 1 and 3 (the keys' fingers).
    Restart();
    std::vector<Rows> by_finger;
    for (int t = 0; t < 3; ++t) {
        if (t == 0) {
            TouchState_SetMouseStatus(1, 21, 248, 1);
            TouchState_SetMouseStatus(3, 440, 270, 1);
        } else if (t == 2) {
            TouchState_SetMouseStatus(1, 0, 0, 0);
            TouchState_SetMouseStatus(3, 0, 0, 0);
        }
        by_finger.push_back(Tick());
        EXPECT_EQ(car_data[0].wheel_angle, wheel_by_key[t]) << t;
        EXPECT_EQ(controller_bits, bits_by_key[t]) << t;
    }
    EXPECT_EQ(by_key, by_finger);
    const Rows first = {{1, 21, 248, 1}, {6, 440, 270, 3}};
    EXPECT_EQ(by_key[0], first);
    EXPECT_EQ(wheel_by_key[1], -40);
    EXPECT_EQ(bits_by_key[1], 0x2);
}

// The D-pad's position in the description only decides whether it is shown; its wedges lie about
// the fixed centre (81, 248). A layout that gives all eight D-pad entries one position still
// steers each way: the keys press halfway from the centre to the middle of their wedge's outer
// edge, at (81 - 118.26 / 2, 248) = (21, 248) and (81 + 118.26 / 2, 248) = (140, 248).
TEST_F(DesktopKeys, SteeringKeysPressTheirWedgesWhereverTheDPadIsPlaced) {
    HudDescriptionPlan plan = SampleHudDescription();
    for (int e = kHudDPadUp; e <= kHudDPadLD; ++e) plan.place[0][e] = {81, 248};
    ASSERT_TRUE(WriteFixtureText(root.path(), "data/hud/description.txt", HudDescriptionText(plan)));
    struct Case {
        SDLKey key;
        int role;
        std::vector<int> press;   // kind, x, y, finger of the first accepted command
        int wheel;                // after two ticks of two steps of 10 each
    };
    const Case cases[] = {{SDLK_RIGHT, kDesktopSteerRight, {1, 140, 248, 2}, 40},
                          {SDLK_LEFT, kDesktopSteerLeft, {1, 21, 248, 1}, -40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        Restart();
        Key(c.key, true);
        const Rows first = Tick();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first[0], c.press);
        Tick();
        EXPECT_EQ(car_data[0].wheel_angle, c.wheel);
        EXPECT_EQ(controller_bits & 0x60, 0);   // neither the burnout nor the hand-brake bit
        Key(c.key, false);
        Tick();
    }
}

TEST_F(DesktopKeys, InTheJoystickLayoutSteeringGrabsTheKnobAndDragsItToFullLock) {
    Restart(1);
    Key(SDLK_RIGHT, true);
    Tick();   // the finger lands on the knob at (100, 260)
    EXPECT_EQ(CHudRender_GetElementTouch(kHudJoyTablet), DesktopKeys_Finger(kDesktopSteerRight));
    EXPECT_EQ(car_data[0].wheel_angle, 0);
    Tick();   // dragged 80 pixels right
    EXPECT_EQ(car_data[0].wheel_angle, 511);
    Key(SDLK_RIGHT, false);
    Key(SDLK_SPACE, true);   // the hand brake on JOY_CROSS_LEFT
    Tick();
    EXPECT_EQ(car_data[0].wheel_angle, 0);
    EXPECT_EQ(controller_bits, 0x20);
    Key(SDLK_SPACE, false);
    Tick();
}

// The pedals are one zone that one finger works: a pedal key pressed while another is held moves
// the finger to its pedal; let go, the finger goes back to the pedal of the key still held. Steering
// keeps its own finger throughout.
TEST_F(DesktopKeys, APedalKeyPressedWhileAnotherIsHeldTakesTheFingerUntilLetGo) {
    for (int scheme : {5, 1}) {   // the D-pad layout's pedals, the joystick layout's cross
        SCOPED_TRACE(scheme);
        Restart(scheme);
        struct Step {
            SDLKey key;
            bool down;
            int bits;   // the pedal bits two ticks later
        };
        const Step steps[] = {{SDLK_w, true, 0x2},         {SDLK_SPACE, true, 0x20}, {SDLK_SPACE, false, 0x2},
                              {SDLK_DOWN, true, 0x1},      {SDLK_SPACE, true, 0x20}, {SDLK_DOWN, false, 0x20},
                              {SDLK_SPACE, false, 0x2},    {SDLK_b, true, 0x40},     {SDLK_b, false, 0x2},
                              {SDLK_w, false, 0},          {SDLK_b, true, 0x40},     {SDLK_b, false, 0}};
        Key(SDLK_LEFT, true);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::to_string(step.key) + (step.down ? " down" : " up"));
            Key(step.key, step.down);
            Tick();
            Tick();
            EXPECT_EQ(controller_bits & 0x63, step.bits);
            EXPECT_LT(car_data[0].wheel_angle, 0);   // still steering left
        }
        Key(SDLK_LEFT, false);
        Tick();
    }
}

TEST_F(DesktopKeys, TheTiltLayoutHasNoSteeringKeyAndScanCodes) {
    Restart(3);
    Key(SDLK_a, true);
    Tick();
    EXPECT_EQ(TouchPad_IsPadTouched(), 0);
    Key(SDLK_a, false);
    Tick();
    EXPECT_EQ(DesktopKeys_ScanCode(SDLK_ESCAPE), 0x01);
    EXPECT_EQ(DesktopKeys_ScanCode(SDLK_a), 0x1E);
    EXPECT_EQ(DesktopKeys_ScanCode(SDLK_DOWN), 0xD0);
    EXPECT_EQ(DesktopKeys_ScanCode(SDLK_F1), 0x3B);
}

// The keys of the film director's menus and edit modes: the arrows, enter and space (select), the
// numeric minus and plus, both shifts, end, escape and the overlay key (the full stop).
TEST_F(DesktopKeys, TheDirectorsKeysHaveTheirScanCodes) {
    struct Case {
        SDLKey key;
        int code;
    };
    const Case cases[] = {{SDLK_LEFT, 203},   {SDLK_RIGHT, 205},   {SDLK_UP, 200},     {SDLK_DOWN, 208},
                          {SDLK_RETURN, 28},  {SDLK_SPACE, 57},    {SDLK_KP_MINUS, 74}, {SDLK_KP_PLUS, 78},
                          {SDLK_LSHIFT, 42},  {SDLK_RSHIFT, 54},   {SDLK_END, 207},    {SDLK_ESCAPE, 1},
                          {SDLK_PERIOD, 52},  {SDLK_F5, 63},       {SDLK_F6, 64}};
    for (const Case& c : cases) EXPECT_EQ(DesktopKeys_ScanCode(c.key), c.code) << c.key;
}
}  // namespace
