#include "D3DGlide/car_draw/CMapRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/replay/camera_control.h"
#include "Game/world/level_map.h"
#include "Game/world/map_position.h"
#include "Game/world/scenery_counters.h"
#include "Game/world/view_arcs.h"
#include "Game/world/visibility.h"
#include "Game/world/weather.h"
#include "fixtures/fsin_writer.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kCameraCell = 20;   // the camera stands in cell (20, 20)
constexpr int kStraddlers = TestCityMap::kStraddlers;

class WorldRenderer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        grClipWindow(0, 0, 480, 320);
        b.Reset();
        map.Reset();
        GameLevel = 0;
        gDoMotelRoom = 0;
        gNight = 0;
        gDrawShadows = 1;
        cameraview = 0;
        current_object_computed_value = 2504;   // objects start with stamp 0
        ambient_light_level = 1.0f;
        num_lamps = 0;
        ASSERT_TRUE(city.ok());
        // The camera in the middle of cell (20, 20) at rest, looking along +z.
        PlaceTestCamera(1500, -1000, 1500, 0);
    }
    void TearDown() override {
        b.Reset();
        map.Reset();
        DestroyObjectRotationMatrices();
        FPURestore();
    }

    _OUT_CELL_OBJECT* Place(int index, int model, int cx, int cz) { return city.Place(index, model, cx, cz); }
    void ListIn(int index, int cx, int cz) { city.ListIn(index, cx, cz); }

    // Indices drawn by glDrawElements in the log.
    static int DrawnIndices(const GlCallRecorder& log) {
        int n = 0;
        for (const GlCall& c : log.calls())
            if (std::string(c.name) == "glDrawElements") n += int(c.args[1]);
        return n;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    LevelScene scene;
    TestCityMap city;
    CGameDrawFuncs& b = CGameDrawFuncs::Instance();
    CMapRender& map = CMapRender::Instance();
};

// An object listed in two visible cells is drawn once; a hidden one never, even with an active
// model; an inactive model's object is stamped but not drawn. The stamp is the frame stamp.
TEST_F(WorldRenderer, EachObjectIsHandledOnceAndHiddenOrInactiveOnesAreNotDrawn) {
    const int visible = scene.Add(MarkerModel(0, 0, 0));
    const int inactive = scene.Add(MarkerModel(0, 0, 0));
    ASSERT_TRUE(scene.Install());
    ModelActive[inactive] = 0;
    _OUT_CELL_OBJECT* twice = Place(0, visible, 20, 22);
    ListIn(0, 21, 23);
    _OUT_CELL_OBJECT* hidden = Place(kStraddlers + 5, visible, 20, 23);
    hidden->hidden = 1;
    _OUT_CELL_OBJECT* off = Place(kStraddlers + 6, inactive, 19, 22);

    GlCallRecorder log;
    map.DrawMap(true);
    EXPECT_EQ(DrawnIndices(log), 3) << log.Describe();
    const uint32_t stamp = uint32_t(current_object_computed_value);
    EXPECT_EQ(twice->stamp, stamp);
    EXPECT_EQ(off->stamp, stamp);
    EXPECT_NE(hidden->stamp, stamp);

    // Within the same frame the stamps keep everything from being drawn again.
    log.Clear();
    map.DrawMap(true);
    EXPECT_EQ(DrawnIndices(log), 0) << log.Describe();
    ++current_object_computed_value;
    log.Clear();
    map.DrawMap(true);
    EXPECT_EQ(DrawnIndices(log), 3) << log.Describe();
}

// Each draw type goes to its pass: 1 drawn at once, 2 water, 3 shadow, 4 alpha, 6 transparent,
// 7 neon; 0 and 5 not at all. The lists stop at 1024 entries (neon 512).
TEST_F(WorldRenderer, DrawTypesChooseThePassAndTheListsAreCapped) {
    for (uint8_t type = 0; type < 8; ++type) scene.Add(MarkerModel(0, 0, 0), type);
    ASSERT_TRUE(scene.Install());
    for (int type = 0; type < 8; ++type) Place(type, type, 20 + type % 3, 21 + type / 3);
    map.DrawMap(true);
    EXPECT_EQ(map.WaterCount(), 1);
    EXPECT_EQ(map.ShadowCount(), 1);
    EXPECT_EQ(map.AlphaCount(), 1);
    EXPECT_EQ(map.TransparentCount(), 1);
    EXPECT_EQ(map.NeonCount(), 1);
    EXPECT_EQ(water_objects[0], &cell_objects[2]);
    EXPECT_EQ(trans_objects[0], &cell_objects[6]);

    // 1030 water and 520 neon objects in one cell.
    for (int i = 0; i < 1030; ++i) Place(kStraddlers + 100 + i, 2, 25, 25);
    for (int i = 0; i < 520; ++i) Place(kStraddlers + 2000 + i, 7, 25, 26);
    ++current_object_computed_value;
    map.DrawMap(true);
    EXPECT_EQ(map.WaterCount(), kDeferredListEntries);
    EXPECT_EQ(map.NeonCount(), kNeonListEntries);
}

