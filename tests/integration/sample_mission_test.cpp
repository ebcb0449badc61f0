// A whole game of the sample city's short mission: started through the front end's start function
// as the menus start a game, after the input start-up the program runs before its front end, the
// player's car placed by the script on the middle junction facing north, driven by a recorded
// controller script (the accelerate key held from the third tick), the target reached and the
// mission won; the game then ends as the end-of-game menu's "continue" ends it, and the front end
// takes over again. Three frames (start, mid-way, end) are written as PNGs beside the build, each
// the game loop's own frame from its own camera as the player sees it, and checked: the street,
// the sky above it and the player's car where its position projects, the HUD over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"
#include "support/test_game_clock.h"

TEST_FILE_READS_PICTURES();

#ifndef MISSION_FRAME_DIR
#define MISSION_FRAME_DIR "."
#endif

namespace {

// The test's clock: it moves only while the game waits for its next tick, so every frame runs
// exactly one tick, and each wait is the moment the test looks at the game.

// One recorded controller step: from `tick` on, the pad keys held (KeySet positions).
struct PadStep {
    int tick;
    bool accelerate;
};
const PadStep kRecordedPad[] = {{0, false}, {3, true}};

struct Run {
    int ticks_seen = 0;
    int last_frame = -1;
    int won_at = -1;
    bool started = false;
    int start_x = 0, start_z = 0;     // the player's car on the first tick
    int won_x = 0, won_z = 0;         // and when the mission was won
    int ended_at = -1;
    std::vector<std::string> shots;   // the pictures written, in order
    std::vector<std::string> log;
} run;

// The filming of one picture over two waits. The game loop runs a tick, waits, then draws its
// frame: at the first wait the test works out where the frame about to be drawn shows the street,
// the sky and the player's car (from the game's camera placed as the frame's own camera step
// places it, then put back as it was); at the second the frame is on the screen, read back,
// written and checked.
struct Filming {
    const char* name = nullptr;          // the picture being filmed; null: none
    bool aimed = false;                  // the first wait is done
    std::vector<ExpectedArea> areas;     // what the frame check expects of the frame
    struct Point {
        int x, y;
    };
    std::vector<Point> road[2];          // the road 500 to the car's left and right, where the HUD leaves it
    Point ahead{};                       // the sky straight ahead, clear of the HUD and the marker
    bool ahead_seen = false;
    PixelBox marker;                     // the mission's marker: its cylinder and arrow (empty: none)
    PixelBox cylinder, arrow;            // each alone
    std::vector<PixelBox> hud;           // where the HUD covers the scene
} filming;

bool Inside(const std::vector<PixelBox>& boxes, int x, int y) {
    for (const PixelBox& b : boxes)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
    return false;
}

// The player's car's heading's forward direction.
void CarForward(float* fx, float* fz) {
    const double a = double(car_data[0].heading & 4095) * 2.0 * 3.14159265358979 / 4096.0;
    *fx = float(std::sin(a));
    *fz = float(std::cos(a));
}

// The screen box of the world box from (x - half, ground - low, z - half) to (x + half, ground -
// high, z + half) (heights up from the ground), cut to the screen; empty when no corner is ahead.
PixelBox ScreenBox(float x, float z, float half, float low, float high) {
    PixelBox box{480, 320, 0, 0};
    for (float dx : {-half, half})
        for (float dz : {-half, half})
            for (float up : {low, high}) {
                const VECTOR p = CameraSpace(x + dx, -up, z + dz);
                if (p.z <= 10.0f) continue;
                float sx = 0, sy = 0;
                Project(p, &sx, &sy);
                box.x0 = std::min(box.x0, std::max(int(sx), 0));
                box.y0 = std::min(box.y0, std::max(int(sy), 0));
                box.x1 = std::max(box.x1, std::min(int(sx) + 1, 480));
                box.y1 = std::max(box.y1, std::min(int(sy) + 1, 320));
            }
    return box.x0 < box.x1 && box.y0 < box.y1 ? box : PixelBox{};
}

// Where the frame about to be drawn puts things: the game's camera placed as the frame's camera
// step places it (ControlCamera(1): no easing moves, no key is read), the areas and the points
// probed taken from it, then the camera as it was. The HUD's boxes are left out of them.
void Aim() {
    const VECTOR position = camera_position;
    const auto angle = camera_angle;
    const MATRIX matrix = camera_matrix, inverse = inv_camera_matrix;
    const float distance = gCameraDistance;
    const int32_t drawing = camera_drawing;
    ControlCamera(1);
    filming.areas = SkyAndRoadAreas(0.15f, 0.3f);
    filming.areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
    filming.hud = HudCover();
    for (ExpectedArea& area : filming.areas) area.except = filming.hud;
    float fx = 0, fz = 0;
    CarForward(&fx, &fz);
    const float car_x = float(car_data[0].world_pos[0]), car_z = float(car_data[0].world_pos[2]);
    // The road beside the car, from its rear to 1200 ahead of it.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -500.0f : 500.0f;
        filming.road[i].clear();
        for (float along : {-480.0f, 0.0f, 600.0f, 1200.0f}) {
            float x = 0, y = 0;
            if (Project(CameraSpace(car_x + side * fz + along * fx, 0.0f, car_z - side * fx + along * fz), &x, &y) &&
                !Inside(filming.hud, int(x), int(y)))
                filming.road[i].push_back({int(x), int(y)});
        }
    }
    // The mission's marker while its target is enabled and shows one: the cylinder, 600 round the
    // target and 1250 high, and the spinning arrow above it, 800 to 1600 up and 354 at most from
    // its axis (the sample meshes, with a margin).
    filming.marker = filming.cylinder = filming.arrow = {};
    const MISSION_TARGET& target = MissionTargets[0];
    if ((target.flags & 0x1) && !(target.flags & 0x20)) {
        const float tx = float(target.pos[0]), tz = float(target.pos[2]);
        filming.marker = ScreenBox(tx, tz, 620.0f, 0.0f, 1650.0f);
        filming.cylinder = ScreenBox(tx, tz, 580.0f, 20.0f, 1230.0f);
        filming.arrow = ScreenBox(tx, tz, 360.0f, 780.0f, 1620.0f);
    }
    // The column straight ahead, or just left of the marker when the marker stands there: its top
    // row, or the first row below it that the HUD leaves, above the horizon (the street's gap
    // between the buildings; the lens flare's discs lie lower, around the screen's centre).
    float horizon = 0;
    filming.ahead_seen = HorizonRow(&horizon);
    filming.ahead = {240, 0};
    if (filming.marker.x0 <= 240 && 240 < filming.marker.x1) filming.ahead.x = filming.marker.x0 - 3;
    while (filming.ahead_seen && Inside(filming.hud, filming.ahead.x, filming.ahead.y))
        filming.ahead_seen = float(++filming.ahead.y) < horizon - 3.0f;
    camera_position = position;
    camera_angle = angle;
    camera_matrix = matrix;
    inv_camera_matrix = inverse;
    gCameraDistance = distance;
    camera_drawing = drawing;
}

