// The driving games of the sample data that play a recording, each started as the front end starts
// it and played through the game loop for some hundreds of ticks with no one at the controls:
//   the pursuit in Miami: its script picks the recorded chase, the getaway car drives its run ahead
//   of the player and the player is to ram it;
//   the training car park's and the desert's demonstrations on the training ground: the player's car
//   is driven by the recording, and the stage counts as passed when the recording ends.
// The recordings are made by the sample data generator's own code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/replay/chase.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/shared/car_data.h"
#include "Game/shared/detail_options.h"
#include "Game/missions/mission_script.h"
#include "Game/shared/score_record.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/runtime/game_clock.h"
#include "Game/shell/keys.h"
#include "Game/shell/runtime/game_flags.h"
#include "Game/shell/runtime/maths.h"
#include "fixtures/menu_games_writer.h"
#include "fixtures/test_ground_writer.h"
#include "sample_replays.h"
#include "support/sample_city_game.h"
#include "support/touch_steering.h"

namespace {

uint32_t g_now = 0;
int g_last_frame = -1;
int g_stop_at = 0;
std::function<void()> g_each_tick;
uint32_t Clock() { return g_now; }
void Wait(uint32_t microseconds) {
    g_now += (microseconds + 999) / 1000;
    if (GamePaused) quit = 0;   // a game that ended into its end menu is left
    if (game_frame == g_last_frame) return;
    g_last_frame = game_frame;
    gDoLensFlare = 0;
    if (g_each_tick) g_each_tick();
    if (game_frame >= g_stop_at) quit = 0;
}

// The pedal keys held for the tick's controller bits (0x2 accelerate, 0x1 brake).
void Hold(uint32_t bits) {
    KeyMap[KeySet[6]] = (bits & 0x2) ? 1 : 0;
    KeyMap[KeySet[7]] = (bits & 0x1) ? 1 : 0;
}

int Apart(const _CAR_DATA& car, int x, int z) { return std::abs(car.world_pos[0] - x) + std::abs(car.world_pos[2] - z); }

class SampleRecordedGames : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSamplePursuitChase(root.path()));
        ASSERT_TRUE(WriteSampleTrainingDemos(root.path()));
        g_now = 0;
        g_last_frame = -1;
        SetGameClock(Clock);
        SetGameSleeper(Wait);
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    }
    void TearDown() override {
        for (uint8_t& k : KeyMap) k = 0;
        g_each_tick = nullptr;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        ShutdownDrawingSystem();
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
};

TEST_F(SampleRecordedGames, ThePursuitsGetawayCarDrivesItsRecordedRunAheadOfThePlayer) {
    struct Seen {
        int first = -1, last = -1;
        int replaying = -1, replay_mode = -1, type = -1, level = -1;
        int lead_x = 0, lead_z = 0, player_x = 0, player_z = 0;   // on the first tick
        int objective = -1, ram = -1, hits_required = -1;        // on the last tick
        int lead_moved = 0, player_moved = 0;
    } seen;
    g_stop_at = 300;
    g_each_tick = [&seen] {
        const _CAR_DATA &lead = car_data[65], &me = car_data[0];
        if (seen.first < 0) {
            seen.first = game_frame;
            seen.replaying = gMissionReplaying;
            seen.replay_mode = ReplayMode;
            seen.type = global_score.type;
            seen.level = GameLevel;
            seen.lead_x = lead.world_pos[0];
            seen.lead_z = lead.world_pos[2];
            seen.player_x = me.world_pos[0];
            seen.player_z = me.world_pos[2];
        }
        seen.last = game_frame;
        seen.objective = mission.objective;
        seen.ram = gChaseRamMode;
        seen.hits_required = gChaseModeHitsRequired;
        seen.lead_moved = Apart(lead, seen.lead_x, seen.lead_z);
        seen.player_moved = Apart(me, seen.player_x, seen.player_z);
    };
    StartDrivingGameFromFrontendNew(4, 0);   // pursuit, Miami's first route
    const std::string log = Log();
    EXPECT_EQ(GameMode, 95);
    EXPECT_EQ(seen.type, 4);
    EXPECT_EQ(seen.level, 0);
    EXPECT_GE(seen.last, 250) << log;
    // The chase plays from its recording; the getaway car starts up the middle road ahead of the
    // player, both near the road's middle line, and drives away while the player's car, with no one
    // at its controls, stays about where it started.
    EXPECT_EQ(seen.replaying, 1);
    EXPECT_EQ(seen.replay_mode, 3);
    EXPECT_NEAR(seen.lead_x, 0, 50);
    EXPECT_NEAR(seen.lead_z, kSamplePursuitLeadZ, 50);
    EXPECT_NEAR(seen.player_x, 0, 50);
    EXPECT_NEAR(seen.player_z, 0, 50);
    EXPECT_GT(seen.lead_moved, 3000);
    EXPECT_LT(seen.player_moved, 1000);
    // The script runs the chase objective in ram mode with its hit count.
    EXPECT_EQ(mission.running, 1);
    EXPECT_EQ(seen.objective, 5);
    EXPECT_EQ(seen.ram, 1);
    EXPECT_EQ(seen.hits_required, kSamplePursuitHits);
    EXPECT_EQ(log.find("Mission script error"), std::string::npos) << log;
    EXPECT_EQ(log.find("RANDOMCHASE"), std::string::npos) << log;   // logged only when no chase is found
}

