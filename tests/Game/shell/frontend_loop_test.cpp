#include "Game/shell/frontend_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/daylight.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/cpupoly.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/mission_ladder_run.h"
#include "Game/sound/game_sound.h"
#include "Game/world/level.h"
#include "Game/world/weather.h"
#include "SoundEngine/CSoundManager.h"
#include "fakes/fakes.h"
#include "fixtures/fsin_writer.h"
#include "menus/CSwfMenuManager.h"
#include "menus/cheats.h"
#include "menus/front_end.h"
#include "saves/checkpoints.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/replays.h"
#include "support/call_log.h"
#include "support/temp_root.h"

// ---- Fakes: a game whose level loads, whose ticks end it with the planned exit flags, and the
// profile, replay and menu calls that the continuations make.
namespace {
std::vector<int32_t> PlannedExits;   // wanted_exit_flag of each game run, in order
size_t GameRun = 0;
int ReplaySaveResult = 1, ReplayLoadResult = 1;
int32_t TrainingScriptAsked = -1;
bool QuitApplicationInGame = false;
std::function<void()> OnMenuUpdate;
std::string N(long v) { return std::to_string(v); }
}  // namespace

int LoadMission(int mode) {
    Record("GameInit mode=" + N(mode) + " exit_flag=" + N(exit_flag));
    return 1;
}
namespace {
// The game's first tick ends it (called when the tick asks the sound system for its tasks, the
// tick's last call into the layers below).
void EndTheGameOnItsTick() {
    if (!quit) return;
    if (QuitApplicationInGame) g_bAppExit = 1;
    wanted_exit_flag = GameRun < PlannedExits.size() ? PlannedExits[GameRun] : 1;
    if (wanted_exit_flag == 6) WantedGameMode = TrainingScriptAsked;
    gCheatFlags[1] = 99;   // a game may change the cheats; StartGame puts them back
    ++GameRun;
    quit = 0;
}
}  // namespace
void DestroyMissionScript() { Record("GameExit"); }
int UpdateSavedReplay(int slot) {
    Record("UpdateSavedReplay(" + N(slot) + ")");
    return ReplaySaveResult;
}
int LoadSavedReplay(int slot) {
    Record("LoadSavedReplay(" + N(slot) + ")");
    return ReplayLoadResult;
}
void CProfileManager_missionCompleted(int mode) { Record("missionCompleted(" + N(mode) + ")"); }
void CProfileManager_ExMissionCompleted(int mode, int level, int chapter, int difficulty) {
    Record("ExMissionCompleted(" + N(mode) + "," + N(level) + "," + N(chapter) + "," + N(difficulty) + ")");
}
int CGUIStateMachine_GetCurrentChapterFromRoom() { return 3; }
int CProfileManager_getMissionDifficult() { return 2; }
void CCheckpointManager_loadCheckpoint(int mode) { Record("loadCheckpoint(" + N(mode) + ")"); }
void CGUIStateMachine_SetGuiState(int state) { Record("GuiState(" + N(state) + ")"); }
void CSwfMenuManager_Render() { Record("Render"); }
void CSwfMenuManager_InitWithFile(const char* movie) { Record(std::string("InitWithFile ") + movie); }
// The front end's screen: the main menu alone unless a test shows another over it.
bool MainMenuShown = true;
int CSwfMenuManager_TitleOrMainMenuShown() { return MainMenuShown ? 1 : 0; }
void CSwfMenuManager_Update() {
    Record("MenuUpdate type=" + N(global_score.type));
    if (OnMenuUpdate) OnMenuUpdate();
}
// Every loading-bar frame stops the music too: only the front end's own stop is of interest.
bool RecordMusicStops = false;
// Of the lower layers' calls (fakes/), the front end observes the music: its starts, and its stops
// while a test asks for them; the game tick's call of the sound tasks ends the game.
void RecordFrontendCalls(const std::string& call) {
    if (call == "SoundTasks(0)") EndTheGameOnItsTick();
    if (call.rfind("PlayBackgroundMusic(", 0) == 0 || call.rfind("SimplePlaySound(", 0) == 0 ||
        call.rfind("InitReplay(", 0) == 0 || call.rfind("StartRollingDemo(", 0) == 0 ||
        (call == "StopBackgroundMusic" && RecordMusicStops))
        Record(call);
}
void UpdateSavedOptions() { Record("UpdateSavedOptions"); }
void UpdateSavedScores() { Record("UpdateSavedScores"); }
// The opening video: a window closed while it plays asks the application to quit.
bool PlayRenderQuits = false;
void PlayRender(int render, int value) {
    Record("PlayRender(" + N(render) + "," + N(value) + ")");
    if (PlayRenderQuits) g_bAppExit = 1;
}

