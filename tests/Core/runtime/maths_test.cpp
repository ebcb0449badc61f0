/*
 * Checks the arithmetic the game is built on: rounding control, angles, integer roots, table
 * sines, float vectors and matrices, the camera and a 4096-scaled integer transform. Expected
 * values come from the standard library, from hand-worked numbers, or from plain 3x3 products
 * built by the small helpers at the top. Much of the code under test works on globals: the two
 * sine tables, the camera and light variables, the current rotation matrix pointer and the
 * processor's rounding mode. The fixtures therefore load the sample sine table first, switch the
 * rounding mode after that, and put the mode back when the test ends. Tests that change other
 * globals with a lasting effect mostly reset them in their last lines.
 */
#include "Core/runtime/maths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/daylight.h"
#include "Game/world/weather.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {
constexpr double kTurn = 2.0 * std::numbers::pi;

// Loads the sample sine table through a throw-away data root.
void LoadSampleSineTable() {
    // The root lives only until this function returns. That is enough, because the loader fills
    // global arrays and the lookups afterwards need no file.
    TempDataRoot root;
    ASSERT_TRUE(WriteSampleSineTable(root.path()));
    ASSERT_TRUE(LoadSineTable());
}

// Fills row by row: value number i goes to row i / 3, column i % 3, so the sixth value (i = 5)
// lands in m[1][2]. Pass at most nine values; with fewer, the remaining elements and the spare
// words stay zero.
MATRIX Matrix(std::initializer_list<float> nine) {
    MATRIX m{};
    int i = 0;
    for (float v : nine) {
        m.m[i / 3][i % 3] = v;
        ++i;
    }
    return m;
}

MATRIX Identity() {
    MATRIX m{};
    CreateIdentityMatrix(&m);
    return m;
}

// Reads from m and writes to a separate copy, so no element is overwritten before it is read. The
// copy also carries over the spare words.
MATRIX Transposed(const MATRIX& m) {
    MATRIX t = m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r];
    return t;
}

// The tolerance is absolute and applies to each element by itself. The spare words are not
// compared.
void ExpectNear(const MATRIX& got, const MATRIX& want, float tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], tolerance) << "m[" << r << "][" << c << "]";
}

void ExpectEqual(const MATRIX& got, const MATRIX& want) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(got.m[r][c], want.m[r][c]) << "m[" << r << "][" << c << "]";
}

// The elementary rotations as the header writes them, from the table's sine and cosine.
MATRIX Rx(int a) {
    // The cosine is the sine a quarter turn (1024 steps) further on. The angle must already be
    // within 0..4095: the largest index read is then 4095 + 1024 = 5119, the last table entry.
    const float s = fsintab[a], c = fsintab[a + 1024];
    return Matrix({1, 0, 0, 0, c, -s, 0, s, c});
}
MATRIX Ry(int a) {
    const float s = fsintab[a], c = fsintab[a + 1024];
    return Matrix({c, 0, s, 0, 1, 0, -s, 0, c});
}
MATRIX Rz(int a) {
    const float s = fsintab[a], c = fsintab[a + 1024];
    return Matrix({c, -s, 0, s, c, 0, 0, 0, 1});
}
MATRIX Product(const MATRIX& a, const MATRIX& b) {
    MATRIX out{};
    MulMatrix(&a, &b, &out);
    return out;
}

// Simulation arithmetic runs under the rounding mode the game sets at start-up.
class SimulationMaths : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT inside the helper returns from the helper only, so this wrapper is what
        // stops SetUp. The table is loaded before FPUInit, while the default rounding mode still
        // holds.
        ASSERT_NO_FATAL_FAILURE(LoadSampleSineTable());
        FPUInit();
    }
    void TearDown() override { FPURestore(); }
};
}  // namespace

// ---- Floating-point control

TEST(FloatingPoint, InitRoundsTowardZeroAndRestoreGoesBack) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    // Volatile makes each division below happen at run time, under the rounding mode in force at
    // that moment. A compiler could otherwise fold 1/3 into one constant and the comparisons would
    // show nothing.
    volatile float one = 1.0f, three = 3.0f;
    const float nearest = one / three;
    FPUInit();
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    const float toward_zero = one / three;
    EXPECT_LT(toward_zero, nearest);   // 1/3 rounds up to nearest, down toward zero
    FPUInit();                         // a second call keeps the first saved environment
    FPURestore();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(one / three, nearest);
    FPURestore();                      // nothing saved: nothing changes
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

// ---- Angles and roots

TEST(ArcTan, TableEqualsTheRoundedArctangent) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    for (int i = 0; i < int(kArctanTableEntries); ++i) {
        // The index is a tangent scaled by 1024 and the result counts 4096 steps to a turn. Entry
        // 1024 is tangent 1, an eighth of a turn, so 4096 / 8 = 512.
        const double exact = std::atan(i / 1024.0) * 4096.0 / kTurn;
        EXPECT_EQ(Arctan_Table[i], int(std::floor(exact + 0.5))) << "entry " << i;
    }
    EXPECT_EQ(Arctan_Table[0], 0);
    EXPECT_EQ(Arctan_Table[1024], 512);
}

