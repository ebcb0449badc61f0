#include "Game/missions/mission_script.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/score_record.h"
#include "Game/missions/countdown.h"
#include "Game/missions/events.h"
#include "Game/missions/lap_timing.h"
#include "Game/missions/mission_draw.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/cut_scene.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/lamps.h"
#include "Game/world/weather.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/mission_script_writer.h"
#include "support/temp_root.h"

// TriggerEvent and KillEvent as the script and the handler call them (linked in their place:
// tests/CMakeLists.txt): handed to the test's recorder while one is set, else to the event runner.
namespace {
void (*g_on_event)(int event) = nullptr;
void (*g_on_kill)(int event) = nullptr;
}  // namespace
extern "C" int __real__Z12TriggerEventi(int key);
extern "C" void __real__Z9KillEventi(int key);
extern "C" int __wrap__Z12TriggerEventi(int key) {
    if (!g_on_event) return __real__Z12TriggerEventi(key);
    g_on_event(key);
    return 0;
}
extern "C" void __wrap__Z9KillEventi(int key) {
    if (!g_on_kill) return __real__Z9KillEventi(key);
    g_on_kill(key);
}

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

TEST_F(MissionScript, TheCompiledRecordsAreTheMissionList) {
    ASSERT_EQ(LoadScript(root, "WAIT 2\nLABEL here\nINC USERVAR1\nGOTO here\n"), 1);
    ASSERT_EQ(MissionList.size(), 3u);
    EXPECT_EQ(MissionList[0].opcode, Op("WAIT"));
    EXPECT_EQ(MissionList[0].params[0], 2);
    EXPECT_EQ(MissionList[1].opcode, Op("INC"));
    EXPECT_EQ(MissionList[2].opcode, Op("GOTO"));
    EXPECT_EQ(MissionList[2].text, "here");
    EXPECT_EQ(MissionRecord(1), &MissionList[1]);
    DestroyMissionScript();
    EXPECT_TRUE(MissionList.empty());
}

// A label written twice: GOTO takes the first. INC, the comparison and the jump run until USERVAR1
// reaches 3 (1 < 3, 2 < 3 jump back; 3 < 3 fails and skips the GOTO), then the script waits on the
// second label's record. Had the second label won, the jump would have gone to the WAIT at once.
TEST_F(MissionScript, LabelsAreAddedInOrderAndTheFirstOfTwoWins) {
    ASSERT_EQ(LoadScript(root, "LABEL twice\nINC USERVAR1\nIFLESSTHAN USERVAR1 3\nGOTO Twice\nLABEL TWICE\n"
                               "WAIT 0\n"),
              1);
    EXPECT_EQ(GetLabelPosition("twice"), 0);
    MissionHandler();
    EXPECT_EQ(mission.user_var[0], 3);
    EXPECT_EQ(execution_line, 3);
    // Added afterwards, in any case, at the record given.
    EXPECT_EQ(AddLabel("late", 2), 1);
    EXPECT_EQ(GetLabelPosition("LATE"), 2);
    EXPECT_EQ(AddLabel("TWICE", 3), 1);
    EXPECT_EQ(GetLabelPosition("twice"), 0);
    EXPECT_EQ(GetLabelPosition("nowhere"), -1);
    EXPECT_EQ(AddLabel(nullptr, 1), 0);
    // A new load starts with no labels.
    ASSERT_EQ(LoadScript(root, "WAIT 0\n"), 1);
    EXPECT_EQ(GetLabelPosition("late"), -1);
}

TEST_F(MissionScript, AStringVariableRowTakesAFreshCopyOfItsText) {
    ASSERT_EQ(LoadScript(root, "SET FAILEDMESSAGE \"Too late\"\nWAIT 0\n"), 1);
    const int row = GetVariableIndex("FAILEDMESSAGE");
    ASSERT_GE(row, 0);
    // The default until the script's assignment runs.
    EXPECT_STREQ(GetStringMissionVariable(row), "The message for a failed mission \nhas not been set!");
    MissionHandler();
    EXPECT_STREQ(GetStringMissionVariable(row), "Too late");

    char text[] = "Lost the tail";
    SetMissionVariableString(&ZmsVars[size_t(row)], text);
    text[0] = 'X';   // the row keeps its own copy
    EXPECT_STREQ(GetStringMissionVariable(row), "Lost the tail");
    SetMissionVariableString(&ZmsVars[size_t(row)], nullptr);
    EXPECT_STREQ(GetStringMissionVariable(row), "Lost the tail");
    SetMissionVariableString(nullptr, "nowhere");
    // Not a string row: nothing changes.
    const int user = GetVariableIndex("USERVAR1");
    mission.user_var[0] = 41;
    SetMissionVariableString(&ZmsVars[size_t(user)], "7");
    EXPECT_EQ(mission.user_var[0], 41);
    EXPECT_EQ(GetStringMissionVariable(user), nullptr);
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

TEST_F(MissionScript, EveryComparisonAtItsBoundary) {
    // The variable holds v; the comparison with n decides whether the next record (USERVAR2 1)
    // runs (true) or is skipped (false). Each command is tried below, at and above its value.
    struct Case {
        const char* command;
        int32_t v, n;
        bool runs_next;
    };
    const Case cases[] = {
        {"IFEQUAL", 7, 6, false},           {"IFEQUAL", 7, 7, true},           {"IFEQUAL", 7, 8, false},
        {"IFNOTEQUAL", 7, 6, true},         {"IFNOTEQUAL", 7, 7, false},       {"IFNOTEQUAL", 7, 8, true},
        {"IFLESSTHAN", 7, 6, false},        {"IFLESSTHAN", 7, 7, false},       {"IFLESSTHAN", 7, 8, true},
        {"IFGREATERTHAN", 7, 6, true},      {"IFGREATERTHAN", 7, 7, false},    {"IFGREATERTHAN", 7, 8, false},
        {"IFLESSOREQUAL", 7, 6, false},     {"IFLESSOREQUAL", 7, 7, true},     {"IFLESSOREQUAL", 7, 8, true},
        {"IFGREATEROREQUAL", 7, 6, true},   {"IFGREATEROREQUAL", 7, 7, true},  {"IFGREATEROREQUAL", 7, 8, false},
        // Negative values compare as signed numbers.
        {"IFLESSTHAN", -3, -2, true},       {"IFLESSTHAN", -3, -4, false},     {"IFGREATERTHAN", -3, -4, true},
        {"IFGREATEROREQUAL", -3, -3, true}, {"IFLESSOREQUAL", -3, -4, false},  {"IFEQUAL", -3, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.v) + " vs " + std::to_string(c.n));
        const std::string script = "USERVAR1 " + std::to_string(c.v) + "\n" + c.command + " USERVAR1 " +
                                   std::to_string(c.n) + "\nUSERVAR2 1\nUSERVAR3 1\nWAIT 0\n";
        ASSERT_EQ(LoadScript(root, script), 1);
        MissionHandler();
        EXPECT_EQ(mission.user_var[1], c.runs_next ? 1 : 0);
        EXPECT_EQ(mission.user_var[2], 1);   // the record after the skipped one always runs
        EXPECT_EQ(execution_line, 4);        // held on the WAIT
    }
}

