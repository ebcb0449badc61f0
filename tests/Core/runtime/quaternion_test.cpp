/*
 * Checks quaternion arithmetic and its conversions to and from angles and matrices, then a set of
 * flat geometric tests: points in polygons, a segment against a box and two segments against each
 * other. The conversions read the global sine table, so their fixture loads it before switching to
 * the game's rounding mode; the float geometry needs only the mode, and the integer tests need
 * neither. Many cases fill outputs with marker values first, to show which parts a call writes and
 * which it leaves alone.
 */
#include "Core/runtime/quaternion.h"

#include <gtest/gtest.h>

#include <climits>

#include "Core/runtime/fpu.h"
#include "Core/runtime/maths.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {
// The spare word is not compared, so the tests check it separately where it matters. It sits
// before w: in the braces the order is x, y, z, pad, w.
void ExpectNear(const QUATERNION& got, const QUATERNION& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
}

void ExpectEqual(const QUATERNION& got, const QUATERNION& want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
    EXPECT_EQ(got.w, want.w);
}

// Simulation arithmetic runs under the rounding mode the game sets at start-up, over the sample
// sine table.
class Quaternions : public testing::Test {
protected:
    void SetUp() override {
        {
            // The inner block removes the temporary root as soon as the table is in memory, and
            // the table is loaded before the rounding mode changes.
            TempDataRoot root;
            ASSERT_TRUE(WriteSampleSineTable(root.path()));
            ASSERT_TRUE(LoadSineTable());
        }
        FPUInit();
    }
    void TearDown() override { FPURestore(); }
};

// The float parts of the geometric tests run under the game's rounding mode.
class GameRounding : public testing::Test {
protected:
    void SetUp() override { FPUInit(); }
    void TearDown() override { FPURestore(); }
};
}  // namespace

TEST_F(Quaternions, HamiltonProduct) {
    const QUATERNION identity = {0, 0, 0, 0, 1};
    const QUATERNION q = {0.5f, -0.25f, 0.125f, 3, 0.75f};
    QUATERNION out = {9, 9, 9, 9, 9};
    // The spare word of a product is set to 0: it neither keeps the 9 already there nor takes the
    // 3 from q.
    MulQuaternions(&identity, &q, &out);
    ExpectEqual(out, q);
    EXPECT_EQ(out.pad, 0.0f);
    MulQuaternions(&q, &identity, &out);
    ExpectEqual(out, q);

    const QUATERNION i = {1, 0, 0, 0, 0}, j = {0, 1, 0, 0, 0};
    MulQuaternions(&i, &j, &out);
    ExpectEqual(out, {0, 0, 1, 0, 0});    // i j = k
    MulQuaternions(&j, &i, &out);
    ExpectEqual(out, {0, 0, -1, 0, 0});   // j i = -k
    MulQuaternions(&i, &i, &out);
    ExpectEqual(out, {0, 0, 0, 0, -1});   // i i = -1
    QUATERNION in_place = i;
    // The output is also the first input, so the four components must be worked out before any is
    // stored.
    MulQuaternions(&in_place, &j, &in_place);
    ExpectEqual(in_place, {0, 0, 1, 0, 0});
}

TEST_F(Quaternions, InverseAndNegation) {
    const SHORT_VECTOR angles = {300, 1700, 2900};
    QUATERNION q{}, inverse{}, product{};
    EulerToQuaternion(&angles, &q);
    inverse = q;
    // The inverse negates x, y and z and keeps w. That undoes a rotation only for a quaternion of
    // length 1, which the one made from angles is.
    QuaternionInverse(&inverse);
    EXPECT_EQ(inverse.x, -q.x);
    EXPECT_EQ(inverse.w, q.w);
    MulQuaternions(&q, &inverse, &product);
    ExpectNear(product, {0, 0, 0, 0, 1}, 1e-6f);

    QUATERNION n = {1, -2, 3, 7, -4};
    NegQuaternion(&n);
    ExpectEqual(n, {-1, 2, -3, 0, 4});
    EXPECT_EQ(n.pad, 7.0f);
    const QUATERNION a = {1, 2, 3, 0, 4}, b = {-1, 0.5f, 2, 0, 0.25f};
    EXPECT_EQ(DotQuaternions(&a, &b), -1 + 1 + 6 + 1);
}

