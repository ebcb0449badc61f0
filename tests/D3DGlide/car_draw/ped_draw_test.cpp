#include "D3DGlide/car_draw/ped_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/world/effects.h"
#include "Game/world/pedestrians.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/temp_root.h"

namespace {

// Models: 0 to 3 the first body (parts at their origin), 4 to 7 the third body (parts 500 along
// x), 8 to 11 the fourth (500 along -x), 12 to 15 a body whose parts face the camera. The skeleton: node 0 (bone 0) holds node 1 (bone 1),
// which holds the leaves of bone 2 and of bone 3, the head; bone 1 hangs (0, -100, 50) from its
// parent.
class PedestrianDrawing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        ASSERT_TRUE(map.ok());
        b.Reset();
        for (int k = 0; k < 4; ++k) scene.Add(MarkerModel(0, 0, 0));
        for (int k = 0; k < 4; ++k) scene.Add(MarkerModel(500, 0, 0));
        for (int k = 0; k < 4; ++k) scene.Add(MarkerModel(-500, 0, 0));
        for (int k = 0; k < 4; ++k) scene.Add(MarkerModel(0, 0, 0, 0x4000));   // facing the camera
        ASSERT_TRUE(scene.Install());
        ped1base = 0;
        ped2base = 0;
        ped3base = 4;
        ped4base = 8;
        ped1head = ped2head = 3;
        num_objects = 4;
        std::memset(hierarchy_tree, 0, sizeof hierarchy_tree);
        hierarchy_tree[0] = {0, 1, {1}};
        hierarchy_tree[1] = {1, 2, {2, 3}};
        hierarchy_tree[2] = {2, kHierarchyLeaf, {}};
        hierarchy_tree[3] = {3, kHierarchyLeaf, {}};
        std::memset(bone_lengths, 0, sizeof bone_lengths);
        bone_lengths[1][1] = -100.0f;
        bone_lengths[1][2] = 50.0f;
        // Walk frames at root height -500, the dive's first frame at -300 with bone 0 turned half a
        // turn about y; every other rotation the identity.
        walk_ = Clip(6, -500.0f, {0, 0, 0, 1});
        dive_ = Clip(2, -300.0f, {0, 1, 0, 0});
        for (uint8_t*& clip : MC_Data) clip = nullptr;
        MC_Data[0] = walk_.data();
        MC_Data[2] = dive_.data();
        mcd_frames[0] = 6;
        mcd_frames[2] = 2;
        PlaceTestCamera(0, 0, 0, 0);
        max_pedestrians = 32;
        std::memset(pedestrians, 0, sizeof pedestrians);
    }
    void TearDown() override {
        b.Reset();
        for (uint8_t*& clip : MC_Data) clip = nullptr;
        for (int32_t& f : mcd_frames) f = 0;
        std::memset(pedestrians, 0, sizeof pedestrians);
        LevelScene::Clear();
        DestroyObjectRotationMatrices();
        FPURestore();
    }

    // `frames` records: the root height, then bone 0 as given and bones 1 to 3 the identity.
    static std::vector<uint8_t> Clip(int frames, float height, std::array<float, 4> bone0) {
        std::vector<uint8_t> out;
        for (int f = 0; f < frames; ++f) {
            const float root[4] = {0.0f, height, 0.0f, 1.0f};
            out.insert(out.end(), reinterpret_cast<const uint8_t*>(root), reinterpret_cast<const uint8_t*>(root + 4));
            for (int bone = 0; bone < 4; ++bone) {
                const QUATERNION q = bone == 0 ? QUATERNION{bone0[0], bone0[1], bone0[2], 1.0f, bone0[3]}
                                               : QUATERNION{0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
                out.insert(out.end(), reinterpret_cast<const uint8_t*>(&q), reinterpret_cast<const uint8_t*>(&q + 1));
            }
        }
        return out;
    }
    // A pedestrian turned over for the y-down world (rotation x 2048), walking, at (x, y, z).
    static PEDESTRIAN Pedestrian(float x, float y, float z) {
        PEDESTRIAN p{};
        p.flags = kPedActive;
        p.type = 1;
        p.clip = 1;
        p.frame = 2;
        p.frame_count = 6;
        p.body_model = 0;
        p.rotation = {2048, 0, 0};
        p.position = {x, y, z, 0.0f};
        return p;
    }
    int Vertices() const { return b.GetNumVertexes(kUntexturedBucket); }
    const _OGLSMPVERTEX& Vertex(int i) const { return b.GetVertexes(kUntexturedBucket)[i]; }
    // The marker corner of part k (three vertices a part, the corner first or found among them).
    VECTOR Corner(int part, float want_x, float want_y, float want_z) const {
        VECTOR best{1e9f, 1e9f, 1e9f, 0.0f};
        for (int i = 3 * part; i < 3 * part + 3; ++i) {
            const _OGLSMPVERTEX& v = Vertex(i);
            if (std::fabs(v.x - want_x) + std::fabs(v.y - want_y) + std::fabs(v.z - want_z) <
                std::fabs(best.x - want_x) + std::fabs(best.y - want_y) + std::fabs(best.z - want_z))
                best = {v.x, v.y, v.z, 0.0f};
        }
        return best;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    TestCityMap map;
    LevelScene scene;
    CGameDrawFuncs& b = CGameDrawFuncs::Instance();
    std::vector<uint8_t> walk_, dive_;
};

#define EXPECT_AT(v, X, Y, Z)             \
    do {                                  \
        EXPECT_NEAR((v).x, (X), 0.05f);   \
        EXPECT_NEAR((v).y, (Y), 0.05f);   \
        EXPECT_NEAR((v).z, (Z), 0.05f);   \
    } while (0)

// Turned over (half a turn about x: y and z change sign), bone 1's offset (0, -100, 50) becomes
// (0, 100, -50) below the root; the root stands at the body's y plus the frame's root height.
TEST_F(PedestrianDrawing, TheSkeletonHangsEachPartFromItsJoint) {
    const PEDESTRIAN p = Pedestrian(0, -224, 3000);
    b.CACHING_FrameBegin();
    DrawPedestrian(&p);
    ASSERT_EQ(Vertices(), 6);   // the two leaves; the joints draw nothing
    EXPECT_AT(Corner(0, 0, -624, 2950), 0, -624, 2950);
    EXPECT_AT(Corner(1, 0, -624, 2950), 0, -624, 2950);
    EXPECT_EQ(ped_trans.y, -724.0f);
    EXPECT_EQ(model_base, 0);
}

// A joint's offset is turned by the rotation it receives, not by its own bone's: with bone 1 a
// quarter turn about y, both leaves still hang at (0, 100, -50) below the root, and only their
// parts turn (the marker's +x vertex ends along z; its +y vertex stays on the axis).
TEST_F(PedestrianDrawing, AJointsOffsetIsTurnedByItsParentsRotation) {
    const float quarter_y[5] = {0.0f, 0.70710678f, 0.0f, 1.0f, 0.70710678f};
    std::memcpy(walk_.data() + 2 * (16 + 4 * 20) + 16 + 20, quarter_y, sizeof quarter_y);
    const PEDESTRIAN p = Pedestrian(0, -224, 3000);
    b.CACHING_FrameBegin();
    DrawPedestrian(&p);
    ASSERT_EQ(Vertices(), 6);
    for (int part = 0; part < 2; ++part) {
        SCOPED_TRACE(part);
        int corner = 0, along_z = 0, along_y = 0;
        for (int i = 3 * part; i < 3 * part + 3; ++i) {
            const _OGLSMPVERTEX& v = Vertex(i);
            const bool on_axis = std::fabs(v.x) < 0.05f;
            if (on_axis && std::fabs(v.y + 624) < 0.05f && std::fabs(v.z - 2950) < 0.05f) ++corner;
            if (on_axis && std::fabs(v.y + 624) < 0.05f && std::fabs(std::fabs(v.z - 2950) - 1) < 0.05f) ++along_z;
            if (on_axis && std::fabs(v.y + 625) < 0.05f && std::fabs(v.z - 2950) < 0.05f) ++along_y;
        }
        EXPECT_EQ(corner, 1);
        EXPECT_EQ(along_z, 1);
        EXPECT_EQ(along_y, 1);
    }
}

// A part that faces the camera takes the camera's yaw (0 here: no turn) in place of the body's
// rotation: its +y vertex stays above the corner, where a turned-over part's hangs below it.
TEST_F(PedestrianDrawing, APartFacingTheCameraIgnoresTheBodysRotation) {
    struct Case {
        int body;
        float up_y;   // the marker's +y vertex
    };
    const Case cases[] = {{0, -625}, {12, -623}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        b.Reset();
        PEDESTRIAN p = Pedestrian(0, -224, 3000);
        p.body_model = c.body;
        b.CACHING_FrameBegin();
        DrawPedestrian(&p);
        ASSERT_EQ(Vertices(), 6);
        EXPECT_EQ(model_base, c.body);
        for (int part = 0; part < 2; ++part) {
            EXPECT_AT(Corner(part, 0, -624, 2950), 0, -624, 2950);
            EXPECT_AT(Corner(part, 1, -624, 2950), 1, -624, 2950);
            EXPECT_AT(Corner(part, 0, c.up_y, 2950), 0, c.up_y, 2950);
        }
    }
}

TEST_F(PedestrianDrawing, OnlyTheHeadTurnsByTheHeadAngle) {
    struct Case {
        int head_angle;
        float head_dx, head_dz;   // where the head marker's +x vertex lies from its corner
    };
    // Turned over, then a quarter turn about y for the head: the part's +x ends along +z.
    const Case cases[] = {{0, 1, 0}, {1024, 0, 1}};
    for (const Case& c : cases) {
        b.Reset();
        PEDESTRIAN p = Pedestrian(0, -224, 3000);
        p.head_angle = c.head_angle;
        b.CACHING_FrameBegin();
        DrawPedestrian(&p);
        ASSERT_EQ(Vertices(), 6);
        // Part 0 (bone 2) keeps its +x; part 1 (bone 3, the head) turns.
        const VECTOR body = Corner(0, 1, -624, 2950);
        EXPECT_AT(body, 1, -624, 2950);
        const VECTOR head = Corner(1, c.head_dx, -624, 2950 + c.head_dz);
        EXPECT_AT(head, c.head_dx, -624, 2950 + c.head_dz);
    }
}

// While the clip changes, the root and the bones blend from frame 0 of the other clip (countdown
// 5) to the current frame (countdown 0). The dive's bone 0, half a turn about y, combined with the
// body's half turn about x is half a turn about z: bone 1 then hangs at (0, 100, +50).
TEST_F(PedestrianDrawing, ABlendRunsFromTheOtherClipToTheCurrentFrame) {
    struct Case {
        int countdown;
        float y, z;
        int countdown_after;   // the draw clamps the countdown into 0..5
    };
    const Case cases[] = {{5, -424, 3050, 5}, {7, -424, 3050, 5}, {0, -624, 2950, 0}, {-2, -624, 2950, 0}};
    for (const Case& c : cases) {
        b.Reset();
        PEDESTRIAN p = Pedestrian(0, -224, 3000);
        p.flags |= kPedBlending;
        p.next_clip = 3;
        p.blend = c.countdown;
        b.CACHING_FrameBegin();
        DrawPedestrian(&p);
        ASSERT_EQ(Vertices(), 6) << c.countdown;
        EXPECT_AT(Corner(0, 0, c.y, c.z), 0, c.y, c.z);
        EXPECT_EQ(p.blend, c.countdown_after);
        // Through a const pointer the record is only read, and the pose is the same.
        b.Reset();
        PEDESTRIAN kept = Pedestrian(0, -224, 3000);
        kept.flags |= kPedBlending;
        kept.next_clip = 3;
        kept.blend = c.countdown;
        b.CACHING_FrameBegin();
        DrawPedestrian(static_cast<const PEDESTRIAN*>(&kept));
        ASSERT_EQ(Vertices(), 6) << c.countdown;
        EXPECT_AT(Corner(0, 0, c.y, c.z), 0, c.y, c.z);
        EXPECT_EQ(kept.blend, c.countdown);
    }
    // Without the blend flag the countdown is not looked at.
    b.Reset();
    PEDESTRIAN still = Pedestrian(0, -224, 3000);
    still.blend = 9;
    b.CACHING_FrameBegin();
    DrawPedestrian(&still);
    EXPECT_EQ(still.blend, 9);
    EXPECT_AT(Corner(0, 0, -624, 2950), 0, -624, 2950);
    // Two steps into the blend the root height is 3/5 of the way: -500 + 200 x 2/5.
    b.Reset();
    PEDESTRIAN p = Pedestrian(0, -224, 3000);
    p.flags |= kPedBlending;
    p.next_clip = 3;
    p.blend = 2;
    b.CACHING_FrameBegin();
    DrawPedestrian(&p);
    EXPECT_NEAR(ped_trans.y, -224.0f - 420.0f, 1e-3);
}

TEST_F(PedestrianDrawing, FarOrUnseenPedestriansAreSkipped) {
    // Face +x: the heading whose view axis (camera_matrix row 2) is +x.
    int heading = 1024;
    PlaceTestCamera(0, 0, 0, heading);
    if (camera_matrix.m[2][0] < 0.5f) PlaceTestCamera(0, 0, 0, heading = 3072);
    ASSERT_GT(camera_matrix.m[2][0], 0.99f);
    struct Case {
        float x, z;
        bool drawn;
    };
    const Case cases[] = {{15000, 0, true}, {15001, 0, false}, {12000, 6000, true}, {12001, 6000, false},
                          {-3000, 0, false}};   // behind the camera
    for (const Case& c : cases) {
        b.Reset();
        const PEDESTRIAN p = Pedestrian(c.x, -224, c.z);
        b.CACHING_FrameBegin();
        DrawPedestrian(&p);
        EXPECT_EQ(Vertices(), c.drawn ? 6 : 0) << c.x << "," << c.z;
    }
    // A cell the camera cannot see.
    std::memset(CurrentPVS, 0, sizeof CurrentPVS);
    b.Reset();
    const PEDESTRIAN p = Pedestrian(3000, -224, 0);
    b.CACHING_FrameBegin();
    DrawPedestrian(&p);
    EXPECT_EQ(Vertices(), 0);
    std::memset(CurrentPVS, 1, sizeof CurrentPVS);
}

TEST_F(PedestrianDrawing, AFrameOutsideItsClipDrawsNothing) {
    PEDESTRIAN p = Pedestrian(0, -224, 3000);
    struct Case {
        int clip, frame;
    };
    const Case cases[] = {{1, 6}, {1, -1}, {2, 0}, {0, 0}, {5, 0}};
    for (const Case& c : cases) {
        b.Reset();
        p.clip = c.clip;
        p.frame = c.frame;
        b.CACHING_FrameBegin();
        DrawPedestrian(&p);
        EXPECT_EQ(Vertices(), 0) << c.clip << "," << c.frame;
    }
}

// The pass draws palette by palette (the fifth palette's pedestrian last, though in the first
// slot), stands each body 224 above the road (height 0 off the road map) and changes no record.
TEST_F(PedestrianDrawing, ThePassDrawsEveryActivePedestrianAndChangesNoRecord) {
    pedestrians[0] = Pedestrian(100, 0, 3000);
    pedestrians[0].palette = 4;
    pedestrians[1] = Pedestrian(-100, 0, 3000);
    pedestrians[1].palette = 0;
    pedestrians[2] = Pedestrian(0, 0, 3000);
    pedestrians[2].palette = 2;
    pedestrians[2].flags = 0;
    pedestrians[3] = Pedestrian(0, 0, 3000);
    pedestrians[3].palette = 2;
    pedestrians[3].flags |= kPedBlending;
    pedestrians[3].blend = 9;
    pedestrians[3].next_clip = 3;
    std::vector<uint8_t> before(sizeof pedestrians);
    std::memcpy(before.data(), pedestrians, sizeof pedestrians);
    gPedShadowsToDraw = 3;
    DisplayPedestrians();
    EXPECT_EQ(std::memcmp(before.data(), pedestrians, sizeof pedestrians), 0);
    EXPECT_EQ(gPedShadowsToDraw, 0);
    EXPECT_EQ(ped_trans.x, 100.0f);
    EXPECT_EQ(ped_trans.y, -724.0f);
    EXPECT_EQ(LastPaletteNo, pedestrian_palette_table[4]);
    EXPECT_FALSE(b.IsCaching());

    // No pedestrians allowed: nothing at all.
    ped_trans = {};
    gPedShadowsToDraw = 3;
    max_pedestrians = 0;
    DisplayPedestrians();
    EXPECT_EQ(ped_trans.x, 0.0f);
    EXPECT_EQ(gPedShadowsToDraw, 3);
}

// Cut-scene figures wear the third body, or the fourth for odd figures, with no head turn.
TEST_F(PedestrianDrawing, CutSceneFiguresWearTheThirdOrFourthBody) {
    ped_trans = {0.0f, -724.0f, 3000.0f, 0.0f};
    QUATERNION bones[4] = {};
    for (QUATERNION& q : bones) q = {0, 0, 0, 1, 1};
    QUATERNION over{1, 0, 0, 0, 0};   // half a turn about x
    const VECTOR origin{};
    struct Case {
        int figure;
        float x;
    };
    const Case cases[] = {{0, 500}, {1, -500}, {2, 500}};
    for (const Case& c : cases) {
        b.Reset();
        bad_guy_num = c.figure;
        b.CACHING_FrameBegin();
        TrimmedWalkMotionObject(bones, &hierarchy_tree[0], &over, &origin);
        ASSERT_EQ(Vertices(), 6);
        EXPECT_AT(Corner(0, c.x, -624, 2950), c.x, -624, 2950);
        EXPECT_AT(Corner(1, c.x, -624, 2950), c.x, -624, 2950);
    }
    // The forward opens a pass when none is open and always ends it.
    for (bool open : {false, true}) {
        b.Reset();
        if (open) b.CACHING_FrameBegin();
        TrimmedWalkMotionObject_NEW(bones, &hierarchy_tree[0], &over, &origin);
        EXPECT_FALSE(b.IsCaching());
        EXPECT_EQ(Vertices(), 0);   // drawn and emptied
    }
    bad_guy_num = 0;
}

}  // namespace
