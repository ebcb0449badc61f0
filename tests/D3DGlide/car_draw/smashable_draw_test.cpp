// The world renderer's pass over smashed objects in flight, on the headless screen: each piece drawn
// at its true x in the pass its model belongs to, turned by the spin of its flight, left out when
// its cell is out of sight, and hidden in the map again after every pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/world/smashables.h"
#include "fixtures/png_writer.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr uint16_t kTransparentModel = 0x8;
constexpr float kAhead = 3500.0f;   // the pieces' z: 2000 in front of the camera
constexpr float kHeight = -1000.0f; // at the camera's height

class SmashedPieces : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        grClipWindow(0, 0, 480, 320);
        grAlphaTestReferenceValue(130);   // as the drawing system's start-up sets it
        CGameDrawFuncs::Instance().Reset();
        CMapRender::Instance().Reset();
        ambient_light_level = 1.0f;
        num_lamps = 0;
        ASSERT_TRUE(city.ok());
        std::memset(damaged_object, 0, sizeof damaged_object);
        // The camera in the middle of cell (20, 20) at rest, looking along +z.
        PlaceTestCamera(1500, kHeight, 1500, 0);
        red = scene.Add(FlatQuadModel(-400, -400, 400, 400, {255, 0, 0}));
        blue = scene.Add(FlatQuadModel(-400, -400, 400, 400, {0, 0, 255}, kTransparentModel));
        ASSERT_TRUE(scene.Install());
    }
    void TearDown() override {
        std::memset(damaged_object, 0, sizeof damaged_object);
        CGameDrawFuncs::Instance().Reset();
        CMapRender::Instance().Reset();
        DestroyObjectRotationMatrices();
        FPURestore();
    }
    // Slot `slot` holds cell object `index` of `model`, flying at true x `x`, hidden in the map.
    _OUT_CELL_OBJECT* Fly(int slot, int index, int model, int32_t x) {
        _OUT_CELL_OBJECT* o = city.Place(index, model, 20, 21);
        o->x = kSmashedObjectX;
        o->y = kHeight;
        o->z = kAhead;
        damaged_object[slot] = {};
        damaged_object[slot].x = x;
        damaged_object[slot].spin_direction = 1;
        damaged_object[slot].object = o;
        return o;
    }
    static void Clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The landscape pixel of world point (x, kHeight + dy, kAhead) in `shot`.
    static Rgba At(const SurfaceSnapshot& shot, float x, float dy = 0.0f) {
        const VECTOR p = ToCameraSpace(x, kHeight + dy, kAhead);
        const float focal = 240.0f / std::tan(30.0f * 3.14159265f / 180.0f);
        return shot.Landscape(int(240.0f + p.x / p.z * focal), int(160.0f + p.y / p.z * focal),
                              GetGameOrientation());
    }
    static bool Red(const Rgba& c) { return c.r > 150 && c.g < 60 && c.b < 60; }
    static bool Blue(const Rgba& c) { return c.b > 150 && c.r < 60 && c.g < 60; }
    static bool Black(const Rgba& c) { return c.r < 20 && c.g < 20 && c.b < 20; }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    LevelScene scene;
    TestCityMap city;
    int red = 0, blue = 0;
};

// A red piece (opaque model) flying to the right frame by frame and a blue one (transparent model):
// the early pass draws only the red one, where its true x now is; the late pass adds the blue one.
TEST_F(SmashedPieces, EachPieceIsDrawnAtItsTrueXInItsOwnPass) {
    _OUT_CELL_OBJECT* r = Fly(0, 0, red, 700);
    _OUT_CELL_OBJECT* b = Fly(3, 1, blue, 2300);
    for (int frame = 0; frame < 3; ++frame) {
        damaged_object[0].x = 700 + 100 * frame;   // 700, 800, 900
        Clear();
        DrawSmashable_sprites(0);
        // Hidden in the map again after the pass.
        EXPECT_EQ(r->x, kSmashedObjectX);
        EXPECT_EQ(b->x, kSmashedObjectX);
    }
    glFinish();
    const SurfaceSnapshot early;
    ASSERT_TRUE(early.ok());
    EXPECT_TRUE(Red(At(early, 900))) << ToString(At(early, 900));
    EXPECT_TRUE(Red(At(early, 1250))) << ToString(At(early, 1250));   // 900 + 350: inside the quad
    EXPECT_TRUE(Black(At(early, 1350))) << ToString(At(early, 1350)); // 900 + 450: beyond its edge
    EXPECT_TRUE(Black(At(early, 2300))) << ToString(At(early, 2300));
    // The early pass leaves the alpha test off for what follows (tyre marks, a worn car body).
    EXPECT_EQ(gPreviousAlpha, 0);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    DrawSmashable_sprites(1);
    EXPECT_EQ(force_transparency, 0);
    EXPECT_EQ(gPreviousAlpha, 0);
    EXPECT_EQ(b->x, kSmashedObjectX);
    glFinish();
    const SurfaceSnapshot late;
    ASSERT_TRUE(late.ok());
    {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                const Rgba c = late.Landscape(x, y, GetGameOrientation());
                rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
            }
        const std::vector<uint8_t> png = PngBytes(480, 320, 3, rgb);
        std::ofstream(testing::TempDir() + "smashed_pieces.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    EXPECT_TRUE(Red(At(late, 900))) << ToString(At(late, 900));
    EXPECT_TRUE(Blue(At(late, 2300))) << ToString(At(late, 2300));
}

// The spin: ticks x spin x direction = 256 x 4 x 1 = 1024 turns the flat piece a quarter about x,
// so it is seen edge on and its face no longer covers the point 200 above its centre; a quarter
// turn about z alone (direction 0: 0 about x) keeps the square's face to the camera.
TEST_F(SmashedPieces, ThePieceTurnsWithTheSpinOfItsFlight) {
    Fly(0, 0, red, 1500);
    struct Case { const char* what; int32_t ticks, spin, direction; bool covered; };
    const Case cases[] = {
        {"no spin yet", 0, 4, 1, true},
        {"a quarter turn about x", 256, 4, 1, false},
        {"a quarter turn about z only", 256, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        damaged_object[0].ticks = c.ticks;
        damaged_object[0].spin = c.spin;
        damaged_object[0].spin_direction = c.direction;
        for (int frame = 0; frame < 2; ++frame) {
            Clear();
            DrawSmashable_sprites(0);
        }
        glFinish();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        EXPECT_EQ(Red(At(shot, 1500, -200)), c.covered) << ToString(At(shot, 1500, -200));
    }
}

// A piece whose cell the camera cannot see is not drawn, and is hidden again all the same.
TEST_F(SmashedPieces, APieceOutOfSightIsNotDrawn) {
    _OUT_CELL_OBJECT* o = Fly(0, 0, red, 1500);
    std::memset(CurrentPVS, 0, sizeof CurrentPVS);
    for (int frame = 0; frame < 2; ++frame) {
        Clear();
        DrawSmashable_sprites(0);
        DrawSmashable_sprites(1);
    }
    glFinish();
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(Black(At(shot, 1500))) << ToString(At(shot, 1500));
    EXPECT_EQ(o->x, kSmashedObjectX);
}

}  // namespace