// The shadow list is collected always but drawn only by day with shadows on, with depth writes
// off during its draw and the previous depth-write state back afterwards.
TEST_F(WorldRenderer, ShadowsAreDrawnByDayWithShadowsOn) {
    scene.Add(MarkerModel(0, 0, 0), kDrawShadow);
    ASSERT_TRUE(scene.Install());
    Place(0, 0, 20, 22);
    struct Case {
        const char* name;
        int night, shadows;
        bool drawn;
    };
    const Case cases[] = {{"day", 0, 1, true}, {"night", 1, 1, false}, {"shadows off", 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gNight = c.night;
        gDrawShadows = c.shadows;
        ++current_object_computed_value;
        EnableDepthMask(1);
        GlCallRecorder log;
        map.DrawMap(true);
        EXPECT_EQ(map.ShadowCount(), 1);
        EXPECT_EQ(DrawnIndices(log), c.drawn ? 3 : 0) << log.Describe();
        if (c.drawn) {
            const int off = log.Find("glDepthMask");
            const int draw = log.Find("glDrawElements");
            ASSERT_GE(off, 0);
            EXPECT_EQ(log.calls()[size_t(off)].args[0], 0.0);
            EXPECT_LT(off, draw);
            EXPECT_GE(log.Find("glDepthMask", draw), 0);
        }
        EXPECT_EQ(bDepthBufferStatus, 1);
        EXPECT_EQ(gPreviousAlpha, 0);
    }
}

// The alpha-tested pass draws with the alpha test "greater" and turns it off afterwards.
TEST_F(WorldRenderer, AlphaTestedObjectsAreDrawnWithTheAlphaTest) {
    scene.Add(MarkerModel(0, 0, 0), kDrawAlphaTested);
    ASSERT_TRUE(scene.Install());
    Place(0, 0, 20, 22);
    GlCallRecorder log;
    map.DrawMap(true);
    const int test = log.Find("glAlphaFunc");
    const int draw = log.Find("glDrawElements");
    ASSERT_GE(test, 0) << log.Describe();
    ASSERT_GT(draw, test);
    EXPECT_EQ(log.calls()[size_t(test)].args[0], double(GL_GREATER));
    EXPECT_EQ(gPreviousAlpha, 0);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// The neon list is drawn with the neon palette, and the palette before it is selected again.
TEST_F(WorldRenderer, NeonIsDrawnInItsOwnPaletteAndBatch) {
    scene.Add(MarkerModel(0, 0, 0), kDrawNeon);
    scene.Add(MarkerModel(0, 0, 0), kDrawAtOnce);
    ASSERT_TRUE(scene.Install());
    Place(0, 0, 20, 22);
    Place(1, 1, 20, 22);
    GlCallRecorder log;
    map.DrawMap(true);
    EXPECT_EQ(log.Count("glDrawElements"), 2) << log.Describe();
    EXPECT_EQ(LastPaletteNo, 1);
}

// In the top-down view the 30 x 30 cells from 15 before to 14 after the camera cell are walked,
// whatever the arc and the visibility set say; otherwise the arc and the set decide.
TEST_F(WorldRenderer, TheTopDownViewWalksThirtyByThirtyCells) {
    scene.Add(MarkerModel(0, 0, 0));
    ASSERT_TRUE(scene.Install());
    Place(0, 0, kCameraCell - 15, kCameraCell - 15);
    Place(1, 0, kCameraCell + 14, kCameraCell + 14);
    Place(2, 0, kCameraCell + 15, kCameraCell);
    // Seen from the top, the camera looks down: everything below it is in the frustum.
    PlaceTestCamera(1500, -200000, 1500, 0, 1024);
    TestCityMap::SetCameraCell(kCameraCell, kCameraCell);
    frustrum_far_clip = 400000.0f;
    SetupFrustrum();
    for (VIEW_ARC& arc : view_arc) arc = VIEW_ARC{};   // no arc sees anything
    cameraview = 6;
    int drawn[3] = {};
    b.Reset();
    map.DrawMap(true);
    for (int i = 0; i < 3; ++i) drawn[i] = cell_objects[i].stamp == uint32_t(current_object_computed_value);
    EXPECT_EQ(drawn[0], 1);
    EXPECT_EQ(drawn[1], 1);
    EXPECT_EQ(drawn[2], 0);

    // The normal view with those empty arcs walks nothing.
    cameraview = 0;
    ++current_object_computed_value;
    map.DrawMap(true);
    for (int i = 0; i < 3; ++i) EXPECT_NE(cell_objects[i].stamp, uint32_t(current_object_computed_value)) << i;
    frustrum_far_clip = 60000.0f;
}

// The heading's arc limits the walk to its rows and columns of the square.
TEST_F(WorldRenderer, TheArcOfTheHeadingLimitsTheWalk) {
    scene.Add(MarkerModel(0, 0, 0));
    ASSERT_TRUE(scene.Install());
    Place(0, 0, kCameraCell, kCameraCell + 3);   // row 18, column 15
    Place(1, 0, kCameraCell + 1, kCameraCell + 3);   // row 18, column 16
    Place(2, 0, kCameraCell, kCameraCell + 4);   // row 19
    VIEW_ARC arc{};
    arc.pairs[0][0] = 18;
    arc.pairs[0][1] = 1;
    arc.pairs[19][0] = 15;
    arc.pairs[19][1] = 1;
    view_arc[0] = arc;
    map.DrawMap(true);
    const uint32_t stamp = uint32_t(current_object_computed_value);
    EXPECT_EQ(cell_objects[0].stamp, stamp);
    EXPECT_NE(cell_objects[1].stamp, stamp);
    EXPECT_NE(cell_objects[2].stamp, stamp);
}

// A cell list that runs in a circle, or names an entry past the cell tables, ends.
TEST_F(WorldRenderer, DamagedCellListsEnd) {
    scene.Add(MarkerModel(0, 0, 0));
    ASSERT_TRUE(scene.Install());
    Place(0, 0, 20, 22);
    Place(1, 0, 20, 22);   // the cell's list: entry of object 1, then object 0
    const int32_t head = city.Head(20, 22);
    ASSERT_GE(head, 0);
    cells[cells[head].next].next = head;   // a circle
    map.DrawMap(true);
    EXPECT_EQ(cell_objects[0].stamp, uint32_t(current_object_computed_value));
    EXPECT_EQ(cell_objects[1].stamp, uint32_t(current_object_computed_value));

    cells[cells[head].next].next = kRegionSlots * kSlotCellData;   // one past the last entry
    cells[head].object = 1 << 20;                                  // no such object
    ++current_object_computed_value;
    map.DrawMap(true);
    EXPECT_EQ(cell_objects[0].stamp, uint32_t(current_object_computed_value));
}

// The tick's pass (no drawing) draws nothing and stamps nothing; it sets the tree count to 0.
TEST_F(WorldRenderer, TheTickPassDrawsNothing) {
    scene.Add(MarkerModel(0, 0, 0));
    ASSERT_TRUE(scene.Install());
    Place(0, 0, 20, 22);
    gTreeCount = 7;
    GlCallRecorder log;
    map.DrawMap(false);
    EXPECT_EQ(log.Count("glDrawElements"), 0);
    EXPECT_EQ(gTreeCount, 0);
    EXPECT_NE(cell_objects[0].stamp, uint32_t(current_object_computed_value));
}

// Transparent objects darken what lies behind them by their colour, unlit, in one batch; the
// lighting flag is back on afterwards and face culling off.
TEST_F(WorldRenderer, TransparentObjectsDarkenWhatLiesBehindThem) {
    scene.Add(FlatQuadModel(-400, -400, 400, 400, {255, 128, 0}), kDrawTransparent);
    ASSERT_TRUE(scene.Install());
    _OUT_CELL_OBJECT* o = Place(0, 0, 20, 20);
    o->x = 1500;
    o->y = -1000;
    o->z = 3500;
    ambient_light_level = 0.2f;   // lit, the quad would be dark
    map.DrawMap(true);
    ASSERT_EQ(map.TransparentCount(), 1);

    // A white screen behind: the quad leaves (1 - colour) x white.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GlCallRecorder log;
    DrawTransparentObjects_NEW();
    const int blend = log.Find("glBlendFunc");
    ASSERT_GE(blend, 0) << log.Describe();
    EXPECT_EQ(log.calls()[size_t(blend)].args, (std::vector<double>{GL_ZERO, GL_ONE_MINUS_SRC_COLOR}));
    EXPECT_EQ(log.Count("glDrawElements"), 1);
    EXPECT_TRUE(b.IsLightingEnabled());
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    glFinish();
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(NearColour(shot.Landscape(240, 160, GetGameOrientation()), {0, 127, 255, 255}, 3))
        << ToString(shot.Landscape(240, 160, GetGameOrientation()));
}

}  // namespace
