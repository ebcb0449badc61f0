#include "Game/shell/frontend_loop.h"

#include <cstring>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/cpupoly.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/interview_draw.h"
#include "Game/hud/navigator.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause.h"
#include "Game/hud/text_print.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/replay/demos.h"
#include "Game/replay/director.h"
#include "Game/replay/replay.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/loadingbar.h"
#include "Game/shell/mission_ladder_run.h"
#include "Game/shell/startup.h"
#include "Game/sound/game_sound.h"
#include "Game/world/level.h"
#include "Game/world/weather.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "frontend/fe_main.h"
#include "menus/CSwfMenuManager.h"
#include "menus/cheats.h"
#include "menus/front_end.h"
#include "menus/menu_keys.h"
#include "saves/checkpoints.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/replays.h"
#include "saves/scores.h"


const int32_t mission_lookup[kGameTypes][kGameIndices] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {59, 91, 62, 93, 61, 92, 63, 94},           // trail blazer
    {71, 72, 73, 74, 75, 76, 77, 78},           // checkpoint
    {45, 81, 83, 85, 0, 0, 0, 0},               // survival
    {95, 96, 97, 98, 99, 100, 101, 102},        // pursuit
    {66, 87, 67, 88, 68, 89, 69, 90},           // getaway
    {253, 254, 255, 256, 0, 0, 0, 0},           // dirt track
    {111, 113, 115, 117, 0, 0, 0, 0},           // carnage
    {0, 0, 0, 0, 0, 0, 0, 0},                   // take a ride
    {0, 0, 0, 0, 0, 0, 0, 0},                   // mission
    {0, 0, 0, 0, 0, 0, 0, 0},                   // training
    {257, 258, 259, 260, 0, 0, 0, 0},           // time trial
};

int32_t wanted_exit_flag = 0;
int32_t exit_flag = 0;
int32_t WantedGameMode = -1;
int32_t gIsIngame = 0;
int32_t gDisableConfig = 0;
int32_t gbUseMissionCheat = 0;
int32_t gInPresentation = 0;
int32_t gPlayRender = 0;
int32_t demo_timer_count = 0;

