// The world's edge as a player meets it: the program's front-end loop on the sample data with its
// generated menu movies, window clicks and keys through the display layer and the event pump.
// "Take a ride", Miami and "Day" start the ride; the accelerator (arrow up) is held from the start,
// straight down the middle road and past the edge of the sample city's road map (written open to
// the sea, whatever closes the sample data's edges). There the car
// sinks: its controls no longer answer and it slows to rest, the camera turns about it, and 181
// ticks later the ride has failed and the end-of-game screen shows "Mission failed" with Restart
// and Quit over the sunk car (build/sinking_failed.png). Restart, confirmed, begins the ride
// again with the car back at its start and nothing sinking; the game's exit status is 100.
// The same drive in a Miami whose middle road crosses a canal (units of water, without a
// collision surface, across the road ahead of the start): the car sinks there in the water, well
// inside the road map, and the ride fails the same way.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/camera.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/game_loop.h"
#include "fixtures/city_writer.h"
#include "fixtures/model_writer.h"
#include "fixtures/road_writer.h"
#include "menus/CSwfInGameMenuManager.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/ride_from_menus.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kMaxWaits = 40000;
constexpr int kPassesAfterClick = 12;
constexpr int kRideByDay = 46;
constexpr int kSinkingTicks = 181;   // the sinking step's 180 ticks and the one that fails the ride
// String ids of the end-of-game screen.
constexpr int PS_CAP_MISSION_FAILED = 151, PS_RESTART = 161, MM_EXIT = 402, PS_YES = 170;

enum class Step { FrontEnd, Driving, Failed, Restart, Restarting, RidingAgain, Ending, Done };

struct Sample {
    int frame;
    int32_t x, z, speed;
    int sinking, timer, camera_angle, view, objective, paused;
};

struct RunState {
    Step step = Step::FrontEnd;
    int waits = 0, pause = 0;
    MenuFinger finger;
    std::vector<Sample> samples;            // every tick of the first ride, in order
    int last_frame = -1;
    int start_x = 0, start_z = 0;            // the car's spot at the ride's start
    int failed_passes = 0;
    std::string caption;                    // the end-of-game screen's caption text
    std::vector<int> buttons;               // the string ids on its buttons
    bool shot = false, sinking_shot = false;
    bool canal = false;                     // the drive into the canal (the pictures' names)
    int exit_code_at_failure = -1, fail_reason = -1;
    // The restarted ride's first look.
    bool restarted = false;
    int restart_mode = -1, restart_sinking = -1, restart_timer = -1, restart_objective = -1;
    int restart_x = 0, restart_z = 0, restart_frame = -1;
    std::string failure;
} run;

void GameStep() {
    gDoLensFlare = 0;
    if (run.step == Step::FrontEnd) run.step = Step::Driving;
    const _CAR_DATA& car = car_data[0];
    switch (run.step) {
    case Step::Driving:
        if (game_frame != run.last_frame) {
            run.last_frame = game_frame;
            if (game_frame == 2) {
                run.start_x = car.world_pos[0];
                run.start_z = car.world_pos[2];
            }
            if (game_frame == 5) PushKey(SDLK_UP, true);   // the accelerator, held from here on
            run.samples.push_back({game_frame, car.world_pos[0], car.world_pos[2], car.speed, gSinking, gSinkingTimer,
                                   gCameraAngle, cameraview, mission.objective, GamePaused});
            if (gSinking && !run.sinking_shot && gSinkingTimer <= 90) {
                const SurfaceSnapshot shot;
                run.sinking_shot =
                    shot.ok() && WriteLandscapePng(TestPicturePath(run.canal ? "sinking_canal_turn.png" : "sinking_turn.png"),
                                                   LandscapeRgb(shot, 0),
                                                   run.canal ? "halfway through the sinking: the car went into the canal "
                                                               "across the middle road, the camera turned about it"
                                                             : "halfway through the sinking: the car stopped past the "
                                                               "edge of the road map, the camera turned about it");
            }
        }
        if (GamePaused && mission.objective == kObjectiveFailed && InGameTop() == "InGameMenuMain") {
            run.exit_code_at_failure = exit_code;
            run.fail_reason = mission.fail_reason;
            PushKey(SDLK_UP, false);
            run.step = Step::Failed;
        }
        return;
    case Step::Failed: {
        // Some passes for the screen's animation, then its picture, its caption and buttons.
        if (++run.failed_passes < 30) return;
        run.caption = InGameCaption();
        for (int id : {PS_RESTART, MM_EXIT})
            if (!InGameButton(id).empty()) run.buttons.push_back(id);
        const SurfaceSnapshot shot;
        if (shot.ok()) {
            run.shot = WriteLandscapePng(TestPicturePath(run.canal ? "sinking_canal_failed.png" : "sinking_failed.png"),
                                         LandscapeRgb(shot, 0),
                                         run.canal ? "a free ride in Miami with the accelerator held into the canal "
                                                     "across the middle road: the car sank, and the end-of-game screen "
                                                     "shows \"Mission failed\" with Restart and Quit"
                                                   : "a free ride in Miami with the accelerator held past the edge of "
                                                     "the road map: the car sank, the camera turned about it, and the "
                                                     "end-of-game screen shows \"Mission failed\" with Restart and Quit");
        }
        if (run.finger.Press(InGameMenu(), InGameButton(PS_RESTART))) {
            run.step = Step::Restart;
            run.pause = kPassesAfterClick;
        } else {
            run.failure = "no Restart button on the end-of-game screen";
            g_bAppExit = 1;
        }
        return;
    }
    case Step::Restart:
        if (run.pause > 0 && --run.pause > 0) return;
        if (InGameTop() != "InGameMenuMain" || InGameButton(PS_YES).empty()) return;
        run.finger.Press(InGameMenu(), InGameButton(PS_YES));
        run.step = Step::Restarting;
        return;
    case Step::Restarting:
        if (!GamePaused && !CSwfInGameMenuManager::GetInstance().IsLoaded() && game_frame >= 2 &&
            game_frame < run.last_frame) {
            run.restarted = true;
            run.restart_frame = game_frame;
            run.restart_mode = GameMode;
            run.restart_sinking = gSinking;
            run.restart_timer = gSinkingTimer;
            run.restart_objective = mission.objective;
            run.restart_x = car.world_pos[0];
            run.restart_z = car.world_pos[2];
            run.step = Step::RidingAgain;
        }
        return;
    case Step::RidingAgain:
        if (game_frame >= run.restart_frame + 50) {
            // The restarted ride goes on without sinking, its car standing at its start.
            if (gSinking) run.failure = "the restarted ride sinks";
            quit = 0;   // the player leaves the ride
            run.step = Step::Ending;
        }
        return;
    default: return;
    }
}

