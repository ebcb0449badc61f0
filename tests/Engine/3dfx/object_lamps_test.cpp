/*
 * Checks how lamps given in world coordinates become the frame's list in camera space, and which
 * of them reach a model. AddLamp asks the visibility hook and the view frustum, then stores
 * position, scaled colour and radius terms in the global lamps array, which holds kMaxLamps
 * entries until FlushLamps empties it. A separate pending queue keeps lamps as they were given,
 * and CalcVisibleLamps picks indices from the frame's list. Since this state is global, the
 * fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/world/map_position.h"
#include "Game/world/visibility.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

// Fake of the world's visibility test: every position is visible unless g_invisible is set; the
// positions asked are kept.
namespace {
bool g_invisible = false;
std::vector<VECTOR> g_visibility_calls;

int FakeVisible(const VECTOR* position) {
    g_visibility_calls.push_back(*position);
    return g_invisible ? 0 : 1;
}
}  // namespace

namespace {

// A camera at (1000, -200, 3000) looking along +z, by day, full lamp brightness, an empty list.
class Lamps : public testing::Test {
protected:
    // The sine table has to be in the temporary root before it can be loaded, and CalcMatrixXYZ is
    // used later on the strength of it. Camera matrices, DIST and the far clip are set before
    // SetupFrustrum so that the view volume matches this camera.
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        FPUInit();
        CreateIdentityMatrix(&camera_matrix);
        InvertMatrix(&camera_matrix, &inv_camera_matrix);
        camera_position = {1000.0f, -200.0f, 3000.0f, 0.0f};
        DIST = 384.0f;
        frustrum_far_clip = 42000.0f;
        SetupFrustrum();
        gLampDawnScale = 256 - 1;
        gNight = 0;
        gDoRearViewMirror = 0;
        g_invisible = false;
        g_visibility_calls.clear();
        SetLampHooks({FakeVisible});
        FlushLamps();
        num_pending_lamps = 0;
        num_potential_lamps = 0;
    }
    void TearDown() override {
        // The hook is global, so it is taken out again before the next test, and FPURestore pairs
        // with the FPUInit in SetUp.
        SetLampHooks({nullptr});
        FPURestore();
    }

    // A world point given relative to the camera.
    VECTOR At(float x, float y, float z) const {
        return {camera_position.x + x, camera_position.y + y, camera_position.z + z, 0.0f};
    }
    void Add(float x, float y, float z, int radius, int red = 100, int green = 100, int blue = 100) {
        const VECTOR p = At(x, y, z);
        AddLamp(&p, radius, red, green, blue);
    }

    TempDataRoot root;
};

TEST_F(Lamps, StoredInCameraSpaceWithRadiusTerms) {
    Add(10.0f, 20.0f, 1000.0f, 512, 255, 128, 0);
    ASSERT_EQ(num_lamps, 1);
    const LAMP& lamp = lamps[0];
    EXPECT_EQ(lamp.x, 10.0f);
    EXPECT_EQ(lamp.y, 20.0f);
    EXPECT_EQ(lamp.z, 1000.0f);
    EXPECT_EQ(lamp.radius, 512);
    EXPECT_EQ(lamp.radius_squared, 262144.0f);
    EXPECT_EQ(lamp.inv_radius_squared, 1.0f / 262144.0f);
    EXPECT_EQ(lamp.red, 254.0f);     // (255 * 255) >> 8
    EXPECT_EQ(lamp.green, 127.0f);
    EXPECT_EQ(lamp.blue, 0.0f);
    // AddLamp leaves the inverse camera matrix as the current rotation, which code that runs after
    // it can notice.
    EXPECT_EQ(GetRotMatrix(), &inv_camera_matrix);

    // The visibility test is asked about the lamp's world position.
    ASSERT_EQ(g_visibility_calls.size(), 1u);
    EXPECT_EQ(g_visibility_calls[0].z, 4000.0f);
}

TEST_F(Lamps, MirroringNegatesTheDepthOfTheFramesLampsOnly) {
    Add(10.0f, 20.0f, 1000.0f, 512);
    Add(-30.0f, 5.0f, 400.0f, 100);
    ASSERT_EQ(num_lamps, 2);
    lamps[2].z = 77.0f;   // past the frame's list
    // Only the sign of z changes, and only for the first num_lamps entries, so a second call
    // undoes the first.
    RotateLampsForMirror();
    EXPECT_EQ(lamps[0].x, 10.0f);
    EXPECT_EQ(lamps[0].y, 20.0f);
    EXPECT_EQ(lamps[0].z, -1000.0f);
    EXPECT_EQ(lamps[1].x, -30.0f);
    EXPECT_EQ(lamps[1].z, -400.0f);
    EXPECT_EQ(lamps[2].z, 77.0f);
    RotateLampsForMirror();   // back again
    EXPECT_EQ(lamps[0].z, 1000.0f);
}

TEST_F(Lamps, PositionIsTurnedIntoTheCamerasAxes) {
    // The camera turned a quarter turn about y looks along world -x.
    const SHORT_VECTOR angles = {0, 1024, 0};
    // An angle of 1024 is a quarter turn, so 4096 make a full one. World x -1000 becomes depth
    // 1000 and world z 30 becomes camera x 30. The frustum is set up again because the matrix has
    // changed.
    CalcMatrixXYZ(&camera_matrix, &angles);
    InvertMatrix(&camera_matrix, &inv_camera_matrix);
    SetupFrustrum();
    Add(-1000.0f, 5.0f, 30.0f, 100);
    ASSERT_EQ(num_lamps, 1);
    EXPECT_NEAR(lamps[0].x, 30.0f, 1e-3f);
    EXPECT_NEAR(lamps[0].y, 5.0f, 1e-3f);
    EXPECT_NEAR(lamps[0].z, 1000.0f, 1e-3f);
}

TEST_F(Lamps, ColourScaledForDawnAndDoubledAtNight) {
    struct Case {
        int scale, night;
        float r, g, b;
    };
    // The colour is multiplied by the scale and shifted right by 8 before night doubles it, with
    // 255 as the cap. Blue 15 at scale 128 gives 1920 >> 8 = 7 and then 14, where doubling first
    // would give 15. At scale 255 red becomes 254, then 508, cut to 255. Scale 0 still stores a
    // lamp, a black one.
    const Case cases[] = {
        {128, 0, 127, 110, 7},
        {128, 1, 254, 220, 14},
        {255, 1, 255, 255, 28},
        {0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " night " << c.night);
        FlushLamps();
        gLampDawnScale = c.scale;
        gNight = c.night;
        Add(0.0f, 0.0f, 1000.0f, 100, 255, 220, 15);
        ASSERT_EQ(num_lamps, 1);
        EXPECT_EQ(lamps[0].red, c.r);
        EXPECT_EQ(lamps[0].green, c.g);
        EXPECT_EQ(lamps[0].blue, c.b);
    }
}

TEST_F(Lamps, TwentyFirstLampOfAFrameChangesNothing) {
    for (int i = 0; i < kMaxLamps; ++i) Add(float(i), 0.0f, 1000.0f, 100);
    ASSERT_EQ(num_lamps, kMaxLamps);
    const LAMP last = lamps[kMaxLamps - 1];
    // With the calls cleared here, the empty list below shows that a full frame is noticed before
    // the visibility hook is asked.
    g_visibility_calls.clear();
    Add(99.0f, 0.0f, 2000.0f, 300, 1, 2, 3);
    EXPECT_EQ(num_lamps, kMaxLamps);
    EXPECT_EQ(std::memcmp(&last, &lamps[kMaxLamps - 1], sizeof last), 0);
    EXPECT_TRUE(g_visibility_calls.empty());

    FlushLamps();
    EXPECT_EQ(num_lamps, 0);
    Add(0.0f, 0.0f, 1000.0f, 100);
    EXPECT_EQ(num_lamps, 1);
}

TEST_F(Lamps, DroppedWhenNotVisible) {
    struct Case {
        const char* name;
        bool invisible_cell;
        bool mirror;
        float x, y, z;
        int radius;
        int kept;
    };
    // The sphere counts, not just its centre: at depth -300 a radius of 400 reaches 100 ahead of
    // the camera, while at 43000 a radius of 100 still starts beyond the far clip of 42000. With
    // the mirror on, depth -5000 is tested as 5000, though the stored depth keeps its sign.
    const Case cases[] = {
        {"in view", false, false, 0, 0, 1000, 100, 1},
        {"cell not in the visibility set", true, false, 0, 0, 1000, 100, 0},
        {"behind the camera", false, false, 0, 0, -5000, 100, 0},
        {"behind the camera, reaching into the view", false, false, 0, 0, -300, 400, 1},
        {"beyond the far clip", false, false, 0, 0, 43000, 100, 0},
        {"behind the camera, mirror on: mirrored in view", false, true, 0, 0, -5000, 100, 1},
        {"ahead, out of the side, mirror on: mirrored behind", false, true, 20000, 0, 1000, 100, 0},
        {"mirror on, cell not visible", true, true, 0, 0, -5000, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlushLamps();
        g_invisible = c.invisible_cell;
        gDoRearViewMirror = c.mirror ? 1 : 0;
        Add(c.x, c.y, c.z, c.radius);
        ASSERT_EQ(num_lamps, c.kept);
        // A kept lamp has its real position.
        if (c.kept) {
            EXPECT_EQ(lamps[0].z, c.z);
        }
    }
}

TEST_F(Lamps, PendingQueueHoldsTwenty) {
    for (int i = 0; i < kMaxLamps + 1; ++i) {
        const VECTOR p = {float(i), 2.0f, 3.0f, 0.0f};
        // One lamp more than fits is queued, and the last, with i = 20, is dropped. Positions stay
        // in world coordinates and red stays 255 instead of the 254 that AddLamp would store.
        AddPendingLamp(&p, 2000 + i, 255, 128, i);
    }
    ASSERT_EQ(num_pending_lamps, kMaxLamps);
    EXPECT_EQ(plamps[19].x, 19.0f);
    EXPECT_EQ(plamps[19].y, 2.0f);
    EXPECT_EQ(plamps[19].radius, 2019);
    EXPECT_EQ(plamps[19].red, 255.0f);
    EXPECT_EQ(plamps[19].green, 128.0f);
    EXPECT_EQ(plamps[19].blue, 19.0f);
    EXPECT_EQ(num_lamps, 0);
}

TEST_F(Lamps, LampsThatReachAModel) {
    // Lamps in camera space, radius 100 each, along x.
    num_lamps = 4;
    // The limit is the sum of the radii, 100 + 50 = 150, and the distance must be less: 140 and
    // 149 reach the model, 150 does not. The negative position shows that the side does not
    // matter.
    const float xs[4] = {0.0f, 140.0f, 150.0f, -149.0f};
    for (int i = 0; i < 4; ++i) lamps[i] = {xs[i], 0.0f, 0.0f, 100, 1, 1, 1, 10000.0f, 1e-4f};
    MODEL m{};
    m.radius = 50.0f;
    const VECTOR origin = {0.0f, 0.0f, 0.0f, 0.0f};
    CalcVisibleLamps(&origin, &m);
    ASSERT_EQ(num_potential_lamps, 3);   // 150 is not below 100 + 50
    EXPECT_EQ(potential_lamps[0], 0);
    EXPECT_EQ(potential_lamps[1], 1);
    EXPECT_EQ(potential_lamps[2], 3);

    // Radius 0 at a lamp's position: reached whenever the lamp's radius is not 0.
    m.radius = 0.0f;
    // Lamp 0 now has no reach, so even a model of radius 0 at its exact position is missed, since
    // 0 is not below 0. From the origin the others lie 140 or more away, beyond their radius of
    // 100.
    lamps[0].radius = 0;
    const VECTOR at_lamp1 = {140.0f, 0.0f, 0.0f, 0.0f};
    CalcVisibleLamps(&at_lamp1, &m);
    ASSERT_EQ(num_potential_lamps, 2);   // lamp 1 and lamp 2, 10 units away
    EXPECT_EQ(potential_lamps[0], 1);
    EXPECT_EQ(potential_lamps[1], 2);
    CalcVisibleLamps(&origin, &m);
    EXPECT_EQ(num_potential_lamps, 0);

    // A leftover count shows that a null model resets the list to empty instead of leaving the
    // previous result in place.
    num_potential_lamps = 7;
    CalcVisibleLamps(&origin, nullptr);
    EXPECT_EQ(num_potential_lamps, 0);
}

}  // namespace
