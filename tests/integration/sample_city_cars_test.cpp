// Cars in the sample city: the game brought up as the city frame test does, the player's car and
// one traffic car placed on the street ahead of the camera, and one frame drawn (Game_Draw). The
// bodies must show their paint where their positions put them, and the ground under the player's
// car must be darker with shadows on than with shadows off. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/shiny_texture.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/texture_details.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

#ifndef CARS_FRAME_PNG
#define CARS_FRAME_PNG "cars_frame.png"
#endif
#ifndef CARS_PNG_DIR
#define CARS_PNG_DIR "."
#endif

namespace {

constexpr int kRideHeight = 150;
// The cars of the street frame: the player's car and the traffic car this far north of the camera.
constexpr int kPlayerAhead = 5000, kTrafficAhead = 7500;
// The sample saloon (car_model_writer.h): 960 long and 420 wide, its roof 305 above the road.
constexpr float kHalfLength = 480.0f, kHalfWidth = 210.0f;

// A car standing level on the ground at (x, z), facing +z, its footprint corners `half_x` and
// `half_z` out from its centre (corner 0 rear left, 1 rear right, 2 front left, 3 front right).
// As the game stands a car on the road: its origin at the ride height (the wheel points' 150
// below it), the wheels' suspension at 16.
void PlaceCar(int record, int x, int z, int half_x, int half_z) {
    _CAR_DATA& c = car_data[record];
    std::memset(&c, 0, sizeof c);
    c.id = uint8_t(record);
    c.mat[0] = c.mat[4] = c.mat[8] = 4096;
    c.world_pos[0] = x;
    c.world_pos[1] = kRideHeight;
    c.world_pos[2] = z;
    for (_CAR_WHEEL& w : c.wheel) w.susp = 16;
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

// Written for the gallery with `what` it shows, and put to the frame check with `areas`.
void WritePng(const SurfaceSnapshot& shot, const std::string& path, const std::string& what,
              const std::vector<ExpectedArea>& areas) {
    const std::vector<uint8_t> rgb = Landscape(shot);
    EXPECT_TRUE(WriteTestPicture(path, PngBytes(480, 320, 3, rgb), what)) << "could not write " << path;
    ExpectCityFrame(rgb, areas, path);
}

std::vector<ExpectedArea> With(std::vector<ExpectedArea> areas, const ExpectedArea& more) {
    areas.push_back(more);
    return areas;
}

// The player's car paint (PLAYERCAR1: red 51, green 191, blue 60), lit or in shade.
bool IsPaint(const Rgba& c) { return c.g > c.r + 15 && c.g > c.b + 40; }
int Brightness(const Rgba& c) { return c.r + c.g + c.b; }

class SampleCityCars : public SampleCityGame {
protected:
    void TearDown() override {
        gShadowTexture = nullptr;
        SampleCityGame::TearDown();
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
        PlaceCar(0, int(jx), int(jz) + kPlayerAhead, 270, 620);
        PlaceCar(1, int(jx) + 700, int(jz) + kTrafficAhead, 210, 480);
        civilian_ai_data[0].state = kAiMoving;
        civilian_ai_data[0].model = 2;
        civilian_ai_data[0].palette = 0;
        civilian_ai_data[0].cop_slot = 0;
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        Game_Draw();
        return SurfaceSnapshot();
    }

    // The game started, the camera's junction found (the middle one), the level's shadow picture
    // set up and the traffic cleared: only the cars a test places are drawn.
    void StartGame() {
        ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
        // The scene without the overlays (their detail option off): these frames do not load the
        // HUD's layout, so the speedometer's reading would sit on its unplaced dial, in the corner.
        gDrawMap = 0;
        const std::optional<CityPlan> plan = PlanCity(CityLayout{});
        ASSERT_TRUE(plan);
        MiddleJunction(*plan, &jx, &jz);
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
        gShinyTexture = nullptr;
        gDoLensFlare = 0;   // the sun ahead would wash its flare over the probed colours
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
    }

    // One frame seen from `eye` looking at `target` (the renderers' frame: y down), `up` the world
    // direction shown upward; the cars as they are.
    SurfaceSnapshot DrawView(const VECTOR& eye, const VECTOR& target, const VECTOR& up) {
        camera_position = eye;
        // The heading of the view too: the map picks the cells it draws by the camera's angle.
        const int yaw = Arc_Tan(int(target.x - eye.x), int(target.z - eye.z));
        camera_angle = {0, int16_t(yaw), 0, 0};
        BuildWorldMatrix();
        PointCameraAtTarget(&target, &up);
        cameraview = 3;
        DIST = 384.0f;
        FlyBy = 0;
        SetupFrustrum();
        DrawMap(0);
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        Game_Draw();
        return SurfaceSnapshot();
    }
    // The landscape pixel of world point (x, y, z) (y down) in `shot`; false off the screen.
    bool At(const SurfaceSnapshot& shot, float x, float y, float z, Rgba* out) {
        float sx = 0, sy = 0;
        if (!Project(CameraSpace(x, y, z), &sx, &sy)) return false;
        *out = shot.Landscape(int(sx), int(sy), GetGameOrientation());
        return true;
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }
    // The number of dark pixels (r + g + b under 120) among the points of the world rectangle
    // x0..x1, z0..z1 at height y, every `step` units.
    int DarkPixels(const SurfaceSnapshot& shot, float x0, float x1, float y, float z0, float z1, float step = 10.0f) {
        int dark = 0;
        for (float x = x0; x <= x1; x += step)
            for (float z = z0; z <= z1; z += step) {
                Rgba c{};
                if (At(shot, x, y, z, &c) && Brightness(c) < 120) ++dark;
            }
        return dark;
    }

    float jx = 0, jz = 0;
};

TEST_F(SampleCityCars, ThePlayersCarAndATrafficCarStandOnTheStreetWithShadows) {
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    // The scene without the overlays (their detail option off): these frames do not load the
    // HUD's layout, so the speedometer's reading would sit on its unplaced dial, in the corner.
    gDrawMap = 0;
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    MiddleJunction(*plan, &jx, &jz);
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
    // The shine layer would lighten the bodies: without it they show their plain paint.
    gShinyTexture = nullptr;
    gDoLensFlare = 0;   // the sun ahead would wash its flare over the probed colours

    const SurfaceSnapshot with_shadows = DrawFrame();
    ASSERT_TRUE(with_shadows.ok());
    const std::vector<uint8_t> rgb = Landscape(with_shadows);
    WritePng(with_shadows, CARS_FRAME_PNG,
             "the player's car (green) and a traffic car (blue) standing on the street ahead, with their shadows",
             With(With(SkyAndRoadAreas(0.15f, 0.5f), CarArea(0, kCarBodyMiddle, 0.5f, "the player's car")),
                  CarArea(1, kCarBodyMiddle, 0.5f, "the traffic car")));
    const int orientation = GetGameOrientation();
    // Nothing is printed in the screen's top-left corner (no reading of an unplaced HUD dial).
    EXPECT_EQ(TextInTheTopLeftCorner(with_shadows), 0);

    // The player's car's rear face above its number plate, 170 up: its paint (PLAYERCAR1, green), lit.
    float px = 0, py = 0;
    ASSERT_TRUE(Project(CameraSpace(jx, -170.0f, jz + kPlayerAhead - kHalfLength), &px, &py));
    const Rgba body = with_shadows.Landscape(int(px), int(py), orientation);
    EXPECT_TRUE(body.g > body.r + 15 && body.g > body.b + 40) << "player's car at (" << px << ", " << py
                                                             << "): " << ToString(body);
    // The traffic car (CIVCAR1: red 25 to 50, green 90, blue 225 to 250), blue.
    float tx = 0, ty = 0;
    ASSERT_TRUE(Project(CameraSpace(jx + 700.0f, -170.0f, jz + kTrafficAhead - kHalfLength), &tx, &ty));
    const Rgba traffic = with_shadows.Landscape(int(tx), int(ty), orientation);
    EXPECT_TRUE(traffic.b > traffic.r + 40 && traffic.b > traffic.g + 15)
        << "traffic car at (" << tx << ", " << ty << "): " << ToString(traffic);

    // The ground just behind the player's car, inside its shadow's footprint (620 from its
    // centre): darker with shadows.
    float sx = 0, sy = 0;
    ASSERT_TRUE(Project(CameraSpace(jx, 0.0f, jz + kPlayerAhead - 560.0f), &sx, &sy));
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

// The player's car 8000 north of the junction on its street, facing +z (heading 0) or +x
// (heading 1024), footprint 270 x 620 from its centre: from the front (the camera up the street
// looking back at it), the side (turned across the street) and above, its paint fills its body's
// outline, and the road shows just outside it.
TEST_F(SampleCityCars, TheCarFromTheFrontTheSideAndAbove) {
    StartGame();
    if (HasFatalFailure()) return;
    const float cx = jx, cz = jz + 8000.0f;
    // What shows a car rather than a box (car_model_writer.h): pale lamps and number plates on
    // its ends, a dark tyre round a light hub, windows of glass in its cabin.
    enum class Look { kPale, kDark, kHub, kGlass, kPaint };
    struct Feature {
        const char* what;
        float at[3];   // world offset from the car's ground centre, y up negative
        Look look;
    };
    struct View {
        const char* name;
        bool side_on;
        VECTOR eye, up;
        float inside[3];    // offsets from the car's ground centre: a point on its body
        float outside[3];   // a point on the road beyond its outline
        Feature features[3];
    };
    // The car faces +z, or +x turned; its model's front is its -z end, which the body matrix turns
    // to the car's front, and its +x side the car's -x side. The body (960 x 420) rises from its
    // sill 75 above the road to the belt at 205 and the roof at 305; the windscreen leans from its
    // base 158 ahead of the centre on the belt to the roof's front edge 29 ahead.
    const View views[] = {
        // The front face (z + 480) above the plate, 160 up; the road 450 beside the car. The
        // headlamps 165 either side, 140 to 168 up; the plate in the middle, 103 to 131 up; the
        // windscreen halfway up it, 94 ahead of the centre and 255 up.
        {"front", false, {cx, -600.0f, cz + 2200.0f, 0}, {0, -1, 0, 0}, {0, -160, 480}, {450, 0, 480},
         {{"left headlamp", {165, -154, 482}, Look::kPale},
          {"number plate", {0, -117, 482}, Look::kPale},
          {"windscreen", {0, -255, 94}, Look::kGlass}}},
        // Turned across the street the car shows its 960-long side: 380 along the street from its
        // centre, 160 up, is body, 650 is road. The front wheel 300 along, its centre 66 up (50
        // and the suspension's 16), 193 out (25 inside its wheel point, 218 out), its outer wall
        // 28 beyond that: the tyre 55 above its centre, the hub in its middle; the side window 40
        // behind the centre, 250 up.
        {"side", true, {cx, -600.0f, cz + 2200.0f, 0}, {0, -1, 0, 0}, {380, -160, 0}, {650, 0, 0},
         {{"tyre", {300, -121, 222}, Look::kDark},
          {"hub", {300, -66, 224}, Look::kHub},
          {"side window", {-40, -250, 185}, Look::kGlass}}},
        // From above: the bonnet near the front end; the road 350 beside the centre. The
        // windscreen, the painted roof (from 29 ahead of the centre to 158 behind, 305 up) and the
        // rear window (from there down to the belt 230 behind).
        {"above", false, {cx, -4500.0f, cz + 1.0f, 0}, {0, 0, 1, 0}, {0, -190, 380}, {350, 0, 0},
         {{"windscreen", {0, -255, 94}, Look::kGlass},
          {"roof", {0, -305, -65}, Look::kPaint},
          {"rear window", {0, -255, -194}, Look::kGlass}}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        if (v.side_on) {
            PlaceCar(0, int(cx), int(cz), 620, 270);
            // A quarter turn about y: the car's z axis along world +x.
            _CAR_DATA& c = car_data[0];
            c.mat[0] = 0, c.mat[2] = 4096, c.mat[6] = -4096, c.mat[8] = 0;
            c.heading = 1024;
        } else {
            PlaceCar(0, int(cx), int(cz), 270, 620);
        }
        const VECTOR target = {cx, -150.0f, cz, 0.0f};
        const SurfaceSnapshot shot = DrawView(v.eye, target, v.up);
        ASSERT_TRUE(shot.ok());
        WritePng(shot, std::string(CARS_PNG_DIR) + "/cars_" + v.name + ".png",
                 std::string("the player's car seen from ") + (v.side_on ? "the side" : v.name) + ": its paint fills its body's outline",
                 With(SkyAndRoadAreas(0.1f, 0.3f), CarArea(0, kCarBodyMiddle, 0.5f, "the player's car")));
        // Along the street x is across and z along; turned, the car's length lies across the
        // street, so the probes' first offset goes along x.
        const float* in = v.inside;
        const float* out = v.outside;
        Rgba body{}, road{};
        if (v.side_on) {
            ASSERT_TRUE(At(shot, cx + in[0], in[1], cz + in[2], &body));
            ASSERT_TRUE(At(shot, cx + out[0], out[1], cz + out[2], &road));
        } else {
            ASSERT_TRUE(At(shot, cx + in[0], in[1], cz + in[2], &body));
            ASSERT_TRUE(At(shot, cx + out[0], out[1], cz + out[2], &road));
        }
        EXPECT_TRUE(IsPaint(body)) << ToString(body);
        EXPECT_FALSE(IsPaint(road)) << ToString(road);
        // Nothing of the clear colour shows: every pixel is the city or the car.
        int clear = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) clear += Brightness(shot.Landscape(x, y, GetGameOrientation())) <= 6;
        EXPECT_EQ(clear, 0);
        for (const Feature& f : v.features) {
            SCOPED_TRACE(f.what);
            float px = 0, py = 0;
            ASSERT_TRUE(Project(CameraSpace(cx + f.at[0], f.at[1], cz + f.at[2]), &px, &py));
            const Rgba c = shot.Landscape(int(px), int(py), GetGameOrientation());
            const int spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            switch (f.look) {
                case Look::kPale:
                    EXPECT_TRUE(std::min({c.r, c.g, c.b}) > 140 && spread < 70) << ToString(c);
                    break;
                case Look::kDark:
                    EXPECT_TRUE(Brightness(c) < 200 && !IsPaint(c)) << ToString(c);
                    break;
                case Look::kHub: {
                    // The hub's light spokes within a few pixels of the wheel's centre, grey.
                    Rgba best = c;
                    for (int dy = -4; dy <= 4; ++dy)
                        for (int dx = -4; dx <= 4; ++dx) {
                            const Rgba n = shot.Landscape(int(px) + dx, int(py) + dy, GetGameOrientation());
                            if (Brightness(n) > Brightness(best)) best = n;
                        }
                    const int grey = std::max({best.r, best.g, best.b}) - std::min({best.r, best.g, best.b});
                    EXPECT_TRUE(Brightness(best) > 300 && grey < 30) << ToString(best);
                    break;
                }
                case Look::kGlass:
                    EXPECT_TRUE(!IsPaint(c) && c.b > c.r + 10) << ToString(c);
                    break;
                case Look::kPaint:
                    EXPECT_TRUE(IsPaint(c)) << ToString(c);
                    break;
            }
        }
    }
}

// Hits in zones 0 and 1, the front zones of both sides, dent the car's front end (the car faces
// +z) 70 units in; seen from above, the body's outline at that end moves in, its paint fades there
// to the damaged set's rust, and the rear end stays.
TEST_F(SampleCityCars, DentsInTwoZonesMoveThatEndOfTheBody) {
    StartGame();
    if (HasFatalFailure()) return;
    const float cx = jx, cz = jz + 8000.0f;
    PlaceCar(0, int(cx), int(cz), 270, 620);
    gDrawShadows = 0;
    const VECTOR eye = {cx, -4500.0f, cz + 1.0f, 0}, up = {0, 0, 1, 0}, target = {cx, -150.0f, cz, 0};
    const SurfaceSnapshot clean = DrawView(eye, target, up);
    ASSERT_TRUE(clean.ok());
    WritePng(clean, std::string(CARS_PNG_DIR) + "/cars_clean_above.png", "the player's car from above, undamaged",
             With(SkyAndRoadAreas(0.0f, 0.3f), CarArea(0, kCarBodyMiddle, 0.5f, "the player's car")));

    car_data[0].zone_damage[0] = 4096;
    car_data[0].zone_damage[1] = 4096;
    ActualDentCar(-1);
    const SurfaceSnapshot dented = DrawView(eye, target, up);
    ASSERT_TRUE(dented.ok());
    WritePng(dented, std::string(CARS_PNG_DIR) + "/cars_dented_above.png",
             "the player's car from above, dented at one end: that end moved in and rusty",
             With(SkyAndRoadAreas(0.0f, 0.3f), CarArea(0, kCarBodyMiddle, 0.5f, "the player's car")));

    // The bonnet 35 inside the front end (480 ahead of the centre, 185 up): body when clean, road
    // once dented (the end is 70 in).
    for (float x : {-130.0f, 130.0f}) {
        SCOPED_TRACE(x);
        Rgba before{}, after{};
        ASSERT_TRUE(At(clean, cx + x, -185.0f, cz + 445.0f, &before));
        ASSERT_TRUE(At(dented, cx + x, -185.0f, cz + 445.0f, &after));
        EXPECT_TRUE(IsPaint(before)) << ToString(before);
        EXPECT_FALSE(IsPaint(after)) << ToString(after);
        // Near the dented end the body fades to the damaged paint (rust, red over green), which
        // the clean body does not show: on the bonnet, two thirds of the way from its middle (312
        // ahead, not dented) to the dented end (410).
        ASSERT_TRUE(At(clean, cx + x, -190.0f, cz + 378.0f, &before));
        ASSERT_TRUE(At(dented, cx + x, -190.0f, cz + 378.0f, &after));
        EXPECT_TRUE(IsPaint(before)) << ToString(before);
        EXPECT_GT(after.r, after.g + 20) << ToString(after);
        // The rear end is untouched.
        ASSERT_TRUE(At(clean, cx + x, -190.0f, cz - 445.0f, &before));
        ASSERT_TRUE(At(dented, cx + x, -190.0f, cz - 445.0f, &after));
        EXPECT_TRUE(IsPaint(before) && IsPaint(after)) << ToString(before) << " " << ToString(after);
    }
    car_data[0].zone_damage[0] = car_data[0].zone_damage[1] = 0;
}

// Steered, the front wheels turn: seen from above, the corner of a front wheel shows beyond the
// body's side (x 210) where the straight wheel (x 165 to 221) leaves the road.
TEST_F(SampleCityCars, SteeredFrontWheelsTurnOutOfTheBodysOutline) {
    StartGame();
    if (HasFatalFailure()) return;
    const float cx = jx, cz = jz + 8000.0f;
    gDrawShadows = 0;
    const VECTOR eye = {cx, -4500.0f, cz + 1.0f, 0}, up = {0, 0, 1, 0}, target = {cx, -150.0f, cz, 0};
    PlaceCar(0, int(cx), int(cz), 270, 620);
    const SurfaceSnapshot straight = DrawView(eye, target, up);
    ASSERT_TRUE(straight.ok());
    PlaceCar(0, int(cx), int(cz), 270, 620);
    car_data[0].wheel_angle = 600;
    const SurfaceSnapshot steered = DrawView(eye, target, up);
    ASSERT_TRUE(steered.ok());
    WritePng(steered, std::string(CARS_PNG_DIR) + "/cars_steered_above.png",
             "the player's car from above with its front wheels steered out of the body's outline",
             With(SkyAndRoadAreas(0.0f, 0.3f), CarArea(0, kCarBodyMiddle, 0.5f, "the player's car")));
    // The front wheels stand 300 ahead of the centre, 193 out to each side; the rear ones 300
    // behind. Straight, a wheel (56 wide) ends at 221, beside the body's edge at 210; turned by
    // 600 (about 53 degrees) the 140-long wheel reaches out to about 266. Probed every 5 units at
    // the wheels' tops (136 up: 66 and the radius, 70).
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side);
        const float x0 = side > 0 ? cx + 225.0f : cx - 280.0f, x1 = x0 + 55.0f;
        const int front_straight = DarkPixels(straight, x0, x1, -136.0f, cz + 220.0f, cz + 380.0f, 5.0f);
        const int front_steered = DarkPixels(steered, x0, x1, -136.0f, cz + 220.0f, cz + 380.0f, 5.0f);
        EXPECT_GT(front_steered, front_straight + 20) << front_straight << " " << front_steered;
        // The rear wheels do not steer.
        const int rear_straight = DarkPixels(straight, x0, x1, -136.0f, cz - 380.0f, cz - 220.0f, 5.0f);
        const int rear_steered = DarkPixels(steered, x0, x1, -136.0f, cz - 380.0f, cz - 220.0f, 5.0f);
        EXPECT_EQ(rear_straight, rear_steered);
    }
}

// A traffic car standing on a ramp: its footprint's rear corners on the road, the front ones 300
// up the slope. Its shadow quad runs through the four corners: seen from the side, a dark band
// rises with the slope above the road, and the road behind the car is darkened only near the
// rear corners.
TEST_F(SampleCityCars, AShadowFollowsTheRampUnderACar) {
    StartGame();
    if (HasFatalFailure()) return;
    const float cx = jx, cz = jz + 8000.0f;
    gDoDetailedShadows = 0;
    // The traffic car turned across the street, seen side on from up the street; the slope rises
    // toward +x (the car's front).
    auto place = [&] {
        PlaceCar(1, int(cx), int(cz), 620, 270);
        _CAR_DATA& c = car_data[1];
        c.mat[0] = 0, c.mat[2] = 4096, c.mat[6] = -4096, c.mat[8] = 0;
        c.heading = 1024;
        c.world_pos[1] = 300;
        // Corners 0 and 2 at -x, 1 and 3 at +x (PlaceCar's order, turned): the +x ones 300 up.
        c.ground_point[1][1] = 300;
        c.ground_point[3][1] = 300;
        civilian_ai_data[0].state = kAiMoving;
        civilian_ai_data[0].model = 2;
        civilian_ai_data[0].palette = 0;
        car_data[0] = {};
        car_data[0].world_pos[2] = int32_t(jz) - 30000;   // the player's car out of the way
    };
    place();
    const VECTOR eye = {cx + 300.0f, -900.0f, cz + 3000.0f, 0}, up = {0, -1, 0, 0}, target = {cx, -150.0f, cz, 0};
    const SurfaceSnapshot with_shadow = DrawView(eye, target, up);
    ASSERT_TRUE(with_shadow.ok());
    WritePng(with_shadow, std::string(CARS_PNG_DIR) + "/cars_ramp_shadow.png",
             "a traffic car side on across a ramp, its shadow rising with the slope",
             With(SkyAndRoadAreas(0.1f, 0.3f), CarArea(1, kCarBodyMiddle, 0.5f, "the traffic car")));
    gDrawShadows = 0;
    place();
    const SurfaceSnapshot without = DrawView(eye, target, up);
    ASSERT_TRUE(without.ok());
    // In front of the car's near side (z + 270 is the footprint's edge; the body is 210 out), on
    // the shadow near its low end and near its high end, where without a shadow the road or the
    // sky beyond shows.
    struct Probe {
        float x, y;
    };
    // On the quad: 10 above the corners' heights, rising 300 over the car's 1240-long footprint.
    for (const Probe& p : {Probe{-530.0f, -(10.0f + 300.0f * 90.0f / 1240.0f)},
                           Probe{530.0f, -(10.0f + 300.0f * 1150.0f / 1240.0f)}}) {
        SCOPED_TRACE(p.x);
        Rgba shaded{}, plain{};
        ASSERT_TRUE(At(with_shadow, cx + p.x, p.y, cz + 250.0f, &shaded));
        ASSERT_TRUE(At(without, cx + p.x, p.y, cz + 250.0f, &plain));
        EXPECT_LT(Brightness(shaded) + 30, Brightness(plain)) << ToString(shaded) << " " << ToString(plain);
    }
}

// A car whose body model is missing, or whose body has no converted geometry, is left out whole
// with a log line: nothing of it is drawn and the frame goes on.
TEST_F(SampleCityCars, ACarWithAMissingOrDamagedBodyIsNotDrawn) {
    StartGame();
    if (HasFatalFailure()) return;
    const float cx = jx, cz = jz + 8000.0f;
    const VECTOR eye = {cx, -600.0f, cz + 2200.0f, 0}, up = {0, -1, 0, 0}, target = {cx, -150.0f, cz, 0};
    MODEL* const saved = gCarCleanModelPtr[0];
    ASSERT_NE(saved, nullptr);
    ASSERT_GT(saved->version, 2);
    MODEL unconverted = *saved;   // the same header, unknown to the converted-model store
    struct Case {
        const char* what;
        MODEL* model;
        const char* log;
    };
    const Case cases[] = {{"missing", nullptr, "has no body model"},
                          {"no converted geometry", &unconverted, "has no converted geometry"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceCar(0, int(cx), int(cz), 270, 620);
        gCarCleanModelPtr[0] = c.model;
        ResetLogOnce();
        const SurfaceSnapshot shot = DrawView(eye, target, up);
        gCarCleanModelPtr[0] = saved;
        ASSERT_TRUE(shot.ok());
        Rgba body{}, shadow_ground{};
        ASSERT_TRUE(At(shot, cx, -160.0f, cz + 480.0f, &body));
        EXPECT_FALSE(IsPaint(body)) << ToString(body);
        // No shadow or wheels either: the road beside the front wheel as with no car at all.
        ASSERT_TRUE(At(shot, cx + 220.0f, 0.0f, cz + 580.0f, &shadow_ground));
        EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
        const float keep_z = float(car_data[0].world_pos[2]);
        car_data[0].world_pos[2] = int32_t(jz) - 30000;
        const SurfaceSnapshot empty = DrawView(eye, target, up);
        car_data[0].world_pos[2] = int32_t(keep_z);
        Rgba empty_ground{};
        ASSERT_TRUE(At(empty, cx + 220.0f, 0.0f, cz + 580.0f, &empty_ground));
        EXPECT_NEAR(Brightness(shadow_ground), Brightness(empty_ground), 6)
            << ToString(shadow_ground) << " " << ToString(empty_ground);
    }
    // Put back, the car is drawn again.
    PlaceCar(0, int(cx), int(cz), 270, 620);
    const SurfaceSnapshot shot = DrawView(eye, target, up);
    Rgba body{};
    ASSERT_TRUE(At(shot, cx, -160.0f, cz + 480.0f, &body));
    EXPECT_TRUE(IsPaint(body)) << ToString(body);
}

}  // namespace
