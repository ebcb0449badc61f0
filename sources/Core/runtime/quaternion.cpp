/*
 * Combines, blends and converts quaternions, and finds whether a point lies in a convex polygon or
 * where segments cross. Nothing here keeps state; EulerToQuaternion alone reads shared data, the
 * sine table. Quaternion2Matrix does not normalise, so a blended or summed quaternion needs
 * NormQuaternion first. The integer polygon tests share one edge loop, LineBoxIntersect narrows a
 * parameter interval through four ClipTest calls, and LinesIntersect stays in exact integers until
 * it rounds the crossing point.
 */
#include "Core/runtime/quaternion.h"

#include <cmath>

#include "Core/runtime/maths_local.h"

namespace {
float SquaredLength(const QUATERNION* q) { return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w; }

// The edge value E of point (x, z) against the edge a -> b: not negative on the inner side.
int64_t EdgeValue(int64_t xa, int64_t za, int64_t xb, int64_t zb, int64_t x, int64_t z) {
    // For the edge (0, 0) -> (0, 10), point (3, 5) gives 10 * 3 - 0 * 5 = 30, the inner side; (-3,
    // 5) gives -30.
    return (zb - za) * (x - xa) - (xb - xa) * (z - za);
}

int PointInConvex(int x, int z, const int32_t* corners, int count) {
    for (int i = 0; i < count; ++i) {
        const int j = i + 1 < count ? i + 1 : 0;
        // Zero passes, so border points count as inside, and a repeated corner, whose edge value
        // is zero everywhere, rejects nothing.
        if (EdgeValue(corners[2 * i], corners[2 * i + 1], corners[2 * j], corners[2 * j + 1], x, z) < 0) return 0;
    }
    return 1;
}

// num / den rounded to the nearest integer, halves away from zero; den > 0.
int64_t RoundedQuotient(__int128 num, __int128 den) {
    // Integer division truncates, so a negative value is mirrored to round away from zero: 7 / 2
    // gives (14 + 2) / 4 = 4, and -7 / 2 gives -4.
    const __int128 q = num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
    return int64_t(q);
}
}  // namespace

void MulQuaternions(const QUATERNION* a, const QUATERNION* b, QUATERNION* out) {
    // All four results are held in locals until the end, because out may be a or b.
    const float x = a->w * b->x + a->x * b->w + a->y * b->z - a->z * b->y;
    const float y = a->w * b->y + a->y * b->w + a->z * b->x - a->x * b->z;
    const float z = a->w * b->z + a->z * b->w + a->x * b->y - a->y * b->x;
    const float w = a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z;
    *out = {x, y, z, 0.0f, w};
}

