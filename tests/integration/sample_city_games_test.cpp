// The sample city's driving games played end to end: each started through the front end's start of
// a game of its kind (trail blazer, checkpoint race, carnage), driven by a controller script whose
// keys the game reads every tick, and ended as the end-of-game menu's "continue" ends a game once
// the mission's end has been shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Game/missions/carnage.h"
#include "Game/missions/checkpoint_race.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/trail_blazer.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/world/level_models.h"
#include "Game/world/smashables.h"
#include "fixtures/city_writer.h"
#include "fixtures/game_mode_writer.h"
#include "support/course_driver.h"
#include "support/game_player.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"

TEST_READS_PICTURES(SampleCityGames, AKnockedConeTumblesBesideTheCarWithoutFillingTheView);

namespace {

// The test's clock moves only while the game waits for its next tick: every frame runs one tick,
// and each wait is where the test drives and watches the game.
int g_last_frame = -1;
std::function<void()> g_each_tick;
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!PlayersTick(g_last_frame, g_each_tick)) return;
    // The end of a game: once its end has shown for all but three ticks, the end-of-game menu's
    // "continue" (not part of this game yet) ends it, as a completed mission or as a failed one.
    EndFinishedGame();
    if (game_frame > 6000) quit = 0;
}

class SampleCityGames : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        TestGameClock::now = 0;
        g_last_frame = -1;
        g_each_tick = nullptr;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    }
    void TearDown() override {
        g_each_tick = nullptr;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        ShutdownDrawingSystem();   // the game ended in the front end: nothing to exit
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }
};

TEST_F(SampleCityGames, TheTrailIsKnockedDownConeByConeAndCompletesAfterTheHundredth) {
    std::vector<int> order;   // next_cone each time it moved
    int completed_at = -1;
    int32_t last_next = 0;
    g_each_tick = [&] {
        Hold(game_frame >= 2 ? DriveTheTrail() : 0);
        if (next_cone != last_next) order.push_back(last_next = next_cone);
        if (completed_at < 0 && (mission.objective & 0x8000)) completed_at = game_frame;
    };
    gDebugLogKeyPlayTest = 1;   // the play-tester's lines
    StartDrivingGameFromFrontendNew(1, 0);
    gDebugLogKeyPlayTest = 0;
    EXPECT_GE(completed_at, 0) << Log();
    EXPECT_EQ(exit_flag, 2);
    // The play-tester is told the clock when it shows and again after each cone's second, so that
    // it knows when the game is due to end: 101 times, the clock each time later than before.
    std::vector<int> told;
    const std::string log = Log();
    for (size_t at = log.find("Play test: clock "); at != std::string::npos; at = log.find("Play test: clock ", at + 1))
        told.push_back(std::atoi(log.c_str() + at + 17));
    ASSERT_EQ(told.size(), 101u);
    EXPECT_EQ(told.front(), kSampleTrailSeconds - 1);   // the first tick's clock: 1499 ticks
    ASSERT_FALSE(order.empty());
    // Each cone in turn, none lost: next_cone moved 1, 2, ... 100.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], int(i) + 1) << i;
    EXPECT_EQ(order.back(), kSampleTrailCones);
    EXPECT_EQ(global_score.score, 100);
    // The race time is the mission clock when the trail was finished: 30 seconds, a second more
    // for each cone, less the ticks it took.
    EXPECT_GT(global_score.race_time.ticks, 0);
    EXPECT_LT(global_score.race_time.ticks, (kSampleTrailSeconds + 100) * 50);
}

// Pixels of the cones' orange (a red channel well lit, green about half of it, little blue) in the
// landscape picture.
int OrangePixels(const SurfaceSnapshot& shot) {
    int n = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const Rgba c = shot.Landscape(x, y, GetGameOrientation());
            n += c.r >= 140 && c.g * 4 >= c.r && c.g * 3 <= c.r * 2 && c.b * 4 <= c.r;
        }
    return n;
}

// A knocked cone flies up tumbling from where it stood as the car drives through the trail: the
// chase camera behind the car sees it as a cone beside the car, and as it passes one in the air a
// cone may fill part of the view for a few frames, but not the view of the whole flight.
TEST_F(SampleCityGames, AKnockedConeTumblesBesideTheCarWithoutFillingTheView) {
    constexpr int kTwentieth = 480 * 320 / 20;
    int frames = 0, large = 0;
    long orange = 0;
    g_each_tick = [&] {
        Hold(game_frame >= 2 ? DriveTheTrail() : 0);
        bool flying = false;
        for (const DAMAGED_OBJECT& d : damaged_object)
            flying = flying || (d.object && d.object->model == mission.trail_model);
        if (flying) {
            Game_Draw();
            const SurfaceSnapshot shot;
            ASSERT_TRUE(shot.ok());
            const int n = OrangePixels(shot);
            orange += n;
            large += n > kTwentieth;
            ++frames;
        }
        if (game_frame == 250) {
            wanted_exit_flag = 2;
            quit = 0;
        }
    };
    StartDrivingGameFromFrontendNew(1, 0);
    EXPECT_GE(next_cone, 10) << Log();
    ASSERT_GE(frames, 100);
    // On average a cone's flight covers less than a twentieth of the picture, and no more than one
    // frame in five shows more.
    EXPECT_LT(orange / frames, kTwentieth);
    EXPECT_LE(large * 5, frames) << large << " of " << frames << " frames";
}

