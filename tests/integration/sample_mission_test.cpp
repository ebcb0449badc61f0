// A whole game of the sample city's short mission: started through the front end's start function
// as the menus start a game, the player's car placed by the script on the middle junction facing
// north, driven by a recorded controller script (the accelerate key held from the third tick), the
// target reached and the mission won; the game then ends as the
// end-of-game menu's "continue" ends it, and the front end takes over again. Three frames (start,
// mid-way, end) are written as PNGs beside the build, each drawn by the game's own loop from a
// camera behind and above the player's car after two frames from other cameras, and checked: the
// street, the sky above it and the player's car where its position projects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/runtime/app.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/runtime/game_clock.h"
#include "Game/shell/runtime/game_flags.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/runtime/maths.h"
#include "Game/shared/car_data.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/png_writer.h"
#include "Game/shared/detail_options.h"
#include "support/gl_fixture.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"
#include "support/landscape_png.h"
#include "support/city_frame.h"

#ifndef MISSION_FRAME_DIR
#define MISSION_FRAME_DIR "."
#endif

namespace {

// The test's clock: it moves only while the game waits for its next tick, so every frame runs
// exactly one tick, and each wait is the moment the test looks at the game.
uint32_t g_now = 0;
uint32_t Clock() { return g_now; }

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

// The filming of one picture over four waits: the frames of the next three ticks are drawn from a
// camera high over the player's car looking down, from beside it looking back, and from behind
// and above it looking along the street; at the fourth wait the last of them is read back, written
// and checked, and the game's own view is put back.
struct Filming {
    const char* name = nullptr;          // the picture being filmed; null: none
    int step = 0;                        // waits done
    uint8_t view = 0;                    // the game's view, put back afterwards
    std::vector<ExpectedArea> areas;     // what the frame check expects of the last frame
    float car_x = 0, car_z = 0;          // the car as the last frame shows it (world)
} filming;

// The player's car in the renderers' frame (y down) and its heading's forward direction.
VECTOR CarPosition() {
    return {float(car_data[0].world_pos[0]), -float(car_data[0].world_pos[1]), float(car_data[0].world_pos[2]), 0.0f};
}
void CarForward(float* fx, float* fz) {
    const double a = double(car_data[0].heading & 4095) * 2.0 * 3.14159265358979 / 4096.0;
    *fx = float(std::sin(a));
    *fz = float(std::cos(a));
}

// The camera at `eye` looking at `target`, `up` the world direction shown upward, in a view that
// places nothing, so that the game's frame keeps it.
void LookFrom(const VECTOR& eye, const VECTOR& target, const VECTOR& up) {
    camera_position = eye;
    camera_angle = {0, int16_t(Arc_Tan(int(target.x - eye.x), int(target.z - eye.z))), 0, 0};
    BuildWorldMatrix();
    PointCameraAtTarget(&target, &up);
    cameraview = 3;
}

void Shoot(const char* name, const std::vector<ExpectedArea>& areas, float car_x, float car_z) {
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    const std::string path = std::string(MISSION_FRAME_DIR) + "/mission_frame_" + name + ".png";
    EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                  std::string("the sample mission, ") + name +
                                      ": the player's car from behind and above on the street north, the sky ahead, "
                                      "the mission's text and timer"))
        << path;
    run.shots.push_back(name);
    std::printf("Mission frame %s (tick %d) is in %s\n", name, game_frame, path.c_str());
    ExpectCityFrame(rgb, areas, path);
    // Above the skyline straight ahead: the day's sky; the road 1000 to each side of the car.
    EXPECT_TRUE(IsSkyColour(shot.Landscape(240, 20, orientation))) << path << ": " << ToString(shot.Landscape(240, 20, orientation));
    float fx = 0, fz = 0;
    CarForward(&fx, &fz);
    for (float side : {-1000.0f, 1000.0f}) {
        float x = 0, y = 0;
        ASSERT_TRUE(Project(CameraSpace(car_x + side * fz, 0.0f, car_z - side * fx), &x, &y)) << path << " " << side;
        const Rgba road = shot.Landscape(int(x), int(y), orientation);
        EXPECT_TRUE(IsRoadColour(road)) << path << ": the road beside the car at (" << x << ", " << y << "): " << ToString(road);
    }
}

// One wait of the filming (see Filming).
void Film() {
    const VECTOR car = CarPosition();
    float fx = 0, fz = 0;
    CarForward(&fx, &fz);
    switch (filming.step++) {
        case 0:
            filming.view = cameraview;
            LookFrom({car.x, car.y - 8000.0f, car.z, 0.0f}, {car.x, car.y, car.z + 1.0f, 0.0f}, {fx, 0.0f, fz, 0.0f});
            break;
        case 1:
            LookFrom({car.x + 1200.0f * fz, car.y - 700.0f, car.z - 1200.0f * fx, 0.0f},
                     {car.x - 6000.0f * fx, car.y - 300.0f, car.z - 6000.0f * fz, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f});
            break;
        case 2:
            LookFrom({car.x - 3500.0f * fx, car.y - 1300.0f, car.z - 3500.0f * fz, 0.0f},
                     {car.x + 1500.0f * fx, car.y - 300.0f, car.z + 1500.0f * fz, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f});
            filming.areas = SkyAndRoadAreas(0.15f, 0.4f);
            filming.areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
            filming.car_x = car.x;
            filming.car_z = car.z;
            break;
        default:
            Shoot(filming.name, filming.areas, filming.car_x, filming.car_z);
            cameraview = filming.view;
            filming = {};
            break;
    }
}

void Wait(uint32_t microseconds) {
    g_now += (microseconds + 999) / 1000;
    if (game_frame == run.last_frame) return;
    run.last_frame = game_frame;
    // The recorded controller script.
    bool accelerate = false;
    for (const PadStep& s : kRecordedPad)
        if (game_frame >= s.tick) accelerate = s.accelerate;
    KeyMap[KeySet[6]] = accelerate ? 1 : 0;
    // The sun ahead would wash its lens flare over the frames (the effects test shows it).
    gDoLensFlare = 0;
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
    // The pictures: filmed from tick 3, from tick 147 while the mission runs, and over the last
    // three ticks before the end-of-game menu would open (when end_ticks runs out).
    if (!filming.name) {
        if (game_frame == 3) filming.name = "start";
        if (game_frame == 147 && run.won_at < 0) filming.name = "midway";
        if (run.won_at >= 0 && mission.end_ticks == 3 && run.ended_at < 0) filming.name = "end";
    }
    if (filming.name) {
        const bool ending = std::string(filming.name) == "end" && filming.step == 3;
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
        ASSERT_TRUE(WriteSampleMissionScripts(root.path()));
        g_now = 0;
        SetGameClock(Clock);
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