namespace {
constexpr int kClosingFrames = 6;
constexpr int kGuiMainMenu = 2, kGuiReleaseMenus = 3;
constexpr int kGameTypeMission = 9, kGameTypeTakeRide = 8, kGameTypeTraining = 10;
constexpr int kLadderMission = 2, kLadderEnd = 12;
constexpr int kReplaySlot = 8;
constexpr int kInGameMusic = 4;
constexpr int kClickChannel = 9;
constexpr int kGameClickSample = 39, kFrontEndClickSample = 0;
constexpr uint32_t kClickGapMs = 250, kClickWaitMs = 1000;

uint32_t LastClickTime = 0;
bool ClickPlayed = false;

// The front end's idle clock: ticks since the last press, and the presses seen. It counts the
// game clock's 20 ms ticks, not passes, so that a slow machine whose passes take longer than a
// tick still plays the demo after the same idle time.
constexpr int kTicksPerSecond = 50;
struct IdleClock {
    int ticks = 0;
    unsigned presses_seen = 0;
} idle;

// The idle clock after a pass that took `ticks` ticks: a press clears it, every 50 ticks add a
// second. It runs only while the title screen or the main menu stands alone: a player reading a
// help page or halfway through a setting is not taken away into a demo.
void CountIdleTicks(int ticks) {
    if (g_uInputPresses != idle.presses_seen || !CSwfMenuManager_TitleOrMainMenuShown()) {
        idle.presses_seen = g_uInputPresses;
        idle.ticks = 0;
        demo_timer_count = 0;
        return;
    }
    idle.ticks += ticks;
    demo_timer_count += idle.ticks / kTicksPerSecond;
    idle.ticks %= kTicksPerSecond;
}

// The game's replay, to be played next: stored in the slot and loaded back from it. A slot that
// cannot be stored does not lose the replay the player asked for: the working files the game left
// are played instead. False (logged) when neither works.
bool ReloadLastReplay() {
    if (!UpdateSavedReplay(kReplaySlot)) {
        if (gDebugLogKeyFatalError) LogTextF("ERROR: Can't save replay");
        if (InitReplay("$TEMP$", 0)) return true;
        if (gDebugLogKeyFatalError) LogTextF("ERROR: Can't load replay");
        return false;
    }
    if (!LoadSavedReplay(kReplaySlot)) {
        if (gDebugLogKeyFatalError) LogTextF("ERROR: Can't load replay");
        return false;
    }
    return true;
}

// The front-end screen's blend lookups and the palettes, chroma and fill index they are built with.
constexpr int kFrontendPalettes[2] = {3, 2};
constexpr int kFrontendChromaIndex = 113, kFrontendFillIndex = 255;
uint8_t PaletteLookups[2][kCPUBlendLookupEntries];

void BuildFrontendPaletteLookups() {
    for (int i = 0; i < 2; ++i)
        CreateCPUPaletteLookup(&gPalette[kFrontendPalettes[i]][0][0], PaletteLookups[i], kFrontendChromaIndex,
                               kFrontendFillIndex);
    SetCPUPalette(&gPalette[kFrontendPalettes[1]][0][0]);
}

void ClipWholeDisplay() {
    if (got_3d_device) grClipWindow(0, 0, display_width, display_height);
}

void DrawMenusFrame() {
    StartOfFrame();
    CSwfMenuManager_Render();
    EndOfFrame();
    MenuKeys_EndOfFrame();
}

void StartBar() {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
}

// The driving-game, take-a-ride and training starts: closing frames, loading bar, the kind of game,
// one game, the front end again.
void RunOneGameFromFrontend(int type, int index, int32_t mode) {
    CloseFrontendScreen();
    StartBar();
    global_score.type = type;
    if (index >= 0) global_score.index = index;
    GameMode = mode;
    QuitFrontend();
    StartGame(0);
    InitFrontend();
}

// Puts the compiled ladder at the saved game's position.
void PlaceLadderAtSavedGame() {
    const int32_t position = game_data.ladder_position;
    if (position < 0 || position >= kMaxLadderCommands || !mladder.commands) {
        LogFailure("Saved ladder position %d is outside the ladder; starting from its first command", int(position));
    } else {
        mladder.current = mladder.commands + position;
    }
    mladder.trigger_mask = uint32_t(game_data.trigger_bits);
    mladder.city = game_data.city;
    gStoredPlayerCarType = game_data.car_type;
    if (gNumCitiesOpen < game_data.cities_open) gNumCitiesOpen = game_data.cities_open;
}

// Index of the first MISSION command for `mission` from the cursor on, up to the END command; -1.
int FindLadderMission(int mission) {
    if (!mladder.commands || !mladder.current) return -1;
    for (int i = int(mladder.current - mladder.commands); i >= 0 && i < kMaxLadderCommands; ++i) {
        const LADDER_COMMAND& c = mladder.commands[i];
        if (c.op == kLadderEnd) break;
        if (c.op == kLadderMission && c.param == mission) return i;
    }
    return -1;
}

void RunLadder(bool from_saved_position) {
    if (g_bAppExit || !InitMissionLadder()) return;
    if (from_saved_position) PlaceLadderAtSavedGame();
    RunMissionLadder();
    FreeMissionLadder();
}

bool SoundIsOn() {
    return IsSoundSystemInitialized() && OpenAl_IsEnable() && CSoundManager_GetMasterVolume() != 0.0f;
}

unsigned long ClickChannelStatus() {
    unsigned long status = 0;
    if (SoundCalls.GetChannelStatus) SoundCalls.GetChannelStatus(kClickChannel, &status);
    return status;
}

// The level's raw texture dump and texture-information block, with their counts.
void FreeLevelTextures() {
    DebugFree(gRamTextureRawDataDump);
    gRamTextureRawDataDump = nullptr;
    gRamTextureRawDataDumpSize = 0;
    DebugFree(tinfo_block);
    tinfo_block = nullptr;
    num_textures = 0;
}

// Records a completed mission in the profile.
void RecordMissionCompleted() {
    if (gbUseMissionCheat) return;
    CProfileManager_missionCompleted(GameMode);
    CProfileManager_ExMissionCompleted(GameMode, GameLevel, CGUIStateMachine_GetCurrentChapterFromRoom(),
                                       CProfileManager_getMissionDifficult());
}
}  // namespace

const uint8_t* FrontendPaletteLookup(int which) { return which == 0 || which == 1 ? PaletteLookups[which] : nullptr; }

