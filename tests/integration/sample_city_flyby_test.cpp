// The sample city's fly-by played by the game: the generated sample data with its fly-by, a game
// of the first city started by the game's own initialisation (which starts the fly-by), the flight
// run tick by tick, and three moments of it drawn headless and written as PNGs beside the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/replay/flyby.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/flyby_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

#ifndef FLYBY_FRAME_DIR
#define FLYBY_FRAME_DIR "."
#endif

namespace {

class SampleCityFlyBy : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSampleFlyBy(root.path()));
    }
    void TearDown() override {
        FlyBy = 0;
        SampleCityGame::TearDown();
    }
};

TEST_F(SampleCityFlyBy, ThreeMomentsOfTheFlightAreDrawn) {
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(FlyBy, 1) << "the sample fly-by did not start: " << ReadTextFile(root.documents("debug.log"));
    const std::vector<FlyByPointText> points = SampleFlyByPoints();
    const int moments[] = {0, 60, 120};
    int shot_index = 0;
    float last_z = -1e30f;
    for (int moment : moments) {
        while (FlyByFrame() <= moment && !EndofFlyBy) RunFlyBy();
        ASSERT_FALSE(EndofFlyBy);
        // The camera moves north along the road, between the first and the last point.
        EXPECT_GT(camera_position.z, last_z);
        last_z = camera_position.z;
        EXPECT_NEAR(camera_position.x, points[1].x, 1.0f);
        EXPECT_GE(camera_position.z, points[1].z - 1.0f);
        EXPECT_LE(camera_position.z, points[4].z + 1.0f);

        SetupFrustrum();
        DrawMap(0);
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        Game_Draw();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        const int orientation = GetGameOrientation();
        const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
        const std::string path = std::string(FLYBY_FRAME_DIR) + "/flyby_frame_" + std::to_string(shot_index++) + ".png";
        EXPECT_TRUE(WriteLandscapePng(path, rgb, "the fly-by at its frame " + std::to_string(moment) + ": the camera flying north along the road, the sky ahead"))
            << path;
        ExpectCityFrame(rgb, SkyAndRoadAreas(0.15f, 0.4f), path);

        // Above the skyline straight ahead: the day's sky; at the bottom middle: the road, not
        // the clear colour.
        const Rgba sky = shot.Landscape(240, 12, orientation);
        EXPECT_TRUE(sky.b > sky.r && sky.b >= 200) << "moment " << moment << ": " << ToString(sky);
        const Rgba ground = shot.Landscape(240, 310, orientation);
        EXPECT_FALSE(ground.r == 0 && ground.g == 0 && ground.b == 0) << "moment " << moment;
        EXPECT_FALSE(ground.b > ground.r + 40 && ground.b >= 200) << "sky below the horizon at " << moment;
        // The road shows its tiles along the bottom (light and dark squares, not one flat
        // colour), and the buildings either side their walls, with no dark wedges or stripes of
        // an earlier frame's depth through them.
        int lightest = 0, darkest = 765;
        for (int x = 150; x < 330; ++x) {
            const Rgba c = shot.Landscape(x, 300, orientation);
            lightest = std::max(lightest, c.r + c.g + c.b);
            darkest = std::min(darkest, c.r + c.g + c.b);
        }
        EXPECT_GT(lightest - darkest, 60) << "the road at " << moment;
        for (const int x0 : {5, 440}) {
            int wall = 765;
            for (int y = 120; y < 230; ++y)
                for (int x = x0; x < x0 + 35; ++x) {
                    const Rgba c = shot.Landscape(x, y, orientation);
                    wall = std::min(wall, c.r + c.g + c.b);
                }
            EXPECT_GT(wall, 300) << "the wall at x " << x0 << ", moment " << moment;
        }
        std::printf("Fly-by frame %d is in %s\n", moment, path.c_str());
    }
}

}  // namespace
