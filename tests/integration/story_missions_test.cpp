// The sample story's two missions, each played as the front end starts a game and driven by the keys
// and a thumb on the D-pad through the game loop.
// The courier: his car (the chase recorded by the sample data generator's own code) sets off ahead
// of the player and drives the city's streets to the docks. Rammed enough times on the way, he is
// stopped and the mission won; left alone he reaches the docks as the clock runs out and the mission
// fails with its docks message; left far behind he is lost, with the lost message. A frame of the
// chase shows his car ahead in the street and his dot on the mini map.
// The delivery: the client's car driven along the roads by his office and on to his garage wins
// with the clock still running; a player who never sets off is too late.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/flyby.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/traffic_externals.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/flyby_writer.h"
#include "fixtures/ladder_writer.h"
#include "sample_replays.h"
#include "support/city_frame.h"
#include "support/courier_driver.h"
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
std::function<void()> g_each_wait;   // every frame, the fly-by's too (no game frame passes in it)
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (g_each_wait) g_each_wait();
    if (GamePaused) quit = 0;   // a game that ended into its end menu is left
    if (game_frame == g_last_frame) return;
    g_last_frame = game_frame;
    gDoLensFlare = 0;
    if (g_each_tick) g_each_tick();
    if (game_frame >= g_stop_at) quit = 0;
}

int DistanceToDocks(const _CAR_DATA& car) {
    const double dx = car.world_pos[0] - kSampleCourierDocksX, dz = car.world_pos[2] - kSampleCourierDocksZ;
    return int(std::sqrt(dx * dx + dz * dz));
}

// What a game of the courier showed, tick by tick.
struct Seen {
    int first = -1, last = -1;
    int replaying = -1, objective = -1, ram = -1, hits_required = -1;
    int ordered_at = -1;                        // the first tick of the chase objective (the order to ram him)
    int hits_when_ordered = -1;
    std::string order;                          // the mission's message a few ticks after the order
    int lead_x = 0, lead_z = 0;                 // the courier on the first tick
    int won_at = -1, failed_at = -1, reason = -1, lost = -1, hits = 0;
    int courier_to_docks = -1;                  // when the game was won or failed
    int lead_moved = 0;
    int lead_moved_by_2s = -1;                  // how far he had gone two seconds after the start
    int closest[kSampleCourierWaypoints] = {};  // the courier's closest to each waypoint of his route (x + z apart)
    std::string message;                        // the mission's message on the tick after the start
    std::string failed_text;                    // the failure's text variable, at the failure
};

// The failure's text of a reason, as the HUD picks it.
std::string FailureText(int reason) {
    const char* name = reason == 1 ? "FAILEDMESSAGE" : reason == 3 ? "OUTOFRANGEMESSAGE" : nullptr;
    const char* text = name ? GetStringMissionVariable(GetVariableIndex(name)) : nullptr;
    return text ? text : "";
}

void Watch(Seen& seen) {
    const _CAR_DATA& lead = car_data[65];
    if (seen.first < 0) {
        seen.first = game_frame;
        seen.replaying = gMissionReplaying;
        seen.lead_x = lead.world_pos[0];
        seen.lead_z = lead.world_pos[2];
    }
    if (game_frame == seen.first + 5) seen.message = mission.message;
    seen.last = game_frame;
    if (mission.objective == 5 && seen.ordered_at < 0) {
        seen.ordered_at = game_frame;
        seen.hits_when_ordered = gChaseModeHits;
    }
    if (seen.ordered_at >= 0 && game_frame == seen.ordered_at + 5) seen.order = mission.message;
    if (mission.objective == 5) {
        seen.objective = 5;
        seen.ram = gChaseRamMode;
        seen.hits_required = gChaseModeHitsRequired;
    }
    seen.hits = std::max(seen.hits, int(gChaseModeHits));
    for (int k = 0; k < kSampleCourierWaypoints; ++k) {
        const int apart = std::abs(lead.world_pos[0] - kSampleCourierRoute[k][0]) + std::abs(lead.world_pos[2] - kSampleCourierRoute[k][1]);
        if (seen.first == game_frame || apart < seen.closest[k]) seen.closest[k] = apart;
    }
    seen.lead_moved = std::max(seen.lead_moved, std::abs(lead.world_pos[0] - seen.lead_x) + std::abs(lead.world_pos[2] - seen.lead_z));
    if (game_frame == seen.first + 100) seen.lead_moved_by_2s = seen.lead_moved;
    if (seen.won_at < 0 && seen.failed_at < 0 && (mission.objective & kObjectiveCompleted)) {
        seen.won_at = game_frame;
        seen.courier_to_docks = DistanceToDocks(lead);
    }
    if (seen.won_at < 0 && seen.failed_at < 0 && mission.objective == kObjectiveFailed) {
        seen.failed_at = game_frame;
        seen.reason = mission.fail_reason;
        seen.lost = LeadCarLost;
        seen.courier_to_docks = DistanceToDocks(lead);
        seen.failed_text = FailureText(mission.fail_reason);
    }
    if (mission.end_ticks == 3 && (seen.won_at >= 0 || seen.failed_at >= 0)) quit = 0;
}

