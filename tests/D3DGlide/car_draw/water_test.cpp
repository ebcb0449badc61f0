/*
 * Checks how collected water objects are drawn: nothing is sent without water, and otherwise one
 * opaque batch goes out under a stretched texture matrix. The map walk collects the objects first,
 * then DrawWater_NEW draws them with a stretch taken from the level number, the frame counter and
 * the sine table. A call recorder shows the order of the GL calls, while direct queries show the
 * state left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/sky.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/shell/game_loop.h"
#include "fixtures/fsin_writer.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/temp_root.h"

namespace {

class Water : public testing::Test {
protected:
    // The renderer's collections are singletons shared between tests, so they are emptied here as
    // well as in TearDown. The level, frame and camera are fixed so that the walk and the stretch
    // give the same result each run.
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        ASSERT_TRUE(city.ok());
        CGameDrawFuncs::Instance().Reset();
        CMapRender::Instance().Reset();
        GameLevel = 0;
        gDoMotelRoom = 0;
        game_frame = 0;
        current_object_computed_value = 2504;
        ambient_light_level = 1.0f;
        PlaceTestCamera(1500, -1000, 1500, 0);
    }
    void TearDown() override {
        CGameDrawFuncs::Instance().Reset();
        CMapRender::Instance().Reset();
        DestroyObjectRotationMatrices();
        FPURestore();
    }
    // Two water objects ahead of the camera, collected by the walk.
    void CollectWater() {
        scene.Add(MarkerModel(0, 0, 0, 0x80), kDrawWater);
        ASSERT_TRUE(scene.Install());
        city.Place(0, 0, 20, 22);
        city.Place(1, 0, 21, 22);
        CMapRender::Instance().DrawMap(true);
        ASSERT_EQ(CMapRender::Instance().WaterCount(), 2);
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    LevelScene scene;
    TestCityMap city;
};

TEST_F(Water, WithoutWaterNothingChanges) {
    GlCallRecorder log;
    // Both values are preset to markers, so a draw that touched the state cache without calling GL
    // would show too.
    last_state = -1;
    last_trans_on = 255;
    DrawWater_NEW();
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
    EXPECT_EQ(last_state, -1);
    EXPECT_EQ(last_trans_on, 255);
}

// The texture matrix stretches the water's texture by the level: city 1 only vertically, cities
// 2 and 3 only horizontally, the others both ways; it is the identity again after the one batch.
TEST_F(Water, TheTextureStretchesByCityAndTime) {
    CollectWater();
    // 266 & 255 = 10, and 10 x 16 = 160 is the table position used below. At 16 entries a frame,
    // 256 frames make one full turn of 4096.
    game_frame = 256 + 10;   // only the low byte counts
    // Adding 1024, a quarter turn, reads a cosine out of the sine table. Halving and adding 0.5
    // brings it into 0 to 1, so a stretch of 0.75 + 0.25 x a stays between 0.75 and 1.
    const float a = 0.5f + 0.5f * fsintab[160 + 1024];
    const float b = 0.5f + 0.5f * fsintab[((160 + 1737) & 4095) + 1024];
    struct Case {
        int level;
        float sx, sy;
    };
    const Case cases[] = {{0, 0.75f + 0.25f * a, 0.75f + 0.25f * b},
                          {1, 1.0f, 0.75f + 0.25f * b},
                          {2, 0.85f + 0.15f * a, 1.0f},
                          {3, 0.75f + 0.25f * a, 1.0f},
                          {6, 0.75f + 0.25f * a, 0.75f + 0.25f * b}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameLevel = c.level;
        GlCallRecorder log;
        // The water is collected once for all five levels, so drawing must leave the collected
        // list in place.
        DrawWater_NEW();
        const int mode = log.Find("glMatrixMode");
        const int scale = log.Find("glScalef");
        const int draw = log.Find("glDrawElements");
        // The index must be checked before it is used, since a call that was not recorded has no
        // valid position.
        ASSERT_GE(mode, 0) << log.Describe();
        EXPECT_EQ(log.calls()[size_t(mode)].args[0], double(GL_TEXTURE));
        ASSERT_GT(scale, mode);
        EXPECT_FLOAT_EQ(float(log.calls()[size_t(scale)].args[0]), c.sx);
        EXPECT_FLOAT_EQ(float(log.calls()[size_t(scale)].args[1]), c.sy);
        EXPECT_EQ(log.calls()[size_t(scale)].args[2], 0.0);
        ASSERT_GT(draw, scale);
        EXPECT_EQ(log.Count("glDrawElements"), 1);
        // Argument 1 is the index count: 6 indices are two triangles, so both water objects went
        // into the one draw.
        EXPECT_EQ(log.calls()[size_t(draw)].args[1], 6.0);
        // Opaque, and the texture matrix back to the identity.
        EXPECT_EQ(last_state, 4);
        EXPECT_EQ(last_trans_on, 0);
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
        GLint current = 0;
        glGetIntegerv(GL_MATRIX_MODE, &current);
        EXPECT_EQ(current, GL_MODELVIEW);
    }
}

}  // namespace
