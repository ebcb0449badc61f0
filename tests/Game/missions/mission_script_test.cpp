#include "Game/missions/mission_script.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Game/missions/lap_timing.h"
#include "Game/missions/score_record.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/game_clock.h"
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/cut_scene.h"
#include "Game/world/lamps.h"
#include "Game/world/daylight.h"
#include "Game/world/weather.h"
#include "fixtures/fixture_files.h"
#include "fixtures/mission_script_writer.h"
#include "support/temp_root.h"

namespace {

// Compiles one script text as Mission<n>.zms below a fresh data root.
int LoadScript(const TempDataRoot& root, const std::string& text, int n = 7) {
    EXPECT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission" + std::to_string(n) + ".zms", text));
    return LoadMission(n);
}

class MissionScript : public ::testing::Test {
protected:
    void SetUp() override {
        car_data[0] = {};
        GamePaused = 0;
    }
    void TearDown() override { DestroyMissionScript(); }
    TempDataRoot root;
};

int Op(const char* name) { return FindMissionCommand(name); }

TEST_F(MissionScript, EveryFormCompilesToItsRecord) {
    struct Case {
        const char* line;
        int result;              // of the line
        const char* command;     // the one record expected, nullptr for none
        std::vector<int32_t> params;
        const char* text;
    };
    const int uservar1 = GetVariableIndex("USERVAR1");
    const int maxdamage = GetVariableIndex("MAXPLAYERDAMAGE");
    const Case cases[] = {
        {"SETTARGET 0 500 100 200 // reach here", 0, "SETTARGET", {0, 500, 100, 200}, ""},
        {"// SETTARGET 0 500 100 200", 0, nullptr, {}, ""},
        {"# a comment", 0, nullptr, {}, ""},
        {"USERVAR1 7", 0, "SET", {uservar1, 7}, ""},
        {"SET USERVAR1 7 RAINING", 0, "SET", {uservar1, 7}, ""},
        {"INC MAXPLAYERDAMAGE", 0, "INCREASE", {maxdamage}, ""},
        {"DEC maxplayerdamage", 0, "DECREASE", {maxdamage}, ""},
        {"ADD USERVAR1 -3", 10, "ADD", {uservar1, -3}, ""},
        {"IFGREATEROREQUAL USERVAR1 4", 10, "IFGREATEROREQUAL", {uservar1, 4}, ""},
        {"INFORMPLAYER 3 \"left, then; right\"", 10, "INFORMPLAYER", {150}, "left, then; right"},
        {"MODELBONUS 3 \"BOX\"", 10, "MODELBONUS", {3}, "BOX"},
        {"GOTO start", 10, "GOTO", {}, "start"},
        {"LOG \"hello\"", 10, "LOG", {}, "hello"},
        {"SPAWNCOPS 5 1 2 3 4 5 6 7 8 9", 10, "SPAWNCOPS", {3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
        {"COUNTDOWN 30", 10, "COUNTDOWN", {30}, ""},
        {"COUNTDOWN 30, WAIT 2", 10, nullptr, {}, ""},   // two records: checked below
        {"SETCHECKPOINT RAINING", 0, "SETCHECKPOINT", {}, ""},
        {"WAIT", 10, nullptr, {}, ""},                   // missing parameter: dropped, no error
        {"SETTARGET 0 500 ,", 10, nullptr, {}, ""},
        {"FROBNICATE 3", 9, nullptr, {}, ""},
        {"INC FAILEDMESSAGE", 12, nullptr, {}, ""},
        {"COUNTDOWN soon", 12, nullptr, {}, ""},
        {"INFORMPLAYER 3 \"no end", 12, nullptr, {}, ""},
        {"INFORMPLAYER 3 x\"text\"", 12, nullptr, {}, ""},
        {"IFEQUAL NOSUCH 1", 12, nullptr, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DestroyMissionScript();
        EXPECT_EQ(CompileMissionLineText(c.line), c.result);
        if (std::string(c.line) == "COUNTDOWN 30, WAIT 2") {
            ASSERT_EQ(NumScriptLines(), 2);
            EXPECT_EQ(MissionRecord(1)->opcode, Op("WAIT"));
            continue;
        }
        if (!c.command) {
            EXPECT_EQ(NumScriptLines(), 0);
            continue;
        }
        ASSERT_EQ(NumScriptLines(), 1);
        const ScriptRecord& r = *MissionRecord(0);
        EXPECT_EQ(r.opcode, Op(c.command));
        ASSERT_EQ(r.count, int(c.params.size()));
        for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(r.params[i], c.params[i]) << i;
        EXPECT_EQ(r.text, c.text);
    }
}

TEST_F(MissionScript, CompileTimeCommandsActAtOnce) {
    gDoRain = gNight = 0;
    EXPECT_EQ(CompileMissionLineText("RAINING NIGHT"), 10);
    EXPECT_EQ(gDoRain, 1);
    EXPECT_EQ(gNight, 1);
    EXPECT_EQ(CompileMissionLineText("QUICKRENDER 4"), 10);
    EXPECT_EQ(MissionQuickRender[0], 4);
    EXPECT_EQ(MissionQuickRender[1], -1);
    EXPECT_EQ(CompileMissionLineText("QUICKRENDER 4 9"), 10);
    EXPECT_EQ(MissionQuickRender[1], 9);
    EXPECT_EQ(CompileMissionLineText("SETPLAYERPOSITION 1500 -3000"), 10);
    EXPECT_EQ(mission.start_set, 1);
    EXPECT_EQ(mission.start_pos[0], 1500);
    EXPECT_EQ(mission.start_pos[1], -500);
    EXPECT_EQ(mission.start_pos[2], -3000);
    EXPECT_EQ(NumScriptLines(), 0);
    gDoRain = gNight = 0;
}

TEST_F(MissionScript, ErrorsNameTheFileAndLine) {
    EXPECT_EQ(LoadScript(root, "COUNTDOWN 30\n\nFROBNICATE\nWAIT 1\n"), 0);
    const MissionCompileError& e = LastMissionCompileError();
    EXPECT_EQ(e.file, "Scripts\\Missions\\Mission7.zms");
    EXPECT_EQ(e.line, 2);   // counted from 0
    EXPECT_EQ(e.code, 9);
    EXPECT_STREQ(MissionErrorText(e.code), "Unrecognised command");
    EXPECT_EQ(mission.running, 0);

    EXPECT_EQ(LoadMission(99), 0);
    EXPECT_EQ(LastMissionCompileError().code, 5);
}

TEST_F(MissionScript, AScriptLongerThanTheTableFailsAtItsLine) {
    std::string text;
    for (int i = 0; i < 199; ++i) text += "WAIT 1\n";
    EXPECT_EQ(LoadScript(root, text), 1);
    EXPECT_EQ(NumScriptLines(), 199);
    text += "WAIT 1\n";
    EXPECT_EQ(LoadScript(root, text), 0);
    EXPECT_EQ(LastMissionCompileError().line, 199);
    EXPECT_EQ(LastMissionCompileError().code, 3);
}

TEST_F(MissionScript, EmptyFileLoadsAndFreeLevelNeedsNone) {
    EXPECT_EQ(LoadScript(root, ""), 1);
    EXPECT_EQ(NumScriptLines(), 0);
    EXPECT_EQ(mission.running, 1);
    GameLevel = 2;
    EXPECT_EQ(LoadMission(0), 1);
    EXPECT_STREQ(GetStringMissionVariable(GetVariableIndex("EVENTSCRIPT")), "LA_01.ZES");
    EXPECT_STREQ(mission.map_name, "LA_01.LEV");
    EXPECT_EQ(mission.running, 0);
    GameLevel = 0;
}

TEST_F(MissionScript, CheckpointFlagsSitOneEntryAfterTheirRecord) {
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 9\nSETTARGET 0 1 2 3\nWAIT 1\nWAIT 2 QUICKRENDER 1\n"), 1);
    EXPECT_EQ(CheckpointCommandFlag(1), 0);
    EXPECT_EQ(CheckpointCommandFlag(2), 1);   // SETTARGET is record 1
    EXPECT_EQ(CheckpointCommandFlag(3), 0);
    EXPECT_EQ(CheckpointCommandFlag(4), 1);   // QUICKRENDER marks the record before it
}

// ---- The runner, through the handler ----

TEST_F(MissionScript, ALoopWithoutAWaitIsCappedEachTick) {
    ASSERT_EQ(LoadScript(root, "LABEL top\nINC USERVAR1\nGOTO TOP\n"), 1);
    MissionHandler();
    // 1000 records: INC and GOTO in turn.
    EXPECT_EQ(mission.user_var[0], 500);
    MissionHandler();
    EXPECT_EQ(mission.user_var[0], 1000);
}

TEST_F(MissionScript, TheHandlerAdvancesARunningCountdownEachTick) {
    ASSERT_EQ(LoadScript(root, "WAIT 10\n"), 1);
    text3d = {0, 0};
    MissionHandler();
    EXPECT_EQ(text3d.frame, 0);   // not running: left alone
    text3d = {1, 1};
    MissionHandler();
    MissionHandler();
    EXPECT_EQ(text3d.word, 1);
    EXPECT_EQ(text3d.frame, 3);
    text3d = {0, 0};
}

TEST_F(MissionScript, TheCountdownCommandsStartTheirWords) {
    ASSERT_EQ(LoadScript(root, "DRAW321GO\nWAIT 10\n"), 1);
    text3d = {7, 0};
    MissionHandler();
    EXPECT_EQ(text3d.word, 0);
    EXPECT_EQ(text3d.frame, 1);
    EXPECT_EQ(mission.objective, 3);
    ASSERT_EQ(LoadScript(root, "DRAWFINISHED\nWAIT 10\n"), 1);
    text3d = {0, 0};
    MissionHandler();
    EXPECT_EQ(text3d.word, 5);
    EXPECT_EQ(text3d.frame, 1);
    text3d = {0, 0};
}

// The lap-end command stores in `mission` whether the lap timing (below the HUD, no hook) found a
// new best lap.
TEST_F(MissionScript, UpdateBestLapStoresWhetherTheLapWasANewBest) {
    global_score = {};
    global_score.type = 11;   // time trial: a best lap is kept
    ResetLapTiming();
    ASSERT_EQ(LoadScript(root, "UPDATEBESTLAP\nWAIT 10\n"), 1);
    zms_countdown.ticks = 1500;
    zms_countdown.seconds = 30;
    mission.best_lap = 0;
    MissionHandler();
    EXPECT_EQ(mission.best_lap, 1);
    EXPECT_EQ(global_score.best_lap.seconds, 30);
    // Outside a lap game the lap is not a new best.
    global_score.type = 2;
    ResetLapTiming();
    ASSERT_EQ(LoadScript(root, "UPDATEBESTLAP\nWAIT 10\n"), 1);
    mission.best_lap = 5;
    MissionHandler();
    EXPECT_EQ(mission.best_lap, 0);
    global_score = {};
    ResetLapTiming();
}

TEST_F(MissionScript, WaitHoldsFiftyTicksPerSecond) {
    ASSERT_EQ(LoadScript(root, "WAIT 1\nUSERVAR1 9\n"), 1);
    for (int tick = 1; tick <= 50; ++tick) {
        MissionHandler();
        ASSERT_EQ(mission.user_var[0], 0) << tick;
    }
    MissionHandler();
    EXPECT_EQ(mission.user_var[0], 9);
}

TEST_F(MissionScript, ComparisonsSkipOneRecordAndGosubNestsAHundredDeep) {
    ASSERT_EQ(LoadScript(root,
                         "USERVAR1 3\nIFEQUAL USERVAR1 4\nUSERVAR2 1\nIFEQUAL USERVAR1 3\nUSERVAR3 1\n"
                         "GOSUB deeper\nWAIT 0\nLABEL deeper\nINC USERVAR4\nIFLESSTHAN USERVAR4 101\n"
                         "GOSUB deeper\nWAIT 0\n"),
              1);
    MissionHandler();
    EXPECT_EQ(mission.user_var[1], 0);
    EXPECT_EQ(mission.user_var[2], 1);
    // The call from the top pushes once, 99 calls inside push the rest; the call made after the
    // 100th increment finds the stack full, logs and runs on into the WAIT (record 10).
    EXPECT_EQ(mission.user_var[3], 100);
    EXPECT_EQ(execution_line, 10);
}

TEST_F(MissionScript, ReachingTheTargetWinsTheMission) {
    ASSERT_EQ(LoadScript(root,
                         "COUNTDOWN 30\nSETTARGET 0 400 3000 6000\nENABLETARGET 0\nOBJECTIVE 2\n"
                         "WAITFOROBJECTIVECOMPLETE\nMISSIONEND\n"),
              1);
    car_data[0].world_pos[0] = 0;
    car_data[0].world_pos[2] = 0;
    MissionHandler();
    EXPECT_EQ(mission.objective, 2);
    EXPECT_EQ(zms_countdown.ticks, 30 * 50 - 1);
    // 300 across and 200 along: 300 + 100 = 400, not inside; 399 is.
    car_data[0].world_pos[0] = 3300;
    car_data[0].world_pos[2] = 6200;
    MissionHandler();
    EXPECT_EQ(mission.objective, 2);
    car_data[0].world_pos[2] = 6198;
    MissionHandler();
    EXPECT_EQ(mission.objective, 0x7FFF);
    MissionHandler();
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(mission.end_ticks, 150);
    EXPECT_EQ(mission.fail_reason, 0);
}

TEST_F(MissionScript, TheCountdownRunningOutLosesTheMission) {
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 1\nWAIT 0\n"), 1);
    // The countdown is set and runs its first tick in the same handler call.
    for (int tick = 0; tick < 49; ++tick) MissionHandler();
    EXPECT_EQ(mission.objective, 0);
    EXPECT_EQ(zms_countdown.ticks, 1);
    MissionHandler();
    EXPECT_EQ(zms_countdown.ticks, 0);
    EXPECT_EQ(mission.objective, 0xFF0);
    EXPECT_EQ(mission.fail_reason, 1);
    EXPECT_EQ(mission.end_ticks, 90);
}

TEST_F(MissionScript, DashMessagesByTime) {
    ASSERT_EQ(LoadScript(root, "ADDDASHMESSAGE 10 \"first\"\nADDDASHMESSAGE 20 \"second\"\nWAIT 0\n"), 1);
    MissionHandler();
    ASSERT_EQ(NumDashMessages(), 2);   // thresholds 500 and 1000 seconds
    EXPECT_STREQ(GetDashMessage(30 * 50), "first");
    EXPECT_EQ(GetDashMessage(0), nullptr);
    EXPECT_EQ(mission.objective, 0);
    EXPECT_STREQ(GetDashMessageRevert(1200 * 50), "second");
    EXPECT_EQ(mission.objective, 0);
    EXPECT_EQ(GetDashMessage(1200 * 50), nullptr);
    EXPECT_EQ(mission.objective, 0xFF0);
    EXPECT_EQ(mission.fail_reason, 1);

    ClearDashData();
    AddDashMessage("a", 10);
    AddDashMessage("b", 20);
    EXPECT_STREQ(GetDashMessage(15 * 50), "b");
    EXPECT_STREQ(GetDashMessageRevert(15 * 50), "a");
}

TEST_F(MissionScript, SnapshotRoundTripsByteForByte) {
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 30\nUSERVAR3 77\nWAIT 0\n"), 1);
    MissionHandler();
    std::strcpy(mission.message, "keep this");
    Checkpoint.index = 5;
    gEventTargetRange[9] = 1234;
    std::array<uint8_t, kMissionSnapshotBytes> first{};
    MScriptSaveState(first);
    // Offsets fixed by the stored layout: the timer at 72, the mission record at 96, the script
    // line at 624, the last event range at 760.
    auto word = [&](size_t at) { return int32_t(first[at] | first[at + 1] << 8 | first[at + 2] << 16 | first[at + 3] << 24); };
    EXPECT_EQ(word(4), 5);
    EXPECT_EQ(word(72), 30 * 50 - 1);
    EXPECT_EQ(word(96 + 132), 77);    // user_var[2]: user_var begins 124 bytes into the record
    EXPECT_EQ(word(624), 2);
    EXPECT_EQ(word(760), 1234);
    EXPECT_EQ(word(764), 7000);

    ASSERT_EQ(LoadScript(root, "WAIT 0\n"), 1);
    ASSERT_EQ(gEventTargetRange[9], 0);
    MScriptLoadState(first);
    EXPECT_STREQ(mission.message, "keep this");
    EXPECT_EQ(mission.timer, &zms_countdown);
    EXPECT_EQ(execution_line, 2);
    std::array<uint8_t, kMissionSnapshotBytes> second{};
    MScriptSaveState(second);
    EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// The sample data's scripts, run by the handler tick by tick with the player's car put in place.
class SampleScripts : public MissionScript {
protected:
    void SetUp() override {
        MissionScript::SetUp();
        ASSERT_TRUE(WriteSampleMissionScripts(root.path()));
    }
};

TEST_F(SampleScripts, TheShortMissionIsWonAtTheTarget) {
    ASSERT_EQ(LoadMission(kSampleMissionMode), 1);
    MissionHandler();
    EXPECT_EQ(mission.objective, 2);
    EXPECT_EQ(mission.id, 1);
    EXPECT_STREQ(mission.message, "Drive north to the marker");
    EXPECT_EQ(MissionTargets[0].flags & 1u, 1u);
    // North along the middle road, 100 units a tick, until inside the target's radius.
    int tick = 1;
    for (; tick < 200 && mission.objective == 2; ++tick) {
        car_data[0].world_pos[2] = 100 * tick;
        MissionHandler();
    }
    // Inside once 9000 - z < 1500: z = 7600 at tick 76.
    EXPECT_EQ(tick, 77);
    MissionHandler();
    EXPECT_EQ(mission.objective, kObjectiveCompleted);
    EXPECT_STREQ(mission.message, "Well done!");
    EXPECT_EQ(zms_countdown.flags & 0x8u, 0u);   // the clock stopped
    EXPECT_EQ(mission.end_ticks, 150);
}

TEST_F(SampleScripts, TheShortMissionIsLostWhenTheClockRunsOut) {
    ASSERT_EQ(LoadMission(kSampleMissionMode), 1);
    for (int tick = 0; tick < kSampleMissionSeconds * 50 - 1; ++tick) MissionHandler();
    EXPECT_EQ(mission.objective, 2);
    MissionHandler();
    EXPECT_EQ(mission.objective, kObjectiveFailed);
    EXPECT_EQ(mission.fail_reason, 1);
    EXPECT_STREQ(GetStringMissionVariable(GetVariableIndex("FAILEDMESSAGE")), "Too slow!");
}

TEST_F(SampleScripts, TheFreeDriveRunsWithoutEnd) {
    ASSERT_EQ(LoadMission(kSampleFreeDriveMode), 1);
    for (int tick = 0; tick < 10000; ++tick) MissionHandler();
    EXPECT_EQ(mission.objective, 0);
    EXPECT_EQ(mission.fail_reason, 0);
    EXPECT_EQ(zms_countdown.flags, 0u);
}

}  // namespace

namespace {

std::vector<std::string> g_drawn;
std::vector<int> g_played;
void RecordText(const char* text, int, int, int, int, float) { g_drawn.emplace_back(text); }
void RecordSample(int sample, int channel) { g_played.push_back(sample * 100 + channel); }

class MissionRules : public MissionScript {
protected:
    void SetUp() override {
        MissionScript::SetUp();
        g_drawn.clear();
        g_played.clear();
        MISSION_HOOKS h{};
        h.draw_text = RecordText;
        h.play_sample = RecordSample;
        SetMissionHooks(h);
        LeadCarFinished = LeadCarLost = LeadCarHit = 0;
    }
    void TearDown() override {
        SetMissionHooks(MISSION_HOOKS{});
        GamePaused = 0;
        gPlayerCarDamage = 0;
        MissionScript::TearDown();
    }
};

TEST_F(MissionRules, TheDamageLimitFailsOnlyWhileEnabledEvenWhenPaused) {
    ASSERT_EQ(LoadScript(root, "MAXPLAYERDAMAGE 1000\nWAIT 0\n"), 1);
    gPlayerCarDamage = 5000;
    MissionHandler();
    EXPECT_EQ(mission.objective, 0);
    ASSERT_EQ(LoadScript(root, "MAXPLAYERDAMAGE 1000\nENABLEPLAYERDAMAGE\nWAIT 0\n"), 1);
    MissionHandler();
    EXPECT_EQ(mission.fail_reason, 2);
    ASSERT_EQ(LoadScript(root, "MAXPLAYERDAMAGE 1000\nENABLEPLAYERDAMAGE\nWAIT 0\n"), 1);
    gPlayerCarDamage = 0;
    MissionHandler();
    GamePaused = 1;
    gPlayerCarDamage = 1001;
    MissionHandler();
    EXPECT_EQ(mission.fail_reason, 2);
    EXPECT_EQ(mission.end_ticks, 90);
}

TEST_F(MissionRules, TheFailureSoundPlaysOnceAndItsTextShows) {
    ASSERT_EQ(LoadScript(root, "SMASHEDSOUND 7\nSMASHEDMESSAGE \"Wrecked\"\nMAXPLAYERDAMAGE 10\nENABLEPLAYERDAMAGE\nWAIT 0\n"), 1);
    MissionHandler();
    gPlayerCarDamage = 11;
    for (int tick = 0; tick < 5; ++tick) MissionHandler();
    DisplayMissionData();
    DisplayMissionData();
    ASSERT_EQ(g_played.size(), 1u);
    EXPECT_EQ(g_played[0], (0xF000 + 7) * 100 + 13);
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0], "Wrecked");
}

TEST_F(MissionRules, TheTimerAndMessageAreDrawn) {
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 75\nINFORMPLAYER 2 \"Go\"\nWAIT 0\n"), 1);
    MissionHandler();
    DisplayMissionData();
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0], "01:14");   // 3749 ticks: 1 minute, 14 seconds
    EXPECT_EQ(g_drawn[1], "Go");
}