TEST_F(Quaternions, Normalising) {
    struct Case { QUATERNION in, want; };
    // A zero quaternion becomes the identity instead of being divided by zero. In the last case
    // the squares sum to 1 + 4 + 4 + 16 = 25, so the components are divided by 5.
    const Case cases[] = {
        {{0, 0, 0, 5, 0}, {0, 0, 0, 5, 1}},
        {{0, 0, 0, 5, 2}, {0, 0, 0, 5, 1}},
        {{1, 2, 2, 5, 4}, {0.2f, 0.4f, 0.4f, 5, 0.8f}},
    };
    for (const Case& c : cases) {
        QUATERNION q = c.in;
        NormQuaternion(&q);
        ExpectNear(q, c.want, 1e-6f);
        EXPECT_EQ(q.pad, 5.0f);
    }
    const QUATERNION tiny = {0.005f, 0, 0, 0, 0.005f}, two = {0, 0, 0, 0, 2};
    EXPECT_EQ(LengthQuaternion(&tiny), 0.0f);   // squared length at most 0.0001
    EXPECT_EQ(LengthQuaternion(&two), 2.0f);
    QUATERNION id = {4, 4, 4, 4, 4};
    IdentityQuaternion(&id);
    ExpectEqual(id, {0, 0, 0, 0, 1});
}

TEST_F(Quaternions, Arithmetic) {
    const QUATERNION a = {1, 2, 3, 0, 4}, b = {0.5f, -1, 2, 0, 8};
    QUATERNION out = {0, 0, 0, 6, 0};
    AddQuaternions(&a, &b, &out);
    ExpectEqual(out, {1.5f, 1, 5, 0, 12});
    SubQuaternions(&a, &b, &out);
    ExpectEqual(out, {0.5f, 3, 1, 0, -4});
    EXPECT_EQ(out.pad, 6.0f);
    LerpQuaternions(&a, &b, 0.0f, &out);
    ExpectEqual(out, a);
    LerpQuaternions(&a, &b, 1.0f, &out);
    ExpectEqual(out, b);
    // Each component moves a quarter of the way from a to b, so x is 1 + 0.25 * (0.5 - 1) = 0.875.
    // The result is not scaled to length 1, as w = 5 shows. These fractions are exact in binary,
    // which allows the equality check.
    LerpQuaternions(&a, &b, 0.25f, &out);
    ExpectEqual(out, {0.875f, 1.25f, 2.75f, 0, 5});
    EXPECT_EQ(out.pad, 6.0f);   // the spare word is not written
}

TEST_F(Quaternions, FromEulerAngles) {
    QUATERNION q = {7, 7, 7, 3, 7};
    const SHORT_VECTOR none = {0, 0, 0}, half_z = {0, 0, 2048};
    EulerToQuaternion(&none, &q);
    ExpectEqual(q, {0, 0, 0, 0, 1});
    EXPECT_EQ(q.pad, 3.0f);
    // A quaternion holds the sine and cosine of half the angle: 2048 halves to 1024, a quarter
    // turn, giving z = 1 and w = 0.
    EulerToQuaternion(&half_z, &q);
    ExpectNear(q, {0, 0, 1, 0, 0}, 1e-6f);
    // Negative and large angles read inside the table: the same rotations.
    const SHORT_VECTOR minus_half_z = {0, 0, -2048};
    EulerToQuaternion(&minus_half_z, &q);
    ExpectNear(q, {0, 0, -1, 0, 0}, 1e-6f);
    // Half of 32000 is 16000, far outside the table, and wraps to 3712. A length of 1 shows that
    // each sine was paired with the cosine of the same angle.
    const SHORT_VECTOR big = {32000, -32000, 30000};
    EulerToQuaternion(&big, &q);
    EXPECT_NEAR(LengthQuaternion(&q), 1.0f, 1e-6f);
}

