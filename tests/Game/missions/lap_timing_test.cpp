// The lap timing the mission script's lap-end command stores: it lives with the missions, so a
// program that runs scripts without the HUD (no hook installed above the simulation) stores the
// same lap times as the game.
#include "Game/missions/lap_timing.h"

#include <gtest/gtest.h>

#include "Core/shared/mission_record.h"
#include "Core/shared/score_record.h"
#include "Game/missions/mission_script.h"
#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

namespace {

// The game's set-up of the lap timing by game type: every time and the score cleared, valid only
// for the trail blazer, a best lap kept only in the dirt track and the time trial.
TEST(LapTiming, TheSetUpClearsTheTimesAndKeepsABestLapOnlyInLapGames) {
    struct Row {
        int type;
        int valid;
        bool keeps_best_lap;
    };
    const Row rows[] = {{0, 0, false}, {1, 1, false}, {2, 0, false}, {6, 0, true}, {7, 0, false}, {11, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        global_score = {};
        global_score.type = row.type;
        global_score.score = 1234;
        global_score.valid = 1 - row.valid;
        global_score.best_lap = {100, 8, 5, 12, 34, 1};
        global_score.race_time = {200, 8, 6, 56, 21, 2};
        last_lap = {300, 8, 7, 99, 59, 3};
        ResetLapTiming();
        EXPECT_EQ(global_score.score, 0);
        EXPECT_EQ(global_score.valid, row.valid);
        EXPECT_EQ(global_score.best_lap.flags, 0u);
        EXPECT_EQ(global_score.best_lap.minutes + global_score.best_lap.seconds + global_score.best_lap.hundredths, 0);
        EXPECT_EQ(global_score.race_time.flags, 0u);
        EXPECT_EQ(global_score.race_time.minutes + global_score.race_time.seconds + global_score.race_time.hundredths, 0);
        EXPECT_EQ(last_lap.flags, 0u);
        EXPECT_EQ(last_lap.minutes + last_lap.seconds + last_lap.hundredths, 0);
        EXPECT_EQ(best_lap, row.keeps_best_lap ? &global_score.best_lap : nullptr);
    }
    global_score = {};
    ResetLapTiming();
}

// Outside a lap game the command stores nothing and answers 0.
TEST(LapTiming, OutsideALapGameTheLapEndStoresNothing) {
    global_score = {};
    global_score.type = 2;   // checkpoint
    ResetLapTiming();
    MISSION_TIMER timer{500, 0x8C, 500, 0, 10, 0};
    mission.timer = &timer;
    EXPECT_EQ(UpdateBestLap(), 0);
    EXPECT_EQ(last_lap.flags, 0u);
    EXPECT_EQ(global_score.race_time.seconds, 0);
    mission.timer = nullptr;
}

TEST(LapTiming, TheLapEndCommandStoresTheLapWithoutAnyHook) {
    TempDataRoot root;
    SetMissionHooks({});   // no game layer: nothing installed above the simulation
    global_score = {};
    global_score.type = 11;   // time trial
    ResetLapTiming();
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms", "UPDATEBESTLAP\nWAIT 10\n"));
    ASSERT_EQ(LoadMission(7), 1);
    // The first lap ends at 0:45.20 on the mission timer: it is the lap and the best lap.
    zms_countdown.ticks = 2260;
    zms_countdown.hundredths = 20;
    zms_countdown.seconds = 45;
    zms_countdown.minutes = 0;
    mission.best_lap = 7;
    MissionHandler();
    EXPECT_EQ(mission.best_lap, 1);
    EXPECT_EQ(last_lap.flags, 8u);
    EXPECT_EQ(last_lap.seconds, 45);
    EXPECT_EQ(last_lap.hundredths, 20);
    EXPECT_EQ(global_score.best_lap.seconds, 45);
    EXPECT_EQ(global_score.race_time.seconds, 45);   // the mark of the next lap
    DestroyMissionScript();
    // A second lap to 1:35.00 takes 0:49.80, slower: not a new best.
    ASSERT_EQ(LoadMission(7), 1);
    zms_countdown.ticks = 4750;
    zms_countdown.hundredths = 0;
    zms_countdown.seconds = 35;
    zms_countdown.minutes = 1;
    MissionHandler();
    EXPECT_EQ(mission.best_lap, 0);
    EXPECT_EQ(last_lap.seconds, 49);
    EXPECT_EQ(last_lap.hundredths, 80);
    EXPECT_EQ(global_score.best_lap.seconds, 45);
    DestroyMissionScript();
    global_score = {};
    ResetLapTiming();
}

}  // namespace