TEST_F(MissionRules, TooEarlyInsideTheWindowShowsTheWatchAndRaisesTheRating) {
    ASSERT_EQ(LoadScript(root,
                         "WINDOWMESSAGE \"Too early\"\nCOUNTDOWN 60\nMISSIONWINDOW 30\nENABLEWINDOW\nWINDOWRADIUS 5000\n"
                         "SETTARGET 0 500 0 2000\nENABLETARGET 0\nOBJECTIVE 2\nWAITFOROBJECTIVECOMPLETE\n"),
              1);
    FelonyRating = 0;
    game_frame = 3;
    MissionHandler();
    EXPECT_EQ(MissionTargets[0].flags & 0x2u, 0x2u);
    EXPECT_EQ(FelonyRating, 1);
    DisplayMissionData();
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn.back(), "Too early");
    EXPECT_EQ(mission.objective, 2);
    game_frame = 0;
}

TEST_F(MissionRules, ChaseAndGangCarObjectives) {
    ASSERT_EQ(LoadScript(root, "OBJECTIVE 5\nWAIT 0\n"), 1);
    LeadCarLost = 1;
    MissionHandler();
    EXPECT_EQ(mission.fail_reason, 3);
    ASSERT_EQ(LoadScript(root, "OBJECTIVE 5\nWAIT 0\n"), 1);
    car_data[65].world_pos[0] = 1234;
    LeadCarFinished = 1;
    MissionHandler();
    EXPECT_EQ(mission.objective, 0x7FFF);
    EXPECT_EQ(ReplayCarEndPosition[0], 1234.0f);
    car_data[65] = {};

    ASSERT_EQ(LoadScript(root, "OBJECTIVE 8\nWAIT 0\n"), 1);
    mission.gang_slot = 3;
    civilian_ai_data[3].gang_car = 0;
    MissionTargets[0].flags = 1;
    MissionHandler();
    EXPECT_EQ(mission.fail_reason, 4);
    EXPECT_EQ(MissionTargets[0].flags, 0u);
}

