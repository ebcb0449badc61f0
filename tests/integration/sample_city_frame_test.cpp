// The sample city drawn end to end: the generated sample data in a temporary data root, the
// drawing system started headless, a game of the first city brought up by the game's own
// initialisation (GameInit), the camera put on a street looking along it, one tick's map update
// and one frame (Game_Draw). The frame is checked and written as a PNG for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/world/level_models.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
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

#ifndef WORLD_FRAME_PNG
#define WORLD_FRAME_PNG "world_frame.png"
#endif

namespace {

constexpr float kUnit = 1500.0f;        // a road unit

// True when `c` is `base` scaled by one factor between `low` and `high` (within a few levels).
bool ScaledColour(const Rgba& c, const int base[3], float low, float high) {
    const int channel[3] = {c.r, c.g, c.b};
    float f = 0;
    int strongest = 0;
    for (int i = 0; i < 3; ++i)
        if (base[i] > base[strongest]) strongest = i;
    f = float(channel[strongest]) / float(base[strongest]);
    if (f < low - 0.02f || f > high + 0.02f) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(float(channel[i]) - f * float(base[i])) > 6.0f) return false;
    return true;
}

// True when `c` is a colour of the day sky's picture above the horizon: its top colour blended
// toward its bottom one by up to a half (within a few levels).
bool SkyColour(const Rgba& c) {
    const CitySkyColours& sky = kCityDaySky;
    for (int step = 0; step <= 50; ++step) {
        const float t = float(step) / 100.0f;
        bool near = true;
        const int channel[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            near = near && std::abs(float(channel[i]) - (float(sky.top[i]) + t * float(sky.bottom[i] - sky.top[i]))) <= 6.0f;
        if (near) return true;
    }
    return false;
}

// The rows below the horizon (landscape y 161 on: the cameras look level) that show a sky colour.
std::vector<int> SkyRowsBelowTheHorizon(const SurfaceSnapshot& shot, int orientation) {
    std::vector<int> rows;
    for (int y = 161; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            if (SkyColour(shot.Landscape(x, y, orientation))) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// The frames look north with the sun ahead and above: its lens flare would wash over the colours
// probed here, so it is switched off (the effects tests show it). They show the scene without the
// overlays (their detail option off): these frames do not load the HUD's layout, so the
// speedometer's reading would sit on its unplaced dial, in the top-left corner, cut off.
class SampleCityFrame : public SampleCityGame {
protected:
    void StartGame() {
        ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
        gDoLensFlare = 0;
        gDrawMap = 0;
    }
};

TEST_F(SampleCityFrame, AStreetOfTheSampleCityIsDrawn) {
    StartGame();
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);

    // The middle junction, and the first building east of the road that leaves it northwards.
    float jx = 0, jz = 0;
    MiddleJunction(*plan, &jx, &jz);
    const CityObject* building = nullptr;
    for (const CityObject& o : plan->objects) {
        if (plan->models[o.model].name.rfind("BUILDING", 0) != 0) continue;
        if (o.x <= jx || o.z <= jz) continue;
        if (!building || o.z + o.x < building->z + building->x) building = &o;
    }
    ASSERT_NE(building, nullptr);

    // The camera on the junction at eye height, looking north along the road (heading 0 is +z).
    camera_position = {jx, -kEyeHeight, jz, 0.0f};
    camera_angle = {0, 0, 0, 0};
    BuildWorldMatrix();
    cameraview = 3;   // a view that places nothing: the frame's camera step keeps this camera
    DIST = 384.0f;
    FlyBy = 0;
    SetupFrustrum();
    DrawMap(0);   // the tick's map update: the camera's cell and the streamed regions
    // The load asks for two viewport resets, each clearing the screen after the frame is shown; on
    // the headless surface (one buffer) that would clear the very frame read back here.
    viewport_reset = 0;
    DrawFramesFromOtherCameras();
    Game_Draw();

    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    {
        EXPECT_TRUE(WriteLandscapePng(WORLD_FRAME_PNG, rgb, "a street of the sample city from the middle junction, looking north: buildings, the road, the sky at its end"))
            << "could not write " << WORLD_FRAME_PNG;
    }
    ExpectCityFrame(rgb, SkyAndRoadAreas(0.15f, 0.5f), WORLD_FRAME_PNG);

    // Nothing is printed in the screen's top-left corner (no reading of an unplaced HUD dial).
    EXPECT_EQ(TextInTheTopLeftCorner(shot), 0);
    // The clear colour (black) is nowhere inside the view: scenery or sky covers every pixel.
    int cleared = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) cleared += rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
    EXPECT_EQ(cleared, 0) << "pixels left at the clear colour";

    // A point on the building's face toward the road, 2500 units up, toward its far end: the
    // building's wall colour there, lit by the ambient light or more.
    const float face_x = building->x - building->half_x;
    const float face_z = building->z + building->half_z * 0.6f;
    float bx = 0, by = 0;
    ASSERT_TRUE(Project(CameraSpace(face_x, -2500.0f, face_z), &bx, &by)) << "the building is not in view";
    const Rgba wall = shot.Landscape(int(bx), int(by), orientation);
    const int* wall_colour = nullptr;
    const std::string& name = plan->models[building->model].name;
    for (const CityBuildingColour& c : kCityBuildingColours)
        if (name == c.model) wall_colour = c.rgb;
    ASSERT_NE(wall_colour, nullptr) << name;
    EXPECT_TRUE(ScaledColour(wall, wall_colour, 0.4f, 1.0f))
        << name << " at (" << bx << ", " << by << "): " << ToString(wall);

    // Above the skyline straight ahead: the day's sky picture.
    const Rgba sky = shot.Landscape(240, 12, orientation);
    EXPECT_TRUE(sky.b > sky.r && sky.b >= 200 && sky.r >= 60 && sky.g >= 120) << ToString(sky);
    EXPECT_TRUE(SkyColour(sky)) << ToString(sky);
    // Past the end of the street, beyond the map's edge, lie the shore and the sea: nothing below the
    // horizon is sky.
    EXPECT_EQ(SkyRowsBelowTheHorizon(shot, orientation), std::vector<int>{});
    std::printf("The frame is in %s\n", WORLD_FRAME_PNG);
}

// From near the map's edge, looking out over it: the quay wall that closes the city stands across
// the whole view, its face from just below the horizon to the picture's foot (the wall, 1200 tall,
// hides the shore and the sea behind it from an eye 1500 up), and no sky below the horizon.
TEST_F(SampleCityFrame, TheQuayWallClosesTheEdgeOfTheMap) {
    StartGame();
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    // The ground ends half a unit past road unit row 0's centre, and the wall's near face stands its
    // thickness inside that end; the eye 1650 before that face.
    const float ground_end = plan->UnitZ(0) + kUnit / 2, eye_z = ground_end - kCityQuayThickness - 1650.0f;
    camera_position = {0.0f, -kEyeHeight, eye_z, 0.0f};
    camera_angle = {0, 0, 0, 0};
    BuildWorldMatrix();
    DIST = 384.0f;
    FlyBy = 0;
    cameraview = 3;   // a view that places nothing: the frame's camera step keeps this camera
    SetupFrustrum();
    DrawMap(0);
    viewport_reset = 0;
    DrawFramesFromOtherCameras();
    Game_Draw();
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int orientation = GetGameOrientation();

    // The row of the wall face's top edge: 300 below the eye at 1650 ahead, 160 + 300 / 1650 x
    // (240 / tan 30 degrees) = row 235.6.
    float x = 0, wall_top = 0;
    ASSERT_TRUE(Project(CameraSpace(0.0f, -kCityQuayHeight, ground_end - kCityQuayThickness), &x, &wall_top));
    EXPECT_NEAR(wall_top, 235.6f, 1.0f);
    for (int column : {60, 240, 420}) {
        for (int y = int(wall_top) + 3; y < 318; y += 3) {
            const Rgba c = shot.Landscape(column, y, orientation);
            EXPECT_TRUE(ScaledColour(c, kCityQuayColour, 0.2f, 1.2f)) << "wall at (" << column << ", " << y << "): " << ToString(c);
        }
    }
    EXPECT_EQ(SkyRowsBelowTheHorizon(shot, orientation), std::vector<int>{});

    // Beside the street's frame, for people to look at.
    std::string path = WORLD_FRAME_PNG;
    path.insert(path.size() - 4, "_edge");
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    EXPECT_TRUE(WriteLandscapePng(path, rgb, "from the map's last row of cells looking out over its edge: the quay wall across the view, the sea in the haze above it, the sky"))
        << "could not write " << path;
    ExpectCityFrame(rgb, SkyAndRoadAreas(0.6f, 0.0f), path);   // below: the wall, probed above
}

}  // namespace