// The player puts the foot down and steers at the getaway car: catching it and ramming it again
// and again counts the hits, and the fifth wins the pursuit: the game ends completed, its result
// valid.
TEST_F(SampleRecordedGames, RammingTheGetawayCarEnoughTimesWinsThePursuit) {
    StartInputAsTheProgramDoes();
    DPadThumb thumb;
    int most_hits = 0, won_at = -1;
    g_stop_at = 1500;
    g_each_tick = [&] {
        const _CAR_DATA &me = car_data[0], &lead = car_data[65];
        const int want = Arc_Tan(lead.world_pos[0] - me.world_pos[0], lead.world_pos[2] - me.world_pos[2]);
        thumb.Steer(((want - me.heading + 2048) & 4095) - 2048);
        Hold(0x2);
        most_hits = std::max(most_hits, int(gChaseModeHits));
        if (won_at < 0 && (mission.objective & kObjectiveCompleted)) won_at = game_frame;
        if (mission.end_ticks == 3 && (mission.objective & kObjectiveCompleted)) quit = 0;
    };
    StartDrivingGameFromFrontendNew(4, 0);
    const std::string log = Log();
    EXPECT_GE(most_hits, kSamplePursuitHits) << log;
    EXPECT_GT(won_at, 0) << log;
    EXPECT_EQ(global_score.valid, 1);
}

TEST_F(SampleRecordedGames, EachTrainingDemonstrationPlaysOnTheTrainingGroundToItsEnd) {
    const struct {
        int mode;
        const char* name;
    } demos[] = {{kTrainingCarParkMode, "the car park"},
                 {kDesertTrainingModes[0], "desert 1"},
                 {kDesertTrainingModes[1], "desert 2"},
                 {kDesertTrainingModes[2], "desert 3"}};
    for (const auto& demo : demos) {
        SCOPED_TRACE(demo.name);
        struct Seen {
            int first = -1, last = -1, demo = -1, replay_mode = -1, level = -1, type = -1;
            int x = 0, z = 0, moved = 0, passed_at = -1;
        } seen;
        g_last_frame = -1;
        g_stop_at = 800;
        g_each_tick = [&seen] {
            const _CAR_DATA& me = car_data[0];
            if (seen.first < 0) {
                seen.first = game_frame;
                seen.demo = gbGameDemo;
                seen.replay_mode = ReplayMode;
                seen.level = GameLevel;
                seen.type = global_score.type;
                seen.x = me.world_pos[0];
                seen.z = me.world_pos[2];
            }
            seen.last = game_frame;
            seen.moved = std::max(seen.moved, Apart(me, seen.x, seen.z));
            if (seen.passed_at < 0 && giInterviewState == kInterviewPassed) seen.passed_at = game_frame;
        };
        StartTrainingFromFrontend(demo.mode);
        const std::string log = Log();
        EXPECT_EQ(seen.demo, 1) << log;
        EXPECT_EQ(seen.replay_mode, 2);
        EXPECT_EQ(seen.level, 5);
        EXPECT_EQ(seen.type, 10);
        // The car starts where the script puts it and is driven off by the recording.
        EXPECT_NEAR(seen.x, kTrainingDemoX, 50);
        EXPECT_NEAR(seen.z, kTrainingDemoZ, 50);
        EXPECT_GT(seen.moved, 2000);
        // The end of the recording passes the stage: at the recording's length (the tick count of
        // its stream's header), give or take the ticks of the start.
        EXPECT_GE(seen.last, 250) << log;
        EXPECT_GE(seen.passed_at, NumReplayPads - 10) << log;
        EXPECT_LE(seen.passed_at, NumReplayPads + 10) << log;
        EXPECT_EQ(log.find("is missing"), std::string::npos) << log;
        EXPECT_EQ(log.find("Mission script error"), std::string::npos) << log;
    }
}

}  // namespace
