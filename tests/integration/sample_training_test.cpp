// The sample training stage played end to end: started as the front end starts a training game, on
// the training ground, the ghost car (car 65) driving the ghost run recorded by the game's own chase
// recorder, the player's car following its trail. The ghost
// lays its trail, the player stays on it, and the stage is passed when the ghost's run ends. Two
// frames are drawn by the game's frame from behind the player's car after frames from other
// cameras, written beside the build and checked: the ground, the sky, both cars and the ribbon.
// The player's car is driven by a controller that steers for the trail behind the ghost car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "fixtures/test_ground_writer.h"
#include "support/city_frame.h"
#include "support/game_player.h"
#include "support/ghost_run.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"
#include "support/touch_steering.h"

TEST_FILE_READS_PICTURES();

namespace {

int g_last_frame = -1;
std::function<void()> g_each_tick;
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!PlayersTick(g_last_frame, g_each_tick)) return;
    EndFinishedGame();
    if (game_frame > 3000) quit = 0;
}

float Luminance(const Rgba& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The player's driving: toward the trail ten entries behind the ghost car (the ghost itself until
// the trail is that long), keeping 3500 to 4500 behind the ghost. The pedals' controller bits of
// the tick; the steering by taps on the D-pad.
DPadThumb g_thumb;
uint32_t Follow() {
    const _CAR_DATA& me = car_data[0];
    const _CAR_DATA& ghost = car_data[65];
    float tx = float(ghost.world_pos[0]), tz = float(ghost.world_pos[2]);
    const int back = (gCurrentGhostTrail - 10 + kGhostTrailEntries) % kGhostTrailEntries;
    if (gGhostWrap || gCurrentGhostTrail >= 10) {
        tx = (gGhostTrail[back].first[0] + gGhostTrail[back].second[0]) / 2;
        tz = (gGhostTrail[back].first[2] + gGhostTrail[back].second[2]) / 2;
    }
    const int want = Arc_Tan(int(tx) - me.world_pos[0], int(tz) - me.world_pos[2]);
    const int turn = ((want - me.heading + 2048) & 4095) - 2048;
    g_thumb.Steer(turn);
    uint32_t bits = 0;
    const float dx = float(ghost.world_pos[0] - me.world_pos[0]), dz = float(ghost.world_pos[2] - me.world_pos[2]);
    const float gap = std::sqrt(dx * dx + dz * dz);
    if (gap > 4500.0f)
        bits |= 0x2;
    else if (gap < 3500.0f && me.forward_speed > 0)
        bits |= 0x1;
    else if (game_frame % 3 == 0)
        bits |= 0x2;
    return bits;
}

class SampleTraining : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(RecordGhostRun(root.path()));
        // The texts the stage shows by id, in English, as the program's start-up loads them.
        InitStringMng();
        SetCurrentStringMngPack(kLanguageEnglish);
        TestGameClock::now = 0;
        g_last_frame = -1;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        StartInputAsTheProgramDoes();   // the touch controls the player steers with
    }
    void TearDown() override {
        g_each_tick = nullptr;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        ShutdownDrawingSystem();
        DeinitStringMng();
    }

    // A frame from 5000 behind, 900 to the side of and 3200 above the player's car, looking at the
    // ground 3000 ahead of the ghost car, after frames from other cameras; written, checked and
    // probed for the ribbon (where the touch controls drawn over the scene leave it seen).
    void Film(const char* name) {
        const uint8_t view = cameraview;
        const _CAR_DATA& me = car_data[0];
        const _CAR_DATA& ghost = car_data[65];
        const float dx = float(ghost.world_pos[0] - me.world_pos[0]), dz = float(ghost.world_pos[2] - me.world_pos[2]);
        const float length = std::sqrt(dx * dx + dz * dz);
        ASSERT_GT(length, 0.0f);
        const float fx = dx / length, fz = dz / length;
        camera_position = {float(me.world_pos[0]) - 5000.0f * fx + 900.0f * fz, -3200.0f,
                           float(me.world_pos[2]) - 5000.0f * fz - 900.0f * fx, 0.0f};
        camera_angle = {0, int16_t(Arc_Tan(int(fx * 1000), int(fz * 1000))), 0, 0};
        BuildWorldMatrix();
        const VECTOR target{float(ghost.world_pos[0]) + 3000.0f * fx, 0.0f, float(ghost.world_pos[2]) + 3000.0f * fz, 0.0f};
        const VECTOR up{0.0f, -1.0f, 0.0f, 0.0f};
        PointCameraAtTarget(&target, &up);
        cameraview = 3;
        SetupFrustrum();
        DrawMap(0);
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        Game_Draw();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        const int orientation = GetGameOrientation();
        const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
        const std::string path = TestPicturePath(std::string("training_ghost_trail_") + name + ".png");
        EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                      std::string("the sample training stage, ") + name +
                                          ": the player's car behind the ghost car and the glowing ribbon of its trail"));
        std::printf("Training frame %s is in %s\n", name, path.c_str());
        std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.15f, 0.4f);
        areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
        areas.push_back(CarArea(65, kCarBodyMiddle, 0.3f, "the ghost car"));
        const std::vector<PixelBox> hud = HudCover();
        for (ExpectedArea& area : areas) area.except = hud;
        ExpectCityFrame(rgb, areas, path);
        auto under_hud = [&hud](float x, float y) {
            for (const PixelBox& b : hud)
                if (x >= float(b.x0) && x < float(b.x1) && y >= float(b.y0) && y < float(b.y1)) return true;
            return false;
        };
        // The ribbon: where the middle of a bright entry projects, the frame is brighter than the
        // bare ground a road unit to the side of it.
        int probed = 0, brighter = 0;
        for (const GHOST_TRAIL_ENTRY& e : gGhostTrail) {
            if (!e.valid || e.red < 120) continue;
            const float mx = (e.first[0] + e.second[0]) / 2, my = (e.first[1] + e.second[1]) / 2,
                        mz = (e.first[2] + e.second[2]) / 2;
            float x = 0, y = 0, sx = 0, sy = 0;
            if (!Project(CameraSpace(mx, my, mz), &x, &y) || !Project(CameraSpace(mx + 1500.0f * fz, my, mz - 1500.0f * fx), &sx, &sy))
                continue;
            if (under_hud(x, y) || under_hud(sx, sy)) continue;
            ++probed;
            const Rgba on = shot.Landscape(int(x), int(y), orientation), off = shot.Landscape(int(sx), int(sy), orientation);
            if (Luminance(on) > Luminance(off) + 25.0f) ++brighter;
        }
        EXPECT_GE(probed, 3) << path;
        EXPECT_GE(brighter * 3, probed * 2) << path << ": the ribbon shows at " << brighter << " of " << probed;
        cameraview = view;
    }
};

