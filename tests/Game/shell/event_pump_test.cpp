#include "Game/shell/event_pump.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera_projection.h"
#include "Game/hud/pause.h"
#include "Game/hud/pause_menus.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/director.h"
#include "Game/shell/CTouchQueue.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "fakes/fakes.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "platform/display/display.h"
#include "support/call_log.h"

// Recording fakes of everything the pump and the interruption protocol call or read in the layers
// below the game; the game's own pause flow and touch states run and are observed through their state.
DIRECTOR_DATA Director = {};
int SetDirectorMode(int mode, int arg, int value) {
    Record("SetDirectorMode(" + std::to_string(mode) + "," + std::to_string(arg) + "," + std::to_string(value) + ")");
    const int previous = Director.mode;
    Director.mode = mode;
    return previous;
}
namespace {
std::string Args(int a, int b, int c, int d = -1) {
    std::string s = std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
    return d < 0 ? s : s + "," + std::to_string(d);
}
}  // namespace
void CSwfMenuManager_UpdateWithCoordinate(int x, int y, int down) { Record("Menu(" + Args(x, y, down) + ")"); }
void CSwfInGameMenuManager_UpdateWithCoordinate(int x, int y, int down) { Record("InGameMenu(" + Args(x, y, down) + ")"); }

namespace {
// Of the lower layers' calls, the pump's tests observe all but the HUD renderer's, which the touch
// states' set-up and reset make.
void RecordAllButHud(const std::string& call) {
    if (call.rfind("CHudRender_", 0) != 0) Record(call);
}
void Untouched() {}

// One step of a sequence: events pushed into the platform queue and then one pump, or one loop's
// call of UpdateInterruptState with its in-game flag.
struct Step {
    enum Kind { Pump, Update } kind;
    std::vector<SDL_Event> events;   // pushed before the pump
    int in_game = 0;
};

SDL_Event Activation(int gain, int state = SDL_APPACTIVE) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = Uint8(gain);
    e.active.state = Uint8(state);
    return e;
}
const SDL_Event kLost = Activation(0), kGained = Activation(1);
Step Pump(std::vector<SDL_Event> events = {}) { return Step{Step::Pump, std::move(events), 0}; }
Step Update(int in_game) { return Step{Step::Update, {}, in_game}; }

// The effects a step caused: the recorded calls, the touch controls reset (seen as the cruise
// control switched off), the touch queue moved off screen, a pause asked of the pause flow, the sound
// engine's resume counter started, and UpdateInterruptState's result.
std::vector<std::string> RunStep(const Step& step) {
    ClearCallLog();
    mainTouchState.cruiseOn = 1;
    bWantPauseGame = 0;
    bForcePause = 0;
    TouchEventVector sentinel = {STouchEvent{0, 0, 5, 5, 0}};
    CTouchQueue::Instance().SyncPoint(sentinel);
    g_iResumeCounter = -1;
    int result = -1;
    if (step.kind == Step::Pump) {
        for (SDL_Event e : step.events) SDL_PushEvent(&e);
        HandleWinMessages();
    } else {
        result = UpdateInterruptState(step.in_game);
    }
    std::vector<std::string> effects = CallLog();
    if (mainTouchState.cruiseOn == 0) effects.push_back("TouchScreen_ResetAll");
    STouchEvent e{};
    CTouchQueue::Instance().BeginPopping();
    if (CTouchQueue::Instance().PopEvent(&e) && e.x == CTouchQueue::kOffScreen) effects.push_back("TouchQueueOffScreen");
    if (bWantPauseGame == 1) effects.push_back("PauseGame(1)");
    if (g_iResumeCounter == 0) effects.push_back("ResumeCounter=0");
    if (result >= 0) effects.push_back("returns " + std::to_string(result));
    return effects;
}

