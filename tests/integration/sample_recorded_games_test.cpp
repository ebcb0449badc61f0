// The driving games of the sample data that play a recording, each started as the front end starts
// it and played through the game loop for some hundreds of ticks with no one at the controls:
//   the pursuit in Miami: its script picks the recorded chase, the getaway car drives its run ahead
//   of the player and the player is to ram it;
//   the training car park's and the desert's demonstrations on the training ground: the player's car
//   is driven by the recording, and the stage counts as passed when the recording ends.
// The recordings are made by the sample data generator's own code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/score_record.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/lap_times.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/chase.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/traffic_externals.h"
#include "fixtures/menu_games_writer.h"
#include "fixtures/test_ground_writer.h"
#include "saves/profiles.h"
#include "sample_replays.h"
#include "support/city_frame.h"
#include "support/game_player.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"
#include "support/touch_steering.h"

namespace {

int g_last_frame = -1;
int g_stop_at = 0;
std::function<void()> g_each_tick;
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (GamePaused) quit = 0;   // a game that ended into its end menu is left
    if (!PlayersTick(g_last_frame, g_each_tick)) return;
    if (game_frame >= g_stop_at) quit = 0;
}

// Whether a car at (x, z) is on the road or at most half a road unit over its kerb, as a car cutting
// a corner is.
bool NearRoad(const CityPlan& plan, int x, int z) {
    constexpr int kAround[5][2] = {{0, 0}, {-750, 0}, {750, 0}, {0, -750}, {0, 750}};
    for (const auto& d : kAround)
        if (plan.SurfaceAt(x + d[0], z + d[1]) == kCitySurfaceRoad) return true;
    return false;
}

int Apart(const _CAR_DATA& car, int x, int z) { return std::abs(car.world_pos[0] - x) + std::abs(car.world_pos[2] - z); }

class SampleRecordedGames : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSamplePursuitChase(root.path()));
        ASSERT_TRUE(WriteSampleTrainingDemos(root.path()));
        // The texts the scripts show by id (the bars' names among them), in English, as the
        // program's start-up loads them.
        InitStringMng();
        SetCurrentStringMngPack(kLanguageEnglish);
        TestGameClock::now = 0;
        g_last_frame = -1;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    }
    void TearDown() override {
        for (uint8_t& k : KeyMap) k = 0;
        g_each_tick = nullptr;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        // The front end the game returned to, the HUD and the sky domes let their textures go while
        // their drawing system runs: the next test's drawing system hands out the same texture names.
        QuitFrontend();
        CHudRender::Instance().Reset();
        ReleaseSkyDomes();
        ShutdownDrawingSystem();
        DeinitStringMng();
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
};