TEST(ArcTan, Directions) {
    struct Case { int x, z, want; };
    // Angles start at +z and grow toward +x, so +x is 1024, -z is 2048 and -x is 3072; the origin
    // gives 0. For (-1, 1000) the angle is about 0.65 of a step on the negative side, which rounds
    // to one step and wraps to 4095 instead of becoming -1.
    const Case cases[] = {{0, 0, 0},      {1, 0, 1024},      {0, 1, 0},         {0, -5, 2048},
                          {-7, 0, 3072},  {100, 100, 512},   {-1, 1000, 4095},  {100, -100, 1536},
                          {-100, -100, 2560}, {-100, 100, 3584}, {1000, -1, 1025}, {-1000, -1, 3071}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.z << ")");
        EXPECT_EQ(Arc_Tan(c.x, c.z), c.want);
    }
}

TEST(ArcTan, WithinOneStepOfTheExactAngleEverywhere) {
    std::mt19937 rng(1234);
    auto check = [](int x, int z) {
        const int got = Arc_Tan(x, z);
        ASSERT_GE(got, 0);
        ASSERT_LT(got, 4096);
        const double exact = std::atan2(double(x), double(z)) * 4096.0 / kTurn;
        // Folds the difference into -2048..2048 so that two angles on either side of 0 count as
        // close. With got = 4095 and exact = -0.65 the sum is 10239.65, fmod leaves 2047.65 and
        // the result is -0.35. The 6144 also keeps the argument of fmod positive, since exact is
        // never above 2048.
        double diff = std::fmod(got - exact + 6144.0, 4096.0) - 2048.0;
        EXPECT_LT(std::fabs(diff), 1.0) << "(" << x << ", " << z << ") gave " << got;
    };
    // Up to this size 1024 * input still fits a signed 32-bit int, because 2^21 * 2^10 = 2^31. The
    // second distribution covers the full int range.
    std::uniform_int_distribution<int> small(-(1 << 21) + 1, (1 << 21) - 1);
    for (int i = 0; i < 20000; ++i) check(small(rng), small(rng));
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
    for (int i = 0; i < 2000; ++i) check(any(rng), any(rng));
    // Inputs past the 32-bit range of 1024 * input, and the extremes.
    check(1 << 30, 1 << 30);
    check(INT_MIN, 0);
    check(INT_MIN, INT_MIN);
    check(INT_MAX, -1);
    check(-1, INT_MAX);
    EXPECT_EQ(Arc_Tan(INT_MIN, 0), 3072);
    EXPECT_EQ(Arc_Tan(1 << 30, 1 << 30), 512);
}

TEST(SquareRoot, FloorOfTheRootOnSampledInputs) {
    // 0xFFFE0001 is 65535 squared, the largest square that fits 32 bits. Its neighbour below must
    // give 65534 and the one above must still give 65535.
    std::vector<uint32_t> inputs = {0, 1, 2, 3, 4, 5, 8, 9, 10, 15, 16, 17, 0xFFFFFFFFu, 0xFFFE0001u, 0xFFFE0000u,
                                    0xFFFE0002u, 0x40000000u, 0x3FFFFFFFu, 0x80000000u};
    // Each k is tried at its square and one to either side, where a root that is off by one shows
    // up. 46340 and 46341 straddle the point where the square passes the signed 32-bit limit.
    for (uint32_t k : {2u, 3u, 255u, 256u, 4095u, 4096u, 12345u, 46340u, 46341u, 65534u, 65535u}) {
        inputs.push_back(k * k);
        inputs.push_back(k * k - 1);
        inputs.push_back(k * k + 1);
    }
    for (int b = 0; b < 32; ++b) inputs.push_back(uint32_t(1) << b);
    std::mt19937 rng(99);
    for (int i = 0; i < 20000; ++i) inputs.push_back(rng());
    for (uint32_t n : inputs) {
        // The checks are done in 64 bits because for r = 65535 the value (r + 1) * (r + 1) is
        // 2^32, which would wrap to 0 in 32 bits and fail a correct root.
        const uint64_t r = uint64_t(SquareRoot0(n));
        EXPECT_EQ(r, uint64_t(std::floor(std::sqrt(double(n))))) << n;
        EXPECT_LE(r * r, n) << n;
        EXPECT_GT((r + 1) * (r + 1), n) << n;
    }
    EXPECT_EQ(SquareRoot0(0), 0);
    EXPECT_EQ(SquareRoot0(1), 1);
    EXPECT_EQ(SquareRoot0(3), 1);
    EXPECT_EQ(SquareRoot0(4), 2);
    EXPECT_EQ(SquareRoot0(0xFFFFFFFFu), 65535);
}

