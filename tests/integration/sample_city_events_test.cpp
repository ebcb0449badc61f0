// The sample city's lifting barrier in a game: a mission script puts the player's car on the middle
// road north of the barrier facing south, the game's initialisation compiles the city's event
// script, and the game's own tick (Game_Control) runs the barrier's program while the accelerate
// key is held. The barrier stops the car while it is down, lifts on its program and lets the car
// through. Two frames (barrier down with the car against it, barrier up) are drawn by the game's
// frame after frames from other cameras, written beside the build, checked and probed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/events.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/traffic.h"
#include "fixtures/city_writer.h"
#include "fixtures/event_script_writer.h"
#include "fixtures/fixture_files.h"
#include "support/city_frame.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kMode = 61;
constexpr int kStartZ = int(kSampleBarrierZ) + 3500;

bool IsBarrierRed(const Rgba& c) { return c.r > 90 && c.r > 2 * c.g && c.r > 2 * c.b; }

class SampleCityBarrier : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission" + std::to_string(kMode) + ".zms",
                                     "// On the middle road north of the barrier, facing south.\n"
                                     "COPS_OFF\nSETPLAYERPOSITION " + std::to_string(int(kSampleBarrierX)) + " " +
                                         std::to_string(kStartZ) +
                                         "\nSETPLAYERYROTATION 2048\nLABEL drive\nWAIT 60\nGOTO drive\n"));
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        GameMode = kMode;
        ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
        gDoLensFlare = 0;
        gTrafficDensity = 0;   // the road to the barrier stays clear
        cameraview = 3;        // the test's cameras: the tick places none
    }
    void TearDown() override {
        for (uint8_t& k : KeyMap) k = 0;
        SampleCityGame::TearDown();
    }

    // A frame from `eye_z`, 1300 up on the middle road, looking south at the barrier, after frames
    // from other cameras; written, checked and probed: the barrier's red where its middle shows at
    // `shown_lift` units up, and none where it would show at `gone_lift`.
    void Film(const char* name, float eye_z, float shown_lift, float gone_lift) {
        camera_position = {kSampleBarrierX, -1300.0f, eye_z, 0.0f};
        camera_angle = {0, 2048, 0, 0};
        BuildWorldMatrix();
        const VECTOR target{kSampleBarrierX, -600.0f, kSampleBarrierZ, 0.0f};
        const VECTOR up{0.0f, -1.0f, 0.0f, 0.0f};
        PointCameraAtTarget(&target, &up);
        SetupFrustrum();
        DrawMap(0);
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        Game_Draw();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        const int orientation = GetGameOrientation();
        const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
        const std::string path = TestPicturePath(std::string("barrier_") + name + ".png");
        EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                      std::string("the sample city's lifting barrier across the middle road, ") + name +
                                          ", seen from the road north of it, the player's car near it"));
        std::printf("Barrier frame %s is in %s\n", name, path.c_str());
        std::vector<ExpectedArea> areas;
        if (shown_lift == 0.0f) {
            areas = SkyAndRoadAreas(0.1f, 0.3f);
        } else {
            // The lifted barrier hides the sky down the street but for the strip between its lower
            // edge and the horizon, over the road.
            areas = SkyAndRoadAreas(0.0f, 0.3f);
            float x0 = 0, x1 = 0, top = 0, unused = 0, horizon = 0;
            ASSERT_TRUE(Project(CameraSpace(kSampleBarrierX - kSampleBarrierWidth / 3, -shown_lift, kSampleBarrierZ), &x0, &top));
            ASSERT_TRUE(Project(CameraSpace(kSampleBarrierX + kSampleBarrierWidth / 3, -shown_lift, kSampleBarrierZ), &x1, &unused));
            ASSERT_TRUE(HorizonRow(&horizon));
            areas.push_back({"sky under the lifted barrier", int(std::min(x0, x1)), int(top) + 3, int(std::max(x0, x1)),
                             int(horizon) - 3, IsSkyColour, 0.5f, {}});
        }
        areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
        ExpectCityFrame(rgb, areas, path);
        // Near the barrier's west end (the car stands in front of its middle).
        auto red_at = [&](float lift, float* px, float* py) {
            float x = 0, y = 0;
            if (!Project(CameraSpace(kSampleBarrierX - kSampleBarrierWidth * 0.35f, -kSampleBarrierHeight / 2 - lift, kSampleBarrierZ), &x, &y))
                return -1;
            *px = x, *py = y;
            int red = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) red += IsBarrierRed(shot.Landscape(int(x) + dx, int(y) + dy, orientation));
            return red;
        };
        float x = 0, y = 0;
        EXPECT_GE(red_at(shown_lift, &x, &y), 40) << path << ": the barrier at (" << x << ", " << y << ") shows "
                                                  << ToString(shot.Landscape(int(x), int(y), orientation));
        const int gone = red_at(gone_lift, &x, &y);
        EXPECT_EQ(gone, 0) << path << ": barrier red at (" << x << ", " << y << ")";
    }
};

TEST_F(SampleCityBarrier, TheBarrierStopsACarWhileDownAndLetsItThroughWhenLifted) {
    ASSERT_NE(FirstEvent, nullptr) << ReadTextFile(root.documents("debug.log"));
    EVENT_OBJECT* barrier = FirstEvent->objects;
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(car_data[0].world_pos[2], kStartZ);
    const float face = kSampleBarrierZ + kSampleBarrierDepth / 2;
    int started = -1;
    int nearest_while_down = 1 << 30;
    int through = -1;
    std::vector<float> heights;
    float eye_z = 0;
    KeyMap[KeySet[6]] = 1;   // accelerate, all the way
    for (int tick = 0; tick < 600; ++tick) {
        Game_Control();
        if (started < 0 && (FirstEvent->flags & kEventActive)) started = tick;
        if (started >= 0) heights.push_back(barrier->y);
        const int z = car_data[0].world_pos[2];
        if (started >= 0 && tick - started < kSampleBarrierWait) nearest_while_down = std::min(nearest_while_down, z);
        if (through < 0 && z < kSampleBarrierZ - 1000) through = tick;
        if (started >= 0 && tick - started == kSampleBarrierWait - 2) {
            eye_z = float(car_data[0].world_pos[2]) + 5000.0f;
            Film("down", eye_z, 0.0f, float(kSampleBarrierLift));
        }
        if (started >= 0 && tick - started == kSampleBarrierWait) {
            EXPECT_GT(car_data[0].world_pos[2], int(face)) << "the car passed before the barrier lifted";
        }
        if (started >= 0 && tick - started == kSampleBarrierWait + 60 + 1) Film("lifted", eye_z, float(kSampleBarrierLift), 0.0f);
    }
    // The event started on the first tick: the car starts inside its radius.
    EXPECT_EQ(started, 0);
    // Held down for its wait, then lifted 25 units a tick to 1500 up.
    ASSERT_GT(heights.size(), size_t(kSampleBarrierWait + 70));
    EXPECT_FLOAT_EQ(heights[kSampleBarrierWait - 1], 0.0f);
    EXPECT_FLOAT_EQ(heights[kSampleBarrierWait], -25.0f);
    EXPECT_FLOAT_EQ(heights[kSampleBarrierWait + 59], -1500.0f);
    // The car reached the barrier and stayed on its near side while it was down.
    EXPECT_LT(nearest_while_down, int(face) + 1500) << "the car never reached the barrier";
    EXPECT_GT(nearest_while_down, int(face)) << "the car went through the lowered barrier";
    // Once lifted, the car drives on under it.
    EXPECT_GT(through, started + kSampleBarrierWait + 30);
}

}  // namespace
