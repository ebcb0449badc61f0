// The sample data's driving games of the front end's choices, each script loaded under its game
// mode and run by the mission handler tick by tick with the player's car put in place: survival's
// clock counts up until the car is wrecked, the getaway is won at its marker and lost on its clock,
// practice laps go on and a time trial ends after its laps with its best lap kept, each dirt track
// has its own course, the pursuit sets the chase objective in ram mode, and some choices bring their
// weather.
#include "fixtures/menu_games_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/score_record.h"
#include "Game/missions/lap_timing.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/chase.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/weather.h"
#include "fixtures/city_writer.h"
#include "support/temp_root.h"

namespace {

class MenuGameScripts : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleMenuGames(root.path()));
        car_data[0] = {};
        GamePaused = 0;
        gPlayerCarDamage = 0;
        global_score = GAME_SCORE{};
    }
    void TearDown() override {
        DestroyMissionScript();
        gPlayerCarDamage = 0;
        global_score = GAME_SCORE{};
        ResetLapTiming();
    }
    // The player's car at (x, z) for the next tick.
    static void At(int x, int z) {
        car_data[0].world_pos[0] = x;
        car_data[0].world_pos[2] = z;
    }
    TempDataRoot root;
};

TEST_F(MenuGameScripts, EveryChoiceOfTheMenusHasItsScript) {
    const int modes[] = {45,  81,  83,  85,  95,  96,  97,  98,  99,  100, 101, 102, 66, 87,
                         67,  88,  68,  89,  69,  90,  253, 254, 255, 256, 257, 258, 259, 260};
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(LoadMission(mode), 1);
        EXPECT_EQ(mission.running, 1);
    }
}