TEST_F(SampleRecordedGames, ThePursuitsGetawayCarDrivesItsRecordedRunAheadOfThePlayer) {
    // Miami's two routes: up the middle road, and up the road west of it.
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    const CityPlan& city = *plan;
    const struct {
        int index, mode, x;
    } routes[] = {{0, 95, 0}, {1, 96, -12000}};
    for (const auto& route : routes) {
        SCOPED_TRACE(route.mode);
        struct Seen {
            int first = -1, last = -1;
            int replaying = -1, replay_mode = -1, type = -1, level = -1;
            int lead_x = 0, lead_z = 0, player_x = 0, player_z = 0;   // on the first tick
            int off_road = 0, off_x = 0, off_z = 0;                   // the getaway car off the road
            int objective = -1, ram = -1, hits_required = -1;        // on the last tick
            int lead_moved = 0, player_moved = 0;
        } seen;
        g_last_frame = -1;
        g_stop_at = 700;   // past the run's first corner
        g_each_tick = [&seen, &city] {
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
            if (!NearRoad(city, lead.world_pos[0], lead.world_pos[2]) && seen.off_road++ == 0) {
                seen.off_x = lead.world_pos[0];
                seen.off_z = lead.world_pos[2];
            }
            seen.objective = mission.objective;
            seen.ram = gChaseRamMode;
            seen.hits_required = gChaseModeHitsRequired;
            seen.lead_moved = Apart(lead, seen.lead_x, seen.lead_z);
            seen.player_moved = Apart(me, seen.player_x, seen.player_z);
        };
        StartDrivingGameFromFrontendNew(4, route.index);   // pursuit, one of Miami's routes
        const std::string log = Log();
        EXPECT_EQ(GameMode, route.mode);
        EXPECT_EQ(seen.type, 4);
        EXPECT_EQ(seen.level, 0);
        EXPECT_GE(seen.last, 250) << log;
        // The chase plays from its recording; the getaway car starts up its road ahead of the
        // player, both near the road's middle line, and drives away up that road while the
        // player's car, with no one at its controls, stays about where it started.
        EXPECT_EQ(seen.replaying, 1);
        EXPECT_EQ(seen.replay_mode, 3);
        EXPECT_NEAR(seen.lead_x, route.x, 50);
        EXPECT_NEAR(seen.lead_z, kSamplePursuitLeadZ, 50);
        EXPECT_NEAR(seen.player_x, route.x, 50);
        EXPECT_NEAR(seen.player_z, 0, 50);
        EXPECT_GT(seen.lead_moved, 3000);
        // The getaway car keeps to the roads round its first corner (no more than a corner cut over
        // the kerb).
        EXPECT_EQ(seen.off_road, 0) << "the getaway car off the road at " << seen.off_x << ", " << seen.off_z;
        EXPECT_LT(seen.player_moved, 1000);
        // The script runs the chase objective in ram mode with its hit count.
        EXPECT_EQ(mission.running, 1);
        EXPECT_EQ(seen.objective, 5);
        EXPECT_EQ(seen.ram, 1);
        EXPECT_EQ(seen.hits_required, kSamplePursuitHits);
        EXPECT_EQ(log.find("Mission script error"), std::string::npos) << log;
        EXPECT_EQ(log.find("RANDOMCHASE"), std::string::npos) << log;   // logged only when no chase is found
    }
}

// White (text) pixels of `shot` in the landscape rectangle x0..x1, y0..y1.
int WhitePixels(const SurfaceSnapshot& shot, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, 320); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, 480); ++x) {
            const Rgba c = shot.Landscape(x, y, GetGameOrientation());
            n += c.r >= 235 && c.g >= 235 && c.b >= 235;
        }
    return n;
}

// The game's own view of the pursuit as it stands, after frames from other cameras, written as a
// picture; the opponent bar (the HUD's second bar) is probed: filled in red from its left end for
// `fraction` of its inside, the panel's own colour past that, and its name printed above it.
void FilmThePursuitsBar(const char* name, float fraction) {
    const uint8_t view = cameraview;
    cameraview = 3;
    FlyBy = 0;
    viewport_reset = 0;
    DrawFramesFromOtherCameras();
    cameraview = view;
    Game_Draw();
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    const std::string path = TestPicturePath(std::string("pursuit_hit_bar_") + name + ".png");
    EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                  std::string("the pursuit, ") + name +
                                      ": the player's car after the getaway car, the hits counted on the opponent bar"));
    std::printf("The pursuit's frame %s is in %s\n", name, path.c_str());
    std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.1f, 0.3f);
    areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
    for (ExpectedArea& area : areas) area.except = HudCover();
    ExpectCityFrame(rgb, areas, path);

    // The bar's inside runs from 3 in from its picture's left edge over (half width - 4) x 2.
    const CHudRender& hud = CHudRender::Instance();
    const HudPoint p = hud.GetElementPos(kHudBarDamage2);
    ASSERT_GE(p.x, 0) << "the layout places no opponent bar";
    const int hw = hud.m_size[kHudBarDamage2].width / 2, hh = hud.m_size[kHudBarDamage2].height / 2;
    const float inside = float(hw - 4) * 2.0f;
    const int left = p.x - hw + 3;
    const Rgba red{255, 0, 0, 255};
    const int filled_x = left + int(inside * fraction * 0.5f), empty_x = left + int(inside * (fraction + 1.0f) * 0.5f);
    EXPECT_TRUE(NearColour(shot.Landscape(filled_x, p.y, orientation), red, 3))
        << path << ": " << ToString(shot.Landscape(filled_x, p.y, orientation));
    EXPECT_FALSE(NearColour(shot.Landscape(empty_x, p.y, orientation), red, 40))
        << path << ": " << ToString(shot.Landscape(empty_x, p.y, orientation));
    // The name, centred 10 above the bar's picture.
    EXPECT_GE(WhitePixels(shot, p.x - hw, p.y - hh - 22, p.x + hw, p.y - hh), 20) << path << ": the bar's name";
}

