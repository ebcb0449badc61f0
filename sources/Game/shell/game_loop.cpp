#include "Game/shell/game_loop.h"

#include "Game/missions/countdown.h"
#include "D3DGlide/car_draw/CCarRender.h"
#include "D3DGlide/car_draw/CWeatherEffects.h"
#include "D3DGlide/car_draw/ped_draw.h"
#include "D3DGlide/car_draw/set_piece_draw.h"
#include "D3DGlide/car_draw/sky.h"
#include <chrono>
#include <thread>

#include "Core/runtime/app.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_timer.h"
#include "D3DGlide/car_draw/CShadowsDraw.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/hud/director_draw.h"
#include "Game/hud/interview_draw.h"
#include "Game/hud/navigator.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause.h"
#include "Game/hud/touch_input.h"
#include "Game/missions/interview_display.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/shell/CTouchQueue.h"
#include "Game/shell/camera_links.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/game_init.h"
#include "Game/shell/keys.h"
#include "Game/shell/screen_utils.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/animated_objects.h"
#include "Game/world/chairs.h"
#include "Game/world/effects.h"
#include "Game/world/lamps.h"
#include "Game/world/map_stream.h"
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/view_arcs.h"
#include "Game/world/weather.h"
#include "SoundEngine/CSoundManager.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/credits.h"
#include "menus/menu_keys.h"
#include "saves/options.h"

int FrameCount = 0;
int InitialFrames = 0;
int gSinkingTimer = 180;
int gStopPadReads = 0;