class StoryMissions : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSampleCourierChase(root.path()));
        StartInputAsTheProgramDoes();
        // The texts the scripts name by number, in English, as the program's start-up loads them.
        InitStringMng();
        SetCurrentStringMngPack(0);
        TestGameClock::now = 0;
        g_last_frame = -1;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    }
    void TearDown() override {
        for (uint8_t& k : KeyMap) k = 0;
        g_each_tick = nullptr;
        g_each_wait = nullptr;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        QuitFrontend();
        DeinitStringMng();
        CHudRender::Instance().Reset();
        ReleaseSkyDomes();
        ShutdownDrawingSystem();
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
    void Play(int mode = kSampleStoryCourierMode) { StartDrivingGameFromFrontend(mode, 9); }
};

// The player tails the courier round the town as told, and once told to ram him (as he turns for
// the docks) puts the foot down: the fifth hit stops him, before the docks, and wins the mission with
// the clock still running, more than a minute after the start.
TEST_F(StoryMissions, TailingThenRammingTheCourierBeforeTheDocksWinsTheMission) {
    Seen seen;
    CourierRammer rammer;
    g_stop_at = kSampleCourierSeconds * 50 + 400;
    g_each_tick = [&] {
        Hold(rammer.Step());
        Watch(seen);
    };
    Play();
    const std::string log = Log();
    EXPECT_EQ(GameMode, kSampleStoryCourierMode);
    EXPECT_EQ(seen.replaying, 1) << log;
    // The courier starts up the middle road ahead of the player, as the script and his recording place him.
    EXPECT_NEAR(seen.lead_x, kSampleCourierStartX, 50);
    EXPECT_NEAR(seen.lead_z, kSampleCourierStartZ, 50);
    EXPECT_EQ(seen.message, "Tail the courier. Don't lose him!");
    // The order to ram him comes after the tail, with his run still going.
    EXPECT_GE(seen.ordered_at, seen.first + kSampleCourierTailSeconds * 50);
    EXPECT_LE(seen.ordered_at, seen.first + kSampleCourierTailSeconds * 50 + 5);
    EXPECT_EQ(seen.order, "He's turning for the docks: ram him off the road!");
    EXPECT_EQ(seen.hits_when_ordered, 0) << "the tail kept its distance";
    EXPECT_EQ(seen.objective, 5);
    EXPECT_EQ(seen.ram, 1);
    EXPECT_EQ(seen.hits_required, kSampleCourierHits);
    ASSERT_GE(seen.won_at, 0) << "hits " << seen.hits << "; failed at " << seen.failed_at << " reason " << seen.reason << "\n" << log;
    EXPECT_EQ(seen.hits, kSampleCourierHits);
    EXPECT_GE(seen.won_at - seen.first, 60 * 50) << "the mission takes a player a minute at least";
    EXPECT_LT(seen.won_at, kSampleCourierSeconds * 50);
    EXPECT_GT(seen.courier_to_docks, kSampleCourierDocksRadius);
    EXPECT_STREQ(mission.message, "The courier is stopped. The package is ours.");
    std::printf("The courier was stopped at tick %d (%.1f s of game time)\n", seen.won_at, seen.won_at / 50.0);
}