void Shoot() {
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const char* name = filming.name;
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    const std::string path = std::string(MISSION_FRAME_DIR) + "/mission_frame_" + name + ".png";
    EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                  std::string("the sample mission, ") + name +
                                      ": the game's own view of the player's car from behind on the street north, "
                                      "the sky ahead, the mission's text and timer, the HUD"))
        << path;
    run.shots.push_back(name);
    std::printf("Mission frame %s (tick %d) is in %s\n", name, game_frame, path.c_str());
    ExpectCityFrame(rgb, filming.areas, path);
    // Above the skyline straight ahead: the day's sky; the road 500 to each side of the car.
    ASSERT_TRUE(filming.ahead_seen) << path << ": the HUD covers the sky straight ahead";
    const Rgba ahead = shot.Landscape(filming.ahead.x, filming.ahead.y, orientation);
    EXPECT_TRUE(IsSkyColour(ahead)) << path << ": straight ahead at (" << filming.ahead.x << ", " << filming.ahead.y
                                    << "): " << ToString(ahead);
    // The marker wherever the HUD leaves enough of it to show: the cylinder's translucent yellow
    // over the street (red and green well above blue), the arrow's red.
    const auto count = [&](const PixelBox& box, auto is) {
        int open = 0, found = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                if (Inside(filming.hud, x, y)) continue;
                ++open;
                found += is(shot.Landscape(x, y, orientation));
            }
        return std::pair<int, int>{open, found};
    };
    const auto [cylinder_open, yellow] =
        count(filming.cylinder, [](const Rgba& c) { return c.r - c.b > 40 && c.g - c.b > 30; });
    const auto [arrow_open, red] = count(filming.arrow, [](const Rgba& c) { return c.r > 180 && c.g < 100 && c.b < 90; });
    if (name != std::string("end")) {
        EXPECT_GE(cylinder_open, 200) << path << ": the marker's cylinder ahead, clear of the HUD";
    }
    if (cylinder_open >= 200) {
        EXPECT_GE(yellow, cylinder_open / 10) << path << ": the marker's cylinder in (" << filming.cylinder.x0 << ", "
                                              << filming.cylinder.y0 << ") to (" << filming.cylinder.x1 << ", "
                                              << filming.cylinder.y1 << ")";
    }
    if (arrow_open >= 200) {
        EXPECT_GE(red, 20) << path << ": the marker's arrow in (" << filming.arrow.x0 << ", " << filming.arrow.y0
                           << ") to (" << filming.arrow.x1 << ", " << filming.arrow.y1 << ")";
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(filming.road[i].empty()) << path << ": the HUD covers the road on the car's " << (i ? "right" : "left");
        for (const Filming::Point& p : filming.road[i]) {
            const Rgba road = shot.Landscape(p.x, p.y, orientation);
            EXPECT_TRUE(IsRoadColour(road)) << path << ": the road beside the car at (" << p.x << ", " << p.y
                                            << "): " << ToString(road);
        }
    }
}

