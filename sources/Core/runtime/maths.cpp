/*
 * Does the game's angle, vector and matrix arithmetic in float, and a fixed-point transform beside
 * it. LoadSineTable fills the float sine table from a file and derives the fixed-point one from
 * it. Points are row vectors, so in a product the left matrix acts first, and the RotMatrixX, Y
 * and Z functions add their turn on the right. MatrixRotate and MatrixRotateB work through one
 * shared matrix pointer, and gte_stlvnl through the shared record lm, so both depend on what was
 * selected or loaded last.
 */
#include "Core/runtime/maths.h"

#include <cmath>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths_local.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/daylight.h"

// The camera's place and rotation (BuildWorldMatrix derives the rotation from its angles;
// PointCameraAtTarget aims it from its place), and the light direction that BuildWorldMatrix and
// SetLightVector set.
VECTOR camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
CAMERA_ANGLE camera_angle = {0, 0, 0, 0};
MATRIX camera_matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}};
// Transpose of camera_matrix. BuildWorldMatrix and PointCameraAtTarget refresh the two together;
// writing only one leaves them disagreeing.
MATRIX inv_camera_matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}};
VECTOR light_source = {0.0f, 0.0f, -1.0f, 0.0f};

float fsintab[kSineTableEntries] = {};
int16_t int_sintab[kSineTableEntries] = {};
GTE_STATE lm = {};

namespace {
MATRIX identity_matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}};

// Deliberate: round to nearest, halves away from zero, done by hand. s * 4096 is exact in double
// (a float times a power of two), trunc and the subtraction of the whole part are exact, so the
// result is the same under every floating-point rounding mode.
int16_t SineToFixed(float s) {
    const double v = double(s) * 4096.0;
    const double whole = std::trunc(v);
    const double fraction = v - whole;
    int r = int(whole);
    if (fraction >= 0.5) ++r;
    else if (fraction <= -0.5) --r;
    // Fits 16 bits because LoadSineTable admits only values from -1 to 1, so r stays within -4096
    // to 4096.
    return int16_t(r);
}

// (p, q) becomes (c*p + s*q, -s*p + c*q): one row of an elementary rotation.
void TurnPair(float& p, float& q, float c, float s) {
    // Both old values are needed for both results, and p is overwritten first.
    const float p0 = p, q0 = q;
    p = c * p0 + s * q0;
    q = -s * p0 + c * q0;
}

bool IsZero(const VECTOR& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Row r of a matrix as a vector and back; pad 0.
VECTOR Row(const MATRIX* m, int r) { return {m->m[r][0], m->m[r][1], m->m[r][2], 0.0f}; }
void SetRow(MATRIX* m, int r, const VECTOR& v) {
    m->m[r][0] = v.x;
    m->m[r][1] = v.y;
    m->m[r][2] = v.z;
}
}  // namespace

// Starts at the identity, so MatrixRotate leaves a vector's values unchanged until a matrix is
// selected.
MATRIX* CurrentRotationMatrix = &identity_matrix;

// All or nothing: a wrong length or a bad entry returns false before either table is touched, so
// earlier contents survive a failed load.
bool LoadSineTable() {
    // One byte more than the file may hold, so a long file is told apart from an exact one.
    uint8_t bytes[kSineFileBytes + 1];
    const long length = FileLoad("FSIN.DAT", 1, bytes, sizeof bytes);
    if (length != long(kSineFileBytes))
        return LogFailure("FSIN.DAT: %ld bytes loaded, %zu expected; sine table not loaded", length, kSineFileBytes);

    float loaded[kAngleSteps];
    ByteReader reader(bytes, kSineFileBytes);
    for (int a = 0; a < kAngleSteps; ++a) {
        loaded[a] = reader.f32le();
        if (!(std::fabs(loaded[a]) <= 1.0f))   // also refuses NaN
            return LogFailure("FSIN.DAT: entry %d is not a sine; sine table not loaded", a);
    }
    for (int a = 0; a < kAngleSteps; ++a) fsintab[a] = loaded[a];
    // The entries past one turn repeat its start, so an index that runs beyond the turn still
    // reads the right sine.
    for (size_t a = kAngleSteps; a < kSineTableEntries; ++a) fsintab[a] = fsintab[a - kAngleSteps];
    for (size_t a = 0; a < kSineTableEntries; ++a) int_sintab[a] = SineToFixed(fsintab[a]);
    return true;
}