// Coordinates as whole numbers: truncated toward zero, held to +-2^30 (1073741824), no number 0.
TEST(WholeUnits, TruncatesTowardZeroAndHoldsToTwoToTheThirty) {
    struct Case { const char* name; float in; int want; };
    // Converting an infinity, a NaN or an oversized float straight to int is undefined in C++, so
    // the limits must be applied before the conversion. 2^30 is exactly representable as a float,
    // so the limit itself comes back unchanged.
    const Case cases[] = {
        {"whole", 1500.0f, 1500},
        {"positive fraction", 2.9f, 2},
        {"negative fraction", -2.9f, -2},
        {"just below one", 0.999f, 0},
        {"the limit", 1073741824.0f, 1073741824},
        {"past the limit", 3.0e9f, 1073741824},
        {"far past the limit below", -1.0e30f, -1073741824},
        {"infinity", std::numeric_limits<float>::infinity(), 1073741824},
        {"minus infinity", -std::numeric_limits<float>::infinity(), -1073741824},
        {"no number", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeUnits(c.in), c.want);
    }
}

// ---- The sine table file

// Each test starts with the sample table loaded and no "fsin.dat" in its data root.
class SineTableFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        // With the file gone, a later load succeeds only if the test writes its own file, while
        // the tables keep the sample values for the comparisons.
        std::remove(root.install("fsin.dat").c_str());
    }
    // The switch is a global that outlives the test, so it is turned on again here even when a
    // test that cleared it stops early.
    void TearDown() override { gDebugLogKeyFatalError = 1; }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
    TempDataRoot root;
};

TEST_F(SineTableFile, ExactFileFillsBothTables) {
    const std::vector<float> sample = SampleSineValues();
    // SetUp has already filled the tables with these same values. Clearing them makes sure that
    // what is compared below comes from the load in this test.
    std::memset(fsintab, 0, sizeof fsintab);
    std::memset(int_sintab, 0, sizeof int_sintab);
    ASSERT_TRUE(WriteSampleSineTable(root.path()));
    ASSERT_EQ(ReadWholeFile(root.install("fsin.dat")).size(), kSineFileBytes);
    ASSERT_TRUE(LoadSineTable());
    for (int a = 0; a < 4096; ++a) ASSERT_EQ(fsintab[a], sample[a]) << a;
    // The first quarter turn is repeated after the full turn, so a cosine can be read at angle +
    // 1024 without wrapping the index: angle 4095 reads entry 5119, which equals entry 1023.
    for (int a = 0; a < 1024; ++a) {
        ASSERT_EQ(fsintab[4096 + a], fsintab[a]) << a;
        ASSERT_EQ(int_sintab[4096 + a], int_sintab[a]) << a;
    }
    EXPECT_EQ(fsintab[5119], sample[1023]);
    EXPECT_EQ(fsintab[1024], 1.0f);
    EXPECT_EQ(fsintab[3072], -1.0f);
}

// The integer sines are the float sines times 4096: an eighth of a turn gives 2896.3, stored as
// 2896. The last case takes its expected value from the table itself, to compare the repeated part
// with its source.
TEST_F(SineTableFile, IntegerSinesAtKeyAngles) {
    struct Case { int angle; int16_t want; };
    // 646 and 2694 sit just below a half (3426.4995), 982 and 3030 just above (4087.502): plain
    // truncation, floor and round-to-nearest disagree on some of them.
    const Case cases[] = {{0, 0},        {1, 6},         {512, 2896},    {646, 3426},   {982, 4088},
                          {1024, 4096},  {2048, 0},      {2560, -2896},  {2694, -3426}, {3030, -4088},
                          {3072, -4096}, {4095, -6},     {4096 + 646, 3426}, {5119, int_sintab[1023]}};
    for (const Case& c : cases) EXPECT_EQ(int_sintab[c.angle], c.want) << "angle " << c.angle;
}