TEST_F(MissionRules, LampsAreSetAndSwitched) {
    ASSERT_EQ(LoadScript(root, "LAMPPOSITION 2 10 -20 30\nLAMPCOLOR 2 255 128 0\nLAMPRANGE 2 900\nENABLELAMP 2\n"
                               "LAMPTYPE 9 1\nWAIT 0\n"),
              1);
    MissionHandler();
    EXPECT_EQ(MissionLamps[2].x, 10.0f);
    EXPECT_EQ(MissionLamps[2].y, -20.0f);
    EXPECT_EQ(MissionLamps[2].green, 128);
    EXPECT_EQ(MissionLamps[2].radius, 900.0f);
    EXPECT_EQ(MissionLampsStatus[2], 1);
    ASSERT_EQ(LoadScript(root, "WAIT 0\n"), 1);
    EXPECT_EQ(MissionLampsStatus[2], 0);
}

TEST_F(MissionRules, ATimeBonusAddsToAShownTimer) {
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 10\nWAIT 0\n"), 1);
    MissionHandler();
    MissionTimeBonus(3);
    EXPECT_EQ(zms_countdown.ticks, 499 + 150);
    EXPECT_EQ(bonus_time, 3);
    EXPECT_EQ(bonus_count, 50);
    EXPECT_EQ(mission.bonuses_taken, 1);
    EXPECT_EQ(std::string(bonus_text).rfind("+3 ", 0), 0u);
    for (int tick = 0; tick < 50; ++tick) MissionHandler();
    EXPECT_EQ(bonus_count, 0);
    EXPECT_EQ(bonus_time, 0);
}

}  // namespace