int32_t LookupMissionMode(int type, int index) {
    if (type < 0 || type >= kGameTypes || index < 0 || index >= kGameIndices) {
        LogFailure("No driving game of type %d and index %d", type, index);
        return 0;
    }
    return mission_lookup[type][index];
}

void ClearFullDisplay(int count) {
    if (!got_3d_device) return;
    ClipWholeDisplay();
    for (int i = 0; i < count; ++i) {
        grBufferClear(0, 0, 0xFFFF);
        grBufferSwap(0);
    }
}

void DrawFrontend() { DrawMenusFrame(); }

void CloseFrontendScreen() {
    for (int i = 0; i < kClosingFrames; ++i) {
        HandleWinMessages();
        ReadInput();
        DrawMenusFrame();
    }
    CGUIStateMachine_SetGuiState(kGuiReleaseMenus);
}

// Set once the front end has loaded the high-score tables in this run: only tables that were
// loaded are saved, so a quit before the first load (during the opening video) leaves the stored
// file as it is instead of overwriting it with empty tables.
namespace {
bool scores_loaded = false;
}  // namespace

int InitFrontend() {
    if (g_bAppExit) return 0;
    CSwfMenuManager_InitWithFile("MenuMainT1.swf");
    CreateIdentityMatrix(&inv_camera_matrix);
    camera_position = VECTOR{0.0f, 0.0f, 0.0f, 0.0f};
    SetListenerPosition(0.0f, 0.0f, 0.0f);
    LoadSavedScores();
    scores_loaded = true;
    LoadSavedOptions();
    ClearFullDisplay(4);
    if (got_3d_device) grClipWindow(0, 0, 480, 320);
    if (!InitCPUPolyInterface()) DisplayErrorAndExit("Failed to allocate display");
    gInPresentation = 1;
    BuildFrontendPaletteLookups();
    LoadFont("F1_", 0, -3, 8, 2);
    LoadFont("F2_", 1, -2, 8, 2);
    LoadFont("F3_", 2, -2, 6, 2);
    LoadFont("F4_", 3, -2, 6, 2);
    font_subpixel_adjust = 0.0f;
    ReleaseSounds();
    LoadSounds("motel.zss", 0);
    SetSoundEnvironment(0);
    WaitForSync(0);
    return 1;
}

void QuitFrontend() {
    gInPresentation = 0;
    CGUIStateMachine_SetGuiState(kGuiReleaseMenus);
    ReleaseSounds();
    FreeLevelTextures();
    font_subpixel_adjust = 0.5f;
    ClearFullDisplay(4);
    if (scores_loaded) UpdateSavedScores();
}

void DoFrontend() {
    ReadKeyTextFile();
    ClearFullDisplay(4);
    InitSoundSystem(gSoundHardware, gSoundCompatability, gUseEAX);
    PlayRender(0, -1);
    if (!InitFrontend()) {
        QuitFrontend();
        return;
    }
    global_score.type = 0;
    ResetFrontendMainMenu();   // the first edition's main menu: its rows reset once, never drawn
    for (;;) {
        if (g_bAppExit) {
            StopBackgroundMusic();
            CloseFrontendScreen();
            QuitFrontend();
            UpdateSavedOptions();
            return;
        }
        HandleWinMessages();
        if (UpdateInterruptState(0)) continue;
        global_score.type = 0;
        CSwfMenuManager_Update();
        DrawFrontend();
        OpenAl_UpdateDriver(int(timeGetTime()));
        CountIdleTicks(WaitForNextTick());   // one pass per tick: an idle menu costs only its drawing
        if (demo_timer_count > kDemoIdleSeconds) {
            CloseFrontendScreen();
            StartRollingDemo(-1);
            demo_timer_count = 0;
            idle = IdleClock{0, g_uInputPresses};
        }
    }
}