namespace {
constexpr int kPlayerCar = 0;
constexpr int kChaseCar = 65;
constexpr int kPadHandBrake = 0x20, kPadBrake = 0x1, kPadAccelerate = 0x2;
constexpr int kTraceFromTick = 4;
constexpr int kSinkingTurn = -22;
constexpr int kFailReasonSunk = 5;
constexpr int kTouchCommandResetAll = 17;

// The tick waits sleep until this long before the tick is due (the clock counts whole
// milliseconds and a sleep may overrun a little), then nap in short steps until it arrives.
constexpr uint32_t kWakeEarlyMs = 1;
constexpr uint32_t kNapMicroseconds = 200;

// For a play-tester (PlayTest log switch): how long the player's car has been off the road map,
// and what of it and of the game's clock has been logged this game.
struct PlayTestWatch {
    int off_map_ticks = 0;   // live ticks in a row with the player's car off the map
    bool off_map_told = false;
    bool clock_told = false;
    int clock_ticks = 0;   // the countdown clock's ticks at the last tick, once told
} play_test;
constexpr int kOffMapTicksTold = 500;   // 10 s of game time

GameSleeper Sleeper = nullptr; // null: the thread sleeps
uint32_t lasttime = 0;         // clock milliseconds of the last whole tick boundary

void Sleep(uint32_t microseconds) {
    if (Sleeper)
        Sleeper(microseconds);
    else
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// Trace point of the player's car record (tick 5 on, under its switch).
void TraceCar(unsigned line) {
    if (gDebugLogKeyPhysicsGameMain && game_frame > kTraceFromTick)
        PhysicsEngineCheckPoint(__FILE__, line, &car_data[kPlayerCar], sizeof(_CAR_DATA));
}

void TraceCopFlag(unsigned line) {
    if (gDebugLogKeyPhysicsCopAi && game_frame > kTraceFromTick)
        PhysicsEngineCheckPoint(__FILE__, line, &gBatterPlayer, sizeof gBatterPlayer);
}

// Logs a step that took longer than kSlowStepMs (no switch: slow frames are always logged).
void LogIfSlow(const char* format, uint32_t started) {
    const uint32_t took = timeGetTime() - started;
    if (took > kSlowStepMs) LogTextF(format, int(took));
}

// Whole ticks since the last boundary, waiting until there are at least `wanted`: asleep until
// shortly before they are due, then in short naps, so that a waiting game costs no processor time.
int ConsumeTicks(uint32_t wanted) {
    uint32_t now = 0, elapsed = 0, ticks = 0;
    for (;;) {
        now = GameClockNow();
        elapsed = now - lasttime;
        ticks = elapsed / kTickMs;
        if (ticks >= wanted) break;
        const uint32_t due_ms = wanted * kTickMs - elapsed;   // ticks < wanted: elapsed is below
        Sleep(due_ms > kWakeEarlyMs ? (due_ms - kWakeEarlyMs) * 1000 : kNapMicroseconds);
    }
    lasttime = now - elapsed % kTickMs;
    return ticks > uint32_t(kMaxTicksPerPass) ? kMaxTicksPerPass : int(ticks);
}

// Steps of a frame's 3-D scene (skipped while the full-screen map is shown).
void DrawScene(bool fogging) {
    FlushLamps();
    if (gDoRain) gNumLightReflections = 0;
    if (!FlyBy) ControlCamera(1);
    SetupFrustrum();
    if (gNight) DoNightSpecificStuff();
    if (TriggerBomb) DoExplosionLamps();
    if (gRealTimeLights == 1) ProcessLamps();

    DrawMap(1);
    DrawMoveableObjects();
    DrawSmashable_sprites(0);
    DrawTyreTracks();
    DrawCar(PlayerCar, -1);
    if (gDoCrates) DrawCrate();
    if (fogging && got_3d_device) {
        grFogMode(kGrFogOff);
        grFogMode(kGrFogLinear);
    }
    DrawCivilianCars();
    ControlMiniCutScene(1);
    DisplayEvents();
    if (!TriggerBomb) {
        DisplayPedestrians();
        DrawAllPedShadows();
    }
    const int submerged = DrawSubmergedObjects;
    if (fogging) DrawSubmergedObjects = 0;
    DrawWater();
    DrawSubmergedObjects = submerged;
    DrawHorizon();
    DrawSmashable_sprites(1);
    if (fogging && got_3d_device) grFogMode(kGrFogOff);
    if (gDoSnow) DrawSnow();
    if (gDoRain) DrawRainDrops();
    if (fogging && got_3d_device) grFogMode(kGrFogLinear);
    if (gDoChopper) ControlChopper(1);
    DisplayEffects();
    DrawCarPools();
    if (gDoRain) DisplayLightReflections();
    if (TriggerBomb) DrawExplosion();
    DrawTransparentObjects();
    DrawTargetArrows();
    DrawTrailblazer(pTrailData);
    if (mission.running == 1) DisplayCheckpointData(mission.checkpoint);
    DrawLensFlare();
    const bool live = !FlyBy || InitialFrames;
    if (live) DisplayMissionData();
    if (Director.mode == 0) DrawGameSpecificOverlays();
    if (mission.running == 1) {
        DisplayCheckpointText(mission.checkpoint);
        Draw3dText();
    }
    DisplayTrainingData();
    if (!FlyBy) DisplayOverlays();
    if (ReplayMode != 0) ShowReplayStatus();
    DrawReplayInterface();
}

// The player's car comes to rest: hand brake, and brake or accelerate against its motion.
void StopPlayerPad() {
    controller_bits = kPadHandBrake;
    const int32_t forward_speed = car_data[kPlayerCar].forward_speed;
    if (forward_speed > 0)
        controller_bits |= kPadBrake;
    else if (forward_speed < 0)
        controller_bits |= kPadAccelerate;
}

void EndFlyBy() {
    cameraview = 0;
    ControlCamera(0);
    cameraview = uint8_t(gCameraBeforeFlyBy);
    ControlCamera(0);
    UpdateSavedOptions();
    TouchCommand reset{kTouchCommandResetAll, 0, 0, 0};
    AcceptTouchCommand(&reset, 0);
    FlyBy = 0;
}

// Logs, for a play-tester, the first time in a game the player's car has stayed off the road map
// for 10 s of game time, and the countdown clock the game shows (its seconds, once a game).
void WatchForPlayTest() {
    if (!gDebugLogKeyPlayTest) return;
    const _CAR_DATA& car = car_data[kPlayerCar];
    if (ROADS_IsOnMap(car.world_pos[0], car.world_pos[2])) {
        play_test.off_map_ticks = 0;
    } else if (++play_test.off_map_ticks >= kOffMapTicksTold && !play_test.off_map_told) {
        play_test.off_map_told = true;
        LogTextF("Play test: the player's car has been off the map for %d s at (%d, %d, %d)", kOffMapTicksTold / 50,
                 car.world_pos[0], car.world_pos[1], car.world_pos[2]);
    }
    // The countdown clock when it first shows, and again whenever it gains time (a trail blazer's
    // cone), so that a play-tester knows when the game is due to end.
    const MISSION_TIMER* clock = mission.timer;
    if (clock && (clock->flags & 0x4) && !(clock->flags & 0x80) && clock->ticks > 0 &&
        (!play_test.clock_told || clock->ticks > play_test.clock_ticks)) {
        play_test.clock_told = true;
        LogTextF("Play test: clock %d s", clock->ticks / 50);
    }
    if (clock) play_test.clock_ticks = clock->ticks;
}

void Sink() {
    --gSinkingTimer;
    cameraview = 0;
    gCameraAngle = (gCameraAngle + kSinkingTurn) & 4095;
    if (gSinkingTimer < 0) {
        exit_code = 100;
        if (gDebugLogKeyMission) LogTextF("OBJECTIVE_FAILED ZMS_FAILED_USERQUIT");
        mission.objective = kObjectiveFailed;
        mission.fail_reason = kFailReasonSunk;
        PauseGame(1);
    }
}
}  // namespace


void SetGameSleeper(GameSleeper sleeper) { Sleeper = sleeper; }

int WaitForSync(int) {
    HandleWinMessages();
    int granted = 1;
    if (gDoAutoInterpolation) {
        granted = ConsumeTicks(1);
    } else if (gDoInterpolation) {
        granted = max_frame_skip == 0 ? 0 : ConsumeTicks(uint32_t(max_frame_skip));
    }
    FrameCount += granted;
    return granted;
}

int WaitForNextTick() { return ConsumeTicks(1); }

void ResetTickTimer() { lasttime = 0; }

void Game_Sound() { UpdateOpenAl(timeGetTime()); }

void Game_Control() {
    bool live = !FlyBy || InitialFrames;
    FPUMaintain();
    ReadInput();
    if (!FlyBy) {
        if (game_frame > 1) CheckMiscKeys();
        HandleDirector();
    }
    FillPad(&controller_bits);
    CSwfInGameMenuManager_Update();
    CheckPause();
    UpdateKeys();
    CheckPause();

    if (GamePaused) {
        arc_view = view_arc;
        ControlCamera(0);
        SetupFrustrum();
        DrawMap(0);
        HandleOverlays();
        PauseKeyControl();
    } else {
        TraceCar(__LINE__);
        // A sinking car no longer answers its controls: it comes to rest where it went under.
        if (gStopPadReads || gSinking || LeadCarFinished || LeadCarLost || LeadCarHit) StopPlayerPad();
        TraceCar(__LINE__);
        arc_view = view_arc;
        num_active_cars = 0;
        if (mission.end_ticks > 0 && --mission.end_ticks == 0) {
            if (gDoInterview && IsSpeechPlaying())
                mission.end_ticks = 50;
            else
                PauseGame(1);
        }
        TraceCar(__LINE__);
        ControlMiniCutScene(0);
        if (!FlyBy)
            ControlCamera(0);
        else
            RunFlyBy();
        TraceCar(__LINE__);
        if (EndofFlyBy && FlyBy) EndFlyBy();
        // The tick that ends the fly-by is live from here on: its cars move and it counts, as in a
        // replay of the game, which has no fly-by.
        live = !FlyBy || InitialFrames;
        TraceCar(__LINE__);
        SetupFrustrum();
        if (gDoCredits) ControlCredits();
        DrawMap(0);
        TraceCar(__LINE__);
        if (gDoDawn) DoDawn();
        if (gDoDusk) DoDusk();
        AddGroundDebris();
        if (live) EventHandler();
        MoveSmashable_object();
        if (gDoChopper) ControlChopper(0);
        if (gDoCrates) ControlCrate();
        TraceCar(__LINE__);
        if (live) {
            TraceCopFlag(__LINE__);
            HandleChairs();
            HandlePedestrians();
            CheckCopsWithPedestrians();
        }
        TraceCar(__LINE__);
        if (gDoSnow) {
            AddSnow();
            HandleSnow();
        }
        gBobIndex = (gBobIndex + 60) & 4095;
        if (gSinking && mission.objective != kObjectiveFailed) Sink();
        TraceCar(__LINE__);
        if (live) {
            TraceCar(__LINE__);
            ControlCars();
            TraceCar(__LINE__);
            if (!gDoTraining) {
                TraceCar(__LINE__);
                ControlAI();
                TraceCar(__LINE__);
                DoScenaryCollisions();
                TraceCar(__LINE__);
                ControlCops();
                TraceCar(__LINE__);
                CheckPlayerMiscFelonies(&gFelonyData);
                ROADS_ControlTrafficLights();
            } else {
                DoScenaryCollisions();
            }
        }
        CheckCarEffects(kPlayerCar);
        if (gMissionRecording || gMissionReplaying) CheckOtherCarEffects(kChaseCar);
        if (live)
            GlobalTimeStep();
        else
            steeringTorque = 0;
        FailIfPlayerUpsideDown();
        CheckPlayerSinking();
        ProcessDentQueue();
        CalcPlayerCarDamage();
        DoNeonColourCycle();
        if (gDoRain) {
            AddRainDrops();
            HandleRainDrops();
        }
        HandleEffects();
        // The siren clocks, at the effects' pace: every second tick of a running game.
        if (!GamePaused && !(game_frame & 1)) HandleCopSirens();
        if (live) MissionHandler();
        HandleTrailBlazer(pTrailData);
        HandleOverlays();
        if (SaveTrail) ControlSaveTrail();
        HandleCrossouts();
        if (live) WatchForPlayTest();
        if (!FlyBy) ++game_frame;
        SoundTasks(0);
    }
    CheckPause();
}

void Game_Draw() {
    const unsigned char saved_fogging = do_fogging;
    if (!gFogAllowed || gDoDawn || gDoDusk) do_fogging = 0;
    const bool fogging = do_fogging != 0;
    arc_view = view_arc;
    StartOfFrame();
    if (!gbFullscreenMap) DrawScene(fogging);
    if (GamePaused)
        PauseMenu();
    else
        RenderInput();
    if (!gbFullscreenMap) {
        if (gDoCredits) DrawCredits();
        if (!FlyBy) {
            DisplayCurrentTime();
            DisplayFrameRate();
        }
        WriteTextFromList();
        PreLampStreak();
    }
    if (FlyBy)
        FBEndOfFrame();
    else
        EndOfFrame();
    do_fogging = saved_fogging;
    MenuKeys_EndOfFrame();
}

void GameLoopInitialFrames() {
    const int32_t paused = GamePaused;
    CheckPause();
    InitialFrames = 1;
    PlaceCameraInCar(kPlayerCar);
    PauseGame(0);
    CheckPause();
    StartOfEffectsFrame();
    Game_Control();
    Game_Draw();
    DisplayedFrames = game_frame = 1;
    StartOfEffectsFrame();
    Game_Control();
    Game_Draw();
    GamePaused = paused;
    DisplayedFrames = game_frame = 2;
    InitialFrames = 0;
    UnPauseSounds();
    StartGameSounds();
}

void GameLoopInitialFramesForLoadSnapshot() {
    const int32_t paused = GamePaused;
    CheckPause();
    InitialFrames = 1;
    PauseGame(0);
    CheckPause();
    StartOfEffectsFrame();
    Game_Control();
    DisplayedFrames = game_frame = 1;
    StartOfEffectsFrame();
    Game_Control();
    GamePaused = paused;
    DisplayedFrames = game_frame = 2;
    InitialFrames = 0;
    UnPauseSounds();
    StartGameSounds();
}

void GameLoop() {
    if (game_frame == 0) {
        play_test = {};
        GameLoopInitialFrames();
        return;
    }
    uint32_t started = timeGetTime();
    CheckPause();
    StartOfEffectsFrame();
    Game_Control();
    LogIfSlow("Game_Control1: %d\n", started);
    CTouchQueue_Clear(CTouchQueue_GetInstance());
    if (!GamePaused) UpdateSound(0);
    if (!quit) return;

    int n = WaitForSync(0);
    if (Director.mode == kDirectorFastForward) n *= 5;
    while (n > 1) {
        --n;
        started = timeGetTime();
        StartOfEffectsFrame();
        Game_Control();
        LogIfSlow("Game_Control2: %d\n", started);
        if (!GamePaused) UpdateSound(0);
        if (!quit) return;
    }
    ReallyUpdateSound();
    started = timeGetTime();
    Game_Draw();
    LogIfSlow("Game_Draw: %d\n", started);
    Game_Sound();
    ++DisplayedFrames;
    CGPSNavigator_calculateWay(int(timeGetTime()));
}

void ResetGameLoop() {
    game_frame = 0;
    DisplayedFrames = 0;
    FrameCount = 0;
    InitialFrames = 0;
    gBobIndex = 0;
    gSinking = 0;
    gSinkingTimer = 180;
    gStopPadReads = 0;
    play_test = {};
    ResetTickTimer();
}
