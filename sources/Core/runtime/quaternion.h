// Quaternions and 2-D geometric tests. Quaternions serve the pedestrians' bone animation, the
// camera splines and the cut-scene cameras; the point-in-polygon tests answer which road surface
// a point lies on, the segment-box test where a line of sight crosses a box. No state of its
// own; reads the sine table of maths.h. Game thread only.
//
// Quaternions: (x, y, z) the vector part, w the scalar; multiplication is the Hamilton product. A
// unit quaternion is the rotation whose matrix (Quaternion2Matrix) is, row by row:
//   (1 - 2y^2 - 2z^2, 2xy - 2zw, 2xz + 2yw)
//   (2xy + 2zw, 1 - 2x^2 - 2z^2, 2yz - 2xw)
//   (2xz - 2yw, 2yz + 2xw, 1 - 2x^2 - 2y^2)
// Only MulQuaternions writes the spare word (0); the other functions leave it alone.
//
// 2-D points and corners are pairs of signed 32-bit integers (x, z) in world units, stored one
// after the other. The integer tests compute in 64 bits: they give the 32-bit results wherever
// those do not overflow, and stay exact for coordinates of magnitude below 2^30.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

// ---- Quaternions (outputs may be inputs)

// out = a (x) b: x = aw*bx + ax*bw + ay*bz - az*by; y = aw*by + ay*bw + az*bx - ax*bz;
// z = aw*bz + az*bw + ax*by - ay*bx; w = aw*bw - ax*bx - ay*by - az*bz; out->pad = 0.
void MulQuaternions(const QUATERNION* a, const QUATERNION* b, QUATERNION* out);
// ax*bx + ay*by + az*bz + aw*bw.
float DotQuaternions(const QUATERNION* a, const QUATERNION* b);
// Negates x, y and z in place (the inverse of a unit quaternion).
void QuaternionInverse(QUATERNION* q);
// Negates x, y, z and w in place (the same rotation).
void NegQuaternion(QUATERNION* q);
// out = a + t * (b - a) on x, y, z and w; not normalised.
void LerpQuaternions(const QUATERNION* a, const QUATERNION* b, float t, QUATERNION* out);
// Divides the four components by the length in place; a zero quaternion becomes (0, 0, 0, 1).
void NormQuaternion(QUATERNION* q);
// Writes the rotation matrix above into the 3 x 3 part of m; q must be a unit quaternion.
void Quaternion2Matrix(const QUATERNION* q, MATRIX* m);
// From angles (x, y, z), the normalised qz (x) qy (x) qx, where qx = (sin x/2, 0, 0, cos x/2) and
// so on; each angle is halved by integer division (toward zero) before the table lookup. A zero
// result becomes (0, 0, 0, 1).
void EulerToQuaternion(const SHORT_VECTOR* angles, QUATERNION* out);
// out = a + b, a - b on x, y, z and w.
void AddQuaternions(const QUATERNION* a, const QUATERNION* b, QUATERNION* out);
void SubQuaternions(const QUATERNION* a, const QUATERNION* b, QUATERNION* out);
// q = (0, 0, 0, 1).
void IdentityQuaternion(QUATERNION* q);
// 0 when the squared length is at most 0.0001, else the length.
float LengthQuaternion(const QUATERNION* q);
// The inverse of Quaternion2Matrix for a rotation whose trace exceeds -1:
// w = sqrt(0.25 + 0.25 * trace), x = (m21 - m12) / 4w, y = (m02 - m20) / 4w, z = (m10 - m01) / 4w.
// For a trace of -1 or less `out` is left unchanged.
void Matrix2Quaternion(const MATRIX* m, QUATERNION* out);

// ---- Geometric tests

// 1 when (x, z) lies inside or on the edge of the convex polygon, else 0. For each edge from
// corner a to the next corner b (closing back to the first), E = (zb - za)(x - xa) - (xb - xa)(z - za);
// any negative E gives 0. So the corners go clockwise when x points right and z up.
int PointInQuad2d(int x, int z, const int32_t corners[8]);
int PointInTri2d(int x, int z, const int32_t corners[6]);
// The same test on float (x, z) pairs of n corners, either winding: the winding is taken from the
// first three corners (a straight start counts as clockwise). 1 for n <= 0.
int PointInPoly(float x, float z, const float* corners, int n);

// Where the segment p0 -> p1 crosses the boundary of the box {smallest x, smallest z, largest x,
// largest z}. With t running from 0 at p0 to 1 at p1, the entry parameter starts at 0 and the exit
// parameter at 1 and are clipped by ClipTest against the four sides. When the exit parameter ends
// below 1 the exit point p0 + trunc(t * d) is stored; when the entry parameter ends above 0 the
// entry point likewise; either gives 1. 0 when the segment misses the box, lies wholly inside it
// or is a single point; an output that is not stored is not written.
int LineBoxIntersect(const int32_t box[4], const int32_t p0[2], const int32_t p1[2], int32_t entry[2],
                     int32_t exit_point[2]);
// One boundary step of LineBoxIntersect on the parameters t = numerator / denominator (floats):
// d > 0 rejects (0) when t > exit, else raises entry to t; d < 0 rejects when t < entry, else
// lowers exit to t; d = 0 goes on (1) when the numerator is at most 0, else rejects.
int ClipTest(int64_t denominator, int64_t numerator, float* entry_t, float* exit_t);

// Intersection of the segments a0 -> a1 and b0 -> b1, ends included: 2 when they are parallel
// (or either is a single point), 0 when they do not cross, 1 when they do, with the crossing point
// in `out`, each coordinate the nearest integer (halves away from zero).
int LinesIntersect(const int32_t a0[2], const int32_t a1[2], const int32_t b0[2], const int32_t b1[2],
                   int32_t out[2]);