// Nobody at the controls: the courier drives his whole recorded run, which ends after more than a
// minute; he got away, and the mission fails out of range with its text, the courier never lost on
// the way (his route stays within range of the start).
TEST_F(StoryMissions, TheCourierAtTheEndOfHisRunGetsAwayAndFailsTheMission) {
    Seen seen;
    g_stop_at = kSampleCourierSeconds * 50 + 400;
    g_each_tick = [&] { Watch(seen); };
    Play();
    const std::string log = Log();
    ASSERT_GE(seen.failed_at, 0) << log;
    EXPECT_EQ(seen.won_at, -1);
    EXPECT_EQ(seen.reason, 3);
    EXPECT_EQ(seen.lost, 0);
    EXPECT_EQ(LeadCarFinished, 1);
    EXPECT_EQ(seen.failed_text, "The courier got away.");
    EXPECT_GE(seen.failed_at, kSampleCourierTicks - 5) << "the chase is to last his whole run";
    EXPECT_GE(seen.failed_at, 60 * 50) << "the chase is to last a minute at least";
    EXPECT_GT(seen.lead_moved, 10000);
    // A man in a hurry: off up the road at once, foot down (a car dropped on the road instead
    // bounces there for the first two seconds).
    EXPECT_GT(seen.lead_moved_by_2s, 2500);
    EXPECT_EQ(seen.hits, 0);
    // He drove the route he was recorded on: by every corner (his recorder's driver turns for the
    // next one within 2200 units of it) and on to the docks, where his run ends.
    for (int k = 0; k < kSampleCourierWaypoints; ++k)
        EXPECT_LT(seen.closest[k], 2200) << "waypoint " << k << " at " << kSampleCourierRoute[k][0] << ", " << kSampleCourierRoute[k][1];
    EXPECT_LT(seen.courier_to_docks, kSampleCourierDocksRadius);
}

// The player drives off the other way, west along the middle road and south down the city's west
// edge: once the courier is 22 road units off he is lost, and the mission fails with its text.
TEST_F(StoryMissions, LosingTheCourierFailsTheMission) {
    Seen seen;
    static constexpr int kAway[2][2] = {{-24000, 0}, {-24000, -24000}};
    DeliveryDriver driver(kAway, 2);
    g_stop_at = kSampleCourierSeconds * 50 + 400;
    g_each_tick = [&] {
        Hold(driver.Step());
        Watch(seen);
    };
    Play();
    const std::string log = Log();
    ASSERT_GE(seen.failed_at, 0) << log;
    EXPECT_EQ(seen.reason, 3);
    EXPECT_EQ(seen.lost, 1);
    EXPECT_EQ(seen.failed_text, "The courier got away.");
    EXPECT_LT(seen.failed_at, kSampleCourierSeconds * 50);
    // Lost means more than 22 road units (of 1500) apart, each axis rounded.
    const double dx = std::abs(car_data[65].world_pos[0] - car_data[0].world_pos[0]) / 1500.0;
    const double dz = std::abs(car_data[65].world_pos[2] - car_data[0].world_pos[2]) / 1500.0;
    EXPECT_GT(dx * dx + dz * dz, 18.0 * 18.0);
}

// Green pixels of the mini map's square: the chase car's dot.
int GreenInTheMiniMap(const SurfaceSnapshot& shot) {
    const float r = float(display_width) * 0.1f * screen_scale;
    int n = 0;
    // The rows of the map's middle: the bars' pictures under the map are left out.
    for (int y = int(overlay_map_y_centre - 30); y <= int(overlay_map_y_centre + 30); ++y)
        for (int x = int(overlay_map_x_centre - r); x <= int(overlay_map_x_centre + r); ++x) {
            if (x < 0 || y < 0 || x >= 480 || y >= 320) continue;
            const Rgba c = shot.Landscape(x, y, GetGameOrientation());
            n += c.g >= 180 && c.r <= 90 && c.b <= 90;
        }
    return n;
}

