#include "Game/shell/game_loop.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/navigator.h"
#include "Game/hud/navigator_class.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause.h"
#include "Game/hud/pause_menus.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_state.h"
#include "Game/missions/mission.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/replay.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cops.h"
#include "Game/world/weather.h"
#include "fakes/fakes.h"
#include "menus/cheats.h"
#include "platform/display/display.h"
#include "saves/options.h"
#include "support/call_log.h"

// ---- Recording fakes of the subsystems a tick and a frame call (those of the world and the
// renderers are in fakes/).
namespace {
std::function<void()> OnTick;          // run inside each tick (at its effects step)
std::string WithArg(const char* name, long a) { return std::string(name) + "(" + std::to_string(a) + ")"; }
}  // namespace
#define FAKE(name) \
    void name() { Record(#name); }
#define FAKE_INT(name) \
    void name(int a) { Record(WithArg(#name, a)); }

FAKE(HandleDirector)
FAKE(CSwfInGameMenuManager_Update)
FAKE(UpdateSavedOptions)
FAKE(ControlCredits)
FAKE(EventHandler)
FAKE(CheckCopsWithPedestrians)
FAKE(ControlAI)
FAKE(ControlSaveTrail)
FAKE(HandleCrossouts)
FAKE(DrawMoveableObjects)
FAKE(DisplayEvents)
FAKE(DisplayTrainingData)
FAKE(DrawReplayInterface)
FAKE(DrawCredits)
void HandleTrailBlazer(TRAIL_DATA*) { Record("HandleTrailBlazer"); }
void DrawTrailblazer(TRAIL_DATA*) { Record("DrawTrailblazer"); }
void DisplayCheckpointData(CHECKPOINT_DATA*) { Record("DisplayCheckpointData"); }
void DisplayCheckpointText(CHECKPOINT_DATA*) { Record("DisplayCheckpointText"); }

// ---- The game layer's own pause flow, touch input, overlays and navigator run. The pause flow is
// observed through a recording stand-in of its bridge; the touch controls' reset through the HUD
// renderer's call that only the reset makes (its other calls into the renderer are left out).
namespace {
int BoostAtFrameEnd = -1, BoostAtSound = -1;   // the navigator's countdown when the frame and the sound ended
void RecordBelowTheGame(const std::string& call) {
    if (call.rfind("UpdateOpenAl", 0) == 0) BoostAtSound = nFPSBoost;
    if (call == "CHudRender_SetAccZoneTouch(-1)") Record("ResetTouchControls");
    else if (call.rfind("CHudRender_", 0) != 0) Record(call);
    // The effects step of each tick comes from the world fakes; OnTick runs right after it.
    if (call == "HandleEffects" && OnTick) OnTick();
}
void PauseClickWait() {}
void PauseInitMenu(const char* movie, const PMENU*) { Record(std::string("OpenPauseMenu ") + movie); }
void PauseReleaseMenus(int running) { Record(WithArg("ReleasePauseMenus", running)); }
void PauseRenderMenu() { Record("RenderPauseMenu"); }
void PauseDrawMap() { Record("DrawFullscreenMap"); }
void PauseNothing() {}
int PauseNoFlag() { return 0; }
void PauseNoCheck(int) {}
int PauseDepthMask(int) { return 0; }
PauseBridge RecordingPauseBridge() {
    PauseBridge b = DefaultPauseBridge();
    b.click_wait = PauseClickWait;
    b.init_in_game_menu = PauseInitMenu;
    b.release_menus = PauseReleaseMenus;
    b.render_menu = PauseRenderMenu;
    b.draw_fullscreen_map = PauseDrawMap;
    b.reset_all_touches = PauseNothing;
    b.reset_pause_button = PauseNothing;
    b.director_demo = PauseNoFlag;
    b.save_options = PauseNothing;
    b.swap_palette = PauseNoCheck;
    b.depth_mask = PauseDepthMask;
    b.depth_mode = PauseNoCheck;
    b.depth_function = PauseNoCheck;
    return b;
}
// Whether the loop asked the pause flow to pause; the request is then withdrawn and the flow closed
// again, so that the next tick runs as it would have.
int TakePauseRequest() {
    const int asked = bWantPauseGame;
    bWantPauseGame = bForcePause = 0;
    GamePaused = 0;
    curmenu = nullptr;
    return asked;
}
}  // namespace

// ---- The drawing device's entry points: the frame's start and end as the device sees them.
namespace {
void RecClear(uint32_t, uint8_t, uint16_t) { Record("StartOfFrame"); }
void RecSwap(int) {
    Record("EndOfFrame");
    BoostAtFrameEnd = nFPSBoost;
}
void RecFog(int mode) { Record(WithArg("grFogMode", mode)); }
void RecColorMask(int, int) {}

std::deque<uint32_t> ClockReadings;
uint32_t ClockNow = 0;
int ClockCalls = 0;
// The next queued reading; when none is left the clock creeps on by one millisecond per call.
uint32_t FakeClock() {
    ++ClockCalls;
    if (!ClockReadings.empty()) {
        ClockNow = ClockReadings.front();
        ClockReadings.pop_front();
    } else {
        ++ClockNow;
    }
    return ClockNow;
}

// Sleeps asked of the tick timer, in microseconds; the fixture's sleeper only records them.
std::vector<uint32_t> Sleeps;
void RecordSleep(uint32_t microseconds) { Sleeps.push_back(microseconds); }

class GameLoopTest : public testing::Test {
protected:
    void SetUp() override {
        Display_ForceHeadless(true);
        ASSERT_EQ(Display_Init(SDL_INIT_VIDEO), 0);
        ResetFakes();
        fake_results.speech_playing = 1;   // the interview keeps its end waiting for speech
        saved_clear = grBufferClear;
        saved_swap = grBufferSwap;
        saved_fog = grFogMode;
        saved_mask = grColorMask;
        saved_device = got_3d_device;
        got_3d_device = 1;
        grBufferClear = RecClear;
        grBufferSwap = RecSwap;
        grFogMode = RecFog;
        grColorMask = RecColorMask;
        viewport_reset = 0;
        do_clear = 1;
        ResetGameLoop();
        ResetInterruptState();
        ResetInput();
        ClockReadings.clear();
        ClockNow = 0;
        ClockCalls = 0;
        SetGameClock(FakeClock);
        Sleeps.clear();
        SetGameSleeper(RecordSleep);
        gDoAutoInterpolation = 1;
        gDoInterpolation = 1;
        max_frame_skip = 1;
        OnTick = nullptr;
        FakeRecorder = RecordBelowTheGame;
        saved_bridge = gPauseBridge;
        gPauseBridge = RecordingPauseBridge();
        bWantPauseGame = bForcePause = 0;
        curmenu = nullptr;
        gMapDotScale = gFSMDotScale = 0.0f;
        TouchState_ResetModule();
        TouchState_Init();
        quit = 1;
        exit_code = 0;
        GamePaused = 0;
        FlyBy = 0;
        EndofFlyBy = 0;
        Director = {};
        mission = {};
        car_data[0] = {};
        gDoRain = gDoSnow = gDoDawn = gDoDusk = gNight = 0;
        gDoChopper = gDoCrates = TriggerBomb = 0;
        gDoTraining = gDoInterview = gDoCredits = 0;
        gMissionRecording = gMissionReplaying = 0;
        SaveTrail = 0;
        LeadCarFinished = LeadCarLost = LeadCarHit = 0;
        gbFullscreenMap = 0;
        gFogAllowed = 1;
        gRealTimeLights = 0;
        g_FPS_Counter_Enabled = 0;
        do_fogging = 0;
        ReplayMode = 0;
        PlayerCar = 0;
        ClearCallLog();
    }
    void TearDown() override {
        grBufferClear = saved_clear;
        grBufferSwap = saved_swap;
        grFogMode = saved_fog;
        grColorMask = saved_mask;
        got_3d_device = saved_device;
        SetGameClock(nullptr);
        SetGameSleeper(nullptr);
        Display_Shutdown();
        gPauseBridge = saved_bridge;
        bWantPauseGame = bForcePause = 0;
        curmenu = nullptr;
        TouchState_ResetModule();
        ResetFakes();
    }
    PauseBridge saved_bridge{};

    decltype(grBufferClear) saved_clear;
    decltype(grBufferSwap) saved_swap;
    decltype(grFogMode) saved_fog;
    decltype(grColorMask) saved_mask;
    int saved_device = 0;
};

using Calls = std::vector<std::string>;

TEST_F(GameLoopTest, ALiveTickRunsItsStepsInOrder) {
    game_frame = 10;
    gDoDawn = gDoChopper = gDoCrates = gDoSnow = gDoRain = gDoCredits = 1;
    gMissionRecording = 1;
    SaveTrail = 1;
    Game_Control();
    const Calls want = {"HandleDirector",
                        "CSwfInGameMenuManager_Update",
                        "ControlMiniCutScene(0)",
                        "ControlCamera(0)",
                        "ControlCredits",
                        "DrawMap(0)",
                        "DoDawn",
                        "AddGroundDebris",
                        "EventHandler",
                        "MoveSmashable_object",
                        "ControlChopper(0)",
                        "ControlCrate",
                        "HandleChairs",
                        "HandlePedestrians",
                        "CheckCopsWithPedestrians",
                        "AddSnow",
                        "HandleSnow",
                        "ControlCars pad=0",
                        "ControlAI",
                        "DoScenaryCollisions",
                        "ControlCops",
                        "CheckPlayerMiscFelonies",
                        "ROADS_ControlTrafficLights",
                        "CheckCarEffects(0)",
                        "CheckOtherCarEffects(65)",
                        "GlobalTimeStep",
                        "FailIfPlayerUpsideDown",
                        "CheckPlayerSinking",
                        "ProcessDentQueue",
                        "CalcPlayerCarDamage",
                        "DoNeonColourCycle",
                        "AddRainDrops",
                        "HandleRainDrops",
                        "HandleEffects",
                        "HandleCopSirens",   // an even tick: the siren clocks at the effects' pace
                        "MissionHandler",
                        "HandleTrailBlazer",
                        "ControlSaveTrail",
                        "HandleCrossouts",
                        "SoundTasks(0)"};
    EXPECT_EQ(CallLog(), want) << DescribeCalls();
    EXPECT_FLOAT_EQ(gMapDotScale, 0.05f);   // the overlays' tick pulsed the map dots once
    EXPECT_FLOAT_EQ(gFSMDotScale, 0.0f);
    EXPECT_EQ(game_frame, 11);
    EXPECT_EQ(gBobIndex, 60);
}

TEST_F(GameLoopTest, TrainingRunsOnlyTheSceneryCollisionsOfTheTrafficSteps) {
    gDoTraining = 1;
    Game_Control();
    EXPECT_EQ(CountCalls("ControlAI"), 0);
    EXPECT_EQ(CountCalls("ControlCops"), 0);
    EXPECT_EQ(CountCalls("ROADS_ControlTrafficLights"), 0);
    EXPECT_EQ(CountCalls("DoScenaryCollisions"), 1);
}

TEST_F(GameLoopTest, APausedTickOnlyMovesTheCameraStreamsTheMapAndRunsTheOverlays) {
    game_frame = 10;
    GamePaused = 1;
    bWantPauseGame = 1;   // the pause flow holds the pause
    Game_Control();
    const Calls want = {"HandleDirector", "CSwfInGameMenuManager_Update", "ControlCamera(0)", "DrawMap(0)"};
    EXPECT_EQ(CallLog(), want) << DescribeCalls();
    EXPECT_FLOAT_EQ(gFSMDotScale, 0.05f);   // the overlays' tick pulsed the full-screen map's dots
    EXPECT_FLOAT_EQ(gMapDotScale, 0.0f);
    EXPECT_EQ(GamePaused, 1);
    EXPECT_EQ(game_frame, 10);
}

TEST_F(GameLoopTest, DuringAFlyByTheWorldStandsStill) {
    game_frame = 10;
    FlyBy = 1;
    Game_Control();
    for (const char* still : {"HandleDirector", "EventHandler", "HandleChairs", "HandlePedestrians", "ControlAI",
                              "GlobalTimeStep", "MissionHandler", "ControlCamera(0)"})
        EXPECT_EQ(CountCalls(still), 0) << still;
    for (const char* runs : {"RunFlyBy", "HandleEffects", "HandleTrailBlazer"})
        EXPECT_EQ(CountCalls(runs), 1) << runs;
    EXPECT_FLOAT_EQ(gMapDotScale, 0.05f);   // the overlays' tick ran
    EXPECT_EQ(CountCalls("ControlCars pad=0"), 0);
    EXPECT_EQ(game_frame, 10);
}

TEST_F(GameLoopTest, TheEndOfAFlyByRestoresTheViewAndResetsTheTouches) {
    FlyBy = 1;
    EndofFlyBy = 1;
    gCameraBeforeFlyBy = 2;
    cameraview = 6;
    Game_Control();
    EXPECT_EQ(CallsAmong({"RunFlyBy", "ControlCamera(0)", "UpdateSavedOptions", "ResetTouchControls"}),
              (Calls{"RunFlyBy", "ControlCamera(0)", "ControlCamera(0)", "UpdateSavedOptions",
                     "ResetTouchControls"}));
    EXPECT_EQ(FlyBy, 0);
    EXPECT_EQ(cameraview, 2);
}

// The tick that ends the fly-by is live after the fly-by's end: its cars move and it counts, as
// the same tick of a replay of the game (which has no fly-by) does.
TEST_F(GameLoopTest, TheTickThatEndsAFlyByMovesTheCarsAndCounts) {
    game_frame = 2;
    FlyBy = 1;
    EndofFlyBy = 1;
    Game_Control();
    for (const char* runs : {"ControlAI", "GlobalTimeStep", "MissionHandler", "HandlePedestrians"})
        EXPECT_EQ(CountCalls(runs), 1) << runs;
    EXPECT_EQ(CountCalls("ControlCars pad=0"), 1) << DescribeCalls();
    EXPECT_EQ(game_frame, 3);
}

TEST_F(GameLoopTest, StoppedPadsBringThePlayersCarToRest) {
    struct Case {
        int32_t forward_speed;
        const char* want;
    };
    const Case cases[] = {{500, "ControlCars pad=33"}, {-500, "ControlCars pad=34"}, {0, "ControlCars pad=32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward_speed);
        for (int which = 0; which < 3; ++which) {   // stopped pads, the lead car hit, a sinking car
            gStopPadReads = which == 0;
            LeadCarHit = which == 1;
            gSinking = which == 2;
            car_data[0].forward_speed = c.forward_speed;
            ClearCallLog();
            Game_Control();
            EXPECT_EQ(CountCalls(c.want), 1) << DescribeCalls();
        }
    }
}

TEST_F(GameLoopTest, TheEndCountdownOpensTheEndMenu) {
    mission.end_ticks = 2;
    Game_Control();
    EXPECT_EQ(TakePauseRequest(), 0);
    Game_Control();
    EXPECT_EQ(TakePauseRequest(), 1);
    gDoInterview = 1;   // speech still plays in the interview: 50 more ticks
    mission.end_ticks = 1;
    ClearCallLog();
    Game_Control();
    EXPECT_EQ(TakePauseRequest(), 0);
    EXPECT_EQ(mission.end_ticks, 50);
}

TEST_F(GameLoopTest, ASunkCarFailsTheMissionAfter181TicksAndSetsTheExitStatus) {
    gSinking = 1;
    gSinkingTimer = 180;
    const int32_t start_angle = gCameraAngle;
    for (int i = 0; i < 180; ++i) Game_Control();
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(TakePauseRequest(), 0);
    EXPECT_EQ(cameraview, 0);
    EXPECT_EQ(gCameraAngle, (start_angle - 22 * 180) & 4095);
    Game_Control();
    EXPECT_EQ(exit_code, 100);
    EXPECT_EQ(mission.objective, kObjectiveFailed);
    EXPECT_EQ(mission.fail_reason, 5);
    EXPECT_EQ(TakePauseRequest(), 1);
    ClearCallLog();
    Game_Control();   // a failed mission sinks no further
    EXPECT_EQ(TakePauseRequest(), 0);
}

TEST_F(GameLoopTest, AFrameDrawsInOrder) {
    gDoRain = gDoSnow = gDoCrates = gDoChopper = TriggerBomb = gNight = gDoCredits = 1;
    gRealTimeLights = 1;
    do_fogging = 1;
    ReplayMode = 1;
    mission.running = 1;
    g_FPS_Counter_Enabled = 0;
    global_score.type = 3;   // survival: the game-type overlays print one line
    Game_Draw();
    global_score.type = 0;
    const Calls want = {"grFogMode(2)",
                        "StartOfFrame",
                        "ControlCamera(1)",
                        "DoNightSpecificStuff",
                        "DoExplosionLamps",
                        "ProcessLamps",
                        "DrawMap(1)",
                        "DrawMoveableObjects",
                        "DrawSmashable_sprites(0)",
                        "DrawTyreTracks",
                        "DrawCar(0,-1)",
                        "DrawCrate",
                        "grFogMode(0)",
                        "grFogMode(2)",
                        "DrawCivilianCars",
                        "ControlMiniCutScene(1)",
                        "DisplayEvents",
                        "DrawWater",
                        "DrawHorizon",
                        "DrawSmashable_sprites(1)",
                        "grFogMode(0)",
                        "DrawSnow",
                        "DrawRainDrops",
                        "grFogMode(2)",
                        "ControlChopper(1)",
                        "DisplayEffects",
                        "DrawCarPools",
                        "DisplayLightReflections",
                        "DrawExplosion",
                        "DrawTransparentObjects",
                        "DrawTrailblazer",
                        "DisplayCheckpointData",
                        "DrawLensFlare",
                        "DisplayMissionData",
                        "WriteDropShadowedString(10,160,: --:--,0,0,255,255,128)",   // the game-type overlays (no strings loaded)
                        "DisplayCheckpointText",
                        "Draw3dText",
                        "DisplayTrainingData",
                        "OpponentBarHackGetter",   // the overlays: the opponent bar's value from the mission,
                        "IfCopsCanPursuit",        // then the police (their HUD calls are not kept)
                        "ShowReplayStatus",
                        "DrawReplayInterface",
                        "DrawCredits",
                        "PreLampStreak",
                        "EndOfFrame"};
    EXPECT_EQ(CallLog(), want) << DescribeCalls();
    EXPECT_EQ(do_fogging, 1);
}

TEST_F(GameLoopTest, FrameVariants) {
    // The full-screen map skips the 3-D pass and the texts; the pause menu replaces the HUD.
    gbFullscreenMap = 1;
    GamePaused = 1;
    curmenu = new_pause1_menu;   // the pause flow shows its menu (here the full-screen map)
    Game_Draw();
    EXPECT_EQ(CallLog(), (Calls{"grFogMode(0)", "StartOfFrame", "DrawFullscreenMap", "EndOfFrame"}))
        << DescribeCalls();
    curmenu = nullptr;
    // A fly-by ends its frame itself and shows no overlays; fog is off while dawn runs.
    gbFullscreenMap = 0;
    GamePaused = 0;
    FlyBy = 1;
    gDoDawn = 1;
    do_fogging = 1;
    mission.message_ticks = 1;   // the fly-by's title shows
    screen_fade = 0;
    ClearCallLog();
    Game_Draw();
    EXPECT_EQ(CountCalls("grFogMode(2)"), 0);
    EXPECT_EQ(CountCalls("IfCopsCanPursuit"), 0);   // no overlays
    EXPECT_EQ(CountCalls("DisplayMissionData"), 0);
    EXPECT_EQ(CountCalls("ControlCamera(1)"), 0);
    EXPECT_EQ(screen_fade, 255);   // the fly-by's own end of frame, on its title screen
    EXPECT_EQ(CallLog().back(), "EndOfFrame");
    EXPECT_EQ(CountCalls("EndOfFrame"), 1);
    EXPECT_EQ(do_fogging, 1);   // restored after the frame
    mission.message_ticks = 0;
}

// ---- The tick timer.

TEST_F(GameLoopTest, AutomaticTimerConsumesWholeTicksAndCarriesTheRest) {
    struct Case {
        const char* name;
        std::vector<uint32_t> readings;   // clock readings of successive WaitForSync calls
        std::vector<int> want;            // what each call returns
    };
    const Case cases[] = {
        // 35 ms: 1 tick, 15 ms carried: 5 ms later another whole tick has passed.
        {"35 ms", {35, 40}, {1, 1}},
        // 1010 ms: 10 ticks, 10 ms carried, the other 40 ticks dropped.
        {"1010 ms", {1010, 1020}, {10, 1}},
        // Below a tick the timer waits for the clock.
        {"wait", {15, 19, 20}, {1}},
        // The clock may wrap.
        {"wrap", {0xFFFFFFF0u, 0x10u}, {10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTickTimer();
        FrameCount = 0;
        ClockReadings.assign(c.readings.begin(), c.readings.end());
        int total = 0;
        for (int want : c.want) {
            EXPECT_EQ(WaitForSync(0), want);
            total += want;
        }
        EXPECT_TRUE(ClockReadings.empty());
        EXPECT_EQ(FrameCount, total);
    }
}

// A clock that stands still between sleeps: only sleeping moves it on (in microseconds), so a
// timer that spun on the clock would read it without end (held off by a guard that counts reads).
uint64_t StillMicroseconds = 0;
int StillReads = 0;
uint32_t StillClock() {
    if (++StillReads > 100000) StillMicroseconds += 1000;   // guard against a spinning timer
    return uint32_t(StillMicroseconds / 1000);
}
void SleepOnStillClock(uint32_t microseconds) {
    Sleeps.push_back(microseconds);
    StillMicroseconds += microseconds;
}

TEST_F(GameLoopTest, TheTimerSleepsUntilShortlyBeforeTheTickThenNapsBriefly) {
    SetGameClock(StillClock);
    SetGameSleeper(SleepOnStillClock);
    StillMicroseconds = 20000;
    WaitForSync(0);                    // the tick boundary at 20 ms
    Sleeps.clear();
    StillReads = 0;
    StillMicroseconds = 21000;         // 1 ms into the tick: the next one is due at 40 ms
    EXPECT_EQ(WaitForSync(0), 1);
    EXPECT_EQ(StillMicroseconds / 1000, 40u);   // woke on the tick, not past it
    ASSERT_FALSE(Sleeps.empty());
    // One long sleep to a millisecond before the tick (19 ms due: 18 ms asleep), then naps of a
    // fraction of a millisecond until the clock shows the tick.
    EXPECT_EQ(Sleeps[0], 18000u);
    for (size_t i = 1; i < Sleeps.size(); ++i) EXPECT_LT(Sleeps[i], 1000u);
    EXPECT_LE(Sleeps.size(), 8u);
    EXPECT_LE(StillReads, 10);

    // Two ticks asked (fixed timer): asleep until a millisecond before the second.
    gDoAutoInterpolation = 0;
    max_frame_skip = 2;
    Sleeps.clear();
    StillMicroseconds = 45000;         // 5 ms past the boundary at 40: due at 80 ms
    EXPECT_EQ(WaitForSync(0), 2);
    ASSERT_FALSE(Sleeps.empty());
    EXPECT_EQ(Sleeps[0], 34000u);

    // Ticks already due: no sleep at all.
    Sleeps.clear();
    StillMicroseconds = 125000;
    EXPECT_EQ(WaitForSync(0), 2);
    EXPECT_TRUE(Sleeps.empty());
}

TEST_F(GameLoopTest, TheFrontEndsPacingWaitsForTheNextTickWithoutCountingIt) {
    SetGameClock(StillClock);
    SetGameSleeper(SleepOnStillClock);
    StillMicroseconds = 20000;
    WaitForSync(0);
    const int frames = FrameCount;
    StillMicroseconds = 27000;
    WaitForNextTick();
    EXPECT_EQ(StillMicroseconds / 1000, 40u);
    EXPECT_EQ(FrameCount, frames);
    StillMicroseconds = 95000;         // a slow pass: the ticks it took are consumed, no wait
    Sleeps.clear();
    WaitForNextTick();
    EXPECT_TRUE(Sleeps.empty());
    WaitForNextTick();                 // and the next pass waits for the tick at 100 ms
    EXPECT_EQ(StillMicroseconds / 1000, 100u);
}

TEST_F(GameLoopTest, FixedAndPlainTimers) {
    gDoAutoInterpolation = 0;
    max_frame_skip = 2;
    ClockReadings = {25, 45};     // one tick is not enough: waits for the second
    EXPECT_EQ(WaitForSync(0), 2);
    EXPECT_TRUE(ClockReadings.empty());

    max_frame_skip = 0;          // returns 0 at once and leaves the boundary
    ClockCalls = 0;
    EXPECT_EQ(WaitForSync(0), 0);
    EXPECT_EQ(ClockCalls, 0);

    gDoInterpolation = 0;        // plain: always 1
    EXPECT_EQ(WaitForSync(0), 1);
    EXPECT_EQ(ClockCalls, 0);
}

// ---- Frame-loop passes.

TEST_F(GameLoopTest, TheFirstPassRunsTwoTicksAndTwoFrames) {
    GamePaused = 1;   // the pause found (the pause flow's) is restored afterwards
    bWantPauseGame = 1;
    GameLoop();
    EXPECT_EQ(CountCalls("HandleEffects"), 2);
    EXPECT_EQ(CountCalls("EndOfFrame"), 2);
    EXPECT_EQ(game_frame, 2);
    EXPECT_EQ(DisplayedFrames, 2);
    EXPECT_EQ(InitialFrames, 0);
    EXPECT_EQ(GamePaused, 1);
    // PauseGame(0): the pause flow closes its menus at its next check.
    EXPECT_EQ(CallsAmong({"PlaceCameraInCar(0)", "ReleasePauseMenus(1)", "UnPauseSounds", "StartGameSounds"}),
              (Calls{"PlaceCameraInCar(0)", "ReleasePauseMenus(1)", "UnPauseSounds", "StartGameSounds"}));
}

TEST_F(GameLoopTest, APassRunsTheTicksTheTimerGrants) {
    struct Case {
        const char* name;
        uint32_t elapsed_ms;
        int director_mode;
        int ticks;
    };
    const Case cases[] = {{"no whole tick yet", 0, 0, 1},     // the timer waits until one tick passed
                          {"three ticks", 60, 0, 3},
                          {"a stall", 5000, 0, 10},
                          {"director fast forward", 60, 6, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_frame = 5;
        Director.mode = c.director_mode;
        ResetTickTimer();
        ClockReadings = {20};
        WaitForSync(0);              // the tick boundary at 20
        ClockReadings = {20 + c.elapsed_ms};
        ClearCallLog();
        const int displayed = DisplayedFrames;
        nFPSBoost = 7;
        BoostAtFrameEnd = -1;
        GameLoop();
        EXPECT_EQ(CountCalls("HandleEffects"), c.ticks);
        EXPECT_EQ(CountCalls("EndOfFrame"), 1);
        EXPECT_EQ(DisplayedFrames, displayed + 1);
        // The navigator runs once per pass (its countdown moves by one), after the frame and the sound.
        EXPECT_EQ(nFPSBoost, 6);
        EXPECT_EQ(BoostAtFrameEnd, 7);
        EXPECT_EQ(BoostAtSound, 7);
    }
}

TEST_F(GameLoopTest, ATickThatEndsTheGameStopsThePass) {
    game_frame = 5;
    ResetTickTimer();
    ClockReadings = {20};
    WaitForSync(0);
    ClockReadings = {120};          // five ticks granted
    int ticks = 0;
    OnTick = [&] {
        if (++ticks == 2) quit = 0;    // the second tick ends the game
    };
    ClearCallLog();
    GameLoop();
    EXPECT_EQ(CountCalls("HandleEffects"), 2);
    EXPECT_EQ(CountCalls("StartOfFrame"), 0);

    quit = 1;
    ticks = 1;                       // the first tick of the next pass ends it before the timer
    ClearCallLog();
    ClockCalls = 0;
    GameLoop();
    EXPECT_EQ(CountCalls("HandleEffects"), 1);
    EXPECT_EQ(ClockCalls, 0);
    EXPECT_EQ(CountCalls("StartOfFrame"), 0);
}

TEST_F(GameLoopTest, OnlyThePassesFirstTickClearsTheTouchQueueAndChecksThePause) {
    game_frame = 5;
    ResetTickTimer();
    ClockReadings = {20};
    WaitForSync(0);
    ClockReadings = {60};           // two ticks
    // Every check of the pause flow acts: it finds the game paused with no pause wanted and closes
    // the menus, whose stand-in keeps the game paused.
    gPauseBridge.release_menus = [](int running) {
        Record(WithArg("ReleasePauseMenus", running));
        GamePaused = 1;
    };
    GamePaused = 1;
    ClearCallLog();
    GameLoop();
    // One check before the first tick, three inside each of the two ticks.
    EXPECT_EQ(CountCalls("ReleasePauseMenus(1)"), 1 + 3 * 2);
}
}  // namespace
