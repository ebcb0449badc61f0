#include "D3DGlide/car_draw/CTargetRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/glide2x.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/cut_scene.h"
#include "Game/vehicles/car_externals.h"
#include "fixtures/fixture_files.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/pvr_writer.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/temp_root.h"

namespace {

class TargetRender : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        CTargetRender::Instance().Release();
        GamePaused = 0;
        car_data[0] = {};
        for (MISSION_TARGET& t : MissionTargets) t = {};
    }
    void TearDown() override {
        CTargetRender::Instance().Release();
        FPURestore();
    }
    bool WriteTexture() {
        PvrWriter pvr(kPvrType565, 4, 4);
        pvr.AddLevel(std::vector<uint8_t>(32, 0xFF));
        return WriteFixtureFile(root.path(), "data/tex/checkpoint.pvr", pvr.Build());
    }
    void Draw() {
        const IVECTOR at{1500, 0, 1500, 0}, zero{}, extra{};
        CTargetRender_DrawTarget(&arrow_model, &at, &zero, &extra);
    }
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(TargetRender, TheTextureIsLoadedOnceForEveryDraw) {
    ASSERT_TRUE(WriteSampleModels(root.path()));
    ASSERT_TRUE(WriteTexture());
    for (int frame = 0; frame < 5; ++frame) Draw();
    EXPECT_TRUE(CTargetRender::Instance().Loaded());
    EXPECT_EQ(CTargetRender::Instance().TextureLoads(), 1);
}

TEST_F(TargetRender, AMissingFileIsTriedAgainUntilItArrives) {
    ASSERT_TRUE(WriteSampleModels(root.path()));
    ResetLog();
    Draw();
    Draw();
    EXPECT_FALSE(CTargetRender::Instance().Loaded());
    EXPECT_EQ(CTargetRender::Instance().TextureLoads(), 2);
    // The missing texture is named once, not again at each draw.
    const std::string log = ReadTextFile(root.documents("debug.log"));
    const size_t first = log.find("checkpoint.pvr");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("checkpoint.pvr", first + 1), std::string::npos) << log;
    ASSERT_TRUE(WriteTexture());
    Draw();
    Draw();
    EXPECT_TRUE(CTargetRender::Instance().Loaded());
    EXPECT_EQ(CTargetRender::Instance().TextureLoads(), 3);
}

TEST_F(TargetRender, AMissingMeshIsNamedInTheLog) {
    // No mesh files at all: each is named once however often the markers are drawn.
    ASSERT_TRUE(WriteTexture());
    ResetLog();
    Draw();
    Draw();
    EXPECT_FALSE(CTargetRender::Instance().Loaded());
    const std::string log = ReadTextFile(root.documents("debug.log"));
    for (const char* name : {"data/mdls/target_effect_cylinder.zrm", "data/mdls/target_effect_arrow.zrm"}) {
        const std::string line = std::string("Target markers: mesh ") + name + " did not load";
        const size_t first = log.find(line);
        ASSERT_NE(first, std::string::npos) << name << "\n" << log;
        EXPECT_EQ(log.find(name, first + line.size()), std::string::npos) << name << "\n" << log;
    }
}

TEST_F(TargetRender, NearestTracedTarget) {
    struct Target { int32_t x, z; uint32_t flags; };
    struct Case { std::vector<Target> targets; int want; };
    const Case cases[] = {
        {{}, -1},
        {{{5000, 0, 1}, {3000, 0, 1}}, 1},
        {{{5000, 0, 1}, {3000, 0, 1 | 0x40}}, 0},     // no tracer: not a candidate
        {{{3000, 0, 1}, {0, 3000, 1}}, 0},            // a tie keeps the lower index
        {{{100, 0, 0}, {4000, 0, 1}}, 1},             // disabled
    };
    for (const Case& c : cases) {
        for (MISSION_TARGET& t : MissionTargets) t = {};
        for (size_t i = 0; i < c.targets.size(); ++i) {
            MissionTargets[i].pos[0] = c.targets[i].x;
            MissionTargets[i].pos[2] = c.targets[i].z;
            MissionTargets[i].flags = c.targets[i].flags;
        }
        EXPECT_EQ(CTargetRender::Instance().GetNearestTarget(), c.want);
    }
}

// ---- the marker models' drawer ----