void Wait(uint32_t microseconds) { RideWait(run, microseconds, kMaxWaits, kPassesAfterClick, GameStep); }

class SampleCitySinking : public MenuRideGame {
protected:
    void SetUp() override {
        MenuRideGame::SetUp();
        TestGameClock::now = 1000;
        run = RunState{};
        StartMenus(TestGameClock::Read, Wait);
    }
};

// The canal: water units across the middle road (along x, the start's way) from kCanalFrom to
// kCanalTo world units east of the middle, on every row within kCanalHalfWidth of it.
constexpr float kCanalFrom = 12000.0f, kCanalTo = 16500.0f, kCanalHalfWidth = 4500.0f;

// Writes the sample Miami again below `root`, its edges open to the sea (scenery standing along
// them to close them, "QUAYWALL...", left out), with the canal when asked; false when it cannot be
// written.
bool WriteOpenMiami(const std::string& root, bool canal) {
    std::optional<CityPlan> plan = PlanCity(CityLayout{});
    if (!plan) return false;
    AddSampleBarrier(*plan);
    std::erase_if(plan->objects, [&](const CityObject& o) {
        return o.model < plan->models.size() && plan->models[o.model].name.rfind("QUAYWALL", 0) == 0;
    });
    int units = 0;
    if (canal) {
        StoredModelWriter water;
        water.Flags(0x80);   // water
        plan->models.push_back({"CANALWATER", water.Build()});
        const int model = int(plan->models.size()) - 1;
        for (int row = 0; row < plan->grid.height; ++row)
            for (int col = 0; col < plan->grid.width; ++col) {
                const float x = plan->UnitX(col), z = plan->UnitZ(row);
                if (x < kCanalFrom || x > kCanalTo || z < -kCanalHalfWidth || z > kCanalHalfWidth) continue;
                plan->info_map[size_t(row) * size_t(plan->grid.width) + size_t(col)] = InfoWord(0, model);
                ++units;
            }
        if (units == 0) return false;
    }
    return WriteCityFiles(root, BuildCityFiles(*plan), "Levels\\Miami_01.lev", "LEVELS\\MIAMI_01.COS",
                          "LEVELS\\miami_01.DEN");
}

// How far a point lies beyond the ground of the sample city's road map (negative inside it).
int BeyondTheMap(int32_t x, int32_t z) {
    const CityPlan plan = *PlanCity(CityLayout{});
    const int east = int(plan.UnitX(plan.grid.width - 1)) + 750, west = int(plan.UnitX(0)) - 750;
    const int north = int(plan.UnitZ(0)) + 750, south = int(plan.UnitZ(plan.grid.height - 1)) - 750;
    return std::max({x - east, west - x, z - north, south - z});
}