// One wait of the filming (see Filming).
void Film() {
    if (!filming.aimed) {
        Aim();
        filming.aimed = true;
        return;
    }
    Shoot();
    filming = {};
}

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (game_frame == run.last_frame) return;
    run.last_frame = game_frame;
    // The recorded controller script.
    bool accelerate = false;
    for (const PadStep& s : kRecordedPad)
        if (game_frame >= s.tick) accelerate = s.accelerate;
    KeyMap[KeySet[6]] = accelerate ? 1 : 0;
    if (game_frame % 50 == 0)
        run.log.push_back("tick " + std::to_string(game_frame) + " car " + std::to_string(car_data[0].world_pos[0]) +
                          "," + std::to_string(car_data[0].world_pos[2]) + " objective " +
                          std::to_string(mission.objective) + " reason " + std::to_string(mission.fail_reason) + " timer " + std::to_string(zms_countdown.ticks) + " pad " + std::to_string(controller_bits));
    if (!run.started) {
        run.started = true;
        run.start_x = car_data[0].world_pos[0];
        run.start_z = car_data[0].world_pos[2];
    }
    if (run.won_at < 0 && mission.objective == kObjectiveCompleted) {
        run.won_at = game_frame;
        run.won_x = car_data[0].world_pos[0];
        run.won_z = car_data[0].world_pos[2];
    }
    // The pictures, after frames of play: the frame of tick 8, the frame of tick 150 while the
    // mission runs, and the last frame before the end-of-game menu would open (when end_ticks
    // runs out).
    if (!filming.name) {
        if (game_frame == 7) filming.name = "start";
        if (game_frame == 149 && run.won_at < 0) filming.name = "midway";
        if (run.won_at >= 0 && mission.end_ticks == 2 && run.ended_at < 0) filming.name = "end";
    }
    if (filming.name) {
        const bool ending = std::string(filming.name) == "end" && filming.aimed;
        Film();
        if (ending) {
            // The end-of-game menu (not part of this game yet) opens now; its "continue" ends the
            // game as completed.
            run.ended_at = game_frame;
            wanted_exit_flag = 2;
            quit = 0;
        }
    }
    if (game_frame > 3000) quit = 0;   // a game that never ends fails below
}

class SampleMission : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        StartInputAsTheProgramDoes();
        ASSERT_TRUE(WriteSampleMissionScripts(root.path()));
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        run = {};
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
    }
    void TearDown() override {
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        ShutdownDrawingSystem();   // the game ended in the front end: nothing to exit
    }
};

TEST_F(SampleMission, TheShortMissionIsWonAndTheFrontEndTakesOver) {
    StartDrivingGameFromFrontend(kSampleMissionMode, 9);
    std::string trace;
    for (const std::string& l : run.log) trace += l + "\n";
    EXPECT_GE(run.won_at, 0) << trace << ReadTextFile(root.documents("debug.log"));
    // The script's start: the middle junction, the map's middle (0, 0).
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.start_x, 0);
    EXPECT_EQ(run.start_z, 0);
    // Won inside the marker: 1500 around (0, 9000), reached driving north along the middle road.
    const double dx = run.won_x - 0, dz = run.won_z - 9000;
    EXPECT_LT(dx * dx + dz * dz, 1500.0 * 1500.0) << run.won_x << "," << run.won_z;
    EXPECT_EQ(run.won_x, 0);
    EXPECT_GE(run.ended_at, 0) << trace;
    EXPECT_EQ(exit_flag, 2);          // the game ended as a completed mission
    EXPECT_EQ(gIsIngame, 0);          // back in the front end
    EXPECT_EQ(run.shots, (std::vector<std::string>{"start", "midway", "end"}));
}

}  // namespace