// The camera at the origin facing +z over a test map where every cell is visible; no road map,
// so the ground is at height 0. The markers' triangles stay in the untextured bucket of an open
// batching pass where the tests read them.
class TargetArrow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        ASSERT_TRUE(city.ok());
        TestCityMap::SetCameraCell(20, 20);
        PlaceTestCamera(0, 0, 0, 0);
        arrow_phase = 0;
        GamePaused = 0;
        CutSceneActive = 0;
        GameMode = 0;
        batcher().CACHING_FrameBegin();
    }
    void TearDown() override {
        batcher().CACHING_FrameEnd();
        GameMode = 0;
        FPURestore();
    }
    static CGameDrawFuncs& batcher() { return CGameDrawFuncs::Instance(); }
    static int Vertices() { return batcher().GetNumVertexes(32); }
    static const _OGLSMPVERTEX& Vertex(int i) { return batcher().GetVertexes(32)[i]; }
    // Draws `model` at (1000, 0, 5000) moved by (500, 100, -1000): the point (1500, ground, 4000),
    // lifted to -640 - 100 = -740.
    void Draw(const _TARGET_MODEL* model) {
        const IVECTOR at{1000, 0, 5000, 0}, offset{500, 100, -1000, 0}, unused{};
        DrawTargetArrow_NEW(model, &at, &offset, &unused);
    }
    void Restart() {
        batcher().CACHING_FrameEnd();
        batcher().CACHING_FrameBegin();
    }
    TempDataRoot root;
    HeadlessGlesScreen screen;
    TestCityMap city;
};

TEST_F(TargetArrow, TheModelStandsRedAboveItsTargetInCameraSpace) {
    Draw(&watch_model);
    // Two triangles of three corners each, untextured, red and opaque.
    ASSERT_EQ(Vertices(), 6);
    const VECTOR v = ToCameraSpace(1500, -740, 4000);
    // The phase is 2 after this marker: y moves by 4 x 2 + 100 (the offset's height).
    // The hourglass's corners (x, y) are added: indices 0, 1, 2 then 2, 4, 3 of
    // (-120, -300), (120, -300), (0, -150), (-120, 0), (120, 0).
    const float corner[6][2] = {{-120, -300}, {120, -300}, {0, -150}, {0, -150}, {120, 0}, {-120, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Vertex(i).x, v.x + corner[i][0], 0.01);
        EXPECT_NEAR(Vertex(i).y, v.y + 108 + corner[i][1], 0.01);
        EXPECT_NEAR(Vertex(i).z, v.z, 0.01);
        EXPECT_EQ(Vertex(i).r, 255);
        EXPECT_EQ(Vertex(i).g, 0);
        EXPECT_EQ(Vertex(i).b, 0);
        EXPECT_EQ(Vertex(i).a, 255);
    }
    EXPECT_EQ(last_state, 0);
    EXPECT_EQ(last_trans_on, 0);
    // The shared arrow model (three triangles, its first corner (-40, -300)) also moves sideways
    // with the phase (now 4): x + 16.
    Restart();
    Draw(&arrow_model);
    ASSERT_EQ(Vertices(), 9);
    EXPECT_NEAR(Vertex(0).x, v.x + 16 - 40, 0.01);
    EXPECT_NEAR(Vertex(0).y, v.y + 116 - 300, 0.01);
    // Game mode 13 lifts it by 1600 more (the octagon: eight triangles about (0, -150)).
    Restart();
    GameMode = 13;
    Draw(&stop_model);
    ASSERT_EQ(Vertices(), 24);
    EXPECT_NEAR(Vertex(0).y, v.y + 24 + 100 - 1600 - 150, 0.01);
}

TEST_F(TargetArrow, TheMarkerClimbsEightEachFrameAndDropsBackAfterThirtyTwo) {
    std::vector<float> heights;
    for (int frame = 0; frame < 33; ++frame) {
        Restart();
        Draw(&exclamation_model);
        ASSERT_EQ(Vertices(), 12);
        heights.push_back(Vertex(0).y);
    }
    for (int frame = 1; frame < 31; ++frame) EXPECT_NEAR(heights[size_t(frame)] - heights[size_t(frame) - 1], 8.0f, 0.01) << frame;
    // Frame 31 takes the phase from 62 past 63: back to 0, 248 below frame 30 (phase 62).
    EXPECT_NEAR(heights[31] - heights[30], -248.0f, 0.01);
    EXPECT_NEAR(heights[32] - heights[31], 8.0f, 0.01);
    // Paused, the phase holds.
    GamePaused = 1;
    const int32_t phase = arrow_phase;
    Restart();
    Draw(&exclamation_model);
    EXPECT_EQ(arrow_phase, phase);
    GamePaused = 0;
}

TEST_F(TargetArrow, NothingDuringACutSceneOutOfSightOrTooNear) {
    CutSceneActive = 1;
    Draw(&watch_model);
    EXPECT_EQ(Vertices(), 0);
    EXPECT_EQ(arrow_phase, 0);   // not even the bob moves
    CutSceneActive = 0;
    // Behind the camera: the bob moves, nothing is drawn.
    PlaceTestCamera(0, 0, 0, 2048);
    Draw(&watch_model);
    EXPECT_EQ(Vertices(), 0);
    EXPECT_EQ(arrow_phase, 2);
    // A cell the visibility set hides.
    PlaceTestCamera(0, 0, 0, 0);
    std::memset(CurrentPVS, 0, sizeof CurrentPVS);
    Draw(&watch_model);
    EXPECT_EQ(Vertices(), 0);
    EXPECT_EQ(arrow_phase, 2);
}
}  // namespace
