// The checkpoint race and carnage scoring: scripts compiled as the game loads them, the record
// stepped by the mission handler tick by tick with the player's car moved by hand.
#include "Game/missions/checkpoint_race.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/score_record.h"
#include "Game/missions/carnage.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/car_sound.h"
#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

namespace {

struct Heard {
    std::vector<std::pair<int, int>> samples;   // sample, channel
} heard;

// A race time no step of the race reaches: the score record's race time before RACECOMPLETE.
constexpr MISSION_TIMER kUnsetRaceTime{-1, 0, 0, 0, 0, 0};

class CheckpointRace : public ::testing::Test {
protected:
    void SetUp() override {
        heard = {};
        SIMULATION_SOUND_HOOKS sound{};
        sound.PlaySound = [](int sample, int channel, int) { heard.samples.push_back({sample, channel}); };
        SetSimulationSoundHooks(sound);
        global_score = {};
        global_score.type = 2;   // the checkpoint game
        global_score.score = -1;
        global_score.race_time = kUnsetRaceTime;
        car_data[0] = {};
        GamePaused = 0;
    }
    void TearDown() override {
        DestroyMissionScript();
        SetSimulationSoundHooks({});
        global_score = {};
    }
    // Compiles the script as Mission71 and sets the game up as its initialisation does.
    void Load(const std::string& text) {
        ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission71.zms", text));
        ASSERT_EQ(LoadMission(71), 1);
        InitCheckPointMode();
    }
    static void CarAt(int x, int z) {
        car_data[0].world_pos[0] = x;
        car_data[0].world_pos[2] = z;
    }
    TempDataRoot root;
};

TEST_F(CheckpointRace, ACarPassesWithinTheSquareAndTheRadius) {
    CHECKPOINT_DATA c{};
    c.pos[0] = 1000;
    c.pos[2] = 1000;
    c.radius_sq = kCheckpointPassRadiusSq;
    struct Case {
        int x, z;
        bool passes;
    };
    const Case cases[] = {
        {1400, 1200, true},    // 160000 + 40000
        {1350, 1350, true},    // 245000
        {1360, 1360, false},   // 259200
        {1499, 1000, true},    // 249001
        {1500, 1000, false},   // 500 straight ahead: outside the square
        {1000, 500, false},    // 500 short on z
        {1000, 501, true},
        {1000, 1000, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.z));
        EXPECT_EQ(CheckpointPassed(c, k.x, k.z), k.passes);
    }
}

TEST_F(CheckpointRace, AnIdleRecordLeavesTargetZeroAndAStartedOneWithoutACheckpointClearsIt) {
    Load("WAIT 100\n");
    MissionTargets[0].flags = 0x1;
    HandleCheckpoint(&Checkpoint);
    EXPECT_EQ(MissionTargets[0].flags, 0x1u);
    Checkpoint.flags = 0x4;
    HandleCheckpoint(&Checkpoint);
    EXPECT_EQ(MissionTargets[0].flags, 0u);
    MissionTargets[0].flags = 0x1;
    HandleCheckpoint(&Checkpoint);
    EXPECT_EQ(MissionTargets[0].flags, 0u);
}

TEST_F(CheckpointRace, TheCountdownBeepsAndStartsTheRace) {
    // From the game start the race timer runs (140), but only the countdown steps its counter
    // while it counts: from 0 on the tick that runs INITIALISERACE (tick 1, the script before the
    // race's step) to 89 on tick 90, with beeps at 0, 29 and 59 and the start sample at 89, as
    // after a reset.
    Load("INITIALISERACE\nWAITFOROBJECTIVECOMPLETE\nWAIT 100\n");
    EXPECT_EQ(Checkpoint.race_timer.flags, kRaceTimerRunning);
    MissionHandler();
    EXPECT_EQ(Checkpoint.state, 1);
    int go_tick = -1;
    for (int tick = 2; tick <= 120 && go_tick < 0; ++tick) {
        MissionHandler();
        if (tick == 31) { EXPECT_EQ(Checkpoint.race_timer.ticks, 31); }   // one a tick
        if (Checkpoint.state == 0) go_tick = tick;
    }
    EXPECT_EQ(go_tick, 90);
    EXPECT_EQ(heard.samples, (std::vector<std::pair<int, int>>{{16, 16}, {16, 16}, {16, 16}, {17, 16}}));
    EXPECT_EQ(Checkpoint.race_timer.ticks, 0);
    EXPECT_EQ(Checkpoint.race_timer.flags, kRaceTimerRunning);
    EXPECT_TRUE(Checkpoint.flags & 0x4);
    // GO completed objective 3; the wait took it and the script stepped on to the WAIT.
    MissionHandler();
    EXPECT_EQ(mission.objective, 0);
    EXPECT_EQ(execution_line, 2);
}