void StartGame(int playback) {
    int32_t playback_flag = wanted_exit_flag;
    CGPSNavigator_resetNavigator();
    if (gDebugLogKeyGame) LogTextF("StartGame");
    UnloadIviewTaskTexture();
    int32_t saved_cheats[kCheatFlagWords];
    std::memcpy(saved_cheats, gCheatFlags, sizeof saved_cheats);
    HandleWinMessages();
    exit_flag = playback == 1 ? 4 : 0;
    gDisableConfig = playback == 1 ? 1 : 0;
    WantedGameMode = -1;

    for (bool again = true; again;) {
        again = false;
        quit = 1;
        wanted_exit_flag = 1;
        GamePaused = 0;
        if (!GameInit()) {
            // A partly initialised game is not run: it is torn down and the player is back in the menus.
            LogFailure("StartGame: game %d could not be initialised", int(GameMode));
            quit = 0;
            GameExit();
            exit_flag = 1;
            break;
        }
        if (gDebugLogKeyPhysicsFrontend) PhysicsEngineCheckPoint(__FILE__, __LINE__, &game_frame, sizeof game_frame);
        if (Director.mode == 0) {
            CCheckpointManager_loadCheckpoint(GameMode);
            CCheckpointManager_AutoCheckpointOnMissionStart();
        } else {
            wanted_exit_flag = playback_flag;
        }
        KillLoadingBar();
        PlayBackgroundMusic(kInGameMusic);
        if (gDebugLogKeyPlayTest)
            LogTextF("Play test: game started, mode %d, director %d", int(GameMode), int(Director.mode));
        gIsIngame = 1;
        while (quit == 1 && !g_bAppExit) {
            if (!UpdateInterruptState(1) && glide_active) GameLoop();
            HandleWinMessages();
        }
        gIsIngame = 0;
        if (gDebugLogKeyPlayTest)
            LogTextF("Play test: game ended, exit %d, objective 0x%X, fail reason %d%s", int(wanted_exit_flag),
                     unsigned(mission.objective), int(mission.fail_reason), g_bAppExit ? ", the program closing" : "");
        GameExit();
        if (g_bAppExit) break;

        exit_flag = wanted_exit_flag;
        switch (exit_flag) {
        case 2:
            RecordMissionCompleted();
            break;
        case 3:
            exit_flag = 0;
            gPlayRender = 0;
            again = true;
            break;
        case 4:
        case 5:
            if (!ReloadLastReplay()) break;
            gPlayRender = 0;
            playback_flag = wanted_exit_flag;
            again = true;
            break;
        case 6:
            if (WantedGameMode == -1) {
                if (gDebugLogKeyFatalError) LogTextF("ERROR: Missing training script number");
                break;
            }
            exit_flag = 0;
            GameMode = WantedGameMode;
            again = true;
            break;
        default:
            break;
        }
    }

    ResetGameModeFlags();
    ResetWeatherChoice();
    RemoveWaypointFile();
    gDisableConfig = 0;
    std::memcpy(gCheatFlags, saved_cheats, sizeof saved_cheats);
    LoadSavedOptions();
    UpdateSavedOptions();
}

void StartDrivingGameFromFrontendNew(int type, int index) {
    RunOneGameFromFrontend(type, index, LookupMissionMode(type, index));
}

void StartDrivingGameFromFrontend(int mode, int type) {
    RunOneGameFromFrontend(type, -1, mode);
    CGUIStateMachine_SetGuiState(kGuiMainMenu);
}

void StartTakeRideFromFrontend(int mode) { RunOneGameFromFrontend(kGameTypeTakeRide, -1, mode); }

void StartTrainingFromFrontend(int mode) {
    RunOneGameFromFrontend(kGameTypeTraining, -1, mode);
    CGUIStateMachine_SetGuiState(kGuiMainMenu);
}

void StartGameFromFrontend(int keep_mode, int playback) {
    QuitFrontend();
    if (!keep_mode) GameMode = 0;
    StartGame(playback);
    InitFrontend();
}

int StartReplayFromFrontend(const char* name) {
    if (!LoadSavedReplayNew(name)) return 0;
    Director.saved_replay = 1;
    StartGame(1);
    InitFrontend();
    Director.saved_replay = 0;
    return 1;
}

void StartMissionFromFrontend(int resume) {
    QuitFrontend();
    if (!g_bAppExit && InitMissionLadder()) {
        if (resume == 1) {
            PlaceLadderAtSavedGame();
            UpdateSavedOptions();
        }
        RunMissionLadder();
        FreeMissionLadder();
    }
    // The front end comes back however the ladder ended, so the player is never left without menus.
    InitFrontend();
}

