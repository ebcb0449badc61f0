/*
 * Runs the game's real set-up and teardown (GameInit, GameExit, DemoInit, DemoExit and FlatInit)
 * on top of fakes that record instead of acting. The fakes append their names and arguments to one
 * shared call log, and the tests compare that log, or counts taken from it, with what they expect,
 * next to the globals and files left behind. The fixture puts the globals into a known state and
 * empties the log; a test then changes its inputs, runs the entry point and checks. A few
 * file-level variables steer the fakes' answers: the mission difficulty, the profile folder, and
 * whether the mission script reuses the player's state.
 */
#include "Game/shell/game_init.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/random.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/navigator_class.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_state.h"
#include "Game/missions/mission.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/director.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/cars.h"
#include "Game/world/pedestrians.h"
#include "Game/world/weather.h"
#include "fakes/fakes.h"
#include "fixtures/fsin_writer.h"
#include "menus/front_end.h"
#include "saves/profiles.h"
#include "support/call_log.h"
#include "support/temp_root.h"

// ---- Recording fakes of the subsystems a game's initialisation and teardown call (those of the
// world and the renderers are in fakes/). The game layer's own lap times, navigator and touch states
// run, and are observed through their state and their calls into the HUD renderer.
namespace {
std::string N(long v) { return std::to_string(v); }
// Answered by CProfileManager_getMissionDifficult. For mode 200, the value 1 selects the training
// script where 0 selects its recorded demonstration.
int Difficulty = 0;
const char* ProfileFolder = nullptr;   // the current profile's folder; null: no profile
}  // namespace
// The stringised name becomes the log entry, so the expected lists can use the plain function
// names. The macro is expanded outside the unnamed namespace to give the fakes external linkage,
// which lets the game code link against them. It suits functions with no parameters and no result;
// the others are written out by hand.
#define FAKE(name) \
    void name() { Record(#name); }
FAKE(DeleteWaypoints)
FAKE(InitialiseDirector)
FAKE(ResetGameVariables)
FAKE(InitEventGlobals)
FAKE(InitialiseDirectorMenus)
FAKE(BuildJunctionPingInfo)
FAKE(ResetBoxes)
int InitCarnage() {
    Record("InitCarnage");
    return -1;
}
FAKE(InitialiseAI)
FAKE(InitInterview)
FAKE(InitCheckPointMode)
FAKE(InitRecTrainingModeCounter)
FAKE(CompileEventScript)
FAKE(DestroyEvents)
FAKE(ShutdownDirector)
FAKE(DestroyMissionScript)
FAKE(ExitSaveTrail)
FAKE(ExitTestTrail)
// Every loading-bar frame stops the music too: only the teardown's own stop is of interest.
bool RecordMusicStops = false;
// The fakes' calls, with the music's stops kept only while a test observes them. Every loading-bar
// frame also stops the click channel (9), which no test here observes; the touch controls' calls into
// the HUD renderer are observed through the touch states instead.
void RecordGameCalls(const std::string& call) {
    // This must match the whole entry, because the teardown test expects the same text as its last
    // call.
    if (call == "StopBackgroundMusic" && !RecordMusicStops) return;
    if (call == "StopSound(9)") return;
    // rfind with a start position of 0 can match only at the beginning of the string, so this is a
    // prefix test that holds whatever arguments follow the name.
    if (call.rfind("DrawGouraudBar_NEW", 0) == 0) return;   // the loading screen's frames
    if (call.rfind("CHudRender_", 0) == 0) return;          // the touch controls' own drawing state
    Record(call);
}
int LoadSavedOptions() {
    Record("LoadSavedOptions");
    return 1;
}
// The third argument is left out of the entry, so expected strings carry two numbers, as in
// SetDirectorMode(15,0).
int SetDirectorMode(int mode, int arg, int) {
    Record("SetDirectorMode(" + N(mode) + "," + N(arg) + ")");
    return 0;
}
// Makes the LoadMission fake act like a script that asks for the player's state to be carried
// over. SetUp does not clear it, so a test that sets it must switch it off again.
bool ScriptReusesPlayer = false;
int LoadMission(int mode) {
    Record("LoadMission(" + N(mode) + ")");
    // Set during the load rather than before GameInit, since this is the point at which a mission
    // script would raise the flag.
    if (ScriptReusesPlayer) Reuse_player_data = 1;
    return 1;
}
int CProfileManager_getMissionDifficult() { return Difficulty; }
void PlayRender(int render, int variant) { Record("PlayRender(" + N(render) + "," + N(variant) + ")"); }
void CSwfInGameMenuManager_ReleaseMenus(int running) { Record("ReleaseMenus(" + N(running) + ")"); }
// Hands back the test's own pointer, null included. With null, GameExit still asks for the path
// once but writes no start file.
void CProfileManager_GetPath(int kind, const char** path) {
    Record("ProfilePath(" + N(kind) + ")");
    *path = ProfileFolder;
}

namespace {
// Several tests loop over a table and call SetUp again for each row, so everything here has to be
// repeatable within one test. The temporary root is a member and therefore outlives TearDown,
// whose GameExit may still write a start file into it.
class GameInitTest : public testing::Test {
protected:
    void SetUp() override {
        ResetFakes();
        WireGame();   // as start-up does: the level-loaded hook sets the HUD up
        FakeRecorder = RecordGameCalls;
        // GameInit returns 0 when it cannot load this table, so each test needs the file in place
        // before its first call.
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ProfileFolder = nullptr;
        Difficulty = 0;
        ResetGameInitState();
        ResetFrontendState();
        ResetGameLoop();
        ResetInput();
        TouchState_ResetModule();
        // The baseline is level 1 in mode 40 with exit_flag 0. The expected call order and the
        // pedestrian limit of 8 in the first test depend on it, and other tests change only what
        // they are about.
        GameLevel = 1;
        GameMode = 40;
        exit_flag = 0;
        Director = {};
        mission = {};
        car_data[0] = {};
        MStart = MNext = {};
        gPlayerForceDamage = 0;
        Reuse_player_data = 0;
        gNight = gDoRain = gDoSnow = gDoDawn = gDoDusk = 0;
        gMissionRecording = gMissionReplaying = gMissionSetting = 0;
        gDoTraining = gDoInterview = 0;
        ReplayMode = 0;
        FlyBy = 0;
        cameraview = 0;
        // Comes last so that calls made by the wiring and the resets above do not show up in a
        // test's log.
        ClearCallLog();
    }
    // Runs after tests that never started a game and after those that already ended one, so
    // GameExit has to cope with both.
    void TearDown() override { GameExit(); }
    TempDataRoot root;
};

using Calls = std::vector<std::string>;

// Compares the whole log, so a missing, extra or moved call fails the test. A deliberate change to
// the order of GameInit's steps has to be made in this list too.
TEST_F(GameInitTest, AFreshGameInitialisesItsSubsystemsInOrder) {
    // Left-overs of an earlier game that the navigator's set-up clears.
    CGPSNavigator& navigator = CGPSNavigator::GetInstance();
    // Both values differ from what the set-up should leave (1 and -1), so the checks at the end
    // cannot pass by accident.
    navigator.m_enabled = 0;
    navigator.m_target = 5;
    ASSERT_EQ(GameInit(), 1);
    // The two sound banks are loaded twice, once before LoadMission and once after it, and each
    // time ReleaseSounds comes first. The repeated entries are therefore intended.
    const Calls want = {"DeleteWaypoints",
                        "ReleaseSounds",
                        "InitialiseDirector",
                        "SetDirectorMode(0,0)",
                        "ResetGameVariables",
                        "LoadSavedOptions",
                        "ResetLapTiming",   // the lap times' set-up: the missions' lap timing first
                        "InitReplayGlobals",
                        "ReleaseSounds",
                        "LoadSounds(master.zss,0)",
                        "LoadSounds(cops.zss,32768)",
                        "SetSoundEnvironment(1)",
                        "LoadMission(40)",
                        "ReleaseSounds",
                        "LoadSounds(master.zss,0)",
                        "LoadSounds(cops.zss,32768)",
                        "InitCameraGlobals",
                        "InitEffectGlobals",
                        "LoadCosmeticsAndDentData",
                        "InitCarCosmetics",
                        "InitEventGlobals",
                        "ReleaseMoveableObjects",
                        "DestroyLamps",
                        "LoadViewArc",
                        "InitPackedRegionMem",
                        "ROADS_InitRoadMapRegions",
                        "ReadLevelFile",
                        "InitFontDrawing",
                        // the overlays: the bar labels' mission variables and the map textures
                        "GetVariableIndex(DAMAGEBAR)",
                        "GetVariableIndex(FELONYBAR)",
                        "GetVariableIndex(OPPONENTBAR)",
                        "GetTextureDetails(MAP_X)",
                        "GetTextureDetails(DOT)",
                        "InitialiseDirectorMenus",
                        "BuildJunctionPingInfo",
                        "InitTyreTracks",
                        "InitialiseDebris", "InitialiseSmashableObjects",
                        "InitShadow",
                        "InitReplayFiles(1)",
                        "InitPlayerCarPosition",
                        "InitCops",
                        "InitHubcap",
                        "ROADS_InitTrafficLights",
                        "ResetBoxes",
                        "InitMotionCaptureData",
                        "InitAnimatingObjects", "FindSmashableModels",
                        "InitCarnage",
                        "InitPedestrians",
                        "InitialiseFlyBy",
                        "InitMap",
                        "InitialiseAI",
                        "InitialiseCarHandling",
                        "InitCheckPointMode",
                        "InitHorizon",
                        "CalculateMirrorViewArc(15)",
                        "CalculateNormalViewArc",
                        "MissionHandler",
                        "CompileEventScript",
                        "InitJobFXGlobals",
                        "InitPadRecording",
                        "SetWeatherFog(0)",
                        "ControlCamera(0)",
                        "ControlCamera(0)"};
    EXPECT_EQ(CallLog(), want) << DescribeCalls();
    EXPECT_EQ(game_frame, 0);
    EXPECT_EQ(controller_bits, 0x20);
    // The sinking countdown starts at 180; the game loop's test shows a car sinking from there
    // fails the mission on tick 181.
    EXPECT_EQ(gSinkingTimer, 180);
    EXPECT_EQ(max_pedestrians, 8);               // level 1
    EXPECT_EQ(gInGameSounds, 1);
    EXPECT_EQ(gGameLoading, 0);
    // SetUp left this at 0, so the 1 comes from GameInit.
    EXPECT_EQ(ReplayMode, 1);                    // recording starts
    EXPECT_EQ(gRandomState.s2, 177u);
    // The lap times were set up (the lap timing's part is the call above): no record table for
    // this type.
    EXPECT_EQ(record_race, nullptr);
    // The navigator was set up: on, with no target.
    EXPECT_EQ(navigator.m_enabled, 1);
    EXPECT_EQ(navigator.m_target, -1);
    // The touch controls were reset (the reset command accepted from the shell makes the main touch
    // state current).
    EXPECT_EQ(TouchState_GetCurrentConst(), &mainTouchState);
}

TEST_F(GameInitTest, ShippedDemonstrations) {
    // One row is a way of starting a demonstration and its outcome. A null want_director means the
    // director is not checked for that row.
    struct Case {
        int mode, difficulty;
        bool recording_exists;
        int want_result, want_exit_flag, want_demo;
        const char* want_replay;       // nullptr: none opened
        const char* want_director;
    };
    // Modes 250, 251 and 252 open DESERTDEMO1, 2 and 3, so the number in the name is the mode less
    // 249. Mode 200 depends on the difficulty: 0 plays I_TRAINDEMO0 with exit_flag 4, while 1
    // opens no recording and ends with exit_flag 6. The 251 row has its recording missing, which
    // makes GameInit return 0 although exit_flag and gbGameDemo are already set.
    const Case cases[] = {
        {250, 0, true, 1, 4, 1, "InitReplay(DESERTDEMO1,1)", "SetDirectorMode(15,0)"},
        {252, 0, true, 1, 4, 1, "InitReplay(DESERTDEMO3,1)", "SetDirectorMode(15,0)"},
        {251, 0, false, 0, 4, 1, "InitReplay(DESERTDEMO2,1)", nullptr},
        {200, 0, true, 1, 4, 1, "InitReplay(I_TRAINDEMO0,1)", "SetDirectorMode(15,0)"},
        {200, 1, true, 1, 6, 0, nullptr, "SetDirectorMode(0,0)"},   // easy: the training script itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Has to come before the row's own values, because it overwrites GameMode, Difficulty and
        // the flags the previous row left.
        SetUp();
        GameMode = c.mode;
        Difficulty = c.difficulty;
        // The answer the InitReplay fake gives: 1 for a recording that opened, 0 for one that did
        // not.
        fake_results.init_replay = c.recording_exists ? 1 : 0;
        gMissionReplaying = 1;
        EXPECT_EQ(GameInit(), c.want_result);
        EXPECT_EQ(exit_flag, c.want_exit_flag);
        EXPECT_EQ(gbGameDemo, c.want_demo);
        EXPECT_EQ(gDoTraining, 1);
        if (c.want_replay) {
            // FindCall gives a position in the log, so this asks for more than the right order:
            // the recording must be opened directly after ReleaseSounds, with no call between
            // them.
            EXPECT_EQ(FindCall(c.want_replay), FindCall("ReleaseSounds") + 1) << DescribeCalls();
        } else {
            EXPECT_EQ(CountCalls("InitReplay(I_TRAINDEMO0,1)"), 0);
        }
        if (c.want_director) {
            EXPECT_EQ(CountCalls(c.want_director), 1) << DescribeCalls();
        }
        if (c.mode == 200 && c.difficulty == 1) {
            // gMissionReplaying was set to 1 above, yet the training script must start as a live
            // game and not set up a mission replay.
            EXPECT_EQ(CountCalls("InitMissionReplay"), 0);
        }
        if (c.want_result == 0) {
            // A recording that cannot be opened has to stop the set-up before the mission is
            // loaded.
            EXPECT_EQ(CountCalls("LoadMission(251)"), 0);
        }
    }
}

// A demonstration keeps the game variables the last game left, but not its sinking car: a
// demonstration started after a game whose car sank starts afloat.
TEST_F(GameInitTest, ADemonstrationAfterAGameWhoseCarSankStartsAfloat) {
    GameMode = 250;
    fake_results.init_replay = 1;
    gMissionReplaying = 1;
    // The state a sunk car leaves: the flag still set and the countdown at -1, which is 180 less
    // 181 ticks. ResetGameVariables is only a recording fake here, so the reset seen below is
    // GameInit's own.
    gSinking = 1;
    gSinkingTimer = -1;
    ASSERT_EQ(GameInit(), 1);
    EXPECT_EQ(gSinking, 0);
    EXPECT_EQ(gSinkingTimer, 180);
}

TEST_F(GameInitTest, DirectorModeByHowTheGameIsEntered) {
    struct Case {
        int exit_flag, saved_replay, playing_demo, credits;
        const char* want;
    };
    // With exit_flag 4, saved_replay chooses between modes 11 and 13. With exit_flag 5 the mode is
    // 1, and this is the one row whose second argument is 1. With exit_flag 0, a playing demo
    // gives 7, or 14 when the credits run as well, and a plain game gives 0.
    const Case cases[] = {{4, 0, 0, 0, "SetDirectorMode(11,0)"}, {4, 1, 0, 0, "SetDirectorMode(13,0)"},
                          {5, 0, 0, 0, "SetDirectorMode(1,1)"},  {0, 0, 1, 0, "SetDirectorMode(7,0)"},
                          {0, 0, 1, 1, "SetDirectorMode(14,0)"}, {0, 0, 0, 0, "SetDirectorMode(0,0)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        SetUp();
        exit_flag = c.exit_flag;
        Director.saved_replay = c.saved_replay;
        gbPlayingDemo = c.playing_demo;
        gDoCredits = c.credits;
        ASSERT_EQ(GameInit(), 1);
        EXPECT_EQ(CountCalls(c.want), 1) << DescribeCalls();
        // Waypoints are deleted only on a fresh entry; the rows with exit_flag 4 or 5 must keep
        // them.
        EXPECT_EQ(CountCalls("DeleteWaypoints"), c.exit_flag == 0 ? 1 : 0);
    }
    // SetUp does not assign these two, so they are cleared by hand to keep the last demo row from
    // leaking into later tests.
    gbPlayingDemo = gDoCredits = 0;
}

TEST_F(GameInitTest, NightAndSkyColourByLevelAndWeather) {
    struct Case {
        int level, rain;
        int want_night;
        const char* want_sky;   // nullptr: unchanged
    };
    // Levels 2 and 4 turn night on, each with its own sky colour. Level 1 stays in daylight and
    // keeps its sky unless it rains, which sets 154 for all three channels without making it
    // night.
    const Case cases[] = {{2, 0, 1, "ChangeSkyRGB(128,128,128)"},
                          {4, 0, 1, "ChangeSkyRGB(0,0,0)"},
                          {1, 0, 0, nullptr},
                          {1, 1, 0, "ChangeSkyRGB(154,154,154)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUp();
        GameLevel = c.level;
        ASSERT_EQ(GameInit(), 1);
        // The rain row needs a second GameInit: the first one runs dry, then the flag is raised
        // and the log emptied, so only the sky change made with rain is counted.
        gDoRain = c.rain;      // rain set by the mission script arrives before the sky step
        if (c.rain) {
            ClearCallLog();
            ASSERT_EQ(GameInit(), 1);
        }
        EXPECT_EQ(gNight, c.want_night);
        if (c.want_sky) EXPECT_EQ(CountCalls(c.want_sky), 1) << DescribeCalls();
        else EXPECT_EQ(DescribeCalls().find("ChangeSkyRGB"), std::string::npos);
    }
}

TEST_F(GameInitTest, ForcedDamageIsSpreadOverTheSixZones) {
    // The split is a whole-number division: 100 / 6 gives 16 for each zone and the remaining 4 is
    // dropped, so the total becomes 6 * 16 = 96 and not 100. The request is then zeroed, which
    // keeps it from being applied again by a later start.
    gPlayerForceDamage = 100;
    ASSERT_EQ(GameInit(), 1);
    for (int zone : car_data[0].zone_damage) EXPECT_EQ(zone, 16);
    EXPECT_EQ(car_data[0].total_damage, 96);
    EXPECT_EQ(gPlayerForceDamage, 0);
    EXPECT_EQ(CountCalls("ActualDentCar(-1)"), 1);
}

TEST_F(GameInitTest, AReusedPlayerStateStartsFromTheNextStart) {
    ScriptReusesPlayer = true;
    // The zones add up to 615 (100 to 105), while the total below is 700. The mismatch shows that
    // the total is copied from the record and not added up again.
    for (int i = 0; i < 6; ++i) MNext.zone_damage[i] = 100 + i;
    MNext.total_damage = 700;
    MNext.heading = 2048;
    ASSERT_EQ(GameInit(), 1);
    ScriptReusesPlayer = false;
    EXPECT_EQ(MStart.heading, 2048);             // a fresh game starts from the next start
    for (int i = 0; i < 6; ++i) EXPECT_EQ(car_data[0].zone_damage[i], 100 + i);
    EXPECT_EQ(car_data[0].total_damage, 700);
    EXPECT_EQ(CountCalls("ActualDentCar(-1)"), 1);
}

TEST_F(GameInitTest, AReplayedGameKeepsItsStartRecord) {
    ScriptReusesPlayer = true;
    // An exit_flag of 4 marks a replay, so MNext must not be copied over MStart. The totals 5 and
    // 700 tell which of the two records reached the car.
    exit_flag = 4;
    MStart.total_damage = 5;
    MNext.total_damage = 700;
    ASSERT_EQ(GameInit(), 1);
    ScriptReusesPlayer = false;
    EXPECT_EQ(MStart.total_damage, 5);
    EXPECT_EQ(car_data[0].total_damage, 5);
}

TEST_F(GameInitTest, ALevelFileThatCannotBeReadFailsTheInitialisation) {
    fake_results.read_level_file = 0;
    EXPECT_EQ(GameInit(), 0);
    // This step follows ReadLevelFile in the normal order, so its absence shows that the set-up
    // stopped at the failure.
    EXPECT_EQ(CountCalls("InitialiseDirectorMenus"), 0);
}

TEST_F(GameInitTest, AMissingSineTableFailsTheInitialisation) {
    // Deletes the file that SetUp wrote a moment ago.
    std::filesystem::remove(root.install("fsin.dat"));
    EXPECT_EQ(GameInit(), 0);
    EXPECT_EQ(CountCalls("LoadViewArc"), 0);
    EXPECT_EQ(CountCalls("InitialiseDirectorMenus"), 0);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("GameInit: the sine table could not be loaded"),
              std::string::npos);
    // FlatInit needs the same table, so it fails too while the file is gone.
    EXPECT_EQ(FlatInit(), 0);
}

TEST_F(GameInitTest, TheStartFileReplacesTheOldOneWholeOrIsSkippedWithoutAProfile) {
    GameExit();   // no profile: nothing written
    EXPECT_EQ(CountCalls("ProfilePath(0)"), 1);
    EXPECT_FALSE(FileExists(root.documents("profiles_player 1_startpos.x")));

    ProfileFolder = "Profiles\\Player 1";
    // Shows how the folder becomes a file name: lower case, with the backslash turned into an
    // underscore, all in the documents folder.
    const std::string start_file = root.documents("profiles_player 1_startpos.x");
    // Headings of 100 and 200 both fit in one byte, so comparing the byte at offset 256 is enough
    // to tell the two files apart.
    car_data[0].heading = 100;
    GameExit();
    ASSERT_EQ(ReadWholeFile(start_file).size(), kStartPositionBytes);
    FILE* reader = std::fopen(start_file.c_str(), "rb");   // a reader of the first file
    ASSERT_NE(reader, nullptr);
    car_data[0].heading = 200;
    GameExit();
    // The second file replaced the first by rename: the reader still has the first, whole.
    std::vector<unsigned char> first(kStartPositionBytes + 1);
    // The buffer is one byte larger than the record, so a file that had grown would return a
    // larger count. Had the file been rewritten in place, this handle would now read 200 at offset
    // 256.
    EXPECT_EQ(std::fread(first.data(), 1, first.size(), reader), kStartPositionBytes);
    std::fclose(reader);
    EXPECT_EQ(first[256], 100);
    EXPECT_EQ(ReadWholeFile(start_file)[256], 200);
}

TEST_F(GameInitTest, ADemonstrationLoadsTheFirstCitysLevelAloneAndFreesItWithoutTheGame) {
    // Any level but 0 would do; it shows that DemoInit picks the level itself.
    GameLevel = 3;
    ClearCallLog();
    EXPECT_EQ(DemoInit(), 1);
    EXPECT_EQ(GameLevel, 0);
    EXPECT_EQ(CountCalls("ROADS_InitRoadMapRegions"), 1) << DescribeCalls();
    // Counts cannot be negative, so a sum of 0 means that none of the three calls was made.
    EXPECT_EQ(CountCalls("LoadSounds(motel.zss,0)") + CountCalls("InitialiseDirector") + CountCalls("InitMap"), 0);

    ClearCallLog();
    DemoExit();
    // The level's teardown steps, and none of the game's: no pads, sounds, scripts, director or menus.
    for (const char* step : {"KillModelMem", "CPVSLoader_Clear", "ReleaseLevelModels", "DestroyLamps"})
        EXPECT_EQ(CountCalls(step), 1) << step << ": " << DescribeCalls();
    for (const char* step : {"DeInitPadPlayRec", "ReleaseGameSounds", "DestroyMissionScript", "ShutdownDirector",
                             "ReleaseMenus(0)", "StopBackgroundMusic"})
        EXPECT_EQ(CountCalls(step), 0) << step << ": " << DescribeCalls();

    fake_results.read_level_file = 0;
    EXPECT_EQ(DemoInit(), 0);
}

TEST_F(GameInitTest, TheStartFileHoldsThePlayersCarWithItsMotionReset) {
    ProfileFolder = "Profiles\\Player 1";
    const std::string start_file = root.documents("profiles_player 1_startpos.x");
    // The fields the file should reset are given non-zero values first, since a field that was
    // already 0 would prove nothing.
    _CAR_DATA& car = car_data[0];
    car.id = 0;
    car.model = 3;
    car.pos[0] = 1234;
    car.vel[0] = 55;
    car.accel[1] = 7;
    car.zone_damage[2] = 900;
    car.total_damage = 900;
    car.wheel[1].susp = 40;
    car.heading = 1024;
    car.forward_speed = 8000;
    GameExit();
    const auto bytes = ReadWholeFile(start_file);
    ASSERT_EQ(bytes.size(), kStartPositionBytes);
    // Puts together a little-endian 32-bit value. The top byte is widened to unsigned before the
    // shift, because moving it into the sign bit of a plain int could overflow. For -10922 the
    // bytes are 56 D5 FF FF in hex.
    auto s32 = [&](size_t at) { return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24); };
    EXPECT_EQ(bytes[2], 3);                      // model kept
    EXPECT_EQ(s32(24), 1234);                    // position kept
    EXPECT_EQ(s32(64), 0);                       // velocity reset
    // The exception among the motion fields: it is reset to a constant and not to 0.
    EXPECT_EQ(s32(92), kStartPositionGravity);   // -10922 at offset 92
    EXPECT_EQ(s32(256), 1024);                   // heading kept
    EXPECT_EQ(s32(268), 0);                      // forward speed reset
    EXPECT_EQ(s32(292), 0);                      // zone damage reset
    EXPECT_EQ(s32(312), 0);                      // total damage reset
    EXPECT_EQ(bytes[124], 0);                    // suspension reset
    // The reset values must go into the file without being written back to the live car.
    EXPECT_EQ(car.vel[0], 55);                   // the car itself is untouched
}

TEST_F(GameInitTest, TeardownOrderAndACompletedMissionsVideo) {
    ReplayMode = 1;
    SaveTrail = TestTrail = 1;
    // With a completed objective, GameExit plays the video held in MissionNotSoQuickRender, here 5
    // and 2, and then puts -1 back into the slot.
    mission.objective = kObjectiveCompleted;
    MissionNotSoQuickRender[0] = 5;
    MissionNotSoQuickRender[1] = 2;
    TouchState_Init();
    mainTouchState.cruiseOn = 1;
    ClearCallLog();
    // Lets the teardown's own music stop through the filter, and is switched off right after,
    // since the flag is shared by all tests in this file.
    RecordMusicStops = true;
    GameExit();
    RecordMusicStops = false;
    const Calls want = {"ProfilePath(0)", "KillModelMem", "KillEventsModelMem", "KillFakeModelMem",
                        "KillCellData", "CheckForFreeTextures", "ReleaseSkyDomes", "FreePackedRegionMem",
                        "ROADS_DeInitRoadMapRegions",
                        "DeInitPadPlayRec", "FreeTextDents", "ReleaseLevelRoads", "ResetMapHeightShadow",
                        "ReleaseLevelTextures",
                        "CPVSLoader_Clear", "ReleaseLevelModels", "ReleaseMoveableObjects", "DestroyLamps",
                        "FreeMotionCaptureData", "DestroyEvents", "ShutdownDirector", "ReleaseGameSounds",
                        "KillMirrorViewArc", "PlayRender(5,2)", "DestroyMissionScript", "ExitSaveTrail",
                        "ExitTestTrail", "ReleaseMenus(0)", "StopBackgroundMusic"};
    EXPECT_EQ(CallLog(), want) << DescribeCalls();
    EXPECT_EQ(mainTouchState.cruiseOn, 0);   // the reset switched the cruise control off
    EXPECT_EQ(MissionNotSoQuickRender[0], -1);
    EXPECT_EQ(gInGameSounds, 0);
    // SetUp leaves these two trail flags alone, so they are cleared here for the second teardown
    // and for later tests.
    SaveTrail = TestTrail = 0;
    ClearCallLog();
    GameExit();   // again without a game: frees nothing twice
    // The objective still counts as completed, so the video call is made again, but the first
    // teardown emptied the slot and both numbers are now -1.
    EXPECT_EQ(CountCalls("PlayRender(-1,-1)"), 1);
}
}  // namespace