TEST_F(CheckpointRace, AfterResetTheCountdownTakesNinetyTicksWithThreeBeeps) {
    Load("RESETCHECKPOINTS\nINITIALISERACE\nWAIT 100\n");
    int go_tick = -1;
    for (int tick = 1; tick <= 120 && go_tick < 0; ++tick) {
        MissionHandler();
        if (Checkpoint.state == 0 && Checkpoint.flags & 0x4) go_tick = tick;
    }
    EXPECT_EQ(go_tick, 90);
    EXPECT_EQ(heard.samples, (std::vector<std::pair<int, int>>{{16, 16}, {16, 16}, {16, 16}, {17, 16}}));
}

TEST_F(CheckpointRace, TheRaceIsWonCheckpointByCheckpointAndItsTimeRecorded) {
    Load("INITIALISERACE\nWAITFOROBJECTIVECOMPLETE\n"
         "CHECKPOINT 1 1000 5000\nCHECKPOINTLOGO\nOBJECTIVE 1\nWAITFOROBJECTIVECOMPLETE\n"
         "CHECKPOINT 2 1000 9000\nOBJECTIVE 1\nWAITFOROBJECTIVECOMPLETE\n"
         "RACECOMPLETE\nMISSIONEND\n");
    CarAt(1000, 0);
    for (int tick = 0; tick < 95; ++tick) MissionHandler();   // the countdown and GO
    // Placed: the checkpoint is target 0.
    EXPECT_EQ(Checkpoint.number, 1);
    EXPECT_EQ(MissionTargets[0].flags, 0x1u);
    EXPECT_EQ(MissionTargets[0].pos[2], 5000);
    EXPECT_EQ(mission.objective, 1);
    CarAt(1000, 4600);
    MissionHandler();
    EXPECT_TRUE(Checkpoint.reached & 0x80);
    EXPECT_EQ(MissionTargets[0].flags, 0u);
    for (int tick = 0; tick < 5; ++tick) MissionHandler();
    EXPECT_EQ(Checkpoint.number, 2);
    EXPECT_EQ(MissionTargets[0].pos[2], 9000);
    const int32_t before = Checkpoint.race_timer.ticks;
    CarAt(1300, 9300);
    for (int tick = 0; tick < 5; ++tick) MissionHandler();
    EXPECT_EQ(mission.objective & 0x8000, 0x8000);
    // The race time copied into the score record when RACECOMPLETE ran, on the tick after the pass,
    // before that tick's own step of the race timer.
    EXPECT_EQ(global_score.race_time.ticks, before + 1);
    EXPECT_EQ(global_score.race_time.flags, kRaceTimerRunning);
}

TEST_F(CheckpointRace, TheCheckpointWordShowsForThirtyTicks) {
    Load("INITIALISERACE\nCHECKPOINTLOGO\nWAIT 100\n");
    MissionHandler();
    Checkpoint.state = 0;   // past the countdown
    Checkpoint.banner_ticks = 0;
    Checkpoint.flags |= 0x100;
    for (int tick = 1; tick <= 29; ++tick) {
        HandleCheckpoint(&Checkpoint);
        EXPECT_TRUE(Checkpoint.flags & 0x100) << tick;
    }
    HandleCheckpoint(&Checkpoint);
    EXPECT_FALSE(Checkpoint.flags & 0x100);
}