TEST_F(MissionScript, BooleanComparisonsTakeOnlyZeroOrOne) {
    // USEBADGUYMODEL is a boolean row. With 0 or 1 it compares like a number; any other number
    // is a type mismatch, and the next record runs whatever the command.
    struct Case {
        const char* command;
        int32_t v, n;
        bool runs_next;
    };
    const Case cases[] = {
        {"IFEQUAL", 1, 1, true},         {"IFEQUAL", 1, 0, false},        {"IFNOTEQUAL", 0, 0, false},
        {"IFLESSTHAN", 0, 1, true},      {"IFGREATERTHAN", 0, 1, false},  {"IFGREATEROREQUAL", 1, 1, true},
        {"IFEQUAL", 1, 2, true},         {"IFNOTEQUAL", 1, 2, true},      {"IFGREATERTHAN", 1, 2, true},
        {"IFLESSTHAN", 1, -1, true},     {"IFEQUAL", 0, -1, true},        {"IFLESSOREQUAL", 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.v) + " vs " + std::to_string(c.n));
        const std::string script = "USEBADGUYMODEL " + std::to_string(c.v) + "\n" + c.command + " USEBADGUYMODEL " +
                                   std::to_string(c.n) + "\nUSERVAR2 1\nWAIT 0\n";
        ASSERT_EQ(LoadScript(root, script), 1);
        MissionHandler();
        EXPECT_EQ(mission.user_var[1], c.runs_next ? 1 : 0);
    }
}