// Survival rains on the second city and snows on the fourth; the fourth city's second getaway
// route runs at dusk; the pursuit's second route runs in a storm by night in the first city and at
// dawn in the second (both of them night at the start); the other choices set no weather.
TEST_F(MenuGameScripts, SomeChoicesBringTheirWeather) {
    const struct {
        int mode, rain, snow, dusk, lightning, dawn, night;
    } rows[] = {{45, 0, 0, 0, 0, 0, 0}, {81, 1, 0, 0, 0, 0, 0}, {83, 0, 0, 0, 0, 0, 0}, {85, 0, 1, 0, 0, 0, 0},
                {69, 0, 0, 0, 0, 0, 0}, {90, 0, 0, 1, 0, 0, 0}, {89, 0, 0, 0, 0, 0, 0}, {95, 0, 0, 0, 0, 0, 0},
                {96, 1, 0, 0, 1, 0, 1}, {97, 0, 0, 0, 0, 0, 0}, {98, 0, 0, 0, 0, 1, 1}, {100, 0, 0, 0, 0, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        gDoRain = gDoSnow = gDoLightning = gDoDawn = gDoDusk = gNight = 0;
        ASSERT_EQ(LoadMission(r.mode), 1);
        EXPECT_EQ(gDoRain, r.rain);
        EXPECT_EQ(gDoSnow, r.snow);
        EXPECT_EQ(gDoDusk, r.dusk);
        EXPECT_EQ(gDoLightning, r.lightning);
        EXPECT_EQ(gDoDawn, r.dawn);
        EXPECT_EQ(gNight, r.night);
        DestroyMissionScript();
    }
    gDoRain = gDoSnow = gDoLightning = gDoDawn = gDoDusk = gNight = 0;
}

TEST_F(MenuGameScripts, SurvivalCountsUpUntilTheCarIsWrecked) {
    ASSERT_EQ(LoadMission(45), 1);
    At(0, 0);
    for (int tick = 0; tick < 500; ++tick) MissionHandler();
    EXPECT_EQ(CopsAllowed, 1);
    EXPECT_NE(zms_countdown.flags & 0x80u, 0u);   // counting up
    EXPECT_EQ(zms_countdown.minutes, 0);
    EXPECT_EQ(zms_countdown.seconds, 10);          // 500 ticks of 20 ms
    EXPECT_EQ(mission.objective, 0);
    // Wrecked: the game is lost as smashed.
    gPlayerCarDamage = MaxPlayerDamage + 1;
    MissionHandler();
    EXPECT_EQ(mission.objective, kObjectiveFailed);
    EXPECT_EQ(mission.fail_reason, 2);
}

TEST_F(MenuGameScripts, ThePursuitSetsTheChaseObjectiveInRamModeWithItsHits) {
    for (int mode = 95; mode <= 102; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(LoadMission(mode), 1);
        At(0, 0);
        MissionHandler();
        EXPECT_EQ(mission.objective, 5);
        EXPECT_EQ(gChaseRamMode, 1);
        EXPECT_EQ(gChaseModeHitsRequired, kSamplePursuitHits);
        EXPECT_EQ(ChaseCarType, 2);
        EXPECT_EQ(ChaseCarPalette, 3 + 4);   // SETLEADCARPALETTE n gives palette n + 4
        EXPECT_EQ(CopsAllowed, 0);
    }
}

TEST_F(MenuGameScripts, TheGetawayIsWonAtItsMarkerAndLostOnItsClock) {
    // A city's first route has its marker east of the start, its second west of it: the other
    // route's marker wins nothing.
    const struct {
        int mode, x, other_x;
    } routes[] = {{67, kSampleGetawayX, -kSampleGetawayX}, {88, -kSampleGetawayX, kSampleGetawayX}};
    for (const auto& r : routes) {
        SCOPED_TRACE(r.mode);
        ASSERT_EQ(LoadMission(r.mode), 1);
        At(0, 0);
        MissionHandler();
        EXPECT_EQ(mission.objective, 2);
        EXPECT_EQ(CopsAllowed, 1);
        At(r.other_x, kSampleGetawayZ);
        MissionHandler();
        MissionHandler();
        EXPECT_EQ(mission.objective, 2);
        At(r.x, kSampleGetawayZ - kSampleGetawayRadius + 10);
        MissionHandler();
        MissionHandler();
        EXPECT_EQ(mission.objective, kObjectiveCompleted);
        DestroyMissionScript();
    }

    ASSERT_EQ(LoadMission(66), 1);
    At(0, 0);
    for (int tick = 0; tick < kSampleGetawaySeconds * 50 + 1; ++tick) MissionHandler();
    EXPECT_EQ(mission.objective, kObjectiveFailed);
    EXPECT_EQ(mission.fail_reason, 1);
}

TEST_F(MenuGameScripts, ATimeTrialEndsAfterItsLapsWithItsBestLapAndPracticeGoesOn) {
    for (bool time_trial : {true, false}) {
        SCOPED_TRACE(time_trial ? "time trial" : "practice");
        global_score.type = time_trial ? 11 : 6;
        ResetLapTiming();
        // The first track: up the middle road to the marker and back.
        ASSERT_EQ(LoadMission(time_trial ? 257 : 253), 1);
        At(0, 0);
        MissionHandler();
        // The lap counter of the time trial counts out of its laps ("1/3"); practice has no end.
        EXPECT_EQ(gNumLaps, time_trial ? kSampleTimeTrialLaps : 0);
        // Each lap: 100 ticks at the marker's edge, then 100 back at the start.
        for (int lap = 1; lap <= kSampleTimeTrialLaps; ++lap) {
            At(0, kSampleLapMarkZ - kSampleLapRadius + 10);
            for (int tick = 0; tick < 100; ++tick) MissionHandler();
            At(0, 0);
            for (int tick = 0; tick < 100; ++tick) MissionHandler();
            EXPECT_EQ(global_score.best_lap.flags, 8u) << lap;
        }
        if (time_trial) {
            EXPECT_NE(mission.objective & kObjectiveCompleted, 0);
            EXPECT_EQ(zms_countdown.flags & 0x8u, 0u);   // the clock stopped
        } else {
            EXPECT_EQ(mission.objective & kObjectiveCompleted, 0);
            EXPECT_EQ(gLapCount, kSampleTimeTrialLaps + 1);
        }
    }
}

TEST_F(MenuGameScripts, EachDirtTrackGoesRoundItsOwnCourse) {
    // The four courses from the start (0, 0): junctions of the first city lie 12000 apart.
    struct Mark {
        int x, z;
    };
    const std::vector<Mark> courses[4] = {
        {{0, 9000}, {0, 0}},                                               // up the middle road and back
        {{0, 12000}, {12000, 12000}, {12000, 0}, {0, 0}},                  // round the block to the east
        {{0, 12000}, {-12000, 12000}, {-12000, 0}, {0, 0}},                // round the block to the west
        // round the four middle blocks
        {{0, 12000}, {-12000, 12000}, {-12000, -12000}, {12000, -12000}, {12000, 0}, {0, 0}},
    };
    // Each course runs along the first city's roads: every unit on the straight lines from the start
    // through its marks is road or junction, none of them by the lifting barrier on the middle road.
    const std::optional<CityPlan> city = PlanCity(CityLayout{});
    ASSERT_TRUE(city);
    auto road = [&](int x, int z) {
        return city->RoadAt((x + city->grid.width * 1500 / 2 + 750) / 1500, (city->grid.height * 1500 / 2 - z + 750) / 1500);
    };
    for (int track = 0; track < 4; ++track) {
        Mark from{0, 0};
        for (const Mark& to : courses[track]) {
            for (int step = 0; step <= 32; ++step) {
                const int x = from.x + (to.x - from.x) * step / 32, z = from.z + (to.z - from.z) * step / 32;
                EXPECT_GE(road(x, z), 0) << "track " << track + 1 << " off the road at " << x << ", " << z;
                EXPECT_FALSE(std::abs(x - kSampleBarrierX) < 3000 && std::abs(z - kSampleBarrierZ) < 1500)
                    << "track " << track + 1 << " through the barrier at " << x << ", " << z;
            }
            from = to;
        }
    }
    for (int track = 0; track < 4; ++track) {
        for (bool time_trial : {false, true}) {
            SCOPED_TRACE(testing::Message() << "track " << track + 1 << (time_trial ? ", time trial" : ", practice"));
            global_score = GAME_SCORE{};
            global_score.type = time_trial ? 11 : 6;
            ResetLapTiming();
            ASSERT_EQ(LoadMission((time_trial ? 257 : 253) + track), 1);
            At(0, 0);
            MissionHandler();
            const std::vector<Mark>& course = courses[track];
            for (size_t m = 0; m < course.size(); ++m) {
                SCOPED_TRACE(m);
                // Straight back to the start from a mark short of the last one: no lap.
                if (m > 0 && m + 1 < course.size()) {
                    At(0, 0);
                    for (int tick = 0; tick < 100; ++tick) MissionHandler();
                    EXPECT_EQ(gLapCount, 1);
                }
                At(course[m].x, course[m].z);
                for (int tick = 0; tick < 100; ++tick) MissionHandler();
                EXPECT_EQ(gLapCount, m + 1 < course.size() ? 1 : 2) << "a lap ends at the course's last mark only";
            }
            EXPECT_EQ(global_score.best_lap.flags, 8u);
        }
    }
}

}  // namespace
