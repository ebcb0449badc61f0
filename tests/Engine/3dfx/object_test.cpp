/*
 * Places spheres and angles around a camera and compares the visibility answers, rotation matrices
 * and turned light vectors with values worked out by hand. The engine code under test takes its
 * input from globals: SetupFrustrum turns the camera matrix, camera position, projection distance
 * and far clip into planes, which FrustrumCheck then reads. A test that moves the camera therefore
 * has to do so before SetupFrustrum. The rotation table follows the same pattern:
 * CalcObjectRotationMatrices builds matrix_mem, and GenerateAxisPrecalcs needs it at full size.
 * Because these globals outlive a test, the fixture sets the camera state before each one and
 * frees the table afterwards.
 */
#include "Engine/3dfx/object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/runtime/fpu.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/world/weather.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

// The reference to a 3 by 3 array lets callers pass a braced list. The tolerance is absolute,
// which suits rotation entries between -1 and 1.
void ExpectMatrixNear(const MATRIX& got, const float (&want)[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.m[r][c], want[r][c], 1e-6f) << "row " << r << " column " << c;
}

// Each test has the sample sine table, the game's rounding mode and a camera at `eye` looking along
// +z (identity rotation) with the projection distance of the game cameras.
class Frustrum : public testing::Test {
protected:
    // The table file has to exist before LoadSineTable runs. A failed ASSERT here makes gtest skip
    // the test body.
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        FPUInit();
        CreateIdentityMatrix(&camera_matrix);
        InvertMatrix(&camera_matrix, &inv_camera_matrix);
        camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
        DIST = 384.0f;
        frustrum_far_clip = 42000.0f;
        ooz_far_clip = 56250;
    }
    // matrix_mem is global, so freeing it lets the next test start without a table, which
    // AxisPrecalculationNeedsTheFullTable relies on for its first call.
    void TearDown() override {
        DestroyObjectRotationMatrices();
        FPURestore();
    }
    // Visibility of a sphere given relative to the camera position.
    int Check(float x, float y, float z, float radius) {
        const VECTOR p = {camera_position.x + x, camera_position.y + y, camera_position.z + z, 0.0f};
        const int result = FrustrumCheck(&p, radius);
        // Both checks must agree on the sphere. This is an EXPECT because ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_EQ(FrustrumCheckFar(&p, radius), result);
        return result;
    }

    TempDataRoot root;
};

struct SphereCase {
    const char* name;
    float x, y, z, radius;
    int want;
};

TEST_F(Frustrum, SpheresAgainstThePlanesOfACameraAtTheOrigin) {
    SetupFrustrum();
    // The side planes pass through the eye, tilted by 475 angle units (41.748 degrees) off the
    // view axis: a point at depth z is outside the right plane when x > z tan(41.748) = 0.89253 z
    // (FRUS_XY x - FRUS_Z z > 0 with FRUS_XY = 0.74606, FRUS_Z = 0.66588), likewise for the
    // other three.
    const SphereCase cases[] = {
        {"ahead", 0, 0, 1000, 0, 1},
        {"close ahead, past the near plane", 0, 0, 60, 0, 1},
        {"ahead at 200", 0, 0, 200, 0, 1},
        // Corner of the screen seen at the near plane: (230.4, 153.6) at the projection distance.
        {"near the screen corner at the near plane", 30, 20, 50, 0, 1},
        {"far right of the screen at the near plane", 100, 0, 50, 0, 0},   // 74.6 - 33.3 = 41.3 out
        {"behind, radius short of the near plane", 0, 0, -1000, 1049, 0},
        {"behind, radius reaching the near plane", 0, 0, -1000, 1051, 1},
        {"beyond the far clip by less than the radius", 0, 0, 42099, 100, 1},
        {"beyond the far clip by more than the radius", 0, 0, 42101, 100, 0},
        {"on the right edge at the projection distance", 240, 0, 384, 0, 1},
        {"right of the screen, inside the right plane", 330, 0, 384, 0, 1},   // plane at x = 342.7
        {"outside the right plane", 350, 0, 384, 0, 0},                      // 5.4 outside
        {"outside the right plane, radius reaching in", 350, 0, 384, 6, 1},
        {"outside the left plane", -350, 0, 384, 0, 0},
        {"on the top edge", 0, -160, 384, 0, 1},
        {"above the top plane", 0, -350, 384, 0, 0},
        {"below the bottom plane", 0, 350, 384, 0, 0},
        {"inside the right plane far away", 16800, 0, 19200, 0, 1},   // plane at x = 17136.6
        {"outside the right plane far away", 17300, 0, 19200, 0, 0},
    };
    // With radius 0 the centre decides; otherwise the radius is allowed for. From z = -1000 a
    // radius of 1049 ends at 49, short of the near plane at 50, while 1051 ends at 51. At the far
    // clip of 42000, 42099 - 100 = 41999 is still inside and 42101 - 100 = 42001 is not. At x =
    // 350 the centre is 5.4 outside the right plane, so radius 6 reaches in.
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.x, c.y, c.z, c.radius), c.want);
    }
    // 1499 is 475 + 1024, a quarter turn further on, so this entry is the cosine of the tilt.
    // Exact equality holds only if the values come straight from the table.
    EXPECT_EQ(FRUS_XY, fsintab[1499]);
    EXPECT_EQ(FRUS_Z, fsintab[475]);
    // Compares addresses: the matrix handed out is the global itself, not a copy.
    EXPECT_EQ(GetRotMatrix(), &camera_matrix);
}