TEST_F(Quaternions, MatrixOfEulerAnglesIsRzRyRx) {
    // qz (x) qy (x) qx turns a column vector by Rx first: the matrix Rz * Ry * Rx. Even angles, so
    // halving loses nothing; w stays well away from 0, where the way back divides by 4w.
    const SHORT_VECTOR triples[] = {{0, 0, 1024}, {512, 0, 0}, {0, 1800, 0}, {300, 700, 900}, {4094, 2, 1000}};
    for (const SHORT_VECTOR& t : triples) {
        SCOPED_TRACE(testing::Message() << t.x << " " << t.y << " " << t.z);
        QUATERNION q{};
        EulerToQuaternion(&t, &q);
        MATRIX got{}, want{};
        Quaternion2Matrix(&q, &got);
        // Each call multiplies its rotation on from the right, so starting from the identity the
        // three calls build Rz * Ry * Rx.
        CreateIdentityMatrix(&want);
        RotMatrixZ(&want, t.z);
        RotMatrixY(&want, t.y);
        RotMatrixX(&want, t.x);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-5f) << r << c;

        QUATERNION back = {0, 0, 0, 4, 0};
        Matrix2Quaternion(&got, &back);
        // q and -q are the same rotation, so the sign must be matched before comparing. The last
        // triple needs this: half of 4094 is nearly half a turn, which makes w about -0.72.
        if (q.w < 0) NegQuaternion(&q);   // the root gives w >= 0
        ExpectNear(back, q, 1e-5f);
        EXPECT_EQ(back.pad, 4.0f);
    }
}

TEST_F(Quaternions, MatrixWithoutARootIsLeftAlone) {
    const SHORT_VECTOR half_x = {2048, 0, 0};   // trace -1
    MATRIX m{};
    CalcMatrixXYZ(&m, &half_x);
    // Sets the two elements to exactly -1, so that the trace is 1 - 1 - 1 = -1. The trace of a
    // rotation is 4w² - 1, so w is 0 here and the way back would divide by zero; the output must
    // stay untouched.
    m.m[1][1] = m.m[2][2] = -1.0f;
    QUATERNION out = {1, 2, 3, 4, 5};
    Matrix2Quaternion(&m, &out);
    ExpectEqual(out, {1, 2, 3, 4, 5});
}

// ---- Geometric tests