// The player puts the foot down and steers at the getaway car: catching it and ramming it again
// and again counts the hits, and the fifth wins the pursuit: the game ends completed, its result
// valid. From the script's ram command on, the opponent bar stands for the hits: its maximum the
// hits required, its name the script's, its value the hits so far; at the win it is full.
TEST_READS_PICTURES(SampleRecordedGames, RammingTheGetawayCarEnoughTimesWinsThePursuit);
TEST_F(SampleRecordedGames, RammingTheGetawayCarEnoughTimesWinsThePursuit) {
    StartInputAsTheProgramDoes();
    DPadThumb thumb;
    int most_hits = 0, won_at = -1;
    struct Bar {
        int ram_from = -1;        // the first tick of the chase objective in ram mode
        int ticks_wrong = 0;      // ticks of ram mode without the bar set up for the hits
        std::string wrong;        // the first of them
        std::vector<float> at_hit;   // the bar's value on the tick each new hit was counted
        int last_hits = 0;
        float value_after_win = -1, maximum_after_win = -1;
        int active_after_win = -1;
        int filmed = 0;
    } bar;
    g_stop_at = 1500;
    g_each_tick = [&] {
        const _CAR_DATA &me = car_data[0], &lead = car_data[65];
        const int want = Arc_Tan(lead.world_pos[0] - me.world_pos[0], lead.world_pos[2] - me.world_pos[2]);
        thumb.Steer(((want - me.heading + 2048) & 4095) - 2048);
        Hold(0x2);
        most_hits = std::max(most_hits, int(gChaseModeHits));
        if (gChaseRamMode && mission.objective == 5) {
            // The mission sets the bar up with the placeholder name "Opponent?", which the HUD's
            // next frame replaces with the script's; no frame may have been drawn on the first tick.
            const bool first = bar.ram_from < 0;
            if (first) bar.ram_from = game_frame;
            const std::string label = OpponentBar.label ? OpponentBar.label : "";
            const bool right = OpponentBar.active == 1 && OpponentBar.maximum == float(kSamplePursuitHits) &&
                               (label == kSamplePursuitBarLabel || (first && label == "Opponent?"));
            if (!right && bar.ticks_wrong++ == 0)
                bar.wrong = "tick " + std::to_string(game_frame) + ": active " + std::to_string(OpponentBar.active) +
                            ", maximum " + std::to_string(OpponentBar.maximum) + ", label " +
                            (OpponentBar.label ? OpponentBar.label : "(none)");
        }
        if (gChaseModeHits > bar.last_hits) {
            bar.last_hits = gChaseModeHits;
            bar.at_hit.push_back(OpponentBar.value);
            if (gChaseModeHits == 2 && !bar.filmed++) FilmThePursuitsBar("two_hits", 2.0f / kSamplePursuitHits);
        }
        if (won_at < 0 && (mission.objective & kObjectiveCompleted)) {
            won_at = game_frame;
            bar.value_after_win = OpponentBar.value;
            bar.maximum_after_win = OpponentBar.maximum;
            bar.active_after_win = OpponentBar.active;
        }
        if (mission.end_ticks == 3 && (mission.objective & kObjectiveCompleted)) quit = 0;
    };
    StartDrivingGameFromFrontendNew(4, 0);
    const std::string log = Log();
    EXPECT_GE(most_hits, kSamplePursuitHits) << log;
    EXPECT_GT(won_at, 0) << log;
    EXPECT_EQ(global_score.valid, 1);

    EXPECT_GE(bar.ram_from, 0);
    EXPECT_EQ(bar.ticks_wrong, 0) << bar.wrong;
    // One value per hit, each the hits so far: 1, 2, 3, 4, 5.
    ASSERT_EQ(bar.at_hit.size(), size_t(kSamplePursuitHits));
    for (int i = 0; i < kSamplePursuitHits; ++i) EXPECT_EQ(bar.at_hit[size_t(i)], float(i + 1)) << "hit " << i + 1;
    // Won: ram mode is over and the bar stays up, full.
    EXPECT_EQ(bar.active_after_win, 1);
    EXPECT_EQ(bar.value_after_win, float(kSamplePursuitHits));
    EXPECT_EQ(bar.maximum_after_win, float(kSamplePursuitHits));
    EXPECT_EQ(bar.filmed, 1);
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
            int waypoints = 0, farthest_from_waypoint = 0;   // the director's waypoints reached
            int follow_ticks = 0, closest_follow = 1 << 30;  // the camera following the car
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
            for (int k = 0; k < Director.waypoint_count; ++k) {
                const WAYPOINT& w = Director.waypoints[k];
                if (w.frame != game_frame) continue;
                ++seen.waypoints;
                seen.farthest_from_waypoint = std::max(seen.farthest_from_waypoint, Apart(me, w.x, w.z));
            }
            if (cameraview == kViewFollow && game_frame > 0) {   // placed from the first tick on
                ++seen.follow_ticks;
                const int away = int(std::hypot(camera_position.x - float(me.world_pos[0]),
                                                 camera_position.z - float(me.world_pos[2])));
                seen.closest_follow = std::min(seen.closest_follow, away);
            }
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
        // The director's cameras stand by the way the car goes: at each waypoint's tick the car
        // is at the waypoint (a waypoint every 150 ticks of the drive). Whenever the camera
        // follows the car (its own chase shots, and the view the stage's end turns to while a
        // watching shot is the director's), it follows from behind, not from inside the car.
        EXPECT_GE(seen.waypoints, 3);
        EXPECT_LE(seen.farthest_from_waypoint, 200);
        EXPECT_GT(seen.follow_ticks, 0);
        EXPECT_GT(seen.closest_follow, 600);
    }
}