// Behind the courier in the street: after frames from other cameras, the game's frame shows his car
// where his position projects, the player's car, the street and the sky, and the mini map his green
// dot; the frame is kept as courier_first_mission.png.
TEST_READS_PICTURES(StoryMissions, TheCourierIsInViewAndOnTheMap);
TEST_F(StoryMissions, TheCourierIsInViewAndOnTheMap) {
    Seen seen;
    CourierRammer rammer;
    bool filmed = false;
    g_stop_at = 1500;
    g_each_tick = [&] {
        Hold(rammer.Step());
        Watch(seen);
        const _CAR_DATA &me = car_data[0], &lead = car_data[65];
        const int apart = std::abs(lead.world_pos[0] - me.world_pos[0]) + std::abs(lead.world_pos[2] - me.world_pos[2]);
        // Close behind him and facing him, some way into the chase, before he is stopped.
        if (filmed || game_frame < 60 || seen.won_at >= 0 || apart > 6000 || apart < 1500) return;
        const int want = Arc_Tan(lead.world_pos[0] - me.world_pos[0], lead.world_pos[2] - me.world_pos[2]);
        if (std::abs(((want - me.heading + 2048) & 4095) - 2048) > 200) return;
        filmed = true;
        const uint8_t view = cameraview;
        cameraview = 3;
        FlyBy = 0;
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        cameraview = view;
        Game_Draw();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        const std::vector<uint8_t> rgb = LandscapeRgb(shot, GetGameOrientation());
        const std::string path = TestPicturePath("courier_first_mission.png");
        EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                      "the story's first mission: the courier's car ahead in the street, the player's car "
                                      "behind it, the courier's green dot on the mini map, the clock and the opponent bar"));
        std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.1f, 0.3f);
        areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
        areas.push_back(CarArea(65, kCarBodyMiddle, 0.5f, "the courier's car"));
        for (ExpectedArea& area : areas) area.except = HudCover();
        ExpectCityFrame(rgb, areas, path);
        EXPECT_EQ(display_map && gDrawMap, true) << "the mini map is shown";
        EXPECT_GE(GreenInTheMiniMap(shot), 4) << path << ": the courier's dot on the mini map";
        quit = 0;
    };
    Play();
    EXPECT_TRUE(filmed) << Log();
}

// The client's car driven by the office (the first marker) and on across town to the garage (the
// second): delivered with the clock still running, after more than a minute at the wheel.
TEST_F(StoryMissions, DrivingTheCarByTheOfficeToTheGarageDeliversIt) {
    struct {
        int first = -1, office_at = -1, won_at = -1, failed_at = -1, reason = -1;
        int won_x = 0, won_z = 0;
        std::string first_message, second_message;
    } seen;
    DeliveryDriver driver;
    g_stop_at = kSampleDeliverySeconds * 50 + 400;
    g_each_tick = [&] {
        Hold(driver.Step());
        if (seen.first < 0) seen.first = game_frame;
        if (game_frame == seen.first + 5) seen.first_message = mission.message;
        // At the office (inside its marker): a little later the script has set the garage up.
        const double ox = car_data[0].world_pos[0] - kSampleDeliveryOffice[0], oz = car_data[0].world_pos[2] - kSampleDeliveryOffice[1];
        if (seen.office_at < 0 && ox * ox + oz * oz < double(kSampleDeliveryRadius) * kSampleDeliveryRadius)
            seen.office_at = game_frame;
        if (seen.office_at >= 0 && game_frame == seen.office_at + 25) seen.second_message = mission.message;
        if (seen.won_at < 0 && (mission.objective & kObjectiveCompleted) && seen.office_at >= 0 &&
            game_frame > seen.office_at + 5) {
            seen.won_at = game_frame;
            seen.won_x = car_data[0].world_pos[0];
            seen.won_z = car_data[0].world_pos[2];
        }
        if (seen.failed_at < 0 && mission.objective == kObjectiveFailed) {
            seen.failed_at = game_frame;
            seen.reason = mission.fail_reason;
        }
        if (mission.end_ticks == 3 && (seen.won_at >= 0 || seen.failed_at >= 0)) quit = 0;
    };
    Play(kSampleStoryEastMode);
    const std::string log = Log();
    EXPECT_EQ(seen.first_message, "Take the car by the client's office for its papers");
    ASSERT_GE(seen.office_at, 0) << "failed at " << seen.failed_at << " reason " << seen.reason << "\n" << log;
    EXPECT_EQ(seen.second_message, "Now deliver the car to the garage");
    ASSERT_GE(seen.won_at, 0) << "failed at " << seen.failed_at << " reason " << seen.reason << "\n" << log;
    EXPECT_EQ(seen.failed_at, -1);
    const double dx = seen.won_x - kSampleDeliveryGarage[0], dz = seen.won_z - kSampleDeliveryGarage[1];
    EXPECT_LT(dx * dx + dz * dz, double(kSampleDeliveryRadius) * kSampleDeliveryRadius);
    EXPECT_GE(seen.won_at, 60 * 50) << "the drive is to last a minute at least";
    EXPECT_LT(seen.won_at, kSampleDeliverySeconds * 50);
    EXPECT_STREQ(mission.message, "Delivered. The client is happy.");
    std::printf("The car was delivered at tick %d (%.1f s of game time)\n", seen.won_at, seen.won_at / 50.0);
}