TEST_F(SampleCitySinking, TheAcceleratorHeldPastTheEdgeSinksTheCarFailsTheRideAndRestartBringsItBack) {
    ASSERT_TRUE(WriteOpenMiami(root.path(), false));
    DoFrontend();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(run.failure, "") << log;
    ASSERT_EQ(int(run.step), int(Step::Done)) << log;
    ASSERT_FALSE(run.samples.empty());

    // The sinking started on one tick, with the car just past the edge of the road map's ground
    // (the road map's units reach a little further on its low sides): not before.
    const auto first = std::find_if(run.samples.begin(), run.samples.end(), [](const Sample& s) { return s.sinking; });
    ASSERT_NE(first, run.samples.end()) << log;
    ASSERT_NE(first, run.samples.begin());
    const Sample& at = *first;
    const Sample& before = *(first - 1);
    EXPECT_GT(BeyondTheMap(at.x, at.z), 0);
    EXPECT_LE(BeyondTheMap(at.x, at.z), 1500 + 400);
    EXPECT_LE(BeyondTheMap(before.x, before.z), 1500 + 200);
    EXPECT_GT(at.speed, 200) << "the car was driven off at speed";
    EXPECT_NE(log.find("The player's car sinks off the road map"), std::string::npos) << log;

    // The sinking step: 181 ticks after it began the ride failed (reason 5) and paused; while it ran
    // the camera looked from behind (view 0) and turned 22 a tick, and the car came to rest.
    const Sample* failed = nullptr;
    for (const Sample& s : run.samples)
        if (!failed && s.objective == kObjectiveFailed) failed = &s;
    ASSERT_NE(failed, nullptr) << log;
    EXPECT_EQ(failed->frame - at.frame, kSinkingTicks);
    EXPECT_EQ(run.fail_reason, 5);
    EXPECT_EQ(run.exit_code_at_failure, 100);
    for (const Sample* s = &at + 1; s < failed; ++s) {
        SCOPED_TRACE(s->frame);
        EXPECT_EQ(s->timer, 180 - (s->frame - at.frame));
        EXPECT_EQ(s->view, 0);
        EXPECT_EQ(s->camera_angle, ((s - 1)->camera_angle - 22) & 4095);
        EXPECT_EQ(s->objective, 0);
    }
    EXPECT_LT((failed - 1)->speed, at.speed / 8) << "the sunk car all but came to rest";

    // The end-of-game screen of a failed ride.
    EXPECT_EQ(run.caption, GetStringByID(PS_CAP_MISSION_FAILED));
    EXPECT_EQ(run.buttons, (std::vector<int>{PS_RESTART, MM_EXIT}));
    EXPECT_TRUE(run.shot);
    EXPECT_TRUE(run.sinking_shot);

    // Restart began the same ride again, the car at its start, nothing sinking.
    ASSERT_TRUE(run.restarted) << log;
    EXPECT_EQ(run.restart_mode, kRideByDay);
    EXPECT_EQ(run.restart_sinking, 0);
    EXPECT_EQ(run.restart_timer, 180);
    EXPECT_EQ(run.restart_objective, 0);
    EXPECT_NEAR(run.restart_x, run.start_x, 50);
    EXPECT_NEAR(run.restart_z, run.start_z, 50);
    // The game's exit status tells that a car sank in this run.
    EXPECT_EQ(exit_code, 100);
}

}  // namespace

namespace {

TEST_F(SampleCitySinking, ACanalAcrossTheRoadSinksTheCarInTheWaterAndFailsTheRide) {
    ASSERT_TRUE(WriteOpenMiami(root.path(), true));
    run.canal = true;
    DoFrontend();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(run.failure, "") << log;
    ASSERT_EQ(int(run.step), int(Step::Done)) << log;
    const auto first = std::find_if(run.samples.begin(), run.samples.end(), [](const Sample& s) { return s.sinking; });
    ASSERT_NE(first, run.samples.end()) << log;
    // In the canal (the car's middle at most half a car length short of it), inside the map.
    EXPECT_GT(first->x, int(kCanalFrom) - 750 - 400);
    EXPECT_LT(first->x, int(kCanalTo) + 750);
    EXPECT_LT(BeyondTheMap(first->x, first->z), -5000);
    EXPECT_NE(log.find("The player's car sinks in the water"), std::string::npos) << log;
    EXPECT_EQ(log.find("The player's car sinks off the road map"), std::string::npos) << log;
    const auto failed = std::find_if(run.samples.begin(), run.samples.end(),
                                     [](const Sample& s) { return s.objective == kObjectiveFailed; });
    ASSERT_NE(failed, run.samples.end());
    EXPECT_EQ(failed->frame - first->frame, kSinkingTicks);
    EXPECT_EQ(run.fail_reason, 5);
    EXPECT_EQ(run.caption, GetStringByID(PS_CAP_MISSION_FAILED));
    EXPECT_TRUE(run.restarted);
    EXPECT_EQ(run.restart_sinking, 0);
}

}  // namespace
