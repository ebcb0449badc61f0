// Cars in the sample city: the game brought up as the city frame test does, the player's car and
// one traffic car placed on the street ahead of the camera, and one frame drawn (Game_Draw). The
// bodies must show their paint where their positions put them, and the ground under the player's
// car must be darker with shadows on than with shadows off. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "D3DGlide/car_draw/car_render_externals.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/camera_position.h"
#include "Game/replay/camera_projection.h"
#include "Game/shell/app.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/maths.h"
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/shiny_texture.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/texture_details.h"
#include "Game/world/texture_details_types.h"
#include "Game/world/world_draw.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/png_writer.h"
#include "saves/detail_options.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

#ifndef CARS_FRAME_PNG
#define CARS_FRAME_PNG "cars_frame.png"
#endif

namespace {

constexpr float kEyeHeight = 1500.0f;

bool Project(const VECTOR& p, float* x, float* y) {
    if (p.z <= 10.0f) return false;
    const float focal = 240.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    *x = 240.0f + p.x / p.z * focal;
    *y = 160.0f + p.y / p.z * focal;
    return *x >= 0 && *x < 480 && *y >= 0 && *y < 320;
}

VECTOR CameraSpace(float x, float y, float z) {
    VECTOR p = {x - camera_position.x, y - camera_position.y, z - camera_position.z, 0.0f};
    const auto& M = inv_camera_matrix.m;
    return {p.x * M[0][0] + p.y * M[1][0] + p.z * M[2][0], p.x * M[0][1] + p.y * M[1][1] + p.z * M[2][1],
            p.x * M[0][2] + p.y * M[1][2] + p.z * M[2][2], 0.0f};
}

// A car standing level on the ground at (x, z), facing +z, its footprint corners `half_x` and
// `half_z` out from its centre (corner 0 rear left, 1 rear right, 2 front left, 3 front right).
void PlaceCar(int record, int x, int z, int half_x, int half_z) {
    _CAR_DATA& c = car_data[record];
    std::memset(&c, 0, sizeof c);
    c.id = uint8_t(record);
    c.mat[0] = c.mat[4] = c.mat[8] = 4096;
    c.world_pos[0] = x;
    c.world_pos[1] = 0;
    c.world_pos[2] = z;
    const int corner[4][2] = {{-half_x, -half_z}, {half_x, -half_z}, {-half_x, half_z}, {half_x, half_z}};
    for (int i = 0; i < 4; ++i) {
        c.ground_point[i][0] = x + corner[i][0];
        c.ground_point[i][1] = 0;
        c.ground_point[i][2] = z + corner[i][1];
    }
}

std::vector<uint8_t> Landscape(const SurfaceSnapshot& shot) {
    std::vector<uint8_t> rgb;
    const int orientation = GetGameOrientation();
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const Rgba c = shot.Landscape(x, y, orientation);
            rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
        }
    return rgb;
}

class SampleCityCars : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        ASSERT_TRUE(WriteSampleFonts(root.path()));
        ASSERT_TRUE(WriteSampleModels(root.path()));
        ASSERT_TRUE(WriteSampleCity(root.path()));
        ResetGameInitState();
        ResetFrontendState();
        ResetGameLoop();
        display_width = 480;
        display_height = 320;
        ASSERT_EQ(InitDrawingSystem(0, 1, 0), 1);
        GameLevel = 0;
        GameMode = 0;
        exit_flag = 0;
        gDoMotelRoom = 0;
    }
    void TearDown() override {
        gShadowTexture = nullptr;
        GameExit();
        ShutdownDrawingSystem();
    }

    // One frame from the camera on the middle junction looking north, with the cars placed.
    SurfaceSnapshot DrawFrame() {
        camera_position = {jx, -kEyeHeight, jz, 0.0f};
        camera_angle = {0, 0, 0, 0};
        BuildWorldMatrix();
        cameraview = 3;   // a view that places nothing: the frame keeps this camera
        DIST = 384.0f;
        FlyBy = 0;
        SetupFrustrum();
        DrawMap(0);
        PlaceCar(0, int(jx), int(jz) + 8000, 520, 1300);
        PlaceCar(1, int(jx) + 700, int(jz) + 12000, 400, 1000);
        civilian_ai_data[0].state = kAiMoving;
        civilian_ai_data[0].model = 2;
        civilian_ai_data[0].palette = 0;
        civilian_ai_data[0].cop_slot = 0;
        viewport_reset = 0;
        Game_Draw();
        return SurfaceSnapshot();
    }

    TempDataRoot root;
    HeadlessGlesScreen screen{false};
    float jx = 0, jz = 0;
};