void StartSpecificMissionFromFrontend(int mission) {
    CloseFrontendScreen();
    StartBar();
    int found = -1;
    if (InitMissionLadder()) {
        found = FindLadderMission(mission);
        if (found >= 0) {
            game_data.car_type = gStoredPlayerCarType;
            game_data.cities_open = gNumCitiesOpen;
            game_data.city = mladder.city;
            game_data.trigger_bits = int32_t(mladder.trigger_mask);
            game_data.ladder_position = found;
            UpdateSavedOptions();
        } else {
            LogFailure("Mission %d is not in the mission ladder", mission);
        }
        FreeMissionLadder();
    }
    global_score.type = kGameTypeMission;
    QuitFrontend();
    RunLadder(found >= 0);
    bool reloaded = false;
    if (exit_flag == 1) {
        InitFrontend();
        reloaded = true;
    }
    if (gbUseMissionCheat == 1) {
        gbUseMissionCheat = 0;
        InitFrontend();
        reloaded = true;
    }
    if (!reloaded) InitFrontend();
}

void StartInterviewFromFrontend() {
    gSkipInterview = 0;
    CloseFrontendScreen();
    StartBar();
    global_score.type = kGameTypeMission;
    gbUseMissionCheat = 1;
    QuitFrontend();
    RunLadder(false);
    // As after a single mission: later story runs are not stopped at their first room.
    gbUseMissionCheat = 0;
    InitFrontend();
}

int StartCarSelectFromRoom(int car) {
    StartBar();
    InitFlat();
    ShowLoadingBarEnd();
    MenuKeys_LogStage("car select");
    DoMotelCarSelect(car);
    QuitFlat();
    return InitFrontend();
}

void StartCarSelectFromFrontend(int kind, int car) {
    InitMissionLadder();
    CloseFrontendScreen();
    StartCarSelectFromRoom(kind == 2 ? car : 1);
}

void FE_PlayClickSound() {
    if (!SoundIsOn()) {
        StopSound(kClickChannel);
        return;
    }
    const int sample = gInGameSounds ? kGameClickSample : kFrontEndClickSample;
    if (GetChannelSample(kClickChannel) == sample && (ClickChannelStatus() & 5) == 1) return;
    const uint32_t now = GameClockNow();
    if (ClickPlayed && now - LastClickTime < kClickGapMs) return;
    LastClickTime = now;
    ClickPlayed = true;
    if (gInGameSounds && game_frame > 0) {
        SetSoundVol(kClickChannel, 0);
        SimplePlaySound(kGameClickSample, kClickChannel, -1);
        SetSoundVol(kClickChannel, 0);
        UpdateSound(1);
        return;
    }
    if (!SoundCalls.ReleaseSample || !SoundCalls.DuplicateSample || !SoundCalls.SetChannelVolume ||
        !SoundCalls.StopChannel || !SoundCalls.PlayChannel)
        return;
    SoundCalls.ReleaseSample(sample);
    SoundCalls.DuplicateSample(sample, kClickChannel);
    SoundCalls.SetChannelVolume(kClickChannel, 0);
    SoundCalls.StopChannel(kClickChannel);
    SoundCalls.SetChannelVolume(kClickChannel, 0);
    SoundCalls.PlayChannel(kClickChannel, 2);
}

void FE_ClickSoundWait() {
    if (SoundIsOn()) {
        const uint32_t start = timeGetTime();
        while (timeGetTime() - start < kClickWaitMs) {
            const unsigned long status = ClickChannelStatus();
            OpenAl_UpdateDriver(int(timeGetTime()));
            if (g_bAppExit || (status & 5) != 1 || CSoundManager_GetMasterVolume() == 0.0f) break;
        }
    }
    StopSound(kClickChannel);
}

void FE_PlayErrorSound() {}

void ResetFrontendState() {
    scores_loaded = false;
    global_score = GAME_SCORE{};
    GameMode = 0;
    GameLevel = 0;
    wanted_exit_flag = 0;
    exit_flag = 0;
    WantedGameMode = -1;
    gIsIngame = 0;
    gDisableConfig = 0;
    gbUseMissionCheat = 0;
    gInPresentation = 0;
    gPlayRender = 0;
    LastClickTime = 0;
    ClickPlayed = false;
    demo_timer_count = 0;
    idle = IdleClock{0, g_uInputPresses};
}