// On the easy difficulty (a new profile's) the car park is no demonstration but the player's own
// drive there: no recording moves the car, and its start tells the player how to try the stage.
TEST_F(SampleRecordedGames, OnTheEasyDifficultyTheCarParkSaysHowToTryTheStage) {
    const int difficulty = CProfileManager_getMissionDifficult();
    CProfileManager_setMissionDifficult(1);
    struct Seen {
        int demo = -1, x = 0, z = 0, moved = 0, told_at = -1;
        std::string message;
    } seen;
    g_last_frame = -1;
    g_stop_at = 200;
    g_each_tick = [&seen] {
        const _CAR_DATA& me = car_data[0];
        if (seen.demo < 0) {
            seen.demo = gbGameDemo;
            seen.x = me.world_pos[0];
            seen.z = me.world_pos[2];
        }
        seen.moved = std::max(seen.moved, Apart(me, seen.x, seen.z));
        if (seen.told_at < 0 && mission.message[0]) {
            seen.told_at = game_frame;
            seen.message = mission.message;
        }
    };
    StartTrainingFromFrontend(kTrainingCarParkMode);
    CProfileManager_setMissionDifficult(difficulty);
    const std::string log = Log();
    EXPECT_EQ(seen.demo, 0) << log;
    EXPECT_LT(seen.moved, 100);
    EXPECT_EQ(seen.message, "To drive it yourself: Pause, Try it");
    EXPECT_GE(seen.told_at, 0);
    EXPECT_LE(seen.told_at, 10);
    EXPECT_EQ(log.find("Mission script error"), std::string::npos) << log;
}

}  // namespace
