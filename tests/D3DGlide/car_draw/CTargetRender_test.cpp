#include "D3DGlide/car_draw/CTargetRender.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/missions/mission_script.h"
#include "Game/shell/fpu.h"
#include "Game/shell/game_flags.h"
#include "Game/vehicles/car_data.h"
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
    Draw();
    Draw();
    EXPECT_FALSE(CTargetRender::Instance().Loaded());
    EXPECT_EQ(CTargetRender::Instance().TextureLoads(), 2);
    ASSERT_TRUE(WriteTexture());
    Draw();
    Draw();
    EXPECT_TRUE(CTargetRender::Instance().Loaded());
    EXPECT_EQ(CTargetRender::Instance().TextureLoads(), 3);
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

}  // namespace