TEST_F(MissionScript, ForcedRatingsRaiseTheFelonyOnlyWhileThePoliceMayPursue) {
    // FORCEFELONYRATING n raises the rating to at least n x 853 - 171, SPAWNCOPS n to at least
    // (n - 1) x 853 + 682, and both set the cop respawn timer to COP_RESPAWN + 1; nothing with
    // n = 0, nor under the no-police cheat unless the puppy-dog cop runs.
    struct Case {
        const char* name;
        int32_t cheat;
        const char* script;   // after COP_RESPAWN 40 and the starting rating
        int32_t rating, timer;
    };
    const Case cases[] = {
        {"force 1", 0, "COP_AGGRESSION 0\nFORCEFELONYRATING 1\n", 682, 41},
        {"force 2", 0, "COP_AGGRESSION 0\nFORCEFELONYRATING 2\n", 1535, 41},
        {"force 5", 0, "COP_AGGRESSION 0\nFORCEFELONYRATING 5\n", 4094, 41},
        {"force 1 over a higher rating", 0, "COP_AGGRESSION 2000\nFORCEFELONYRATING 1\n", 2000, 41},
        {"force 0", 0, "COP_AGGRESSION 100\nFORCEFELONYRATING 0\n", 100, 0},
        {"force 3 under the cheat", 1, "COP_AGGRESSION 0\nFORCEFELONYRATING 3\n", 0, 0},
        {"force 3 under the cheat with the puppy-dog cop", 1,
         "COP_AGGRESSION 0\nDO_PUPPY_DOG_COP 1\nFORCEFELONYRATING 3\n", 2388, 41},
        {"spawn 0", 0, "COP_AGGRESSION 7\nSPAWNCOPS 0\n", 7, 0},
        {"spawn 1", 0, "COP_AGGRESSION 0\nSPAWNCOPS 1 0 0 0\n", 682, 41},
        {"spawn 3", 0, "COP_AGGRESSION 0\nSPAWNCOPS 3 0 0 0 0 0 0 0 0 0\n", 2388, 41},
        {"spawn 2 over a higher rating", 0, "COP_AGGRESSION 3000\nSPAWNCOPS 2 0 0 0 0 0 0\n", 3000, 41},
        {"spawn 2 under the cheat", 1, "COP_AGGRESSION 0\nSPAWNCOPS 2 0 0 0 0 0 0\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCheatFlags[2] = c.cheat;
        cop_respawn_timer = 0;
        ASSERT_EQ(LoadScript(root, std::string("COP_RESPAWN 40\n") + c.script + "WAIT 0\n"), 1);
        MissionHandler();
        EXPECT_EQ(FelonyRating, c.rating);
        EXPECT_EQ(cop_respawn_timer, c.timer);
    }
    gCheatFlags[2] = 0;
    FelonyRating = 0;
    cop_respawn_timer = 0;
}

TEST_F(MissionScript, CountersAndArithmeticChangeTheirVariable) {
    struct Case {
        const char* script;
        int32_t want;
    };
    const Case cases[] = {
        {"USERVAR1 5\nINC USERVAR1\n", 6},
        {"USERVAR1 5\nINCREASE USERVAR1\nINC USERVAR1\n", 7},
        {"USERVAR1 5\nDEC USERVAR1\n", 4},
        {"USERVAR1 0\nDECREASE USERVAR1\nDEC USERVAR1\n", -2},
        {"USERVAR1 5\nADD USERVAR1 10\n", 15},
        {"USERVAR1 5\nADD USERVAR1 -7\n", -2},
        {"USERVAR1 5\nSUB USERVAR1 3\n", 2},
        {"USERVAR1 5\nSUB USERVAR1 -3\n", 8},
        {"USERVAR1 5\nINC USERVAR1\nINC USERVAR1\nDEC USERVAR1\nADD USERVAR1 10\nSUB USERVAR1 3\n", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(LoadScript(root, std::string(c.script) + "WAIT 0\n"), 1);
        MissionHandler();
        EXPECT_EQ(mission.user_var[0], c.want);
        EXPECT_EQ(mission.user_var[1], 0);
    }
}

TEST_F(MissionScript, WaitUntilReleasesAtItsSecondOnTheClock) {
    // The handler call on which the record after WAITUNTIL runs (0: not within 2000 calls). A
    // countdown from 30 reaches 10 seconds (500 ticks) after 1000 ticks: it is checked at the
    // start of the 1001st call. A running count-up timer releases at once; a stopped countdown
    // never.
    struct Case {
        const char* timer;
        int released_on;
    };
    const Case cases[] = {
        {"COUNTDOWN 30\nWAITUNTIL 10\n", 1001},
        {"COUNTDOWN 30\nWAITUNTIL 29\n", 51},
        {"COUNTDOWN 30\nWAITUNTIL 30\n", 1},
        {"COUNTDOWN 30\nWAITUNTIL 31\n", 1},
        {"TIMEPLAYER\nWAITUNTIL 10\n", 1},
        {"COUNTDOWN 30\nSTOPTIMER\nWAITUNTIL 10\n", 0},
        // A stopped count-up timer releases once it shows the second or more.
        {"TIMEPLAYER\nADDTOTIMER 10\nSTOPTIMER\nWAITUNTIL 10\n", 1},
        {"TIMEPLAYER\nADDTOTIMER 11\nSTOPTIMER\nWAITUNTIL 10\n", 1},
        {"TIMEPLAYER\nADDTOTIMER 9\nSTOPTIMER\nWAITUNTIL 10\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        ASSERT_EQ(LoadScript(root, std::string(c.timer) + "USERVAR1 1\nWAIT 0\n"), 1);
        int released = 0;
        for (int call = 1; call <= 2000 && released == 0; ++call) {
            MissionHandler();
            if (mission.user_var[0] == 1) released = call;
        }
        EXPECT_EQ(released, c.released_on);
    }
}

std::vector<int> g_events;
void RecordEvent(int event) { g_events.push_back(event); }

TEST_F(MissionScript, TimerCommandsMoveTheClockAndFireTheTimedEvent) {
    g_on_event = RecordEvent;
    // 30 s, plus 5, less 2, and the first tick: 1500 + 250 - 100 - 1.
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 30\nADDTOTIMER 5\nSUBFROMTIMER 2\nWAIT 0\n"), 1);
    MissionHandler();
    EXPECT_EQ(zms_countdown.ticks, 1649);
    // The event fires in the tick the countdown shows 2 seconds (100 ticks): the 50th call.
    g_events.clear();
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 3\nTRIGGEREVENTAT 2 7\nWAIT 0\n"), 1);
    std::vector<int> fired_on;
    for (int call = 1; call <= 160; ++call) {
        const size_t before = g_events.size();
        MissionHandler();
        if (g_events.size() != before) fired_on.push_back(call);
    }
    EXPECT_EQ(fired_on, std::vector<int>{50});
    EXPECT_EQ(g_events, std::vector<int>{7});
    // A stopped clock holding at the event's time fires it every tick.
    g_events.clear();
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 2\nSTOPTIMER\nTRIGGEREVENTAT 2 9\nWAIT 0\n"), 1);
    for (int call = 0; call < 4; ++call) MissionHandler();
    EXPECT_EQ(g_events, (std::vector<int>{9, 9, 9, 9}));
    g_on_event = nullptr;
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
    EXPECT_TRUE(MScriptLoadState(first));
    EXPECT_STREQ(mission.message, "keep this");
    EXPECT_EQ(mission.timer, &zms_countdown);
    EXPECT_EQ(execution_line, 2);
    std::array<uint8_t, kMissionSnapshotBytes> second{};
    MScriptSaveState(second);
    EXPECT_EQ(first, second);
}

// A stored script line before the start of the script is refused with nothing changed; the next
// tick runs on from the line the game was at.
TEST_F(MissionScript, ASnapshotWithANegativeScriptLineIsRefused) {
    ASSERT_EQ(LoadScript(root, "COUNTDOWN 30\nWAIT 0\n"), 1);
    MissionHandler();
    std::array<uint8_t, kMissionSnapshotBytes> before{};
    MScriptSaveState(before);
    std::array<uint8_t, kMissionSnapshotBytes> damaged = before;
    damaged[624] = damaged[625] = damaged[626] = damaged[627] = 0xFF;   // the script line: -1
    damaged[72] = 7;                                                   // and a different timer
    EXPECT_FALSE(MScriptLoadState(damaged));
    std::array<uint8_t, kMissionSnapshotBytes> after{};
    MScriptSaveState(after);
    EXPECT_EQ(after, before);
    MissionHandler();
    EXPECT_EQ(zms_countdown.ticks, 30 * 50 - 2);
}

}  // namespace

namespace {

// The sample data's scripts, run by the handler tick by tick with the player's car put in place.
// The scripts show their texts by id: the text pack is written too and loaded in English, as the
// program's start-up loads it.
class SampleScripts : public MissionScript {
protected:
    void SetUp() override {
        MissionScript::SetUp();
        ASSERT_TRUE(WriteSampleMissionScripts(root.path()));
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        InitStringMng();
        SetCurrentStringMngPack(kLanguageEnglish);
    }
    void TearDown() override {
        MissionScript::TearDown();
        DeinitStringMng();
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

// Without texts (no string engine, or one whose pack is missing) the id commands give empty texts:
// the order, the failure's message and the bars' names show no words, and nothing breaks.
TEST_F(SampleScripts, WithoutTextsTheShortMissionShowsEmptyTexts) {
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "an engine without its pack" : "no engine");
        DeinitStringMng();
        if (engine) {
            std::filesystem::remove(root.install("texts.bar"));
            ASSERT_FALSE(FileExists(root.install("texts.bar")));
            InitStringMng();
            SetCurrentStringMngPack(kLanguageEnglish);
            ASSERT_NE(g_StringEngine, nullptr);
        }
        ASSERT_EQ(LoadMission(kSampleMissionMode), 1);
        MissionHandler();
        EXPECT_EQ(mission.objective, 2);
        EXPECT_STREQ(mission.message, "");
        for (const char* name : {"DAMAGEBAR", "FELONYBAR", "FAILEDMESSAGE"})
            EXPECT_STREQ(GetStringMissionVariable(GetVariableIndex(name)), "") << name;
        for (int tick = 1; tick < kSampleMissionSeconds * 50 && mission.objective == 2; ++tick) MissionHandler();
        EXPECT_EQ(mission.objective, kObjectiveFailed);
        EXPECT_STREQ(GetStringMissionVariable(GetVariableIndex("FAILEDMESSAGE")), "");
        DestroyMissionScript();
    }
}

}  // namespace

namespace {

std::vector<std::string> g_drawn;
std::vector<int> g_played;
void RecordText(const char* text, int, int, int, int, float) { g_drawn.emplace_back(text); }
void RecordSample(int sample, int channel, int) { g_played.push_back(sample * 100 + channel); }

class MissionRules : public MissionScript {
protected:
    void SetUp() override {
        MissionScript::SetUp();
        g_drawn.clear();
        g_played.clear();
        MISSION_DRAW_HOOKS draw{};
        draw.draw_text = RecordText;
        SetMissionDrawHooks(draw);
        SIMULATION_SOUND_HOOKS sound{};
        sound.PlaySound = RecordSample;
        SetSimulationSoundHooks(sound);
        LeadCarFinished = LeadCarLost = LeadCarHit = 0;
    }
    void TearDown() override {
        SetMissionDrawHooks({});
        SetSimulationSoundHooks({});
        GamePaused = 0;
        gPlayerCarDamage = 0;
        MissionScript::TearDown();
    }
};

// The opponent bar's value the HUD asks for every frame: the gang car's damage, or the damage of
// the first car target not yet wrecked while the bar stands for a car to destroy; else none.
TEST_F(MissionRules, TheOpponentBarShowsTheDamageOfTheCarToBeWrecked) {
    struct Case {
        const char* what;
        int objective, gang_slot, gang_car, bar_for_destroy, damage_done;
        int want_result;
        float want_value;   // 77 when untouched
    };
    // Gang car in slot 5 (car record 6); car target 2 (id 4, wrecked at 5000) driven by slot 10
    // (car record 11), which carries mission car id 4 + 1.
    const Case cases[] = {
        {"the gang car's damage", 8, 5, 1, 0, 2500, 1, 2500},
        {"the gang car lost its mark", 8, 5, 0, 0, 2500, 0, 77},
        {"no gang car", 8, -1, 1, 0, 2500, 0, 77},
        {"a car target short of wrecked", 6, -1, 0, 1, 1200, 1, 1200},
        {"the car target wrecked", 6, -1, 0, 1, 5000, 0, 77},
        {"the bar not standing for the car", 6, -1, 0, 0, 1200, 0, 77},
        {"another objective", 2, 5, 1, 1, 1200, 0, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        std::memset(car_data, 0, sizeof car_data);
        for (MISSION_TARGET& t : MissionTargets) t = {};
        mission.objective = c.objective;
        mission.gang_slot = c.gang_slot;
        civilian_ai_data[5].gang_car = uint8_t(c.gang_car);
        car_data[6].total_damage = c.damage_done;
        gOpponentBarForCarDestroy = c.bar_for_destroy;
        MissionTargets[0].flags = 0x1;     // a plain target comes first and is passed over
        MissionTargets[2] = {0, 5000, 4, 0, 0x101, {1, 2, 3}, 0, {}, 0};
        MissionTargets[3] = {0, 5000, 7, 0, 0x101, {}, 0, {}, 0};   // a later car target: not asked
        civilian_ai_data[10].mission_car_id = 5;
        car_data[11].total_damage = c.damage_done;
        car_data[11].world_pos[0] = 900;
        float value = 77;
        EXPECT_EQ(OpponentBarHackGetter(&value), c.want_result);
        EXPECT_EQ(value, c.want_value);
        // Asking whether the car is wrecked also moves its target to the car.
        if (c.objective == 6 && c.bar_for_destroy) {
            EXPECT_EQ(MissionTargets[2].pos[0], 900);
        }
    }
    gOpponentBarForCarDestroy = 0;
    EXPECT_EQ(OpponentBarHackGetter(nullptr), 0);
}

// A hand-built event list: key 11 (a ferry), a cell-triggered event that also carries key 12, key
// 12 (a barge) and a second key-12 event that is never asked for; key 13 has no objects.
class EventTargets : public MissionRules {
protected:
    void SetUp() override {
        MissionRules::SetUp();
        for (MISSION_TARGET& t : MissionTargets) t = {};
        for (int32_t& r : gEventTargetRange) r = 0;
        ferry.x = 100;
        ferry.z = 200;
        decoy.x = 5;
        barge.x = 2500.7f;
        barge.z = -3000.2f;
        later.x = 9999;
        events[0] = {kEventKeyTrigger | kEventActive, 1, 11, 0, 0, 0, 0, 0, &ferry, &events[1]};
        events[1] = {kEventCellTrigger, 1, 12, 0, 0, 0, 0, 0, &decoy, &events[2]};
        events[2] = {kEventKeyTrigger, 1, 12, 0, 0, 0, 0, 0, &barge, &events[3]};
        events[3] = {kEventKeyTrigger, 1, 12, 0, 0, 0, 0, 0, &later, &events[4]};
        events[4] = {kEventKeyTrigger, 0, 13, 0, 0, 0, 0, 0, nullptr, nullptr};
        FirstEvent = events;
    }
    void TearDown() override {
        FirstEvent = nullptr;
        for (int32_t& r : gEventTargetRange) r = 0;
        MissionRules::TearDown();
    }
    EVENT_OBJECT ferry{}, decoy{}, barge{}, later{};
    EVENT_DATA events[5]{};
};

TEST_F(EventTargets, TargetsBoundToAnEventFollowItsFirstObject) {
    struct Case { const char* what; uint32_t flags; int32_t event; int32_t want_x, want_z; };
    const Case cases[] = {
        {"the ferry", 0x9, 11, 100, 200},
        {"the first key-triggered event of key 12, truncated", 0x9, 12, 2500, -3000},
        {"an event without objects: stays", 0x9, 13, 7, 8},
        {"no such event: stays", 0x9, 14, 7, 8},
        {"not enabled: stays", 0x8, 11, 7, 8},
        {"not bound to an event: stays", 0x1, 11, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionTargets[4] = {};
        MissionTargets[4].flags = c.flags;
        MissionTargets[4].event = c.event;
        MissionTargets[4].pos[0] = 7;
        MissionTargets[4].pos[1] = 30;
        MissionTargets[4].pos[2] = 8;
        MissionTargetEvents();
        EXPECT_EQ(MissionTargets[4].pos[0], c.want_x);
        EXPECT_EQ(MissionTargets[4].pos[1], 30);
        EXPECT_EQ(MissionTargets[4].pos[2], c.want_z);
    }
    FirstEvent = nullptr;   // no event script loaded: nothing moves
    MissionTargets[4].event = 11;
    MissionTargets[4].flags = 0x9;
    MissionTargetEvents();
    EXPECT_EQ(MissionTargets[4].pos[0], 7);
}

TEST_F(EventTargets, AnEventTargetBeyondItsRangeFailsTheMission) {
    // The player at the origin; the ferry at (3000, 4000): 4000 + 3000 / 2 = 5500 away.
    ferry.x = 3000;
    ferry.z = 4000;
    MissionTargets[6].flags = 0x9;
    MissionTargets[6].event = 11;
    struct Case { const char* what; int32_t range; int32_t already_failed; int want_reason; };
    const Case cases[] = {
        {"exactly at the range", 5500, 0, 0},
        {"one beyond it", 5499, 0, 3},
        {"no range: no check", 0, 0, 0},
        {"a mission failed before keeps its reason", 5499, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mission = {};
        if (c.already_failed) {
            mission.objective = 0xFF0;
            mission.fail_reason = c.already_failed;
        }
        gEventTargetRange[6] = c.range;
        ControlRangedEvents();
        EXPECT_EQ(mission.fail_reason, c.want_reason);
        if (c.want_reason == 3) {
            EXPECT_EQ(mission.objective, 0xFF0);
            EXPECT_EQ(mission.end_ticks, 90);
        }
    }
    // A target not bound to an event has no range check.
    mission = {};
    MissionTargets[6].flags = 0x1;
    ControlRangedEvents();
    EXPECT_EQ(mission.objective, 0);
}

// Through the script and the handler: target 0 follows the ferry (key 11) with a range of 3000;
// the ferry sails east one tick at a time and the mission fails out of range once it is past 3000
// (its target following it), with the out-of-range sound and text.
TEST_F(EventTargets, TheScriptsFerryTargetIsFollowedAndLostOutOfRange) {
    ASSERT_EQ(LoadScript(root, "OUTOFRANGEMESSAGE \"The ferry got away\"\nOUTOFRANGESOUND 4\n"
                               "SETTARGET 0 500 0 0\nTARGETEVENT 0 11\nENABLETARGET 0\n"
                               "EVENTTARGETRANGE0 3000\nWAIT 0\n"),
              1);
    ferry.x = 0;
    ferry.z = 2000;
    MissionHandler();   // the script's set-up burst
    EXPECT_EQ(gEventTargetRange[0], 3000);
    std::vector<int32_t> target_x;
    int failed_at = -1;
    for (int tick = 0; tick < 6 && failed_at < 0; ++tick) {
        ferry.x += 1000;   // at x 1000, 2000, 3000: 2000 + 500, 2000 + 1000, 3000 + 1000 away
        MissionHandler();
        target_x.push_back(MissionTargets[0].pos[0]);
        if (mission.objective == 0xFF0) failed_at = tick;
    }
    EXPECT_EQ(target_x, (std::vector<int32_t>{1000, 2000, 3000}));
    EXPECT_EQ(failed_at, 2);
    EXPECT_EQ(mission.fail_reason, 3);
    EXPECT_EQ(MissionTargets[0].pos[2], 2000);
    DisplayMissionData();
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn.back(), "The ferry got away");
    ASSERT_EQ(g_played.size(), 1u);
    EXPECT_EQ(g_played[0] / 100, 0xF000 + 4);
}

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

TEST_F(MissionRules, TheClockPastItsFirstMinute) {
    // One tick of the timer, then its digits: minutes = ticks / 3000, seconds = ticks / 50 -
    // minutes x 60, hundredths = (ticks mod 50) x 2; past 59 minutes it shows 59:59.99.
    constexpr uint32_t kUp = 0x80 | 0x8 | 0x4, kDown = 0x8 | 0x4, kStopped = 0x4;
    struct Case {
        uint32_t flags;
        int32_t before, after;
        int32_t minutes, seconds, hundredths;
        const char* shown;
    };
    const Case cases[] = {
        {kUp, 2999, 3000, 1, 0, 0, "01:00"},
        {kUp, 3024, 3025, 1, 0, 50, "01:00"},
        {kUp, 3049, 3050, 1, 1, 0, "01:01"},
        {kUp, 5999, 6000, 2, 0, 0, "02:00"},
        {kUp, 7498, 7499, 2, 29, 98, "02:29"},
        {kUp, 179998, 179999, 59, 59, 98, "59:59"},
        {kUp, 179999, 180000, 59, 59, 99, "59:59"},   // 60 minutes: held at the top
        {kUp, 200000, 200001, 59, 59, 99, "59:59"},
        {kDown, 3001, 3000, 1, 0, 0, "01:00"},
        {kDown, 3000, 2999, 0, 59, 98, "00:59"},
        {kDown, 6050, 6049, 2, 0, 98, "02:00"},
        {kStopped, 3600, 3600, 1, 12, 0, "01:12"},
    };
    ASSERT_EQ(LoadScript(root, "WAIT 0\n"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        zms_countdown = {};
        zms_countdown.flags = c.flags;
        zms_countdown.ticks = c.before;
        ZMSHandleTimer(&zms_countdown);
        EXPECT_EQ(zms_countdown.ticks, c.after);
        EXPECT_EQ(zms_countdown.minutes, c.minutes);
        EXPECT_EQ(zms_countdown.seconds, c.seconds);
        EXPECT_EQ(zms_countdown.hundredths, c.hundredths);
        g_drawn.clear();
        DisplayMissionData();
        ASSERT_EQ(g_drawn.size(), 1u);
        EXPECT_EQ(g_drawn[0], c.shown);
    }
    EXPECT_EQ(mission.objective, 0);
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

// With NEEDTOLOSETAIL or MUSTBEHIDDEN set, a target inside its outer radius is not reached while the
// police hunt the player (rating 682 or more, and a cop sees him or they know where he is): the
// target shows the lose-tail marker, its text every frame and its sound once. Once they have lost
// him the target is reached.
TEST_F(MissionRules, ATargetWaitsWhileThePoliceHuntAPlayerWhoMustLoseThem) {
    struct Hunt {
        int32_t rating, sees, known;
        bool hunted;
    };
    const Hunt hunts[] = {{682, 1, 0, true}, {4095, 0, 5, true}, {681, 1, 5, false}, {682, 0, 0, false}};
    const char* const flags[] = {"NEEDTOLOSETAIL 1", "MUSTBEHIDDEN 1", nullptr};
    for (const char* flag : flags) {
        for (const Hunt& h : hunts) {
            SCOPED_TRACE(testing::Message() << (flag ? flag : "no flag") << ", rating " << h.rating << ", sees "
                                            << h.sees << ", known " << h.known);
            ASSERT_EQ(LoadScript(root, std::string(flag ? flag : "") +
                                           "\nLOSETAILMESSAGE \"Lose them\"\nLOSETAILSOUND 4\nOUTERRADIUS 3000\n"
                                           "SETTARGET 0 500 0 2000\nENABLETARGET 0\nOBJECTIVE 2\n"
                                           "WAITFOROBJECTIVECOMPLETE\nMISSIONEND\n"),
                      1);
            g_drawn.clear();
            g_played.clear();
            car_data[0].world_pos[0] = 0;
            car_data[0].world_pos[2] = 2000;   // on the target
            FelonyRating = h.rating;
            CopsCanSeePlayer = h.sees;
            player_position_known = h.known;
            MissionHandler();
            if (!flag || !h.hunted) {
                EXPECT_EQ(mission.objective, 0x7FFF);
                continue;
            }
            EXPECT_EQ(mission.objective, 2);
            EXPECT_EQ(MissionTargets[0].flags & 0x4u, 0x4u);
            DisplayMissionData();
            MissionHandler();
            DisplayMissionData();
            EXPECT_EQ(mission.objective, 2);
            EXPECT_EQ(g_drawn, (std::vector<std::string>{"Lose them", "Lose them"}));
            EXPECT_EQ(g_played, (std::vector<int>{(0xF000 + 4) * 100 + 13}));
            // The police lose him: the next tick reaches the target.
            CopsCanSeePlayer = 0;
            player_position_known = 0;
            MissionHandler();
            EXPECT_EQ(mission.objective, 0x7FFF);
        }
    }
    FelonyRating = CopsCanSeePlayer = player_position_known = 0;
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

// The HUD's opponent bar as the objectives see it through their hooks: set up, its value, its
// maximum, taken down; each set-up and take-down counted.
struct FakeOpponentBar {
    int active = 0, inits = 0, resets = 0;
    float value = 0, maximum = 0;
    uint32_t colour = 0;
    std::string label;
};
FakeOpponentBar g_bar;

class BarObjectives : public MissionRules {
protected:
    void SetUp() override {
        MissionRules::SetUp();
        g_bar = {};
        MISSION_HOOKS h{};
        h.opponent_bar_active = [] { return g_bar.active; };
        h.init_opponent_bar = [](float maximum, uint32_t colour, const char* label) {
            g_bar.active = 1;
            g_bar.value = 0;
            g_bar.maximum = maximum;
            g_bar.colour = colour;
            g_bar.label = label ? label : "(null)";
            ++g_bar.inits;
        };
        h.reset_opponent_bar = [] {
            g_bar.active = 0;
            ++g_bar.resets;
        };
        h.opponent_bar_value = [] { return g_bar.value; };
        h.opponent_bar_maximum = [] { return g_bar.maximum; };
        h.set_opponent_bar_value = [](float value) { g_bar.value = value; };
        SetMissionHooks(h);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        std::memset(car_data, 0, sizeof car_data);
        gChaseModeHits = 0;
    }
    void TearDown() override {
        gChaseRamMode = 0;
        gChaseModeHits = 0;
        gOpponentBarForCarDestroy = 0;
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        std::memset(car_data, 0, sizeof car_data);
        MissionRules::TearDown();
    }
};

// In ram mode the chase sets the bar up once, green, for the hits required under "Opponent?", puts
// the hits on it each tick and is won when they reach the number required.
TEST_F(BarObjectives, RamModeCountsTheHitsOnTheOpponentBar) {
    ASSERT_EQ(LoadScript(root, "CHASEMODEHITS 3\nCHASERAMMODE 1\nOBJECTIVE 5\nWAIT 0\n"), 1);
    car_data[65].world_pos[0] = 700;
    car_data[65].world_pos[2] = -900;
    MissionHandler();
    EXPECT_EQ(mission.objective, 5);
    EXPECT_EQ(g_bar.inits, 1);
    EXPECT_EQ(g_bar.active, 1);
    EXPECT_EQ(g_bar.maximum, 3.0f);
    EXPECT_EQ(g_bar.colour, 0x00FF00u);
    EXPECT_EQ(g_bar.label, "Opponent?");
    EXPECT_EQ(g_bar.value, 0.0f);
    for (int hits = 1; hits <= 2; ++hits) {
        gChaseModeHits = hits;
        MissionHandler();
        EXPECT_EQ(g_bar.value, float(hits));
        EXPECT_EQ(mission.objective, 5);
    }
    EXPECT_EQ(g_bar.inits, 1);   // set up once
    gChaseModeHits = 3;
    MissionHandler();
    EXPECT_EQ(g_bar.value, 3.0f);
    EXPECT_EQ(mission.objective & 0x7FFF, 0x7FFF);
    EXPECT_EQ(gChaseRamMode, 0);
    EXPECT_EQ(LeadCarHit, 1);
    EXPECT_EQ(ReplayCarEndPosition[0], 700.0f);
    EXPECT_EQ(ReplayCarEndPosition[2], -900.0f);
    EXPECT_EQ(g_bar.active, 1);   // the full bar stays up
    EXPECT_EQ(g_bar.resets, 0);
}

// A plain chase has no bar; a bar already up (a crate's) is not set up over.
TEST_F(BarObjectives, ThePlainChaseLeavesTheBarAlone) {
    ASSERT_EQ(LoadScript(root, "CHASERAMMODE 0\nOBJECTIVE 5\nWAIT 0\n"), 1);
    MissionHandler();
    EXPECT_EQ(g_bar.inits, 0);
    EXPECT_EQ(g_bar.active, 0);

    ASSERT_EQ(LoadScript(root, "CHASEMODEHITS 4\nCHASERAMMODE 1\nOBJECTIVE 5\nWAIT 0\n"), 1);
    g_bar.active = 1;
    g_bar.maximum = 80;
    gChaseModeHits = 2;
    MissionHandler();
    EXPECT_EQ(g_bar.inits, 0);
    EXPECT_EQ(g_bar.maximum, 80.0f);
    EXPECT_EQ(g_bar.value, 2.0f);
}

// Scaring the passenger: the bar for the scare target under "Scare?"; done once it is full.
TEST_F(BarObjectives, TheScareIsDoneWhenItsBarIsFull) {
    ASSERT_EQ(LoadScript(root, "OBJECTIVE 4\nWAIT 0\n"), 1);
    scare_target = 40;
    MissionHandler();
    EXPECT_EQ(g_bar.inits, 1);
    EXPECT_EQ(g_bar.maximum, 40.0f);
    EXPECT_EQ(g_bar.label, "Scare?");
    EXPECT_EQ(g_bar.colour, 0x00FF00u);
    EXPECT_EQ(mission.objective, 4);
    g_bar.value = 39;   // the passenger's comments fill it
    MissionHandler();
    EXPECT_EQ(mission.objective, 4);
    g_bar.value = 40;
    MissionHandler();
    EXPECT_EQ(mission.objective & 0x7FFF, 0x7FFF);
    EXPECT_EQ(g_bar.inits, 1);
}

// Wrecking a car target: with the bar standing for it, the bar is set up for the target's damage
// under "Damage?" and taken down when the car is wrecked; without, the bar is left alone.
TEST_F(BarObjectives, TheCarToWreckHasItsBarWhileItStands) {
    for (int for_destroy : {1, 0}) {
        SCOPED_TRACE(for_destroy ? "the bar stands for the car" : "the bar does not");
        ASSERT_EQ(LoadScript(root, "OBJECTIVE 6\nWAIT 0\n"), 1);
        g_bar = {};
        gOpponentBarForCarDestroy = for_destroy;
        MissionTargets[2] = {0, 5000, 4, 0, 0x101, {1, 2, 3}, 0, {}, 0};
        civilian_ai_data[10].mission_car_id = 5;
        car_data[11].total_damage = 1200;
        MissionHandler();
        EXPECT_EQ(mission.objective, 6);
        EXPECT_EQ(g_bar.inits, for_destroy);
        if (for_destroy) {
            EXPECT_EQ(g_bar.maximum, 5000.0f);
            EXPECT_EQ(g_bar.label, "Damage?");
        }
        car_data[11].total_damage = 5000;
        MissionHandler();
        EXPECT_EQ(mission.objective & 0x7FFF, 0x7FFF);
        EXPECT_EQ(g_bar.inits, for_destroy);
        EXPECT_EQ(g_bar.resets, for_destroy);
        EXPECT_EQ(g_bar.active, 0);
    }
}

// The gang car: its bar for the damage to do under "Damage?", taken down when the car is done for
// or got away.
TEST_F(BarObjectives, TheGangCarsBarComesDownWhenItIsDoneOrGone) {
    for (bool gets_away : {false, true}) {
        SCOPED_TRACE(gets_away ? "it gets away" : "it is wrecked");
        ASSERT_EQ(LoadScript(root, "OBJECTIVE 8\nWAIT 0\n"), 1);
        g_bar = {};
        mission.gang_slot = 5;
        mission.gang_damage = 3000;
        civilian_ai_data[5].gang_car = 1;
        car_data[6].total_damage = 100;
        MissionHandler();
        EXPECT_EQ(mission.objective, 8);
        EXPECT_EQ(g_bar.inits, 1);
        EXPECT_EQ(g_bar.maximum, 3000.0f);
        EXPECT_EQ(g_bar.label, "Damage?");
        if (gets_away) {
            civilian_ai_data[5].gang_car = 0;
            MissionHandler();
            EXPECT_EQ(mission.fail_reason, 4);
        } else {
            car_data[6].total_damage = 3000;
            MissionHandler();   // the car is done for: its mark cleared
            EXPECT_EQ(mission.gang_slot, -1);
            MissionHandler();
            EXPECT_EQ(mission.objective & 0x7FFF, 0x7FFF);
        }
        EXPECT_EQ(g_bar.resets, 1);
        EXPECT_EQ(g_bar.active, 0);
        EXPECT_EQ(g_bar.inits, 1);
    }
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

namespace {

// What the script asked of the game through its hooks, in order ("speech 61447", "pad 1").
std::vector<std::string> g_asked;
void AskSound(int sample, int channel, int rate) {
    g_asked.push_back("sound " + std::to_string(sample) + " channel " + std::to_string(channel) + " rate " +
                      std::to_string(rate));
}
void AskBank(int bank) { g_asked.push_back("bank " + std::to_string(bank)); }
void AskPad(int on) { g_asked.push_back("pad " + std::to_string(on)); }
void AskEvent(int event) { g_asked.push_back("event " + std::to_string(event)); }
void AskKill(int event) { g_asked.push_back("kill " + std::to_string(event)); }
void AskNavigator(int on) { g_asked.push_back("navigator " + std::to_string(on)); }

// Each command's records do that command's work: a script compiled from its file, then run by the
// handler for a given number of ticks, with the hooks recording what the game was asked.
class CommandEffects : public MissionScript {
protected:
    void SetUp() override {
        MissionScript::SetUp();
        g_asked.clear();
        SIMULATION_SOUND_HOOKS sound{};   // the mission sounds and bank go to the sound layer
        sound.PlaySound = AskSound;
        sound.LoadSoundBank = AskBank;
        SetSimulationSoundHooks(sound);
        MISSION_HOOKS h{};
        h.set_stop_pad_reads = AskPad;
        h.enable_navigator = AskNavigator;
        SetMissionHooks(h);
        g_on_event = AskEvent;
        g_on_kill = AskKill;
    }
    void TearDown() override {
        g_on_event = nullptr;
        g_on_kill = nullptr;
        SetMissionHooks(MISSION_HOOKS{});
        SetSimulationSoundHooks({});
        MissionScript::TearDown();
    }
};

TEST_F(CommandEffects, EachCommandDoesItsOwnWork) {
    using Check = void (*)();
    struct Case {
        const char* script;
        int ticks;
        Check check;
    };
    const Case cases[] = {
        {"SETTARGET 3 700 90000 -90000\nTARGETARROW 3 1 2 3\nENABLETARGET 3\nDISABLETARGETPULSE 3\n"
         "DISABLETARGETARROW 3\nDISABLETARGETTRACER 3\nDISABLEDETECTION 3\nDISABLETAILMESSAGE 3\nWAIT 0\n",
         1,
         [] {
             const MISSION_TARGET& t = MissionTargets[3];
             EXPECT_EQ(t.radius, 700);
             EXPECT_EQ(t.pos[0], 90000);
             EXPECT_EQ(t.pos[2], -90000);
             EXPECT_EQ(t.arrow[0] * 100 + t.arrow[1] * 10 + t.arrow[2], 123);
             EXPECT_EQ(t.flags, 0x1u | 0x10u | 0x20u | 0x40u | 0x80u | 0x400u);
         }},
        {"DISABLETARGETPULSE 3\nDISABLETARGETARROW 3\nDISABLETARGETTRACER 3\nDISABLEDETECTION 3\nDISABLETAILMESSAGE 3\n"
         "ENABLETARGET 3\nENABLETARGETPULSE 3\nENABLETARGETARROW 3\nENABLETARGETTRACER 3\nENABLEDETECTION 3\n"
         "ENABLETAILMESSAGE 3\nDISABLETARGET 3\nWAIT 0\n",
         1, [] { EXPECT_EQ(MissionTargets[3].flags, 0u); }},
        // An event target drops its arrow; event -1 takes the event flag away again. Indices
        // outside 0 to 9 change nothing and the script goes on.
        {"TARGETARROW 4 1 2 3\nTARGETEVENT 4 6\nTARGETEVENT 5 6\nTARGETEVENT 5 -1\nENABLETARGET 10\n"
         "DISABLETARGETPULSE -1\nUSERVAR1 1\nWAIT 0\n",
         1,
         [] {
             EXPECT_EQ(MissionTargets[4].event, 6);
             EXPECT_EQ(MissionTargets[4].flags, 0x8u);
             EXPECT_EQ(MissionTargets[4].arrow[0] | MissionTargets[4].arrow[1] | MissionTargets[4].arrow[2], 0);
             EXPECT_EQ(MissionTargets[5].flags, 0u);
             EXPECT_EQ(mission.user_var[0], 1);
         }},
        {"MISSIONWINDOW 12\nENABLEWINDOW\nENABLEPLAYERDAMAGE\nOPPONENT_BAR_FOR_CAR_DESTROY\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(mission.window_time, 12);
             EXPECT_EQ(mission.flags, 0x5u);
             EXPECT_EQ(gOpponentBarForCarDestroy, 1);
         }},
        {"ENABLEWINDOW\nENABLEPLAYERDAMAGE\nDISABLEWINDOW\nWAIT 0\n", 1, [] { EXPECT_EQ(mission.flags, 0x4u); }},
        {"ENABLEPLAYERDAMAGE\nDISABLEPLAYERDAMAGE\nWAIT 0\n", 1, [] { EXPECT_EQ(mission.flags, 0u); }},
        // 10 s, plus 2, less 1, then stopped: 550 ticks, shown but not running.
        {"COUNTDOWN 10\nADDTOTIMER 2\nSUBFROMTIMER 1\nSTOPTIMER\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(zms_countdown.ticks, 550);
             EXPECT_EQ(zms_countdown.flags, 0x4u);
         }},
        // Continued while shown: it runs the handler's tick; a killed timer is not continued.
        {"COUNTDOWN 10\nSTOPTIMER\nCONTINUETIMER\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(zms_countdown.flags, 0xCu);
             EXPECT_EQ(zms_countdown.ticks, 499);
         }},
        {"COUNTDOWN 10\nKILLTIMER\nCONTINUETIMER\nWAIT 0\n", 1, [] { EXPECT_EQ(zms_countdown.flags, 0u); }},
        // A count-up timer starts at 0 and counts the handler's tick.
        {"TIMEPLAYER\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(zms_countdown.flags, 0x8Cu);
             EXPECT_EQ(zms_countdown.ticks, 1);
         }},
        // The timed event ends the tick: the next record waits for the next tick.
        {"TRIGGEREVENTAT 7 3\nUSERVAR1 1\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(mission.event_time, 350);
             EXPECT_EQ(mission.event_number, 3);
             EXPECT_EQ(mission.flags, 0x8u);
             EXPECT_EQ(mission.user_var[0], 0);
             EXPECT_EQ(execution_line, 1);
         }},
        {"RESETCHECKPOINTS\nINITIALISERACE\nCHECKPOINTLOGO\nCHECKPOINT 4 1000 2000\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(mission.objective, 3);
             EXPECT_EQ(Checkpoint.reached & 0x80u, 0u);
             EXPECT_EQ(Checkpoint.number, 4);
             EXPECT_EQ(Checkpoint.pos[0], 1000);
             EXPECT_EQ(Checkpoint.pos[2], 2000);
             EXPECT_EQ(Checkpoint.radius_sq, 250000);
             EXPECT_EQ(Checkpoint.flags & 0x500u, 0x500u);
             EXPECT_EQ(Checkpoint.index, 1);
         }},
        {"INITIALISERACE\nRESETCHECKPOINTS\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(Checkpoint.flags, 0u);
             EXPECT_EQ(Checkpoint.index, 0);
         }},
        // Completed: the handler counts the completion from this tick on.
        {"RACECOMPLETE\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(mission.objective, 0x80F1);
             EXPECT_EQ(mission.complete_ticks, 1);
             EXPECT_EQ(g_asked, (std::vector<std::string>{"pad 1"}));
         }},
        {"SETMAXIMUMCOPS 4\nCOPS_ON\nCOPS_OFF\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(max_active_cops, 4);
             EXPECT_EQ(CopsAllowed, 0);
         }},
        {"COPS_OFF\nCOPS_ON\nWAIT 0\n", 1, [] { EXPECT_EQ(CopsAllowed, 1); }},
        // PLAYSOUND alternates channels 13 and 14; the banked sounds and the bank go on in the tick.
        {"SETFAILEDSOUND 5\nPLAYSOUND 3\nPLAYSOUND 4\nLOADSOUNDBANK 2\nPLAYBANKEDSOUND 7\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(MissionSounds[0], 5);
             ASSERT_EQ(g_asked.size(), 4u);
             const std::string on13 = " channel 13 rate 0", on14 = " channel 14 rate 0";
             EXPECT_TRUE((g_asked[0] == "sound 3" + on13 && g_asked[1] == "sound 4" + on14) ||
                         (g_asked[0] == "sound 3" + on14 && g_asked[1] == "sound 4" + on13))
                 << g_asked[0] << " / " << g_asked[1];
             EXPECT_EQ(g_asked[2], "bank 2");
             EXPECT_EQ(g_asked[3], "sound 61447 channel 15 rate 0");   // 0xF000 + 7 on the speech channel
         }},
        // Events are 16-bit.
        {"TRIGGEREVENT 65537\nKILLEVENT 4\nWAIT 0\n", 1,
         [] { EXPECT_EQ(g_asked, (std::vector<std::string>{"event 1", "kill 4"})); }},
        // Each of these ends its tick.
        {"STOPPLAYER\nRELEASEPLAYER\nDISABLENAVIGATOR\nENABLENAVIGATOR\nWAIT 0\n", 3,
         [] {
             EXPECT_EQ(g_asked, (std::vector<std::string>{"pad 1", "pad 0", "navigator 0"}));
             EXPECT_EQ(execution_line, 3);
         }},
        {"CHOPPER_START 9\nCHOPPER_FORCE\nNOLENSFLARE\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(chopper.start_second, 9);
             EXPECT_EQ(ActivateChopper, 1);
             EXPECT_EQ(gDoLensFlare, 0);
         }},
        {"USERVAR1 5\nADD USERVAR1 10\nSUB USERVAR1 3\nINC USERVAR1\nDEC USERVAR1\nDECREASE USERVAR1\n"
         "INCREASE USERVAR1\nINCREASE USERVAR1\nWAIT 0\n",
         1, [] { EXPECT_EQ(mission.user_var[0], 13); }},
        // Text id -1 ends the tick and leaves the text as it was.
        {"FAILEDMESSAGEID -1\nUSERVAR1 1\nWAIT 0\n", 1,
         [] {
             EXPECT_EQ(mission.user_var[0], 0);
             EXPECT_STREQ(GetStringMissionVariable(GetVariableIndex("FAILEDMESSAGE")),
                          "The message for a failed mission \nhas not been set!");
         }},
        // Commands that do nothing when run step on within the tick.
        {"PLAYCUTSCENE\nSTARTGHOSTLAP\nENDGHOSTLAP\nUSERVAR1 2\nWAIT 0\n", 1,
         [] { EXPECT_EQ(mission.user_var[0], 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        g_asked.clear();
        ActivateChopper = 0;
        chopper.start_second = 0;
        gDoLensFlare = 1;
        max_active_cops = 0;
        ASSERT_EQ(LoadScript(root, c.script), 1);
        for (int tick = 0; tick < c.ticks; ++tick) MissionHandler();
        c.check();
    }
    gDoLensFlare = 1;
    ActivateChopper = 0;
}

}  // namespace