// Each story mission opens with its title (the mission's first message on black) and then its
// flight, the world standing still (no game frame passes after the game's two opening frames)
// until the camera has come down the road to end close behind the player's car, the car ahead in
// the middle of the picture; the game then runs.
TEST_READS_PICTURES(StoryMissions, EachMissionOpensWithItsTitleThenAFlightDownBehindThePlayersCar);
TEST_F(StoryMissions, EachMissionOpensWithItsTitleThenAFlightDownBehindThePlayersCar) {
    struct Case {
        int mode;
        const char* title;
    };
    constexpr int kOpeningFrames = 2;
    const Case cases[] = {{kSampleStoryCourierMode, "Tail the courier. Don't lose him!"},
                          {kSampleStoryEastMode, "Take the car by the client's office for its papers"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string title;
        int title_frames = 0, flight_frames = 0, last_flight_frame = -1, started = -1;
        int lit_in_middle = 0, lit_elsewhere = 0;
        bool world_moved = false, car_in_view = false;
        float apart = 0, px = 0, py = 0;
        g_last_frame = -1;
        g_each_wait = [&] {
            if (!FlyBy) return;
            world_moved |= game_frame > kOpeningFrames;
            if (mission.message_ticks > 0) {
                ++title_frames;
                title = mission.message;
                if (title_frames == 100) {
                    // The title's picture: black, but for the text's light letters across the middle.
                    const SurfaceSnapshot shot;
                    const int orientation = GetGameOrientation();
                    for (int y = 0; y < 320; y += 2)
                        for (int x = 0; x < 480; x += 2) {
                            const Rgba p = shot.Landscape(x, y, orientation);
                            const bool lit = p.r + p.g + p.b > 300;
                            (y > 140 && y < 180 ? lit_in_middle : lit_elsewhere) += lit;
                        }
                }
                return;
            }
            ++flight_frames;
            last_flight_frame = FlyByFrame();
            const _CAR_DATA& me = car_data[0];
            const float dx = float(me.world_pos[0]) - camera_position.x, dz = float(me.world_pos[2]) - camera_position.z;
            apart = std::sqrt(dx * dx + dz * dz);
            car_in_view = Project(CameraSpace(float(me.world_pos[0]), float(me.world_pos[1]), float(me.world_pos[2])), &px, &py);
        };
        g_stop_at = 10;
        g_each_tick = [&] {
            if (started < 0 && !FlyBy && game_frame > kOpeningFrames) started = game_frame;
        };
        Play(c.mode);
        EXPECT_EQ(title, c.title);
        EXPECT_GE(title_frames, 200) << "the title stays up for its message's five seconds";
        EXPECT_GT(lit_in_middle, 50) << "the title's text is drawn";
        EXPECT_EQ(lit_elsewhere, 0);
        EXPECT_FALSE(world_moved);
        EXPECT_GE(flight_frames, kSampleMissionFlyByFrames - 5) << Log();
        EXPECT_GE(last_flight_frame, kSampleMissionFlyByFrames - 5);
        // At its end: close behind the car (1500 to 3000 away), the car in the middle third of the picture.
        EXPECT_GT(apart, 1500.0f);
        EXPECT_LT(apart, 3000.0f);
        EXPECT_TRUE(car_in_view);
        EXPECT_GT(px, 160.0f);
        EXPECT_LT(px, 320.0f);
        EXPECT_GE(started, 0) << "the game went on after the flight";
    }
}

// Nobody at the wheel: the clock runs out and the delivery fails with its late message.
TEST_F(StoryMissions, ADeliveryThatNeverSetsOffIsTooLate) {
    int failed_at = -1, reason = -1;
    std::string text;
    g_stop_at = kSampleDeliverySeconds * 50 + 400;
    g_each_tick = [&] {
        if (failed_at < 0 && mission.objective == kObjectiveFailed) {
            failed_at = game_frame;
            reason = mission.fail_reason;
            text = FailureText(reason);
        }
        if (mission.end_ticks == 3 && failed_at >= 0) quit = 0;
    };
    Play(kSampleStoryEastMode);
    ASSERT_GE(failed_at, 0) << Log();
    EXPECT_EQ(reason, 1);
    EXPECT_EQ(text, "Too late: the client has gone.");
    EXPECT_GE(failed_at, (kSampleDeliverySeconds - 1) * 50);
    EXPECT_LE(failed_at, (kSampleDeliverySeconds + 1) * 50);
}

}  // namespace

