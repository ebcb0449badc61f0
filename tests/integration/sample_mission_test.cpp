// A whole game of the sample city's short mission: started through the front end's start function
// as the menus start a game, the player's car placed by the script on the middle junction facing
// north, driven by a recorded controller script (the accelerate key held from the third tick), the
// target reached and the mission won; the game then ends as the
// end-of-game menu's "continue" ends it, and the front end takes over again. Three frames (start,
// mid-way, end) are written as PNGs beside the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/app.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_clock.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/car_data.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/png_writer.h"
#include "support/gl_fixture.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"
#include "support/landscape_png.h"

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
    std::vector<int> shots;
    std::vector<std::string> log;
} run;

void Shoot(const char* name) {
    const SurfaceSnapshot shot;
    if (!shot.ok()) return;
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    const std::string path = std::string(MISSION_FRAME_DIR) + "/mission_frame_" + name + ".png";
    WriteLandscapePng(path, rgb);
    run.shots.push_back(game_frame);
    std::printf("Mission frame %s (tick %d) is in %s\n", name, game_frame, path.c_str());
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
    if (game_frame % 50 == 0)
        run.log.push_back("tick " + std::to_string(game_frame) + " car " + std::to_string(car_data[0].world_pos[0]) +
                          "," + std::to_string(car_data[0].world_pos[2]) + " objective " +
                          std::to_string(mission.objective) + " reason " + std::to_string(mission.fail_reason) + " timer " + std::to_string(zms_countdown.ticks) + " pad " + std::to_string(controller_bits));
    if (game_frame == 5) Shoot("start");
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
    if (run.won_at < 0 && game_frame == 150) Shoot("midway");
    // The end-of-game menu (not part of this game yet) opens when end_ticks runs out; its
    // "continue" ends the game as completed.
    if (run.won_at >= 0 && mission.end_ticks == 0 && run.ended_at < 0) {
        Shoot("end");
        run.ended_at = game_frame;
        wanted_exit_flag = 2;
        quit = 0;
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
    EXPECT_EQ(run.shots.size(), 3u);
}

}  // namespace