TEST_F(SampleCityGames, TheCheckpointRaceIsWonBeforeTheClockRunsOut) {
    std::vector<int> passed_at;   // the ticks the current checkpoint became passed
    std::vector<int32_t> indices;   // the index the HUD shows ("1/3"), as it changes
    int go_at = -1;
    bool passed = false;
    g_each_tick = [&] {
        Hold(DriveTheCheckpointRace());
        if (go_at < 0 && (Checkpoint.flags & 0x4)) go_at = game_frame;
        const bool now_passed = (Checkpoint.reached & 0x80) != 0;
        if (now_passed && !passed) passed_at.push_back(game_frame);
        passed = now_passed;
        if (indices.empty() || Checkpoint.index != indices.back()) indices.push_back(Checkpoint.index);
    };
    StartDrivingGameFromFrontendNew(2, 0);
    EXPECT_EQ(exit_flag, 2) << Log();
    EXPECT_GE(go_at, 0);
    // INITIALISERACE marks the start passed; then each of the three checkpoints is passed in turn.
    ASSERT_EQ(passed_at.size(), 4u);
    // The HUD counts the checkpoint driven to, 1 to 3 of 3, and stays at 3/3 at the line.
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Checkpoint.count, 3);
    EXPECT_EQ(global_score.valid, 1);
    // The race time counts from GO to RACECOMPLETE, on the tick after the last checkpoint.
    EXPECT_NEAR(global_score.race_time.ticks, passed_at[3] - go_at, 3);
    EXPECT_GT(global_score.race_time.ticks, 100);
}

TEST_F(SampleCityGames, TheCheckpointRaceIsLostWhenItsClockPassesTheLastMinute) {
    int failed_at = -1;
    g_each_tick = [&] {
        Hold(0);   // the player never sets off
        // An hour less a second has gone by since GO.
        if (game_frame == 200) Checkpoint.race_timer.ticks = 60 * 3000 - 50;
        if (failed_at < 0 && mission.objective == 0xFF0) failed_at = game_frame;
    };
    StartDrivingGameFromFrontendNew(2, 0);
    EXPECT_EQ(failed_at, 250) << Log();
    EXPECT_EQ(mission.fail_reason, 1);
    EXPECT_EQ(exit_flag, 1);
}

TEST_F(SampleCityGames, CarnageScoresWhatTheCarKnocksOver) {
    std::vector<int> categories;
    int cone = -1;
    std::vector<int> knocked;                 // models sent flying, in order
    std::vector<int32_t> totals{0};           // carnage_score each time it changed
    std::vector<const _OUT_CELL_OBJECT*> flying;
    g_each_tick = [&] {
        if (categories.empty()) {
            // The table of the loaded level: the sample city's street furniture by category.
            for (const char* name : {"CONE", "BIN1", "PHONE", "BENCH", "TAR_DRUM", "BUILDING1"})
                categories.push_back(FindObjectCarnageType(FindModelWithName(name)));
            cone = FindModelWithName("CONE");
        }
        Hold(game_frame >= 2 && game_frame < 300 ? 0x2 : 0x1);
        for (const DAMAGED_OBJECT& d : damaged_object)
            if (d.object && std::find(flying.begin(), flying.end(), d.object) == flying.end()) {
                flying.push_back(d.object);
                knocked.push_back(d.object->model);
            }
        if (carnage_score != totals.back()) totals.push_back(carnage_score);
        if (game_frame == 400) {
            wanted_exit_flag = 2;
            quit = 0;
        }
    };
    StartDrivingGameFromFrontendNew(7, 0);
    EXPECT_EQ(categories, (std::vector<int>{0, 2, 5, 13, 12, 18}));
    // Driving along the pavement the car knocks the cone first (100 points) and then what else
    // stands in its way; every object knocked scores its category's points, and nothing else scores.
    ASSERT_GE(knocked.size(), 2u) << Log();
    EXPECT_EQ(knocked[0], cone);
    int32_t sum = 0;
    std::vector<int32_t> running{0};
    for (int model : knocked) {
        const int c = FindObjectCarnageType(model);   // the table built at the game start
        ASSERT_LT(c, kCarnageCategories);
        running.push_back(sum += kCarnagePoints[c]);
    }
    EXPECT_EQ(totals, running) << Log();
    EXPECT_EQ(carnage_score, sum);
    EXPECT_EQ(global_score.score, sum);
    EXPECT_EQ(carnage_flags, 1);
}

}  // namespace