// Angle of (x, z) in 0 to 4095, measured from +z towards +x: +x is 1024, -z is 2048, -x is 3072.
// Each quadrant is split at its diagonal so that the smaller magnitude is divided by the larger
// and the table index stays within 0 to 1024. For (3, 4) the index is (3072 + 2) / 4 = 768. The
// zero vector has no direction and would divide by zero, so it yields 0.
int Arc_Tan(int x, int z) {
    if (x == 0 && z == 0) return 0;
    // 64-bit, so 1024 * input never overflows; the same values as 32-bit arithmetic wherever that
    // does not overflow (magnitudes below 2^21).
    const int64_t X = x, Z = z;
    // round(1024 * num / den) for num / den in 0 to 1; both signs kept, both steps truncating.
    auto T = [](int64_t num, int64_t den) { return int(Arctan_Table[(1024 * num + den / 2) / den]); };
    if (X >= 0) {
        if (Z > 0) return X < Z ? T(X, Z) : 1024 - T(Z, X);
        return X < -Z ? 2048 - T(X, -Z) : 1024 + T(-Z, X);
    }
    if (Z <= 0) return -X >= -Z ? 3072 - T(Z, X) : 2048 + T(X, Z);
    // Just short of a full turn the table can give 0; the mask turns the resulting 4096 into 0.
    return -X >= Z ? 3072 + T(Z, -X) : (4096 - T(-X, Z)) & 4095;
}

// Integer square root, rounded down, found one binary digit at a time from the highest power of
// four not above n. For 10: bit 4 leaves 6 with result 4, then bit 1 leaves 1 with result 2 + 1 =
// 3.
int SquareRoot0(uint32_t n) {
    if (n == 0) return 0;
    uint32_t bit = 1u << 30;
    while (bit > n) bit >>= 2;
    uint32_t result = 0;
    while (bit != 0) {
        if (n >= result + bit) {
            n -= result + bit;
            result = result / 2 + bit;
        } else {
            result /= 2;
        }
        bit /= 4;
    }
    return int(result);
}

// Drops the fraction towards zero. NaN gives 0 and large values are clamped first, since
// converting a float outside the range of int is undefined.
int WholeUnits(float v) {
    if (!(v == v)) return 0;
    return int(v < -kWholeUnitsLimit ? -kWholeUnitsLimit : v > kWholeUnitsLimit ? kWholeUnitsLimit : v);
}

// The result is built in locals before it is stored, so out may be a or b.
void CrossProduct(VECTOR* out, const VECTOR* a, const VECTOR* b) {
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    *out = {x, y, z, 0.0f};
}

// The vector must not be zero, as the length is divided by unchecked; UnitVector is the variant
// that handles a zero vector. The pad is left alone.
void Normalise(VECTOR* v) {
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    v->x /= length;
    v->y /= length;
    v->z /= length;
}

// Needs a nonzero direction, for the same reason as Normalise.
void SetLightVector(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    light_source = {x / length, y / length, z / length, 0.0f};
}