class EventPump : public testing::Test {
protected:
    void SetUp() override {
        Display_ForceHeadless(true);
        ASSERT_EQ(Display_Init(SDL_INIT_VIDEO), 0);
        SDL_Event drain;
        while (SDL_PollEvent(&drain)) {
        }
        ResetInterruptState();
        CTouchQueue::Instance().Reset();
        ResetFakes();
        FakeRecorder = RecordAllButHud;
        TouchState_ResetModule();
        TouchState_Init();
        saved_bridge = gPauseBridge;
        gPauseBridge.reset_all_touches = Untouched;   // the touch controls' reset is the pump's to show
        gPauseBridge.reset_pause_button = Untouched;
        g_bAppExit = 0;
        quit = 0;
        GamePaused = 0;
        Director = {};
        FlyBy = 0;
        ClearCallLog();
    }
    void TearDown() override {
        Display_Shutdown();
        gPauseBridge = saved_bridge;
        bWantPauseGame = bForcePause = 0;
        TouchState_ResetModule();
        ResetFakes();
    }
    PauseBridge saved_bridge{};
};

using Effects = std::vector<std::string>;
const Effects kLossEffects = {"SoundInterruptHack", "TouchScreen_ResetAll", "TouchQueueOffScreen"};
const Effects kNothing = {};

struct Case {
    const char* name;
    int quit, paused, director_mode, fly_by;
    std::vector<std::pair<Step, Effects>> steps;
};