TEST_F(Frustrum, SphereTouchingTheNearPlaneIsVisibleAtTheGamesProjectionDistance) {
    // The expected results below are for this distance, so the test stops if the fixture's value
    // changes.
    ASSERT_EQ(DIST, 384.0f);
    SetupFrustrum();
    const SphereCase cases[] = {
        {"on the near plane", 0, 0, 50, 0, 1},
        {"one unit before it", 0, 0, 49, 0, 0},
        {"one unit before it, radius 1", 0, 0, 49, 1, 1},
        {"on the near plane, off the axis inside the view", -30, 20, 50, 0, 1},
    };
    // Touching counts as visible: 49 + 1 = 50 lies exactly on the plane and gives 1.
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.x, c.y, c.z, c.radius), c.want);
    }
}

TEST_F(Frustrum, PlanesFollowTheCamerasPositionAndTurn) {
    // Turned a quarter turn about y: the camera looks along world -x.
    const SHORT_VECTOR angles = {0, 1024, 0};
    CalcMatrixXYZ(&camera_matrix, &angles);
    camera_position = {5000.0f, -300.0f, -7000.0f, 0.0f};
    // Has to follow both camera changes, since the planes are built from the matrix and position
    // in force at this call.
    SetupFrustrum();
    const SphereCase cases[] = {
        {"ahead along -x", -1000, 0, 0, 0, 1},
        {"close ahead along -x", -60, 0, 0, 0, 1},
        {"behind along +x", 1000, 0, 0, 0, 0},
        {"to the side along +z", 0, 0, 1000, 0, 0},
        {"ahead and a little up", -1000, -200, 0, 0, 1},
        {"ahead and well up, inside the top plane", -1000, -850, 0, 0, 1},   // the top plane: y = -892.5
        {"ahead and far up", -1000, -950, 0, 0, 0},
        {"beyond the far clip", -43000, 0, 0, 0, 0},
    };
    // Check adds the camera position, so the offsets stay relative to the eye but keep world axes.
    // After the turn depth runs along -x: an offset of -60 is depth 60, just past the near plane,
    // while (0, 0, 1000) has depth 0 and is out.
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.x, c.y, c.z, c.radius), c.want);
    }
}

TEST_F(Frustrum, ChangeFarPlaneMovesOnlyTheFarPlane) {
    SetupFrustrum();
    // A copy of the plane as it was, to compare byte for byte after the far plane has moved.
    const FRUSTRUM_PLANE left = frustrum_left;
    ChangeFarPlane(4000);
    EXPECT_EQ(ooz_far_clip, 5000);
    EXPECT_EQ(frustrum_far_clip, 4000.0f);
    // The new distance applies without another SetupFrustrum; 3999 and 4001 bracket it with radius
    // 0.
    EXPECT_EQ(Check(0, 0, 3999, 0), 1);
    EXPECT_EQ(Check(0, 0, 4001, 0), 0);
    EXPECT_EQ(std::memcmp(&left, &frustrum_left, sizeof left), 0);
    ChangeFarPlane(4003);
    EXPECT_EQ(ooz_far_clip, 4003 + 1000);
}