TEST(PointInPolygon, Triangle) {
    // Corners are x, z pairs in order. Points on a side or corner count as inside, such as (5, 5)
    // on the slanted side where x + z = 10.
    const int32_t clockwise[6] = {0, 0, 0, 10, 10, 0};
    const int32_t reversed[6] = {0, 0, 10, 0, 0, 10};
    struct Case { int x, z, inside; };
    const Case cases[] = {{2, 2, 1}, {0, 5, 1}, {-1, 2, 0}, {0, 0, 1}, {5, 5, 1}, {6, 5, 0}, {3, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_EQ(PointInTri2d(c.x, c.z, clockwise), c.inside);
    }
    // These points lie strictly inside, off the sides, yet give 0: the integer test accepts one
    // winding only, so callers must keep to the corner order.
    for (int x = 1; x < 9; ++x)
        for (int z = 1; x + z < 10; ++z) EXPECT_EQ(PointInTri2d(x, z, reversed), 0) << x << ", " << z;
}

TEST(PointInPolygon, QuadAndLargeCoordinates) {
    const int32_t square[8] = {0, 0, 0, 10, 10, 10, 10, 0};
    EXPECT_EQ(PointInQuad2d(5, 5, square), 1);
    EXPECT_EQ(PointInQuad2d(10, 10, square), 1);
    EXPECT_EQ(PointInQuad2d(10, 3, square), 1);
    EXPECT_EQ(PointInQuad2d(11, 3, square), 0);
    EXPECT_EQ(PointInQuad2d(3, -1, square), 0);
    // Products far past 32 bits: a square one million units wide, one unit in from each side.
    const int M = 1000000;
    const int32_t big[8] = {-M, -M, -M, M, M, M, M, -M};
    EXPECT_EQ(PointInQuad2d(M - 1, M - 1, big), 1);
    EXPECT_EQ(PointInQuad2d(M + 1, 0, big), 0);
    EXPECT_EQ(PointInQuad2d(0, -M - 1, big), 0);
    // The slanted side runs along x + z = 0, so (-1, -1) and (1, 1) lie just to either side of it.
    const int32_t big_tri[6] = {-M, -M, -M, M, M, -M};
    EXPECT_EQ(PointInTri2d(-1, -1, big_tri), 1);
    EXPECT_EQ(PointInTri2d(1, 1, big_tri), 0);
}

TEST_F(GameRounding, FloatPolygonTakesItsWinding) {
    const float clockwise[8] = {0, 0, 0, 10, 10, 10, 10, 0};
    const float anticlockwise[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    for (const float* poly : {clockwise, anticlockwise}) {
        EXPECT_EQ(PointInPoly(5, 5, poly, 4), 1);
        EXPECT_EQ(PointInPoly(0, 5, poly, 4), 1);
        EXPECT_EQ(PointInPoly(10.5f, 5, poly, 4), 0);
        EXPECT_EQ(PointInPoly(5, -0.5f, poly, 4), 0);
    }
    // With no corners there is no side to fail, so the answer is 1 for a count of zero or less.
    EXPECT_EQ(PointInPoly(99, 99, clockwise, 0), 1);
    EXPECT_EQ(PointInPoly(99, 99, clockwise, -3), 1);
}

TEST_F(GameRounding, SegmentCrossingsOfABox) {
    // The box is given as lowest x, lowest z, highest x, highest z.
    const int32_t box[4] = {0, 0, 10, 10};
    struct Case {
        const char* name;
        int32_t p0[2], p1[2];
        int result;
        bool entry_written, exit_written;
        int32_t entry[2], exit_point[2];
    };
    // A segment wholly inside gives 0 just like a miss, and writes no point. Entry and exit follow
    // the direction from p0 to p1, so the backwards case swaps them. For "leaves", t = 5 / 20 =
    // 0.25 and z = 5 + 0.25 * 20 = 10.
    const Case cases[] = {
        {"through", {-5, 5}, {15, 5}, 1, true, true, {0, 5}, {10, 5}},
        {"wholly inside", {2, 2}, {8, 8}, 0, false, false, {}, {}},
        {"misses", {-5, -5}, {-1, 20}, 0, false, false, {}, {}},
        {"a single point", {5, 5}, {5, 5}, 0, false, false, {}, {}},
        {"leaves", {5, 5}, {5, 25}, 1, false, true, {}, {5, 10}},
        {"enters", {-5, 5}, {5, 5}, 1, true, false, {0, 5}, {}},
        {"diagonal through", {-10, -5}, {30, 15}, 1, true, true, {0, 0}, {10, 5}},
        // Thirds: 10/30 and 20/30 round toward zero, and t * d truncates, a unit short of the sides.
        {"thirds truncate", {-10, -5}, {20, 10}, 1, true, true, {-1, -1}, {9, 4}},
        {"along an outside side", {-5, 11}, {15, 11}, 0, false, false, {}, {}},
        {"backwards through", {15, 5}, {-5, 5}, 1, true, true, {10, 5}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t entry[2] = {-99, -99}, exit_point[2] = {-99, -99};
        EXPECT_EQ(LineBoxIntersect(box, c.p0, c.p1, entry, exit_point), c.result);
        if (c.entry_written) {
            EXPECT_EQ(entry[0], c.entry[0]);
            EXPECT_EQ(entry[1], c.entry[1]);
        } else {
            EXPECT_EQ(entry[0], -99);
            EXPECT_EQ(entry[1], -99);
        }
        if (c.exit_written) {
            EXPECT_EQ(exit_point[0], c.exit_point[0]);
            EXPECT_EQ(exit_point[1], c.exit_point[1]);
        } else {
            EXPECT_EQ(exit_point[0], -99);
            EXPECT_EQ(exit_point[1], -99);
        }
    }
}

TEST_F(GameRounding, BoxClipStep) {
    // The calls share this range and narrow it step by step, so their order matters. A positive
    // first argument can raise the entry to second / first, as 1 / 4 = 0.25; a negative one can
    // lower the exit, as -3 / -4 = 0.75. A result of 0 means nothing is left between them.
    float entry = 0.0f, exit = 1.0f;
    EXPECT_EQ(ClipTest(0, 0, &entry, &exit), 1);    // parallel, on the side
    EXPECT_EQ(ClipTest(0, -3, &entry, &exit), 1);   // parallel, inside
    EXPECT_EQ(ClipTest(0, 3, &entry, &exit), 0);    // parallel, outside
    EXPECT_EQ(ClipTest(4, 1, &entry, &exit), 1);
    EXPECT_EQ(entry, 0.25f);
    EXPECT_EQ(ClipTest(-4, -3, &entry, &exit), 1);
    EXPECT_EQ(exit, 0.75f);
    EXPECT_EQ(ClipTest(4, 2, &entry, &exit), 1);    // 0.5 raises the entry
    EXPECT_EQ(entry, 0.5f);
    EXPECT_EQ(ClipTest(4, 1, &entry, &exit), 1);    // 0.25 does not lower it
    EXPECT_EQ(entry, 0.5f);
    EXPECT_EQ(ClipTest(1, 1, &entry, &exit), 0);    // 1 > exit
    EXPECT_EQ(ClipTest(-4, -1, &entry, &exit), 0);  // 0.25 < entry
}

TEST_F(GameRounding, FarSegmentEndsDoNotWrap) {
    const int32_t box[4] = {-10, -10, 10, 10};
    // The ends are 2^32 - 1 units apart, more than an int holds, so the difference has to be taken
    // in a wider type.
    const int32_t p0[2] = {INT_MIN, 0}, p1[2] = {INT_MAX, 0};
    int32_t entry[2] = {}, exit_point[2] = {};
    EXPECT_EQ(LineBoxIntersect(box, p0, p1, entry, exit_point), 1);
    // Float parameters over a 2^32-unit segment land within a few hundred units of the sides.
    EXPECT_NEAR(entry[0], -10, 512);
    EXPECT_NEAR(exit_point[0], 10, 512);
    EXPECT_EQ(entry[1], 0);
}

TEST(Segments, Intersections) {
    struct Case {
        const char* name;
        int32_t a0[2], a1[2], b0[2], b1[2];
        int result;
        int32_t at[2];
    };
    // Result 2 covers parallel lines, including two on one line, and the point is compared only
    // for result 1. In "apart" the lines would meet at (10, 10), but the second segment stops one
    // unit short at (11, 9). The far ends differ by 4e9, and the product of two such lengths,
    // 1.6e19, exceeds even a signed 64-bit integer.
    const Case cases[] = {
        {"cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 2, {}},
        {"on one line", {0, 0}, {10, 0}, {20, 0}, {30, 0}, 2, {}},
        {"apart", {0, 0}, {10, 10}, {20, 0}, {11, 9}, 0, {}},
        {"touching ends", {0, 0}, {10, 0}, {10, 0}, {10, 10}, 1, {10, 0}},
        {"half rounds away from zero", {0, 0}, {1, 1}, {0, 1}, {1, 0}, 1, {1, 1}},
        {"negative half", {0, 0}, {-1, -1}, {0, -1}, {-1, 0}, 1, {-1, -1}},
        {"far apart ends", {-2000000000, 0}, {2000000000, 0}, {0, -2000000000}, {0, 2000000000}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t out[2] = {-99, -99};
        EXPECT_EQ(LinesIntersect(c.a0, c.a1, c.b0, c.b1, out), c.result);
        if (c.result == 1) {
            EXPECT_EQ(out[0], c.at[0]);
            EXPECT_EQ(out[1], c.at[1]);
        }
    }
}