TEST_F(SineTableFile, IntegerSinesRoundHalvesAwayFromZeroInEveryRoundingMode) {
    std::vector<float> values(4096, 0.0f);
    struct Case { int angle; float value_times_4096; int16_t want; };
    const Case cases[] = {{1, 0.5f, 1},    {2, 1.5f, 2},     {3, 2.5f, 3},     {4, -0.5f, -1},
                          {5, -1.5f, -2},  {6, -2.5f, -3},   {7, 2.4999f, 2},  {8, -2.4999f, -2},
                          {9, 4095.5f, 4096}, {10, -4095.5f, -4096}, {11, 0.49999f, 0}, {12, -3.75f, -4}};
    // Dividing by 4096, a power of two, only changes the float's exponent. The halves therefore
    // stay exact halves when the loader scales them up again, and no rounding mode can shift them.
    for (const Case& c : cases) values[c.angle] = c.value_times_4096 / 4096.0f;
    ASSERT_TRUE(WriteFixtureFile(root.path(), "fsin.dat", WriteSineTableBytes(values)));
    for (int mode : {FE_TONEAREST, FE_TOWARDZERO, FE_DOWNWARD, FE_UPWARD}) {
        SCOPED_TRACE(mode);
        // This fills each entry with 0x5555 = 21845, far above the largest scaled sine of 4096, so
        // an entry left unwritten cannot pass for a result of an earlier pass.
        std::memset(int_sintab, 0x55, sizeof int_sintab);
        ASSERT_EQ(std::fesetround(mode), 0);
        const bool loaded = LoadSineTable();
        // The mode goes back to nearest before the ASSERT. A failed ASSERT leaves the test at once
        // and would otherwise leave the changed mode to the tests that follow.
        std::fesetround(FE_TONEAREST);
        ASSERT_TRUE(loaded);
        for (const Case& c : cases) EXPECT_EQ(int_sintab[c.angle], c.want) << "angle " << c.angle;
    }
}

TEST_F(SineTableFile, SampleTableGivesTheSameIntegersUnderTheGameRoundingMode) {
    ASSERT_TRUE(WriteSampleSineTable(root.path()));
    ASSERT_TRUE(LoadSineTable());
    std::vector<int16_t> nearest(int_sintab, int_sintab + kSineTableEntries);
    std::memset(int_sintab, 0, sizeof int_sintab);
    FPUInit();
    const bool loaded = LoadSineTable();
    FPURestore();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::vector<int16_t>(int_sintab, int_sintab + kSineTableEntries), nearest);
}

TEST_F(SineTableFile, MissingShortOrLongFileIsAFatalErrorAndKeepsTheTables) {
    // Both tables are copied whole, repeated part included, because a refused file must change
    // nothing, not even the entries it could have supplied.
    const std::vector<float> before(fsintab, fsintab + kSineTableEntries);
    const std::vector<int16_t> int_before(int_sintab, int_sintab + kSineTableEntries);
    const std::vector<uint8_t> whole = WriteSampleSineTableBytes();
    struct Case { const char* name; long size; };   // size < 0: no file
    const Case cases[] = {{"missing", -1}, {"empty", 0}, {"short by one float", 16380}, {"short by one byte", 16383},
                          {"one byte long", 16385}, {"one float long", 16388}, {"far too long", 20484}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(root.install("fsin.dat").c_str());
        if (c.size >= 0) {
            // Takes no more bytes than the sample has; the resize below then pads the longer files
            // with zeros. For 16385 that means the 16384 real bytes (4096 floats of 4 bytes) and
            // one extra zero.
            std::vector<uint8_t> bytes(whole.begin(), whole.begin() + std::min(size_t(c.size), whole.size()));
            bytes.resize(size_t(c.size), 0);
            ASSERT_TRUE(WriteFixtureFile(root.path(), "fsin.dat", bytes));
        }
        // The log keeps growing over the cases, so the search starts at its present end. A message
        // from an earlier case cannot then satisfy this one.
        const size_t log_before = Log().size();
        EXPECT_FALSE(LoadSineTable());
        EXPECT_NE(Log().find("FSIN.DAT: ", log_before), std::string::npos);
        EXPECT_EQ(std::vector<float>(fsintab, fsintab + kSineTableEntries), before);
        EXPECT_EQ(std::vector<int16_t>(int_sintab, int_sintab + kSineTableEntries), int_before);
    }
}

TEST_F(SineTableFile, FailureIsLoggedUnderTheFatalErrorSwitch) {
    gDebugLogKeyFatalError = 0;
    const size_t log_before = Log().size();
    EXPECT_FALSE(LoadSineTable());   // no file in this root
    EXPECT_EQ(Log().size(), log_before);
}

TEST_F(SineTableFile, ValuesThatAreNotSinesAreRefused) {
    const std::vector<float> before(fsintab, fsintab + kSineTableEntries);
    // NaN compares false with any bound, so a check that only looks for "too large" or "too small"
    // would let it through; the value has to be shown to lie inside the range.
    for (float bad : {2.0f, -1.5f, NAN, INFINITY}) {
        SCOPED_TRACE(bad);
        std::vector<float> values = SampleSineValues();
        values[777] = bad;
        ASSERT_TRUE(WriteFixtureFile(root.path(), "fsin.dat", WriteSineTableBytes(values)));
        EXPECT_FALSE(LoadSineTable());
        EXPECT_NE(Log().find("FSIN.DAT: entry 777"), std::string::npos);
        EXPECT_EQ(std::vector<float>(fsintab, fsintab + kSineTableEntries), before);
    }
}

// ---- Table lookups