float DotProduct(const VECTOR* a, const VECTOR* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

void AddVectors2(VECTOR* a, const VECTOR* b) {
    a->x += b->x;
    a->y += b->y;
    a->z += b->z;
}

void NegateVector(IVECTOR* v) { NegateVector2(v, v); }

// Each component is read just before it is written, which lets NegateVector pass the same vector
// twice. The pad is not copied.
void NegateVector2(IVECTOR* dst, const IVECTOR* src) {
    // Through unsigned, so the most negative value wraps to itself instead of overflowing.
    dst->x = int32_t(0u - uint32_t(src->x));
    dst->y = int32_t(0u - uint32_t(src->y));
    dst->z = int32_t(0u - uint32_t(src->z));
}

// Lengths up to about 0.01 count as 0: a vector of length 0.005 has the square 0.000025, below the
// limit.
float LengthVector(const VECTOR* v) {
    const float squared = v->x * v->x + v->y * v->y + v->z * v->z;
    return squared <= 0.0001f ? 0.0f : std::sqrt(squared);
}

// A zero vector gives a zero vector, which RebuildMatrix and PointCameraAtTarget test for to
// detect a missing direction. dst may be src.
void UnitVector(VECTOR* dst, const VECTOR* src) {
    const float length = std::sqrt(src->x * src->x + src->y * src->y + src->z * src->z);
    if (length == 0.0f) {
        *dst = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    *dst = {src->x / length, src->y / length, src->z / length, 0.0f};
}

// out = a * b, so a row vector is turned by a first and then by b. The elements are written while
// a and b are still being read, so out must be neither of them. The spare words of out are not
// touched.
void MulMatrix(const MATRIX* a, const MATRIX* b, MATRIX* out) {
    const auto& A = a->m;
    const auto& B = b->m;
    auto& O = out->m;
    O[0][0] = A[0][0] * B[0][0] + A[0][1] * B[1][0] + A[0][2] * B[2][0];
    O[0][1] = A[0][0] * B[0][1] + A[0][1] * B[1][1] + A[0][2] * B[2][1];
    O[0][2] = A[0][0] * B[0][2] + A[0][1] * B[1][2] + A[0][2] * B[2][2];
    O[1][0] = A[1][0] * B[0][0] + A[1][1] * B[1][0] + A[1][2] * B[2][0];
    O[1][1] = A[1][0] * B[0][1] + A[1][1] * B[1][1] + A[1][2] * B[2][1];
    O[1][2] = A[1][0] * B[0][2] + A[1][1] * B[1][2] + A[1][2] * B[2][2];
    O[2][0] = A[2][0] * B[0][0] + A[2][1] * B[1][0] + A[2][2] * B[2][0];
    O[2][1] = A[2][0] * B[0][1] + A[2][1] * B[1][1] + A[2][2] * B[2][1];
    O[2][2] = A[2][0] * B[0][2] + A[2][1] * B[1][2] + A[2][2] * B[2][2];
}

// Stores the transpose of a * b: the product's element [0][1] lands in O[1][0]. For two rotations
// that is the inverse of the combined turn. All inputs are copied first, so out may be a or b.
void MulMatrixB(const MATRIX* a, const MATRIX* b, MATRIX* out) {
    const float a00 = a->m[0][0], a01 = a->m[0][1], a02 = a->m[0][2];
    const float a10 = a->m[1][0], a11 = a->m[1][1], a12 = a->m[1][2];
    const float a20 = a->m[2][0], a21 = a->m[2][1], a22 = a->m[2][2];
    const float b00 = b->m[0][0], b01 = b->m[0][1], b02 = b->m[0][2];
    const float b10 = b->m[1][0], b11 = b->m[1][1], b12 = b->m[1][2];
    const float b20 = b->m[2][0], b21 = b->m[2][1], b22 = b->m[2][2];
    auto& O = out->m;
    O[0][0] = a00 * b00 + a01 * b10 + a02 * b20;
    O[1][0] = a00 * b01 + a01 * b11 + a02 * b21;
    O[2][0] = a00 * b02 + a01 * b12 + a02 * b22;
    O[0][1] = a10 * b00 + a11 * b10 + a12 * b20;
    O[1][1] = a10 * b01 + a11 * b11 + a12 * b21;
    O[2][1] = a10 * b02 + a11 * b12 + a12 * b22;
    O[0][2] = a20 * b00 + a21 * b10 + a22 * b20;
    O[1][2] = a20 * b01 + a21 * b11 + a22 * b21;
    O[2][2] = a20 * b02 + a21 * b12 + a22 * b22;
}

// Transposes, which equals the inverse only while the rows are perpendicular and of unit length; a
// scaled or skewed matrix is not inverted. The off-diagonal values are read beforehand, so dst may
// be src.
void InvertMatrix(const MATRIX* src, MATRIX* dst) {
    const float m01 = src->m[0][1], m02 = src->m[0][2], m12 = src->m[1][2];
    const float m10 = src->m[1][0], m20 = src->m[2][0], m21 = src->m[2][1];
    dst->m[0][0] = src->m[0][0];
    dst->m[1][1] = src->m[1][1];
    dst->m[2][2] = src->m[2][2];
    dst->m[0][1] = m10;
    dst->m[0][2] = m20;
    dst->m[1][0] = m01;
    dst->m[1][2] = m21;
    dst->m[2][0] = m02;
    dst->m[2][1] = m12;
}

// Multiplies m on the right by a turn about x, so it acts after whatever m already does. With sine
// 1 and cosine 0, the identity's middle row (0, 1, 0) becomes (0, 0, -1).
void RotMatrixX(MATRIX* m, int angle) {
    const float s = TableSin(angle), c = TableCos(angle);
    TurnPair(m->m[0][1], m->m[0][2], c, s);
    TurnPair(m->m[1][1], m->m[1][2], c, s);
    TurnPair(m->m[2][1], m->m[2][2], c, s);
}

void RotMatrixY(MATRIX* m, int angle) {
    // (c*m0 - s*m2, s*m0 + c*m2): the pair turned by the negated sine.
    const float s = TableSin(angle), c = TableCos(angle);
    TurnPair(m->m[0][0], m->m[0][2], c, -s);
    TurnPair(m->m[1][0], m->m[1][2], c, -s);
    TurnPair(m->m[2][0], m->m[2][2], c, -s);
}

void RotMatrixZ(MATRIX* m, int angle) {
    const float s = TableSin(angle), c = TableCos(angle);
    TurnPair(m->m[0][0], m->m[0][1], c, s);
    TurnPair(m->m[1][0], m->m[1][1], c, s);
    TurnPair(m->m[2][0], m->m[2][1], c, s);
}

// The product of the x, y and z turns in that order, multiplied out; it is the same rotation as
// RotMatrixXYZ builds step by step. Whatever m held is replaced, except the spare words.
void CalcMatrixXYZ(MATRIX* m, const SHORT_VECTOR* angles) {
    const float sx = TableSin(angles->x), cx = TableCos(angles->x);
    const float sy = TableSin(angles->y), cy = TableCos(angles->y);
    const float sz = TableSin(angles->z), cz = TableCos(angles->z);
    auto& M = m->m;
    M[0][0] = cy * cz;
    M[0][1] = -cy * sz;
    M[0][2] = sy;
    M[1][0] = cx * sz + sx * sy * cz;
    M[1][1] = cx * cz - sx * sy * sz;
    M[1][2] = -sx * cy;
    M[2][0] = sx * sz - cx * sy * cz;
    M[2][1] = sx * cz + cx * sy * sz;
    M[2][2] = cx * cy;
}

void RotMatrixXYZ(MATRIX* m, const SHORT_VECTOR* angles) {
    CreateIdentityMatrix(m);
    RotMatrixX(m, angles->x);
    RotMatrixY(m, angles->y);
    RotMatrixZ(m, angles->z);
}

// Differs from RotMatrixXYZ in the order alone: y acts first, then x, then z. Turns do not
// commute, so the same angles generally give another rotation.
void RotMatrixYXZ(MATRIX* m, const SHORT_VECTOR* angles) {
    CreateIdentityMatrix(m);
    RotMatrixY(m, angles->y);
    RotMatrixX(m, angles->x);
    RotMatrixZ(m, angles->z);
}

void CreateIdentityMatrix(MATRIX* m) {
    auto& M = m->m;
    M[0][0] = 1.0f; M[0][1] = 0.0f; M[0][2] = 0.0f;
    M[1][0] = 0.0f; M[1][1] = 1.0f; M[1][2] = 0.0f;
    M[2][0] = 0.0f; M[2][1] = 0.0f; M[2][2] = 1.0f;
}

// Replaces m by a turn about the axis (x, y, z), which must have unit length or the result is no
// pure rotation. The sense is opposite to RotMatrixX, Y and Z: for the axis (1, 0, 0), element
// [1][2] is +s here and -s there.
void MatrixFromAngleAndAxis(int angle, float x, float y, float z, MATRIX* m) {
    const float s = TableSin(angle);
    const float e = 1.0f - TableCos(angle);
    auto& M = m->m;
    M[0][0] = 1.0f - (y * y + z * z) * e;
    M[0][1] = e * x * y + s * z;
    M[0][2] = e * x * z - s * y;
    M[1][0] = e * x * y - s * z;
    M[1][1] = 1.0f - (x * x + z * z) * e;
    M[1][2] = e * y * z + s * x;
    M[2][0] = e * x * z + s * y;
    M[2][1] = e * y * z - s * x;
    M[2][2] = 1.0f - (x * x + y * y) * e;
}

// Makes the rows perpendicular and of unit length again after drift. Row 2 keeps its direction,
// row 1 only hints at up, and row 0 is recomputed from both. With row 2 at (0, 0, 1) and row 1 at
// (0, 1, 0.5), right becomes (1, 0, 0) and up (0, 1, 0), so the lean is dropped.
void RebuildMatrix(MATRIX* m) {
    const VECTOR up = Row(m, 1), third = Row(m, 2);
    VECTOR forward, side, right, new_up;
    UnitVector(&forward, &third);
    CrossProduct(&side, &up, &forward);
    UnitVector(&right, &side);
    if (IsZero(forward) || IsZero(right)) return;   // nothing to rebuild from
    // Already of unit length, being the cross product of two perpendicular unit vectors.
    CrossProduct(&new_up, &forward, &right);
    SetRow(m, 0, right);
    SetRow(m, 1, new_up);
    SetRow(m, 2, forward);
}

// Keeps the pointer, not a copy: the matrix must outlive its selection, and later changes to it
// take effect at once. Null keeps the previous selection.
void SetRotMatrix(MATRIX* m) {
    if (m) CurrentRotationMatrix = m;
}

MATRIX* GetRotMatrix() { return CurrentRotationMatrix; }

// Computes v * M with the selected matrix.
void MatrixRotate(VECTOR* v) {
    const auto& M = CurrentRotationMatrix->m;
    const float x = v->x, y = v->y, z = v->z;
    v->x = x * M[0][0] + y * M[1][0] + z * M[2][0];
    v->y = x * M[0][1] + y * M[1][1] + z * M[2][1];
    v->z = x * M[0][2] + y * M[1][2] + z * M[2][2];
}

// Computes M * v, the same as turning by the transpose, so for a pure rotation it undoes
// MatrixRotate.
void MatrixRotateB(VECTOR* v) {
    const auto& M = CurrentRotationMatrix->m;
    const float x = v->x, y = v->y, z = v->z;
    v->x = M[0][0] * x + M[0][1] * y + M[0][2] * z;
    v->y = M[1][0] * x + M[1][1] * y + M[1][2] * z;
    v->z = M[2][0] * x + M[2][1] * y + M[2][2] * z;
}

// Discards any aim set by PointCameraAtTarget, because the rotation is rebuilt from camera_angle
// alone.
void BuildWorldMatrix() {
    const SHORT_VECTOR angles = {camera_angle.x, camera_angle.y, camera_angle.z};
    CalcMatrixXYZ(&camera_matrix, &angles);
    InvertMatrix(&camera_matrix, &inv_camera_matrix);
}

// Points the light along the camera's third row, the viewing direction. It also leaves
// camera_matrix selected for later MatrixRotate calls.
void SetLightFront() {
    SetRotMatrix(&camera_matrix);
    light_source = Row(&camera_matrix, 2);
}

// Aims the camera without updating camera_angle. On bad input both matrices keep their former
// values.
void PointCameraAtTarget(const VECTOR* target, const VECTOR* up) {
    if (!target || !up) {
        LogFailure("PointCameraAtTarget: no target or up vector");
        return;
    }
    const VECTOR look{target->x - camera_position.x, target->y - camera_position.y, target->z - camera_position.z,
                      0.0f};
    // Row 1 of the camera matrix points down, hence the negated up. Looking along +z with up (0,
    // 1, 0) gives right (-1, 0, 0) and down (0, -1, 0).
    const VECTOR below{-up->x, -up->y, -up->z, 0.0f};
    VECTOR forward, side, right, down;
    UnitVector(&forward, &look);
    CrossProduct(&side, &below, &forward);
    UnitVector(&right, &side);
    if (IsZero(forward) || IsZero(right)) {
        LogFailure("PointCameraAtTarget: the target is at the camera or the up vector lies along the view");
        return;
    }
    CrossProduct(&down, &forward, &right);
    SetRow(&camera_matrix, 0, right);
    SetRow(&camera_matrix, 1, down);
    SetRow(&camera_matrix, 2, forward);
    InvertMatrix(&camera_matrix, &inv_camera_matrix);
}

void gte_SetRotMatrix(const SHORT_MATRIX* m) { lm.m = *m; }

void gte_SetTransVector(const IVECTOR* t) {
    lm.t[0] = t->x;
    lm.t[1] = t->y;
    lm.t[2] = t->z;
}

void gte_ldv0(const SHORT_VECTOR* v) {
    lm.v[0] = v->x;
    lm.v[1] = v->y;
    lm.v[2] = v->z;
}

// Writes t + M * v for the values last loaded into lm, with the vector on the right, unlike
// MatrixRotate. Adding 2048 before the shift by 12 rounds to nearest, halves upward: an element
// 2048 (0.5) times 3 gives 6144 + 2048 = 8192, so 2, while times -3 gives -1.
void gte_stlvnl(IVECTOR* out) {
    int32_t r[3];
    for (int i = 0; i < 3; ++i) {
        // 64-bit sums: three products of 16-bit values can pass 2^31. Within 32 bits the result
        // is the same as 32-bit arithmetic.
        const int64_t sum = int64_t(lm.m.m[i][0]) * lm.v[0] + int64_t(lm.m.m[i][1]) * lm.v[1] +
                            int64_t(lm.m.m[i][2]) * lm.v[2] + 2048;
        r[i] = int32_t(uint32_t(int64_t(lm.t[i]) + (sum >> 12)));
    }
    out->x = r[0];
    out->y = r[1];
    out->z = r[2];
}

// Nearest quarter turn, 0 to 3: angle 511 gives 0 and 512 gives 1. From 3584 on the sum reaches
// 4096, and the mask wraps quarter 4 back to 0.
int GetCarHeading(int angle) { return ((angle + 512) >> 10) & 3; }