// A compiled ladder of eight commands: two missions, the END command, then one more mission.
namespace {
LADDER_COMMAND Ladder[kMaxLadderCommands];
int LadderCompiles = 0;
}  // namespace
int InitMissionLadder() {
    ++LadderCompiles;
    for (auto& c : Ladder) c = LADDER_COMMAND{};
    Ladder[1] = {2, 11, nullptr, nullptr};
    Ladder[3] = {2, 12, nullptr, nullptr};
    Ladder[4] = {12, 0, nullptr, nullptr};
    Ladder[5] = {2, 13, nullptr, nullptr};
    mladder = MLADDER{Ladder, nullptr, Ladder, 0x5, 2};
    return 1;
}
void RunMissionLadder() { Record("RunMissionLadder from " + N(mladder.current - mladder.commands)); }
// The rest of the ladder's interface, so that the fake ladder stands in for the whole module.
MLADDER mladder = {};
int32_t gSkipInterview = 0;
void FreeMissionLadder() {}


namespace {
uint32_t Now = 0;
uint32_t FakeClock() { return Now; }

class Frontend : public testing::Test {
protected:
    void SetUp() override {
        ResetFakes();
        MainMenuShown = true;
        FakeRecorder = RecordFrontendCalls;
        fake_results.sound_initialized = 1;   // sound is on, for the click
        ResetFrontendState();
        ResetGameLoop();
        ResetGameInitState();
        PlannedExits.clear();
        GameRun = 0;
        ReplaySaveResult = ReplayLoadResult = 1;
        TrainingScriptAsked = -1;
        QuitApplicationInGame = false;
        OnMenuUpdate = nullptr;
        g_bAppExit = 0;
        glide_active = 1;
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
        mladder = {};
        LadderCompiles = 0;
        game_data = {};
        WriteLevel();
        ClearCallLog();
    }
    void TearDown() override {
        glide_active = 0;
        SetGameClock(nullptr);
    }
    // The sine table a game needs to start (the level itself is the fakes').
    void WriteLevel() {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
    }
    TempDataRoot root;
};

struct ContinuationCase {
    const char* name;
    std::vector<int32_t> exits;
    int save_result, load_result, training_script, use_mission_cheat;
    std::vector<std::string> want;   // games started and continuation calls, in order
    int32_t final_exit_flag;
    int init_replay = 1;             // the working files' replay loads
};

TEST_F(Frontend, StartGameContinuations) {
    const ContinuationCase cases[] = {
        {"leave", {1}, 1, 1, -1, 0, {"GameInit mode=40 exit_flag=0", "GameExit"}, 1},
        {"mission completed",
         {2},
         1,
         1,
         -1,
         0,
         {"GameInit mode=40 exit_flag=0", "GameExit", "missionCompleted(40)", "ExMissionCompleted(40,1,3,2)"},
         2},
        {"mission completed with the mission cheat", {2}, 1, 1, -1, 1, {"GameInit mode=40 exit_flag=0", "GameExit"}, 2},
        {"restart",
         {3, 1},
         1,
         1,
         -1,
         0,
         {"GameInit mode=40 exit_flag=0", "GameExit", "GameInit mode=40 exit_flag=0", "GameExit"},
         1},
        {"save and play the replay",
         {4, 1},
         1,
         1,
         -1,
         0,
         {"GameInit mode=40 exit_flag=0", "GameExit", "UpdateSavedReplay(8)", "LoadSavedReplay(8)",
          "GameInit mode=40 exit_flag=4", "GameExit"},
         1},
        {"the replay cannot be saved: it plays from the game's working files",
         {4, 1},
         0,
         1,
         -1,
         0,
         {"GameInit mode=40 exit_flag=0", "GameExit", "UpdateSavedReplay(8)", "InitReplay($TEMP$,0)",
          "GameInit mode=40 exit_flag=4", "GameExit"},
         1},
        {"the replay can neither be saved nor played from the working files",
         {4},
         0,
         1,
         -1,
         0,
         {"GameInit mode=40 exit_flag=0", "GameExit", "UpdateSavedReplay(8)", "InitReplay($TEMP$,0)"},
         4,
         0},
        {"the replay cannot be loaded",
         {5},
         1,
         0,
         -1,
         0,
         {"GameInit mode=40 exit_flag=0", "GameExit", "UpdateSavedReplay(8)", "LoadSavedReplay(8)"},
         5},
        {"next training script",
         {6, 1},
         1,
         1,
         77,
         0,
         {"GameInit mode=40 exit_flag=0", "GameExit", "GameInit mode=77 exit_flag=0", "GameExit"},
         1},
        {"a missing training script ends the run", {6}, 1, 1, -1, 0, {"GameInit mode=40 exit_flag=0", "GameExit"}, 6},
    };
    const std::vector<std::string> watched = {"GameInit mode=40 exit_flag=0", "GameInit mode=40 exit_flag=4",
                                              "GameInit mode=77 exit_flag=0", "GameExit", "UpdateSavedReplay(8)",
                                              "LoadSavedReplay(8)", "InitReplay($TEMP$,0)", "missionCompleted(40)",
                                              "ExMissionCompleted(40,1,3,2)"};
    for (const ContinuationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PlannedExits = c.exits;
        ReplaySaveResult = c.save_result;
        ReplayLoadResult = c.load_result;
        fake_results.init_replay = c.init_replay;
        TrainingScriptAsked = c.training_script;
        gbUseMissionCheat = c.use_mission_cheat;
        GameMode = 40;
        GameLevel = 1;
        StartGame(0);
        // GameExit runs once more at each game's end than the fake records: the shut-down's call
        // is not part of StartGame.
        EXPECT_EQ(CallsAmong(watched), c.want) << DescribeCalls();
        EXPECT_EQ(exit_flag, c.final_exit_flag);
        EXPECT_EQ(gCheatFlags[1], 0);          // the cheats are as before the game
        EXPECT_EQ(gIsIngame, 0);
        EXPECT_EQ(gDisableConfig, 0);
    }
}

TEST_F(Frontend, AGameThatCannotBeInitialisedReturnsToTheFrontEnd) {
    fake_results.read_level_file = 0;   // the level cannot be read
    GameMode = 40;
    StartGame(0);
    EXPECT_EQ(CallsAmong({"GameInit mode=40 exit_flag=0", "PlayBackgroundMusic(4)", "loadCheckpoint(40)", "GameExit"}),
              (std::vector<std::string>{"GameInit mode=40 exit_flag=0", "GameExit"}))
        << DescribeCalls();
    EXPECT_EQ(GameRun, 0u);                      // no frame loop ran
    EXPECT_EQ(exit_flag, 1);
    EXPECT_EQ(gIsIngame, 0);
}

TEST_F(Frontend, APlaybackStartsWithExitFlagFourAndTheOptionsLocked) {
    PlannedExits = {1};
    GameMode = 40;
    StartGame(1);
    EXPECT_EQ(FindCall("GameInit mode=40 exit_flag=4"), 0) << DescribeCalls();
    EXPECT_EQ(gDisableConfig, 0);                // unlocked again afterwards
}

// A night interview in the rain, once played, leaves the front end no interview, training run,
// night, rain or snow.
TEST_F(Frontend, AfterTheGamesNoInterviewTrainingNightRainOrSnowIsLeft) {
    PlannedExits = {1};
    GameMode = 40;
    gDoInterview = gDoTraining = gNight = gDoRain = gDoSnow = 1;
    StartGame(0);
    EXPECT_EQ(CountCalls("GameInit mode=40 exit_flag=0"), 1);
    EXPECT_EQ(gDoInterview, 0);
    EXPECT_EQ(gDoTraining, 0);
    EXPECT_EQ(gNight, 0);
    EXPECT_EQ(gDoRain, 0);
    EXPECT_EQ(gDoSnow, 0);
}

TEST_F(Frontend, QuitDuringAGameEndsTheRunWithoutContinuation) {
    PlannedExits = {3};
    QuitApplicationInGame = true;
    GameMode = 40;
    StartGame(0);
    EXPECT_EQ(CountCalls("GameInit mode=40 exit_flag=0"), 1);
    EXPECT_EQ(exit_flag, 0);
}

TEST_F(Frontend, DrivingGameLookupIsRangeChecked) {
    EXPECT_EQ(LookupMissionMode(3, 5), 0);       // no survival game there
    EXPECT_EQ(LookupMissionMode(1, 2), 62);
    EXPECT_EQ(LookupMissionMode(11, 3), 260);
    EXPECT_EQ(LookupMissionMode(12, 0), 0);
    EXPECT_EQ(LookupMissionMode(-1, 0), 0);
    EXPECT_EQ(LookupMissionMode(1, 8), 0);
}

TEST_F(Frontend, ADrivingGameStartClosesTheMenusRunsTheGameAndReloadsTheFrontEnd) {
    ASSERT_EQ(InitFrontend(), 1);   // the menus are up
    ClearCallLog();
    PlannedExits = {1};
    StartDrivingGameFromFrontendNew(1, 2);
    EXPECT_EQ(global_score.index, 2);
    EXPECT_EQ(GameMode, 62);
    // Closing frames, menus released, front end released (ending with the scores), then the game.
    EXPECT_EQ(FindCall("GameInit mode=62 exit_flag=0"), FindCall("UpdateSavedScores") + 1) << DescribeCalls();
    EXPECT_EQ(CountCalls("Render"), 6);           // the closing frames, before the menus are released
    EXPECT_LT(FindCall("Render"), FindCall("GuiState(3)"));
    EXPECT_GT(FindCall("InitWithFile MenuMainT1.swf"), FindCall("GameExit"));
}

TEST_F(Frontend, TheFrontEndLoopRunsUntilQuitAndResetsTheGameTypeEveryPass) {
    int passes = 0;
    OnMenuUpdate = [&] {
        global_score.type = 5;                    // a menu starts a game of type 5
        if (++passes == 3) g_bAppExit = 1;
    };
    RecordMusicStops = true;
    DoFrontend();
    RecordMusicStops = false;
    EXPECT_EQ(CountCalls("MenuUpdate type=0"), 3) << DescribeCalls();
    const int quit_at = FindCall("StopBackgroundMusic");
    ASSERT_GE(quit_at, 0);
    EXPECT_EQ(CallsAmong({"StopBackgroundMusic", "GuiState(3)", "UpdateSavedScores", "UpdateSavedOptions"}).back(),
              "UpdateSavedOptions");
    EXPECT_EQ(FindCall("PlayRender(0,-1)"), FindCall("InitWithFile MenuMainT1.swf") - 1);
}

// The front end's idle clock: one second per 50 ticks of the game clock (each pass waits for the
// next 20 ms tick; a slow pass counts every tick it took), an attract demo once it has been idle for
// more than 44 seconds, and a press starts it again; it runs only while the title screen or the
// main menu stands alone.
TEST_F(Frontend, AnIdleFrontEndPlaysTheNextAttractDemoAndAPressPutsItOff) {
    SetGameClock(FakeClock);
    SetGameSleeper([](uint32_t microseconds) { Now += (microseconds + 999) / 1000; });
    ResetTickTimer();
    struct Case {
        const char* name;
        int passes;          // passes before the application quits
        int press_at;        // a key goes down at this pass (-1 none)
        int want_demos;
        int other_screen_until = 0;   // the passes before which another screen stands over the main menu
        uint32_t pass_ms = 0;         // how long each pass's menus take before it waits for its tick
    };
    // 45 idle seconds are 2250 passes; the counter passes 44 on the 2250th.
    const Case cases[] = {{"idle for 44 seconds", 2249, -1, 0},
                          {"idle for 45 seconds", 2251, -1, 1},
                          {"a press at 30 seconds puts it off", 2251, 1500, 0},
                          {"and 45 seconds after the press it plays", 1500 + 2251, 1500, 1},
                          {"two demos in 90 idle seconds", 2 * 2250 + 1, -1, 2},
                          {"another screen shown until 30 seconds, then 45 idle seconds", 1500 + 2251, -1, 1, 1500},
                          {"another screen shown for 46 seconds", 2300, -1, 0, 2300},
                          // Passes of 50 ms: two and a half ticks each, 45 seconds in 900 passes.
                          {"slow passes, idle for 44.95 seconds", 899, -1, 0, 0, 50},
                          {"slow passes, idle for 45 seconds", 900, -1, 1, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetGameClock(FakeClock);
        int passes = 0;
        OnMenuUpdate = [&] {
            MainMenuShown = passes >= c.other_screen_until;
            if (passes == c.press_at) ++g_uInputPresses;
            Now += c.pass_ms;
            if (++passes == c.passes) g_bAppExit = 1;
        };
        DoFrontend();
        EXPECT_EQ(CountCalls("StartRollingDemo(-1)"), c.want_demos) << DescribeCalls();
        if (c.want_demos) { EXPECT_EQ(demo_timer_count, 0); }
    }
    SetGameSleeper(nullptr);
}

TEST_F(Frontend, TheFrontEndIsNotLoadedWhileQuitting) {
    g_bAppExit = 1;
    EXPECT_EQ(InitFrontend(), 0);
    EXPECT_EQ(CountCalls("InitWithFile MenuMainT1.swf"), 0);
}

// Asked to quit before the front end first loads (during the opening video): the high scores were
// never loaded, so the stored file is left alone; once loaded, a quit saves them.
TEST_F(Frontend, AQuitBeforeTheFrontEndLoadsSavesNoHighScores) {
    PlayRenderQuits = true;
    DoFrontend();
    PlayRenderQuits = false;
    EXPECT_EQ(CountCalls("PlayRender(0,-1)"), 1);
    EXPECT_EQ(CountCalls("InitWithFile MenuMainT1.swf"), 0);
    EXPECT_EQ(CountCalls("UpdateSavedScores"), 0) << DescribeCalls();

    ClearCallLog();
    g_bAppExit = 0;
    OnMenuUpdate = [] { g_bAppExit = 1; };
    DoFrontend();
    EXPECT_EQ(CountCalls("UpdateSavedScores"), 1) << DescribeCalls();
}

// The first edition's 8-bit front-end screen gets its two blend lookups from palettes 3 and 2 and
// shows palette 2, its screen cleared to index 255.
TEST_F(Frontend, TheFrontEndBuildsItsPaletteLookupsFromPalettesThreeAndTwo) {
    std::memset(gPalette, 0, sizeof gPalette);
    auto set = [](int palette, int index, uint8_t r, uint8_t g, uint8_t b) {
        gPalette[palette][index][0] = r;
        gPalette[palette][index][1] = g;
        gPalette[palette][index][2] = b;
    };
    set(3, 1, 200, 0, 0);   // palette 3: black, red 200, red 100 at 0, 1, 2
    set(3, 2, 100, 0, 0);
    set(2, 1, 0, 0, 200);   // palette 2: black, blue 200 at 0, 1; blue 100 at 5
    set(2, 5, 0, 0, 100);
    set(2, 255, 9, 8, 7);
    ASSERT_EQ(InitFrontend(), 1);

    const uint8_t* first = FrontendPaletteLookup(0);
    const uint8_t* second = FrontendPaletteLookup(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FrontendPaletteLookup(2), nullptr);
    // Colour 1 over colour 0 averages to half of colour 1: index 2 in palette 3, index 5 in palette 2
    // (indexes 0 and 1 are 16 x 100 away, further than the exact match).
    EXPECT_EQ(first[1 * 256 + 0], 2);
    EXPECT_EQ(second[1 * 256 + 0], 5);
    // Over the chroma index 113 a colour stays itself.
    EXPECT_EQ(first[1 * 256 + 113], 1);
    EXPECT_EQ(second[200 * 256 + 113], 200);
    // Palette 2 is the screen's palette; the screen is cleared to index 255.
    EXPECT_EQ(std::memcmp(CPUPalette(), gPalette[2], kCPUPaletteBytes), 0);
    EXPECT_EQ(CPUScreenPixels()[0], 255);
    EXPECT_EQ(CPUScreenPixels()[kCPUScreenWidth * kCPUScreenHeight - 1], 255);
    std::memset(gPalette, 0, sizeof gPalette);
}

TEST_F(Frontend, ASpecificMissionRunsTheLadderFromItsMissionCommand) {
    StartSpecificMissionFromFrontend(12);
    EXPECT_EQ(game_data.ladder_position, 3);
    EXPECT_EQ(game_data.city, 2);
    EXPECT_EQ(game_data.trigger_bits, 5);
    EXPECT_EQ(global_score.type, 9);
    EXPECT_EQ(CountCalls("RunMissionLadder from 3"), 1) << DescribeCalls();
    EXPECT_GT(FindCall("InitWithFile MenuMainT1.swf", FindCall("RunMissionLadder from 3")), 0);
}

TEST_F(Frontend, TheLadderSearchStopsAtTheEndCommand) {
    StartSpecificMissionFromFrontend(13);         // only after END: not found, the ladder runs from its start
    EXPECT_EQ(CountCalls("RunMissionLadder from 0"), 1) << DescribeCalls();
    EXPECT_EQ(game_data.ladder_position, 0);
}

TEST_F(Frontend, AResumedStoryStartsAtTheSavedPosition) {
    game_data.ladder_position = 5;
    game_data.cities_open = 3;
    StartMissionFromFrontend(1);
    EXPECT_EQ(CountCalls("RunMissionLadder from 5"), 1) << DescribeCalls();
    EXPECT_EQ(gNumCitiesOpen, 3);
    game_data.ladder_position = 900;              // damaged: the ladder starts at its first command
    ClearCallLog();
    StartMissionFromFrontend(1);
    EXPECT_EQ(CountCalls("RunMissionLadder from 0"), 1) << DescribeCalls();
}

TEST_F(Frontend, AClickWithin250MillisecondsOfTheLastIsNotPlayed) {
    SetGameClock(FakeClock);
    gInGameSounds = 1;
    game_frame = 1;
    for (uint32_t t : {1000u, 1100u, 1249u, 1250u}) {
        Now = t;
        FE_PlayClickSound();
    }
    EXPECT_EQ(CountCalls("SimplePlaySound(39,9)"), 2) << DescribeCalls();
    gInGameSounds = 0;
}
}  // namespace