TEST_F(SimulationMaths, CosineOfTheLastAngleReadsTheLastEntry) {
    // Entries 1023 and 5119 normally hold the same value, so a wrapped index would go unnoticed.
    // The marker separates them, and the old value is put back before the checks because the table
    // is shared by later tests.
    const float saved = fsintab[5119];
    fsintab[5119] = 0.75f;   // a marker that differs from entry 1023
    MATRIX m = Identity();
    RotMatrixX(&m, 4095);
    fsintab[5119] = saved;
    EXPECT_EQ(m.m[1][1], 0.75f);
    EXPECT_EQ(m.m[2][2], 0.75f);
    EXPECT_EQ(m.m[2][1], fsintab[4095]);
}

TEST_F(SimulationMaths, AnglesAreTakenModuloOneTurn) {
    // Masking with 4095 also works for negative angles in two's complement: -3000 becomes 1096 and
    // -1 becomes 4095.
    for (int angle : {5 + 4096, -3000, 1024 + 4 * 4096, -1}) {
        SCOPED_TRACE(angle);
        MATRIX got = Identity(), want = Identity();
        RotMatrixZ(&got, angle);
        RotMatrixZ(&want, angle & 4095);
        ExpectEqual(got, want);
    }
}

// ---- Vectors

TEST_F(SimulationMaths, CrossProductAndSpareWord) {
    const VECTOR x = {1, 0, 0, 0}, y = {0, 1, 0, 0};
    VECTOR out = {9, 9, 9, 7};
    CrossProduct(&out, &x, &y);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 1.0f);
    EXPECT_EQ(out.pad, 0.0f);
    VECTOR a = {2, 3, 4, 5};
    const VECTOR b = {5, 6, 7, 0};
    // The inputs must be read before any result is stored. Here x becomes 3 * 7 - 4 * 6 = -3; if y
    // were then worked out from the new x it would be 4 * 5 + 3 * 7 = 41 instead of 6.
    CrossProduct(&a, &a, &b);   // out may be an input
    EXPECT_EQ(a.x, 3 * 7 - 4 * 6);
    EXPECT_EQ(a.y, 4 * 5 - 2 * 7);
    EXPECT_EQ(a.z, 2 * 6 - 3 * 5);
    EXPECT_EQ(DotProduct(&x, &b), 5.0f);
}

TEST_F(SimulationMaths, LengthsAndUnitVectors) {
    VECTOR v = {3, 4, 0, 2};
    Normalise(&v);
    EXPECT_NEAR(v.x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.y, 0.8f, 1e-6f);
    EXPECT_EQ(v.pad, 2.0f);
    const VECTOR five = {3, 0, 4, 0}, tiny = {0.01f, 0, 0, 0}, zero = {0, 0, 0, 0};
    EXPECT_EQ(LengthVector(&five), 5.0f);
    EXPECT_EQ(LengthVector(&tiny), 0.0f);   // squared length at most 0.0001
    VECTOR unit = {9, 9, 9, 9};
    // A zero vector has no direction, so the result is zero instead of a division by zero. The
    // nines show that the components really are written.
    UnitVector(&unit, &zero);
    EXPECT_EQ(unit.x, 0.0f);
    EXPECT_EQ(unit.y, 0.0f);
    EXPECT_EQ(unit.z, 0.0f);
    UnitVector(&unit, &five);
    EXPECT_NEAR(unit.x, 0.6f, 1e-6f);
    EXPECT_NEAR(unit.z, 0.8f, 1e-6f);
    VECTOR sum = {1, 2, 3, 4};
    AddVectors2(&sum, &five);
    EXPECT_EQ(sum.x, 4.0f);
    EXPECT_EQ(sum.z, 7.0f);
    EXPECT_EQ(sum.pad, 4.0f);
}

TEST_F(SimulationMaths, LightVector) {
    // The vector is scaled to length 1, here by 1/5. The nonzero spare word is set first so that
    // its clearing can be seen.
    light_source.pad = 5;
    SetLightVector(0, -3, 4);
    EXPECT_EQ(light_source.x, 0.0f);
    EXPECT_NEAR(light_source.y, -0.6f, 1e-6f);
    EXPECT_NEAR(light_source.z, 0.8f, 1e-6f);
    EXPECT_EQ(light_source.pad, 0.0f);
}

TEST(IntegerVectors, Negation) {
    // The negative of INT_MIN does not fit an int, and plain signed negation of it is undefined.
    // The expected result is the two's complement wrap.
    IVECTOR v = {1, -2, INT_MIN, 77};
    NegateVector(&v);
    EXPECT_EQ(v.x, -1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, INT_MIN);   // wraps to itself
    EXPECT_EQ(v.pad, 77);
    IVECTOR w = {0, 0, 0, 5};
    NegateVector2(&w, &v);
    EXPECT_EQ(w.x, 1);
    EXPECT_EQ(w.y, -2);
    EXPECT_EQ(w.pad, 5);
}