TEST_F(Frustrum, RotationTableOfStepOne) {
    ASSERT_TRUE(CalcObjectRotationMatrices(1));
    ASSERT_NE(matrix_mem, nullptr);
    ExpectMatrixNear(matrix_mem[0], {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    ExpectMatrixNear(matrix_mem[1024], {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}});
    ExpectMatrixNear(matrix_mem[2048], {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}});
    // Cosine is read as sine 1024 entries further on, so angle 4095 below needs fsintab[5119]: the
    // sine table must run a quarter turn past a full one.
    const float c = fsintab[512 + 1024], s = fsintab[512];
    ExpectMatrixNear(matrix_mem[512], {{c, 0, s}, {0, 1, 0}, {-s, 0, c}});
    ExpectMatrixNear(matrix_mem[4095], {{fsintab[4095 + 1024], 0, fsintab[4095]}, {0, 1, 0},
                                        {-fsintab[4095], 0, fsintab[4095 + 1024]}});
}

TEST_F(Frustrum, RotationTableOfALargerStepAndItsRebuild) {
    ASSERT_TRUE(CalcObjectRotationMatrices(4));
    // An index is the angle divided by the step: 256 * 4 = 1024, a quarter turn.
    ExpectMatrixNear(matrix_mem[256], {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}});   // angle 1024
    // Built again with step 1 (each game start): the earlier table is replaced.
    ASSERT_TRUE(CalcObjectRotationMatrices(1));
    // The same index now means angle 256, or 22.5 degrees, so a leftover step 4 table would fail
    // here.
    ExpectMatrixNear(matrix_mem[256], {{fsintab[256 + 1024], 0, fsintab[256]}, {0, 1, 0},
                                       {-fsintab[256], 0, fsintab[256 + 1024]}});
}

TEST_F(Frustrum, RotationTableRefusesStepsOutsideOneTo4096) {
    for (int step : {0, -1, 4097}) {
        SCOPED_TRACE(step);
        // A valid table is built first, so the null pointer below shows that a refused step also
        // drops the table already there.
        ASSERT_TRUE(CalcObjectRotationMatrices(1));
        EXPECT_FALSE(CalcObjectRotationMatrices(step));
        EXPECT_EQ(matrix_mem, nullptr);
    }
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("CalcObjectRotationMatrices: step 0 is not 1 to 4096"), std::string::npos) << log;
    // The largest step accepted leaves a single entry, angle 0, which is the identity.
    EXPECT_TRUE(CalcObjectRotationMatrices(4096));
    ExpectMatrixNear(matrix_mem[0], {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
}

TEST_F(Frustrum, AxisPrecalculationForTheFourAxisAngles) {
    ASSERT_TRUE(CalcObjectRotationMatrices(1));
    light_source = {0.0f, 0.0f, -1.0f, 0.0f};
    // GenerateAxisPrecalcs stamps the entries it fills with this value. Clearing the stamps to 0
    // first makes untouched entries recognisable.
    current_object_computed_value = 777;
    for (int& stamp : current_matrix_computed_val) stamp = 0;
    GenerateAxisPrecalcs();

    // With the camera unturned each entry is the transpose of the table's rotation.
    ExpectMatrixNear(calculated_matrix[0], {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    ExpectMatrixNear(calculated_matrix[1024], {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
    ExpectMatrixNear(calculated_matrix[3072], {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}});
    for (int k : {0, 1024, 2048, 3072}) EXPECT_EQ(current_matrix_computed_val[k], 777) << k;
    // Neighbours of the axis angles keep 0, so the call has not filled them.
    EXPECT_EQ(current_matrix_computed_val[1], 0);
    EXPECT_EQ(current_matrix_computed_val[1023], 0);

    // Row i is the light turned by the matrix for angle i * 1024. For i = 1, {{0, 0, -1}, {0, 1,
    // 0}, {1, 0, 0}} times (0, 0, -1) gives (1, 0, 0).
    const float want[4][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(prerot_light_source[i].x, want[i][0], 1e-6f);
        EXPECT_NEAR(prerot_light_source[i].y, want[i][1], 1e-6f);
        EXPECT_NEAR(prerot_light_source[i].z, want[i][2], 1e-6f);
    }
}

TEST_F(Frustrum, AxisPrecalculationNeedsTheFullTable) {
    current_object_computed_value = 5;
    // Differs from the current value 5, so a write by either call below would show.
    current_matrix_computed_val[1024] = 1;
    GenerateAxisPrecalcs();                       // no table
    ASSERT_TRUE(CalcObjectRotationMatrices(2));   // 2048 entries: angle 3072 is not in it
    GenerateAxisPrecalcs();
    // Entry 1024 does exist in the 2048-entry table, yet it stays unstamped: when one axis angle
    // is missing, this one is not filled either.
    EXPECT_EQ(current_matrix_computed_val[1024], 1);
}

}  // namespace