float DotQuaternions(const QUATERNION* a, const QUATERNION* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

void QuaternionInverse(QUATERNION* q) {
    q->x = -q->x;
    q->y = -q->y;
    q->z = -q->z;
}

void NegQuaternion(QUATERNION* q) {
    QuaternionInverse(q);
    q->w = -q->w;
}

void LerpQuaternions(const QUATERNION* a, const QUATERNION* b, float t, QUATERNION* out) {
    const float x = a->x + t * (b->x - a->x);
    const float y = a->y + t * (b->y - a->y);
    const float z = a->z + t * (b->z - a->z);
    const float w = a->w + t * (b->w - a->w);
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
}

void NormQuaternion(QUATERNION* q) {
    const float length = std::sqrt(SquaredLength(q));
    // Guards the divisions below; components so small that their squares underflow to zero also
    // end up here.
    if (length == 0.0f) {
        IdentityQuaternion(q);
        return;
    }
    q->x /= length;
    q->y /= length;
    q->z /= length;
    q->w /= length;
}

void Quaternion2Matrix(const QUATERNION* q, MATRIX* m) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    auto& M = m->m;
    M[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    M[0][1] = 2.0f * x * y - 2.0f * z * w;
    M[0][2] = 2.0f * x * z + 2.0f * y * w;
    M[1][0] = 2.0f * x * y + 2.0f * z * w;
    M[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    M[1][2] = 2.0f * y * z - 2.0f * x * w;
    M[2][0] = 2.0f * x * z - 2.0f * y * w;
    M[2][1] = 2.0f * y * z + 2.0f * x * w;
    M[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void EulerToQuaternion(const SHORT_VECTOR* angles, QUATERNION* out) {
    // Halving -3 gives -1, which the table lookup wraps to 4095.
    const int hx = angles->x / 2, hy = angles->y / 2, hz = angles->z / 2;
    const float sx = TableSin(hx), cx = TableCos(hx);
    const float sy = TableSin(hy), cy = TableCos(hy);
    const float sz = TableSin(hz), cz = TableCos(hz);
    // Starts from the old value of out so that its spare word survives the final copy.
    QUATERNION q = *out;
    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cx * cy * sz - sx * sy * cz;
    q.w = cx * cy * cz + sx * sy * sz;
    // Removes table rounding error; while the sine table is still all zero, this yields the
    // identity. In the notation of maths.h the rotation is Rz * Ry * Rx, the reverse order of
    // CalcMatrixXYZ.
    NormQuaternion(&q);
    *out = q;
}

void AddQuaternions(const QUATERNION* a, const QUATERNION* b, QUATERNION* out) {
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
    out->w = a->w + b->w;
}

void SubQuaternions(const QUATERNION* a, const QUATERNION* b, QUATERNION* out) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
    out->w = a->w - b->w;
}

void IdentityQuaternion(QUATERNION* q) {
    q->x = 0.0f;
    q->y = 0.0f;
    q->z = 0.0f;
    q->w = 1.0f;
}

float LengthQuaternion(const QUATERNION* q) {
    const float squared = SquaredLength(q);
    // Lengths up to 0.01 report 0, although NormQuaternion would still divide by them.
    return squared <= 0.0001f ? 0.0f : std::sqrt(squared);
}

void Matrix2Quaternion(const MATRIX* m, QUATERNION* out) {
    const auto& M = m->m;
    const float trace = M[0][0] + M[1][1] + M[2][2];
    // Written as a negation so that a NaN trace also returns early. A half turn has trace -1, so
    // callers must expect an untouched out.
    if (!(trace > -1.0f)) return;   // w would be 0 (or the root of a negative number)
    // The trace of a unit quaternion's matrix is 4w^2 - 1; the identity's 3 gives w = 1. Taking
    // the positive root picks one of the two quaternions, q and -q, that describe the same
    // rotation.
    const float w = std::sqrt(0.25f + 0.25f * trace);
    const float four_w = 4.0f * w;
    out->x = (M[2][1] - M[1][2]) / four_w;
    out->y = (M[0][2] - M[2][0]) / four_w;
    out->z = (M[1][0] - M[0][1]) / four_w;
    out->w = w;
}

int PointInQuad2d(int x, int z, const int32_t corners[8]) { return PointInConvex(x, z, corners, 4); }

int PointInTri2d(int x, int z, const int32_t corners[6]) { return PointInConvex(x, z, corners, 3); }

int PointInPoly(float x, float z, const float* corners, int n) {
    if (n <= 0) return 1;
    auto edge = [&](int a, int b, float px, float pz) {
        const float xa = corners[2 * a], za = corners[2 * a + 1];
        const float xb = corners[2 * b], zb = corners[2 * b + 1];
        return (zb - za) * (px - xa) - (xb - xa) * (pz - za);
    };
    // The third corner lies on the inner side of the first edge.
    const bool anticlockwise = n >= 3 && edge(0, 1, corners[4], corners[5]) < 0.0f;
    for (int i = 0; i < n; ++i) {
        const float e = edge(i, i + 1 < n ? i + 1 : 0, x, z);
        // Corners (0, 0), (10, 0), (10, 10) give -100 for the third corner, hence anticlockwise;
        // point (5, 2) then gives -20 on the first edge and passes it.
        if (anticlockwise ? e > 0.0f : e < 0.0f) return 0;
    }
    return 1;
}

int ClipTest(int64_t denominator, int64_t numerator, float* entry_t, float* exit_t) {
    if (denominator > 0) {
        const float t = float(numerator) / float(denominator);
        // Equality is accepted, so a segment that only touches a corner still counts, and entry
        // never exceeds exit.
        if (t > *exit_t) return 0;
        if (t > *entry_t) *entry_t = t;
    } else if (denominator < 0) {
        const float t = float(numerator) / float(denominator);
        if (t < *entry_t) return 0;
        if (t < *exit_t) *exit_t = t;
    } else if (numerator > 0) {
        return 0;   // parallel to this side and outside it
    }
    return 1;
}

int LineBoxIntersect(const int32_t box[4], const int32_t p0[2], const int32_t p1[2], int32_t entry[2],
                     int32_t exit_point[2]) {
    const int64_t x0 = p0[0], z0 = p0[1];
    const int64_t dx = int64_t(p1[0]) - x0, dz = int64_t(p1[1]) - z0;
    if (dx == 0 && dz == 0) return 0;
    float entry_t = 0.0f, exit_t = 1.0f;
    // Each side is phrased as t * denominator >= numerator. With box {0, 0, 10, 10} and (-5, 5) ->
    // (15, 5), the x sides give entry 5/20 = 0.25 and exit -15/-20 = 0.75, so the points are (0,
    // 5) and (10, 5).
    if (!ClipTest(dx, box[0] - x0, &entry_t, &exit_t)) return 0;
    if (!ClipTest(-dx, x0 - box[2], &entry_t, &exit_t)) return 0;
    if (!ClipTest(dz, box[1] - z0, &entry_t, &exit_t)) return 0;
    if (!ClipTest(-dz, z0 - box[3], &entry_t, &exit_t)) return 0;
    // t * d in floats, truncated toward zero; |t * d| <= |d| < 2^33 fits the 64-bit conversion.
    auto at = [](int64_t origin, float t, int64_t d) { return int32_t(origin + int64_t(t * float(d))); };
    int result = 0;
    // A segment starting inside stores only the exit point, one ending inside only the entry
    // point; the result 1 does not tell which was written.
    if (exit_t < 1.0f) {
        exit_point[0] = at(x0, exit_t, dx);
        exit_point[1] = at(z0, exit_t, dz);
        result = 1;
    }
    if (entry_t > 0.0f) {
        entry[0] = at(x0, entry_t, dx);
        entry[1] = at(z0, entry_t, dz);
        result = 1;
    }
    return result;
}

int LinesIntersect(const int32_t a0[2], const int32_t a1[2], const int32_t b0[2], const int32_t b1[2],
                   int32_t out[2]) {
    const int64_t dax = int64_t(a1[0]) - a0[0], daz = int64_t(a1[1]) - a0[1];
    const int64_t dbx = int64_t(b1[0]) - b0[0], dbz = int64_t(b1[1]) - b0[1];
    const int64_t wx = int64_t(b0[0]) - a0[0], wz = int64_t(b0[1]) - a0[1];
    // a0 + t*da = b0 + u*db with t = (w x db) / (da x db) and u = (w x da) / (da x db).
    __int128 den = __int128(dax) * dbz - __int128(daz) * dbx;
    // Segments on the same line return 2 as well, even when they overlap.
    if (den == 0) return 2;
    __int128 num_t = __int128(wx) * dbz - __int128(wz) * dbx;
    __int128 num_u = __int128(wx) * daz - __int128(wz) * dax;
    // A positive denominator lets the range test below avoid division and meets the precondition
    // of RoundedQuotient.
    if (den < 0) {
        den = -den;
        num_t = -num_t;
        num_u = -num_u;
    }
    if (num_t < 0 || num_t > den || num_u < 0 || num_u > den) return 0;
    // With t between 0 and 1 the point lies between a0 and a1, so it fits 32 bits. For (0, 0) ->
    // (3, 3) and (0, 3) -> (3, 0), t is 9/18 and 27/18 = 1.5 rounds to 2.
    out[0] = int32_t(a0[0] + RoundedQuotient(num_t * dax, den));
    out[1] = int32_t(a0[1] + RoundedQuotient(num_t * daz, den));
    return 1;
}