// ---- Matrices

TEST_F(SimulationMaths, ProductsOfMatrices) {
    const MATRIX a = Matrix({1, 2, 3, 4, 5, 6, 7, 8, 10});
    const MATRIX b = Matrix({2, 0, 1, 1, 3, 0, 0, 1, 4});
    // Worked by hand, for example the first element is 1*2 + 2*1 + 3*0 = 4. Such small whole
    // numbers are exact in float under any rounding mode, so the tests can compare for equality.
    const MATRIX ab = Matrix({4, 9, 13, 13, 21, 28, 22, 34, 47});
    ExpectEqual(Product(a, b), ab);

    MATRIX in_a = a;
    // MulMatrixB gives the transpose of the product. It is tried with the output being the first
    // input and then the second, so neither may be overwritten while it is still being read.
    MulMatrixB(&in_a, &b, &in_a);
    ExpectEqual(in_a, Transposed(ab));
    MATRIX in_b = b;
    MulMatrixB(&a, &in_b, &in_b);
    ExpectEqual(in_b, Transposed(ab));

    MATRIX t = a;
    // The inverse is a plain transpose, which is the true inverse only for a pure rotation. This
    // matrix is not one, and so the result shows which of the two is computed.
    InvertMatrix(&t, &t);
    ExpectEqual(t, Transposed(a));
}

TEST_F(SimulationMaths, SpareWordsTravelUntouched) {
    MATRIX a = Matrix({1, 2, 3, 4, 5, 6, 7, 8, 10});
    // Each word gets its own value, so a swapped or shifted word is noticed as well as a cleared
    // one.
    for (int i = 0; i < 7; ++i) a.spare[i] = 0xA5000000u + i;
    MATRIX out = a;
    MulMatrix(&a, &a, &out);
    RotMatrixY(&out, 300);
    MulMatrixB(&out, &a, &out);
    InvertMatrix(&a, &out);
    const SHORT_VECTOR angles = {1, 2, 3};
    CalcMatrixXYZ(&out, &angles);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out.spare[i], 0xA5000000u + i);
}

TEST_F(SimulationMaths, ElementaryRotations) {
    for (int angle : {0, 1, 512, 1024, 1500, 2048, 3333, 4095}) {
        SCOPED_TRACE(angle);
        // The matrix is not symmetric and not a rotation, so base * R and R * base differ. The
        // expected products fix the order: the rotation is multiplied on from the right.
        const MATRIX base = Matrix({1, 2, 3, 4, 5, 6, 7, 8, 10});
        MATRIX m = base;
        RotMatrixX(&m, angle);
        ExpectNear(m, Product(base, Rx(angle)), 1e-5f);
        m = base;
        RotMatrixY(&m, angle);
        ExpectNear(m, Product(base, Ry(angle)), 1e-5f);
        m = base;
        RotMatrixZ(&m, angle);
        ExpectNear(m, Product(base, Rz(angle)), 1e-5f);
    }
    const MATRIX base = Matrix({1, 2, 3, 4, 5, 6, 7, 8, 10});
    MATRIX m = base;
    // A turn by 0 must be exact, not just near: sine 0 and cosine 1 leave the elements bit for bit
    // as they were.
    RotMatrixY(&m, 0);
    ExpectEqual(m, base);
}

TEST_F(SimulationMaths, AngleTriples) {
    const SHORT_VECTOR quarter_y = {0, 1024, 0};
    MATRIX m{};
    CalcMatrixXYZ(&m, &quarter_y);
    ExpectNear(m, Matrix({0, 0, 1, 0, 1, 0, -1, 0, 0}), 1e-6f);

    const SHORT_VECTOR triples[] = {{0, 0, 0}, {100, 2000, 3000}, {4095, 1, 2048}, {777, 3100, 250}};
    for (const SHORT_VECTOR& t : triples) {
        SCOPED_TRACE(testing::Message() << t.x << " " << t.y << " " << t.z);
        const MATRIX xyz = Product(Product(Rx(t.x), Ry(t.y)), Rz(t.z));
        CalcMatrixXYZ(&m, &t);
        ExpectNear(m, xyz, 1e-6f);
        // m still holds the previous result here, so a match also proves that the angles replace
        // the matrix and are not multiplied onto it.
        RotMatrixXYZ(&m, &t);
        ExpectNear(m, xyz, 1e-6f);
        RotMatrixYXZ(&m, &t);
        ExpectNear(m, Product(Product(Ry(t.y), Rx(t.x)), Rz(t.z)), 1e-6f);
    }
}