TEST_F(CheckpointRace, StopTimerStopsTheRaceTimerInTheCheckpointGameAndTheMissionTimerElsewhere) {
    struct Case {
        int game_type;
        uint32_t race_flags, mission_flags;   // after STOPTIMER
    };
    const Case cases[] = {{2, kRaceTimerRunning & ~0x8u, 0x4 | 0x8}, {9, kRaceTimerRunning, 0x4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_type);
        global_score.type = c.game_type;
        Load("COUNTDOWN 30\nSTOPTIMER\nWAIT 100\n");
        MissionHandler();
        EXPECT_EQ(Checkpoint.race_timer.flags, c.race_flags);
        EXPECT_EQ(zms_countdown.flags, c.mission_flags);
    }
}

TEST_F(CheckpointRace, AClockPastTheLastMinuteLosesOnlyTheCheckpointGame) {
    struct Case {
        int game_type;
        int32_t objective, reason;
    };
    const Case cases[] = {{2, 0xFF0, 1}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_type);
        global_score.type = c.game_type;
        Load("WAIT 100\n");
        MISSION_TIMER t{};
        t.flags = kRaceTimerRunning;
        t.ticks = 60 * 3000 - 2;
        ZMSHandleTimer(&t);   // 59:59.98
        EXPECT_EQ(t.minutes, 59);
        EXPECT_EQ(t.hundredths, 98);
        EXPECT_EQ(mission.objective, 0);
        ZMSHandleTimer(&t);   // one hour: shown as 59:59.99
        EXPECT_EQ(t.minutes, 59);
        EXPECT_EQ(t.seconds, 59);
        EXPECT_EQ(t.hundredths, 99);
        EXPECT_EQ(mission.objective, c.objective);
        EXPECT_EQ(mission.fail_reason, c.reason);
        EXPECT_EQ(mission.end_ticks, c.reason ? 90 : 0);
    }
}

TEST_F(CheckpointRace, TheWordsAreNamedInThePlayersLanguage) {
    struct Case {
        int language;
        const char* go;
        const char* finished;
    };
    const Case cases[] = {{0, "GO", "FINISHED"},        {1, "GO", "FR_TERMINE"}, {2, "GR_LOS", "GR_GESCHAFFT"},
                          {3, "IT_VIA", "IT_FINE"},     {4, "SP_ADELANTE", "SP_SE-ACABO"}, {5, "GO", "FINISHED"}};
    for (const Case& c : cases) {
        const char* names[3];
        CheckpointWordNames(c.language, names);
        EXPECT_STREQ(names[0], c.go) << c.language;
        EXPECT_STREQ(names[2], c.finished) << c.language;
    }
}

// ---- Carnage: the damage to traffic (the categories are scored on a real level in the sample
// city's carnage game).

TEST_F(CheckpointRace, CarnageScoresTrafficDamageInWholeStepsAndStopsAtTheCap) {
    carnage_score = 0;
    struct Case {
        int32_t damage;
        int32_t score_after;   // carnage_score after the report
    };
    const Case cases[] = {{250, 200}, {119, 200}, {120, 300}, {0, 300}, {1199, 1200}};
    for (const Case& c : cases) {
        new_damage = c.damage;
        ReportCarnage(kCarnageDamage);
        EXPECT_EQ(carnage_score, c.score_after) << c.damage;
        EXPECT_EQ(new_damage, 0);
        EXPECT_EQ(global_score.score, c.score_after);
    }
    carnage_score = 999950;
    new_damage = 240;
    ReportCarnage(kCarnageDamage);
    EXPECT_EQ(carnage_score, 999999);
    EXPECT_EQ(global_score.score, 999999);
    // Outside the carnage game the game's start leaves scoring off and the score as the script set it.
    global_score.type = 9;
    carnage_score = 77;
    EXPECT_EQ(InitCarnage(), -1);
    EXPECT_EQ(carnage_flags, 0);
    EXPECT_EQ(carnage_score, 77);
    global_score.type = 7;
    EXPECT_EQ(InitCarnage(), 0);
    EXPECT_EQ(carnage_flags, 1);
    EXPECT_EQ(carnage_score, 0);
}

}  // namespace