// A player who leaves the courier and drives flat out up the middle road into the city's north
// quay wall, turning along it or into its corner: the follow camera behind the car stays on the
// map (beyond it no cell is in view and the picture is empty sky), and the car inside the walls.
struct EdgeDrive {
    const char* name;
    int from, to;       // the ticks the wheel is turned
    uint32_t wheel;     // 0x8 or 0x4: one way or the other
};
class StoryMissionsEdge : public StoryMissions, public testing::WithParamInterface<EdgeDrive> {};

TEST_P(StoryMissionsEdge, DrivingIntoTheCitysEdgeWallKeepsTheCityInView) {
    const EdgeDrive& c = GetParam();
    Seen seen;
    int farthest = 0;
    g_stop_at = 1500;
    g_each_tick = [&] {
        Hold(game_frame > 150 && game_frame < 1400 ? 0x2 | (game_frame > c.from && game_frame < c.to ? c.wheel : 0) : 0);
        Watch(seen);
        farthest = std::max({farthest, std::abs(car_data[0].world_pos[0]), std::abs(car_data[0].world_pos[2])});
    };
    Play();
    const std::string log = Log();
    EXPECT_GE(seen.last, 900);   // at the wall from about tick 480 (he is lost, and the mission failed, by about 1000)
    EXPECT_EQ(log.find("the camera is outside the map"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    // Inside the walls' inner faces: the ground ends half a unit past the last road unit row's
    // centre (the farthest of its sides), the wall stands its thickness inside that.
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    const float ground_end = std::fabs(plan->UnitZ(0)) + 1500.0f / 2;   // a road unit is 1500
    EXPECT_LT(float(farthest), ground_end - kCityQuayThickness);
}

INSTANTIATE_TEST_SUITE_P(Turns, StoryMissionsEdge,
                         testing::Values(EdgeDrive{"AlongTheWallAsItHits", 500, 700, 0x8},
                                         EdgeDrive{"TheOtherWayAsItHits", 480, 540, 0x4},
                                         EdgeDrive{"IntoTheCornerAllTheWay", 600, 1400, 0x4},
                                         EdgeDrive{"EarlyIntoTheSideStreet", 200, 260, 0x8}),
                         [](const testing::TestParamInfo<EdgeDrive>& info) { return std::string(info.param.name); });