TEST_F(SimulationMaths, RotationAboutAnAxis) {
    // About a coordinate axis by a, the matrix is the elementary rotation by -a.
    for (int angle : {0, 300, 1024, 2500}) {
        SCOPED_TRACE(angle);
        MATRIX m{};
        MatrixFromAngleAndAxis(angle, 1, 0, 0, &m);
        // The mask matters for angle 0: 4096 - 0 would make Rx read entry 4096 + 1024 = 5120, one
        // past the end of the table. For 300 the opposite angle is 3796.
        ExpectNear(m, Rx((4096 - angle) & 4095), 1e-6f);
        MatrixFromAngleAndAxis(angle, 0, 1, 0, &m);
        ExpectNear(m, Ry((4096 - angle) & 4095), 1e-6f);
        MatrixFromAngleAndAxis(angle, 0, 0, 1, &m);
        ExpectNear(m, Rz((4096 - angle) & 4095), 1e-6f);
    }
}

TEST_F(SimulationMaths, RebuildMatrixRestoresARotation) {
    const SHORT_VECTOR t = {300, 1200, 2900};
    MATRIX original{};
    CalcMatrixXYZ(&original, &t);
    MATRIX m = original;
    // The third row is the one whose direction is trusted: only its length is disturbed, and it
    // must come back almost exactly. The second row is bent, so it is only expected near its old
    // place.
    for (int c = 0; c < 3; ++c) m.m[2][c] *= 3.0f;   // drifted length
    m.m[1][0] += 0.05f;                               // drifted direction
    RebuildMatrix(&m);
    // A matrix times its transpose is the identity when its rows have length 1 and are at right
    // angles. The determinant of +1 below also rules out a mirrored result.
    ExpectNear(Product(m, Transposed(m)), Identity(), 1e-5f);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[2][c], original.m[2][c], 1e-6f);
    const float det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                      m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                      m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
    EXPECT_NEAR(det, 1.0f, 1e-5f);
    ExpectNear(m, original, 0.1f);

    // A third row of zero length has no direction to rebuild from, so the matrix is left as it is.
    MATRIX degenerate = Matrix({1, 0, 0, 0, 1, 0, 0, 0, 0});
    RebuildMatrix(&degenerate);
    ExpectEqual(degenerate, Matrix({1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(SimulationMaths, CurrentRotationMatrixRotatesRowAndColumnVectors) {
    MATRIX m = Matrix({1, 2, 3, 4, 5, 6, 7, 8, 10});
    SetRotMatrix(&m);
    EXPECT_EQ(GetRotMatrix(), &m);
    // A null pointer is ignored and the earlier matrix stays current.
    SetRotMatrix(nullptr);
    EXPECT_EQ(GetRotMatrix(), &m);
    // The weights 1, 10 and 100 show which elements were used: 1*1 + 10*4 + 100*7 = 741 walks down
    // a column, while 1*1 + 10*2 + 100*3 = 321 walks along a row.
    VECTOR v = {1, 10, 100, 3};
    MatrixRotate(&v);   // v * M
    EXPECT_EQ(v.x, 1 + 40 + 700);
    EXPECT_EQ(v.y, 2 + 50 + 800);
    EXPECT_EQ(v.z, 3 + 60 + 1000);
    EXPECT_EQ(v.pad, 3.0f);
    v = {1, 10, 100, 3};
    MatrixRotateB(&v);   // M * v
    EXPECT_EQ(v.x, 1 + 20 + 300);
    EXPECT_EQ(v.y, 4 + 50 + 600);
    EXPECT_EQ(v.z, 7 + 80 + 1000);
    m.m[0][0] = 2;   // the pointer is kept, not a copy
    v = {1, 0, 0, 0};
    MatrixRotate(&v);
    EXPECT_EQ(v.x, 2.0f);
}

TEST_F(SimulationMaths, CameraMatrices) {
    camera_angle = {100, 2000, 3000, 0};
    BuildWorldMatrix();
    MATRIX want{};
    const SHORT_VECTOR angles = {100, 2000, 3000};
    CalcMatrixXYZ(&want, &angles);
    ExpectEqual(camera_matrix, want);
    ExpectEqual(inv_camera_matrix, Transposed(want));

    light_source = {0, 0, 0, 9};
    // Makes the camera matrix current and takes its third row, the forward direction, as the
    // light.
    SetLightFront();
    EXPECT_EQ(GetRotMatrix(), &camera_matrix);
    EXPECT_EQ(light_source.x, camera_matrix.m[2][0]);
    EXPECT_EQ(light_source.y, camera_matrix.m[2][1]);
    EXPECT_EQ(light_source.z, camera_matrix.m[2][2]);
    EXPECT_EQ(light_source.pad, 0.0f);
    camera_angle = {0, 0, 0, 0};
    BuildWorldMatrix();
}

// Aiming the camera: rows right, down, forward in world coordinates (y down), worked by hand.
TEST_F(SimulationMaths, PointCameraAtTarget) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        VECTOR target, up;
        MATRIX want;
    };
    // With the camera at (10, -20, 30), the third target is (0, 100, 100) away, which scales to
    // the forward row (0, h, h). Up is (0, -1, 0) because y grows downward, and the middle row
    // points down the screen.
    const Case cases[] = {
        {"straight ahead along +z", {10, -20, 530, 0}, {0, -1, 0, 0}, Matrix({1, 0, 0, 0, 1, 0, 0, 0, 1})},
        {"along +x", {110, -20, 30, 0}, {0, -1, 0, 0}, Matrix({0, 0, -1, 0, 1, 0, 1, 0, 0})},
        {"ahead and 45 degrees down", {10, 80, 130, 0}, {0, -1, 0, 0}, Matrix({1, 0, 0, 0, h, -h, 0, h, h})},
        {"rolled: +x up on the screen", {10, -20, 530, 0}, {1, 0, 0, 0}, Matrix({0, 1, 0, -1, 0, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera_position = {10, -20, 30, 0};
        PointCameraAtTarget(&c.target, &c.up);
        ExpectNear(camera_matrix, c.want, 1e-5f);
        ExpectNear(inv_camera_matrix, Transposed(c.want), 1e-5f);
    }
    // The target at the camera, or an up vector along the view, leave both matrices as they were.
    const MATRIX before = camera_matrix;
    const VECTOR at_camera = camera_position, up = {0, -1, 0, 0}, ahead = {0, 0, 5, 0}, target = {10, -20, 90, 0};
    PointCameraAtTarget(&at_camera, &up);
    PointCameraAtTarget(&target, &ahead);
    PointCameraAtTarget(nullptr, &up);
    ExpectEqual(camera_matrix, before);
    camera_position = {0, 0, 0, 0};
    camera_angle = {0, 0, 0, 0};
    BuildWorldMatrix();
}

// ---- Fixed-point transform

TEST(FixedPointTransform, RoundsToNearestWithHalvesUp) {
    struct Case {
        int16_t diagonal;
        IVECTOR translation;
        SHORT_VECTOR in;
        int32_t want[3];
    };
    // The scale is 4096 for 1.0, and results follow floor((sum + 2048) / 4096) plus the
    // translation. With 2048 on the diagonal, 1 gives 4096 / 4096 = 1, -1 gives 0 / 4096 = 0 and 3
    // gives 8192 / 4096 = 2.
    const Case cases[] = {
        {4096, {0, 0, 0, 0}, {3, -3, 1}, {3, -3, 1}},
        {2048, {0, 0, 0, 0}, {1, -1, 3}, {1, 0, 2}},
        {1, {0, 0, 0, 0}, {2048, -2048, 2047}, {1, 0, 0}},           // +0.5 up, -0.5 up to 0
        {4096, {1000, -1000, 7, 0}, {3, -3, 1}, {1003, -1003, 8}},
        {-32768, {0, 0, 0, 0}, {-32768, 0, 0}, {262144, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagonal);
        SHORT_MATRIX m{};
        for (int i = 0; i < 3; ++i) m.m[i][i] = c.diagonal;
        gte_SetRotMatrix(&m);
        gte_SetTransVector(&c.translation);
        gte_ldv0(&c.in);
        IVECTOR out = {0, 0, 0, 55};
        gte_stlvnl(&out);
        EXPECT_EQ(out.x, c.want[0]);
        EXPECT_EQ(out.y, c.want[1]);
        EXPECT_EQ(out.z, c.want[2]);
        EXPECT_EQ(out.pad, 55);
    }
}

TEST(FixedPointTransform, ColumnVectorAndSumsPastThirtyTwoBits) {
    // The matrix is not symmetric, so the order shows: a row vector times M would give (3, 1, 4)
    // instead of (2, 6, 1).
    SHORT_MATRIX m = {{{0, 4096, 0}, {0, 0, 8192}, {4096, 0, 0}}};
    gte_SetRotMatrix(&m);
    const IVECTOR zero = {0, 0, 0, 0};
    gte_SetTransVector(&zero);
    const SHORT_VECTOR v = {1, 2, 3};
    gte_ldv0(&v);
    IVECTOR out{};
    gte_stlvnl(&out);
    EXPECT_EQ(out.x, 2);   // M * v: row 0 picks v.y
    EXPECT_EQ(out.y, 6);
    EXPECT_EQ(out.z, 1);

    // Three products of -32768 * -32768 sum to 3 * 2^30, past a 32-bit int.
    for (auto& row : m.m)
        for (auto& e : row) e = -32768;
    // Only the matrix and the vector are loaded again; the zero translation set earlier still
    // applies. The sum 3221225472 / 4096 gives 786432.
    gte_SetRotMatrix(&m);
    const SHORT_VECTOR big = {-32768, -32768, -32768};
    gte_ldv0(&big);
    gte_stlvnl(&out);
    EXPECT_EQ(out.x, 786432);
    EXPECT_EQ(out.z, 786432);
}