namespace {

TEST_F(MissionScript, ACheckpointReplaySkipsFlaggedRecordsAndStopsPastTheSavedLine) {
    // Records: 0 USERVAR1, 1 SETTARGET (flagged), 2 INC USERVAR2, 3 SETCHECKPOINT (flagged),
    // 4 INC USERVAR2, 5 WAIT 0.
    ASSERT_EQ(LoadScript(root, "USERVAR1 4\nSETTARGET 0 100 5 6\nINC USERVAR2\nSETCHECKPOINT\nINC USERVAR2\nWAIT 0\n"), 1);
    EXPECT_TRUE(ReplayMissionScriptTo(3));
    EXPECT_EQ(mission.user_var[0], 4);
    EXPECT_EQ(mission.user_var[1], 1);
    EXPECT_EQ(MissionTargets[0].radius, 0);   // SETTARGET comes back from the checkpoint file
    EXPECT_EQ(execution_line, 4);
}

TEST_F(MissionScript, ACheckpointReplayThatCannotPassIsBounded) {
    ASSERT_EQ(LoadScript(root, "LABEL again\nINC USERVAR1\nGOTO again\nWAIT 0\n"), 1);
    EXPECT_FALSE(ReplayMissionScriptTo(2));
}

}  // namespace

namespace {

// The mini cut scene's commands set its parameters and requests.
class MiniCutSceneCommands : public MissionScript {
protected:
    void SetUp() override {
        MissionScript::SetUp();
        MCS_StartPosition = MCS_EndPosition = MCS_CameraStart = MCS_CameraEnd = {};
        MCS_NumBadGuys = MCS_Run = MCS_DropOff = MCS_Axis = 0;
        MCS_ZoomStart = MCS_ZoomEnd = 0.0f;
        CutSceneActive = StartCutScene = CutToCar = 0;
        CAMERA_START_ELEVATION = -1024;
        CAMERA_DELTA = 824;
        ReplayCarOffset = {};
        for (float& v : ReplayCarEndPosition) v = 0.0f;
    }
    void TearDown() override {
        CutSceneActive = StartCutScene = CutToCar = 0;
        CAMERA_START_ELEVATION = -1024;
        CAMERA_DELTA = 824;
        MissionScript::TearDown();
    }
};

void ExpectVector(const VECTOR& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(MiniCutSceneCommands, TheSceneParametersAreSet) {
    ASSERT_EQ(LoadScript(root, "MCS_SETSTARTCOORD 100 -20 300\nMCS_SETENDCOORD 7 8 9\nMCS_SETDOORAXIS 1\n"
                               "MCS_SETNUMBADGUYS 3\nMCS_SETRUN\nMCS_DROPOFF 2\nMCS_SETSTARTHEIGHT -600\nWAIT 0\n"),
              1);
    MissionHandler();
    ExpectVector(MCS_StartPosition, 100.0f, -20.0f, 300.0f);
    ExpectVector(MCS_EndPosition, 7.0f, 8.0f, 9.0f);
    EXPECT_EQ(MCS_Axis, 1);
    EXPECT_EQ(MCS_NumBadGuys, 3);
    EXPECT_EQ(MCS_Run, 1);
    EXPECT_EQ(MCS_DropOff, 2);
    EXPECT_EQ(CAMERA_START_ELEVATION, -600);
    EXPECT_EQ(CAMERA_DELTA, 400);

    // A door coordinate is both ends; walking clears running; a new mission clears the mode.
    ASSERT_EQ(LoadScript(root, "MCS_SETDOORCOORD 5 6 7\nMCS_SETWALK\nWAIT 0\n"), 1);
    EXPECT_EQ(MCS_DropOff, 0);
    MissionHandler();
    ExpectVector(MCS_StartPosition, 5.0f, 6.0f, 7.0f);
    ExpectVector(MCS_EndPosition, 5.0f, 6.0f, 7.0f);
    EXPECT_EQ(MCS_Run, 0);
}

TEST_F(MiniCutSceneCommands, CameraPositionsAreCountedWithTheirZoom) {
    car_data[0].world_pos[0] = 1000;
    car_data[0].world_pos[1] = 50;
    car_data[0].world_pos[2] = 2000;
    // Mode 1 adds the player's car position; y is negated first. Zoom percents 50 to 200 times 3.86.
    ASSERT_EQ(LoadScript(root, "MCS_SETCAMERASTART 1 10 20 30 100\nMCS_SETCAMERAEND 0 10 20 30 50\nWAIT 0\n"), 1);
    EXPECT_EQ(MCS_CameraPositionsSet, 0);
    MissionHandler();
    ExpectVector(MCS_CameraStart, 1010.0f, 30.0f, 2030.0f);
    ExpectVector(MCS_CameraEnd, 10.0f, -20.0f, 30.0f);
    EXPECT_NEAR(MCS_ZoomStart, 386.0f, 0.001f);
    EXPECT_NEAR(MCS_ZoomEnd, 193.0f, 0.001f);
    EXPECT_EQ(MCS_CameraPositionsSet, 2);

    // Out of range zooms give 386; a new mission starts the count again.
    ASSERT_EQ(LoadScript(root, "MCS_SETCAMERAEND 0 0 0 0 201\nMCS_SETCAMERASTART 0 0 0 0 49\nWAIT 0\n"), 1);
    EXPECT_EQ(MCS_CameraPositionsSet, 0);
    MissionHandler();
    EXPECT_EQ(MCS_ZoomEnd, 386.0f);
    EXPECT_EQ(MCS_ZoomStart, 386.0f);
    EXPECT_EQ(MCS_CameraPositionsSet, 2);
}

TEST_F(MiniCutSceneCommands, TheReplayCarsEndPositionWithItsOffsetIsBothEnds) {
    ASSERT_EQ(LoadScript(root, "MCS_REPLAYCAROFFSET 100 -50\nMCS_USEREPLAYCARPOSITION 0 0\nWAIT 0\n"), 1);
    // Where the chase car stopped (a new mission clears it).
    ReplayCarEndPosition[0] = 1000.0f;
    ReplayCarEndPosition[1] = 20.0f;
    ReplayCarEndPosition[2] = 3000.0f;
    MissionHandler();
    ExpectVector(MCS_StartPosition, 1100.0f, 20.0f, 2950.0f);
    ExpectVector(MCS_EndPosition, 1100.0f, 20.0f, 2950.0f);
    // A new mission forgets the offset.
    ASSERT_EQ(LoadScript(root, "WAIT 0\n"), 1);
    EXPECT_EQ(ReplayCarOffset.x, 0.0f);
    EXPECT_EQ(ReplayCarOffset.z, 0.0f);
}

TEST_F(MiniCutSceneCommands, TheScriptWaitsForTheSceneItStarted) {
    ASSERT_EQ(LoadScript(root, "MCS_ACTIVATE\nMCS_WAITFORSCENE\nUSERVAR1 5\nCUTTOCAR\nWAIT 0\n"), 1);
    MissionHandler();
    EXPECT_EQ(StartCutScene, 1);
    EXPECT_EQ(mission.user_var[0], 0);
    // The scene has started and runs.
    StartCutScene = 0;
    CutSceneActive = 1;
    MissionHandler();
    EXPECT_EQ(mission.user_var[0], 0);
    CutSceneActive = 0;
    MissionHandler();
    EXPECT_EQ(mission.user_var[0], 5);
    EXPECT_EQ(CutToCar, 1);
}

}  // namespace
