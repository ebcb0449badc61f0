// The car renderer's glass store: glass read on first use from the car model's mesh file, kept,
// missing or damaged files giving no glass and being looked for again; and a car's wheels drawn on
// their own (DrawCarWheels): their spin and their places on the headless screen.
#include "D3DGlide/car_draw/CCarRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cars.h"
#include "Game/world/wheel_models.h"
#include "fixtures/fixture_files.h"
#include "fixtures/mesh_writer.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

ZrmMesh Triangle() {
    ZrmMesh m;
    m.vertices = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    m.indices = {0, 1, 2};
    m.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1};
    return m;
}

TEST(CarGlassStore, ReadsTheModelsFileOnFirstUseAndKeepsIt) {
    TempDataRoot root;
    // Car model 40 reads "car_41_glass.zrm" (numbered from 1); no other test uses that model.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_41_glass.zrm", WriteZrmMesh(Triangle())));
    CCarRender& store = Singleton<CCarRender>::Instance();
    CAR_GLASS_MESH* glass = store.GetGlassGeometry(40);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->vertex_count, 3);
    EXPECT_EQ(glass->index_count, 3);
    EXPECT_FLOAT_EQ(glass->vertices[1].x, 100.0f);
    EXPECT_EQ(glass->indices[2], 2);
    EXPECT_FLOAT_EQ(glass->normals[2], -1.0f);
    // Kept: the same record even after the file is gone.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_41_glass.zrm", {}));
    EXPECT_EQ(store.GetGlassGeometry(40), glass);
}

TEST(CarGlassStore, MissingOrDamagedFilesGiveNoGlassAndAreTriedAgain) {
    TempDataRoot root;
    CCarRender& store = Singleton<CCarRender>::Instance();
    EXPECT_EQ(store.GetGlassGeometry(41), nullptr);   // "car_42_glass.zrm" does not exist
    ZrmMesh damaged = Triangle();
    damaged.indices = {0, 1, 7};                         // an index past the vertices
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_42_glass.zrm", WriteZrmMesh(damaged)));
    EXPECT_EQ(store.GetGlassGeometry(41), nullptr);
    // Looked for again: a good file written later is found.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_42_glass.zrm", WriteZrmMesh(Triangle())));
    EXPECT_NE(store.GetGlassGeometry(41), nullptr);
    // Numbers that name no file give no glass.
    EXPECT_EQ(store.GetGlassGeometry(-1), nullptr);
}

// Car record 1 of model row 3 standing at the origin facing +z, its wheels 500 to each side and
// 900 ahead and behind; the wheel a red square 120 across. The camera 3000 behind, 400 up.
class CarWheels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        grClipWindow(0, 0, 480, 320);
        grAlphaTestReferenceValue(130);   // as the drawing system's start-up sets it
        CGameDrawFuncs::Instance().Reset();
        ambient_light_level = 1.0f;
        num_lamps = 0;
        GamePaused = 0;
        wheel = scene.Add(FlatQuadModel(-60, -60, 60, 60, {255, 0, 0}));
        ASSERT_TRUE(scene.Install());
        gCleanWheelModelPtr = scene[wheel];
        std::memset(&car_data[1], 0, sizeof car_data[1]);
        car_data[1].model = 3;
        saved_model = car_models[3];
        const int16_t points[4][3] = {{-500, 100, 900}, {500, 100, 900}, {-500, 100, -900}, {500, 100, -900}};
        std::memcpy(car_models[3].wheel_points, points, sizeof points);
        FrontWheelRotation[1] = BackWheelRotation[1] = 0;
        // The body rotation of a car facing +z: its matrix over 4096 with rows 0 and 2 negated.
        body = {};
        body.m[0][0] = -1.0f;
        body.m[1][1] = 1.0f;
        body.m[2][2] = -1.0f;
        PlaceTestCamera(0, -400, -3000, 0);
    }
    void TearDown() override {
        car_models[3] = saved_model;
        gCleanWheelModelPtr = nullptr;
        GamePaused = 0;
        CGameDrawFuncs::Instance().Reset();
        DestroyObjectRotationMatrices();
        FPURestore();
    }
    void DrawFrame() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
        batcher.CACHING_FrameBegin();
        DrawCarWheels(1, &body, 0, 3);
        batcher.CACHING_FrameEnd();
    }
    // The landscape pixel of world point (x, y, z) (y down) in `shot`.
    static Rgba At(const SurfaceSnapshot& shot, float x, float y, float z) {
        const VECTOR p = ToCameraSpace(x, y, z);
        const float focal = 240.0f / std::tan(30.0f * 3.14159265f / 180.0f);
        return shot.Landscape(int(240.0f + p.x / p.z * focal), int(160.0f + p.y / p.z * focal),
                              GetGameOrientation());
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    LevelScene scene;
    int wheel = 0;
    MATRIX body{};
    CAR_MODEL_DATA saved_model{};
};

// Each drawn frame turns the wheels on by forward_speed / 256 (of 4096); a locked wheel pair stands,
// the rear pair of a burnout spins back 700, and nothing turns while the game is paused.
TEST_F(CarWheels, EachFrameSpinsTheWheelsByTheCarsSpeed) {
    struct Case { const char* what; int32_t speed; uint8_t front_locked, rear_locked; int32_t burnout; int paused;
                  int want_front, want_rear; };
    const Case cases[] = {
        {"25600 a frame: 100 each, three frames", 25600, 0, 0, 0, 0, 300, 300},
        {"backwards wraps below 0", -25600, 0, 0, 0, 0, 4096 - 300, 4096 - 300},
        {"front wheels locked", 25600, 1, 0, 0, 0, 0, 300},
        {"rear wheels locked", 25600, 0, 1, 0, 0, 300, 0},
        {"a burnout: the rear turns back 700 a frame", 25600, 0, 0, 1, 0, 300, (4096 * 3 - 2100) % 4096},
        {"paused", 25600, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrontWheelRotation[1] = BackWheelRotation[1] = 0;
        car_data[1].forward_speed = c.speed;
        car_data[1].wheel[0].locked = c.front_locked;
        car_data[1].wheel[3].locked = c.rear_locked;
        car_data[1].burnout = c.burnout;
        GamePaused = c.paused;
        for (int frame = 0; frame < 3; ++frame) DrawFrame();
        EXPECT_EQ(FrontWheelRotation[1], c.want_front);
        EXPECT_EQ(BackWheelRotation[1], c.want_rear);
    }
}

// After three frames the four wheels stand where the car's wheel points put them (x moved 25
// toward the middle, 150 up with the ride height 100 and 50 more), and the ground between them
// stays clear.
TEST_F(CarWheels, TheFourWheelsAreDrawnAtTheCarsWheelPoints) {
    for (int frame = 0; frame < 3; ++frame) DrawFrame();
    glFinish();
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    struct Probe { const char* what; float x, z; bool wheel; };
    const Probe probes[] = {
        {"rear left", -500, -900, true}, {"rear right", 500, -900, true},
        {"front left", -500, 900, true}, {"front right", 500, 900, true},
        {"between the rear wheels", 0, -900, false}, {"between the front wheels", 0, 900, false},
        {"the middle of the car", 0, 0, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Rgba c = At(shot, p.x, -150.0f, p.z);
        const bool red = c.r > 150 && c.g < 60 && c.b < 60;
        EXPECT_EQ(red, p.wheel) << ToString(c);
    }
}

}  // namespace