TEST_F(SampleCityCars, ThePlayersCarAndATrafficCarStandOnTheStreetWithShadows) {
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    float best = 1e30f;
    for (const JunctionPositionRecord& j : plan->junction_positions) {
        const float x = float(j.x), z = -float(j.z_negated), d = x * x + z * z;
        if (d < best) {
            best = d;
            jx = x;
            jz = z;
        }
    }
    // The level's car-shadow picture (the shadow module that prepares it is not part of this test).
    TEXTURE_DETAILS* shadow = GetTextureDetails("CARSHAD");
    ASSERT_NE(shadow, nullptr);
    gShadowTexture = shadow;
    shadow0_u = shadow->x + 1.5f;
    shadow0_v = shadow->y + 1.5f;
    shadow1_u = shadow->x + shadow->width - 0.5f;
    shadow1_v = shadow0_v;
    shadow2_u = shadow1_u;
    shadow2_v = shadow->y + shadow->height - 0.5f;
    shadow3_u = shadow0_u;
    shadow3_v = shadow2_v;
    shadow_w = shadow1_u - shadow0_u;
    shadow_h = shadow2_v - shadow0_v;
    gDrawShadows = 1;
    gDoDetailedShadows = 1;
    // The sample cars carry no paint texture, whose alpha would mask the shine layer: without the
    // shine the bodies show their plain paint.
    gShinyTexture = nullptr;

    const SurfaceSnapshot with_shadows = DrawFrame();
    ASSERT_TRUE(with_shadows.ok());
    const std::vector<uint8_t> rgb = Landscape(with_shadows);
    {
        const std::vector<uint8_t> png = PngBytes(480, 320, 3, rgb);
        std::ofstream out(CARS_FRAME_PNG, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        EXPECT_TRUE(out.good()) << "could not write " << CARS_FRAME_PNG;
    }
    const int orientation = GetGameOrientation();

    // The middle of the player's car's rear face: its paint (PLAYERCAR1, green), lit.
    float px = 0, py = 0;
    ASSERT_TRUE(Project(CameraSpace(jx, -300.0f, jz + 8000.0f - 1000.0f), &px, &py));
    const Rgba body = with_shadows.Landscape(int(px), int(py), orientation);
    EXPECT_TRUE(body.g > body.r + 15 && body.g > body.b + 40) << "player's car at (" << px << ", " << py
                                                             << "): " << ToString(body);
    // The traffic car (CIVCAR1: red 25 to 50, green 90, blue 225 to 250), blue.
    float tx = 0, ty = 0;
    ASSERT_TRUE(Project(CameraSpace(jx + 700.0f, -300.0f, jz + 12000.0f - 1000.0f), &tx, &ty));
    const Rgba traffic = with_shadows.Landscape(int(tx), int(ty), orientation);
    EXPECT_TRUE(traffic.b > traffic.r + 40 && traffic.b > traffic.g + 15)
        << "traffic car at (" << tx << ", " << ty << "): " << ToString(traffic);

    // The ground just behind the player's car, inside its shadow's footprint: darker with shadows.
    float sx = 0, sy = 0;
    ASSERT_TRUE(Project(CameraSpace(jx, 0.0f, jz + 8000.0f - 1200.0f), &sx, &sy));
    const Rgba shaded = with_shadows.Landscape(int(sx), int(sy), orientation);

    gDrawShadows = 0;
    const SurfaceSnapshot without = DrawFrame();
    ASSERT_TRUE(without.ok());
    const Rgba plain = without.Landscape(int(sx), int(sy), orientation);
    EXPECT_LT(shaded.r + shaded.g + shaded.b + 30, plain.r + plain.g + plain.b)
        << "shadow " << ToString(shaded) << " against ground " << ToString(plain);
    // The body shows its paint in the second frame too.
    const Rgba body_again = without.Landscape(int(px), int(py), orientation);
    EXPECT_TRUE(body_again.g > body_again.r + 15 && body_again.g > body_again.b + 40) << ToString(body_again);
    std::printf("The frame is in %s\n", CARS_FRAME_PNG);
}

}  // namespace