TEST_F(SampleTraining, TheGhostLaysItsTrailThePlayerFollowsItAndTheStagePasses) {
    int started = -1, passed_at = -1;
    int most_entries = 0;
    int off_path_on_the_trail = -1;
    std::vector<std::string> shots;
    std::string told;   // the first message the stage shows
    g_each_tick = [&] {
        if (told.empty() && mission.message[0]) told = mission.message;
        if (started < 0 && giInterviewState == kInterviewRunning) started = game_frame;
        if (started < 0) g_thumb.Lift();
        Hold(started < 0 ? 0 : Follow());
        if (started >= 0 && game_frame == started + 250) off_path_on_the_trail = gTrainingOffPath;
        int entries = 0;
        for (const GHOST_TRAIL_ENTRY& e : gGhostTrail) entries += e.valid;
        most_entries = std::max(most_entries, entries);
        if (passed_at < 0 && giInterviewState == kInterviewPassed) passed_at = game_frame;
        if (started >= 0 && (game_frame == started + 150 || game_frame == started + 300)) {
            Film(game_frame == started + 150 ? "straight" : "bend");
            shots.push_back("shot");
        }
    };
    StartTrainingFromFrontend(kSampleTrainingMode);
    EXPECT_EQ(GameLevel, 5);
    EXPECT_GE(started, 0);
    EXPECT_EQ(told, "Follow the ghost car on its trail");
    // The ring filled: the run is far longer than 40 entries of four ticks.
    EXPECT_EQ(most_entries, kGhostTrailEntries);
    // Passed when the ghost's run ended (its stream is the run's ticks long), and the game ended
    // as a completed one.
    EXPECT_GE(passed_at, started + kGhostRunTicks - 10) << ReadTextFile(root.documents("debug.log"));
    EXPECT_LE(passed_at, started + kGhostRunTicks + 10);
    // Long enough to learn from: the stage lasts close to half a minute (50 ticks a second).
    EXPECT_GE(passed_at - started, 25 * 50);
    EXPECT_EQ(exit_flag, 2);
    // Its end table offers the stage again ("Try it").
    EXPECT_EQ(giTryItScript, kSampleTrainingMode);
    // Starting 3000 behind the ghost and waiting for it to pull away, the player is short of the
    // trail's first points at first (a warning every 30 ticks); once on it, following it, never again.
    EXPECT_GT(off_path_on_the_trail, 0);
    EXPECT_EQ(gTrainingOffPath, off_path_on_the_trail);
    EXPECT_EQ(shots.size(), 2u);
}

}  // namespace