TEST_F(EventPump, InterruptionProtocol) {
    const Case cases[] = {
        {"loss in the front end deactivates sound only, the next pump after the return resumes",
         0, 0, 0, 0,
         {{Pump({kLost}), kLossEffects},
          {Update(0), {"CSoundManager_DeactivateContext(4)", "TouchQueueOffScreen", "returns 1"}},
          {Update(0), {"returns 1"}},
          {Pump({kGained}), kNothing},
          {Update(0), {"returns 1"}},
          {Pump(), kNothing},
          {Update(0), {"CSoundManager_UpdateOtherAudioStates", "TouchQueueOffScreen", "ResumeCounter=0", "returns 0"}},
          {Update(0), {"CSoundManager_UpdateOtherAudioStates", "returns 0"}}}},
        {"loss during a running game pauses it once",
         1, 0, 0, 0,
         {{Pump({kLost}), kLossEffects},
          {Update(1), {"CSoundManager_DeactivateContext(4)", "TouchQueueOffScreen", "PauseGame(1)", "returns 1"}},
          {Pump({kLost}), kNothing},
          {Update(1), {"returns 1"}}}},
        {"a game already paused is not paused again",
         1, 1, 0, 0,
         {{Pump({kLost}), kLossEffects}, {Update(1), {"CSoundManager_DeactivateContext(4)", "TouchQueueOffScreen", "returns 1"}}}},
        {"a loop outside the game does not pause the running game",
         1, 0, 0, 0,
         {{Pump({kLost}), kLossEffects}, {Update(0), {"CSoundManager_DeactivateContext(4)", "TouchQueueOffScreen", "returns 1"}}}},
        {"a game demo's director is switched off and the fly-by stopped",
         1, 0, 15, 1,
         {{Pump({kLost}), kLossEffects},
          {Update(1),
           {"SetDirectorMode(0,1,0)", "CSoundManager_DeactivateContext(4)", "TouchQueueOffScreen", "PauseGame(1)", "returns 1"}}}},
        {"the screen back before any loop consumed the pause: neither effect runs",
         1, 0, 0, 0,
         {{Pump({kLost}), kLossEffects},
          {Pump({kGained}), kNothing},
          {Pump(), kNothing},
          {Update(1), {"CSoundManager_UpdateOtherAudioStates", "returns 0"}}}},
        {"loss and return within one pump",
         1, 0, 0, 0,
         {{Pump({kLost, kGained}), kLossEffects}, {Pump(), kNothing}, {Update(1), {"CSoundManager_UpdateOtherAudioStates", "returns 0"}}}},
        {"a loss after the screen came back keeps the application interrupted",
         0, 0, 0, 0,
         {{Pump({kLost, kGained, kLost}), kLossEffects},
          {Pump(), kNothing},
          {Update(0), {"CSoundManager_DeactivateContext(4)", "TouchQueueOffScreen", "returns 1"}}}},
        {"mouse and keyboard focus changes are not interruptions",
         1, 0, 0, 0,
         {{Pump({Activation(0, SDL_APPMOUSEFOCUS), Activation(0, SDL_APPINPUTFOCUS)}), kNothing},
          {Update(1), {"CSoundManager_UpdateOtherAudioStates", "returns 0"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInterruptState();
        quit = c.quit;
        GamePaused = c.paused;
        Director = {};
        Director.mode = c.director_mode;
        FlyBy = c.fly_by;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(RunStep(c.steps[i].first), c.steps[i].second);
        }
        EXPECT_EQ(FlyBy, 0);   // stopped by the demo case, never set by the others
    }
}

TEST_F(EventPump, LostScreenKeepsThePumpSleepingUntilTheNextPumpAfterTheReturn) {
    RunStep(Pump({kLost}));
    EXPECT_EQ(g_isGamePaused, 1);
    RunStep(Pump({kGained}));
    EXPECT_EQ(g_isGamePaused, 1);
    EXPECT_EQ(interruptDelay, 1);
    RunStep(Pump());
    EXPECT_EQ(g_isGamePaused, 0);
    EXPECT_EQ(g_iPauseCount, 0);
}

SDL_Event Finger(Uint8 type, int x, int y, int which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = Uint8(which);
        e.motion.state = SDL_BUTTON(1);
        e.motion.x = Uint16(x);
        e.motion.y = Uint16(y);
    } else {
        e.button.which = Uint8(which);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = Uint16(x);
        e.button.y = Uint16(y);
    }
    return e;
}

// Finger 0 as the current touch state holds it, after the state's raw fingers were set to a mark.
std::string FingerZero() {
    const TouchState& s = mainTouchState;
    return "TouchState(0," + std::to_string(s.rawX[0]) + "," + std::to_string(s.rawY[0]) + "," +
           std::to_string(s.rawDown[0]) + ")";
}
void MarkFingers() {
    for (int f = 0; f < kTouchFingers; ++f) {
        mainTouchState.rawX[f] = mainTouchState.rawY[f] = 77;
        mainTouchState.rawDown[f] = 7;
    }
}
const std::string kMarked = "TouchState(0,77,77,7)";

TEST_F(EventPump, FingersAreReportedInLandscape) {
    struct Case {
        Uint8 type;
        int portrait_x, portrait_y;
        Effects want;
        std::string finger;
    };
    const Case cases[] = {
        {SDL_MOUSEBUTTONDOWN, 0, 0, {"Menu(0,320,1)", "InGameMenu(0,320,1)"}, "TouchState(0,0,320,1)"},
        {SDL_MOUSEBUTTONDOWN, 319, 479, {"Menu(479,1,1)", "InGameMenu(479,1,1)"}, "TouchState(0,479,1,1)"},
        {SDL_MOUSEMOTION, 100, 200, {"Menu(200,220,1)", "InGameMenu(200,220,1)"}, "TouchState(0,200,220,1)"},
        {SDL_MOUSEBUTTONUP, 100, 200, {"Menu(200,220,0)", "InGameMenu(200,220,0)"}, "TouchState(0,0,0,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.portrait_x) + "," + std::to_string(c.portrait_y));
        MarkFingers();
        ClearCallLog();
        HandleWinEvent(Finger(c.type, c.portrait_x, c.portrait_y));
        EXPECT_EQ(CallLog(), c.want);
        EXPECT_EQ(FingerZero(), c.finger);
    }
}

TEST_F(EventPump, AWindowPressGoesThroughThePumpAsPortraitFingerZero) {
    // The window's landscape (479, 1) is the portrait (319, 479).
    SDL_Event press = Finger(SDL_MOUSEBUTTONDOWN, 479, 1);
    SDL_PushEvent(&press);
    MarkFingers();
    ClearCallLog();
    HandleWinMessages();
    EXPECT_EQ(CallLog(), (Effects{"Menu(479,1,1)", "InGameMenu(479,1,1)"}));
    EXPECT_EQ(FingerZero(), "TouchState(0,479,1,1)");
}

// A click shorter than a frame (press and release in one pump, as a touchpad's tap sends them):
// the pump ends after the press, so that a frame sees the finger down; the next pump releases it
// first, then takes the events that came after the release, in their order.
TEST_F(EventPump, AReleaseInThePumpOfItsPressWaitsForTheNextPump) {
    SDL_Event press = Finger(SDL_MOUSEBUTTONDOWN, 200, 100), release = Finger(SDL_MOUSEBUTTONUP, 200, 100);
    SDL_Event quit_event{};
    quit_event.type = SDL_QUIT;
    for (SDL_Event* e : {&press, &release, &quit_event}) SDL_PushEvent(e);
    MarkFingers();
    ClearCallLog();
    HandleWinMessages();
    EXPECT_EQ(CallLog(), (Effects{"Menu(200,100,1)", "InGameMenu(200,100,1)"}));
    EXPECT_EQ(FingerZero(), "TouchState(0,200,100,1)");
    EXPECT_EQ(g_bAppExit, 0);   // still queued behind the release
    MarkFingers();
    ClearCallLog();
    HandleWinMessages();
    EXPECT_EQ(CallLog(), (Effects{"Menu(200,100,0)", "InGameMenu(200,100,0)"}));
    EXPECT_EQ(FingerZero(), "TouchState(0,0,0,0)");
    EXPECT_EQ(g_bAppExit, 1);

    // A press held over a pump is released in the pump its release comes in.
    SDL_PushEvent(&press);
    HandleWinMessages();
    SDL_PushEvent(&release);
    MarkFingers();
    HandleWinMessages();
    EXPECT_EQ(FingerZero(), "TouchState(0,0,0,0)");
}

// An attract demo (mode 7, or 14 under the credits) ends on the escape key only: a finger stands in
// for that key while it is down, in no other mode. Its release lets the key go even when the demo
// ended in between.
TEST_F(EventPump, AFingerOnAnAttractDemoHoldsTheEscapeKey) {
    struct Case {
        int mode_at_press, mode_at_release;
        uint8_t held;   // the escape key's state while the finger is down
    };
    const Case cases[] = {{7, 7, 0x80}, {14, 14, 0x80}, {7, 0, 0x80}, {0, 0, 0}, {15, 15, 0}, {11, 11, 0}, {13, 13, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode_at_press));
        KeyMap[1] = 0;
        Director.mode = c.mode_at_press;
        HandleWinEvent(Finger(SDL_MOUSEBUTTONDOWN, 160, 240));
        EXPECT_EQ(KeyMap[1], c.held);
        Director.mode = c.mode_at_release;
        HandleWinEvent(Finger(SDL_MOUSEBUTTONUP, 160, 240));
        EXPECT_EQ(KeyMap[1], 0);
    }
    // The escape key pressed on the keyboard is not let go by a finger's release outside a demo.
    Director.mode = 0;
    KeyMap[1] = 0x80;
    HandleWinEvent(Finger(SDL_MOUSEBUTTONUP, 160, 240));
    EXPECT_EQ(KeyMap[1], 0x80);
    KeyMap[1] = 0;
}

TEST_F(EventPump, FingersBeyondTheEighthAreIgnored) {
    MarkFingers();
    ClearCallLog();
    HandleWinEvent(Finger(SDL_MOUSEBUTTONDOWN, 10, 10, 8));
    EXPECT_TRUE(CallLog().empty());
    for (int f = 0; f < kTouchFingers; ++f) {
        EXPECT_EQ(mainTouchState.rawX[f], 77);
        EXPECT_EQ(mainTouchState.rawDown[f], 7);
    }
}

TEST_F(EventPump, KeysNeverReachTheGameAndQuitSetsTheExitFlag) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    ClearCallLog();
    HandleWinMessages();
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(g_bAppExit, 0);
    SDL_Event quit_event{};
    quit_event.type = SDL_QUIT;
    SDL_PushEvent(&quit_event);
    HandleWinMessages();
    EXPECT_EQ(g_bAppExit, 1);
}
}  // namespace
