// The math library of the game code: angles (4096 steps per turn) with the float and integer sine
// tables and the integer arctangent, an integer square root, float 3 x 3 matrix and vector
// operations with a current rotation matrix, the camera matrix builder, and the fixed-point
// transform unit of the car physics (4096 = 1.0). Plain functions over caller-owned records; the
// state is the sine tables, the current rotation matrix pointer and the fixed-point state `lm`.
// Game thread only. The game initialisation loads the sine table before anything rotates.
//
// Conventions: a point is a row vector multiplied on the left (v' = v * M, so
// v'.x = v.x*m00 + v.y*m10 + v.z*m20), and A * B applies A first, then B. Angles index the sine
// table modulo 4096 (a bitwise and with 4095), so any integer angle reads inside the table.
// Elementary rotations, s and c the table sine and cosine, rows in order:
//   Rx(a) = (1, 0, 0), (0, c, -s), (0, s, c)
//   Ry(a) = (c, 0, s), (0, 1, 0), (-s, 0, c)
//   Rz(a) = (c, -s, 0), (s, c, 0), (0, 0, 1)
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/runtime/math_types.h"

inline constexpr int kAngleSteps = 4096;                // one full turn
inline constexpr size_t kSineTableEntries = 5120;       // 4096 angles, then 0 to 1023 repeated
inline constexpr size_t kSineFileBytes = 16384;         // "FSIN.DAT": 4096 little-endian floats
inline constexpr size_t kArctanTableEntries = 1025;

// Entry a (0 <= a < 4096) is the sine of a/4096 of a turn; entries 4096 to 5119 repeat 0 to 1023,
// so the cosine of a is entry a + 1024. All zero until the first LoadSineTable.
extern float fsintab[kSineTableEntries];
// The same layout as sine * 4096 in 16 bits, computed from fsintab by LoadSineTable:
// int_sintab[a] = fsintab[a] * 4096 rounded to the nearest integer, halves away from zero. Every
// step of that rounding is exact, so the values do not depend on the floating-point rounding
// mode; replays depend on every value.
extern int16_t int_sintab[kSineTableEntries];
// Entry i = round(atan(i / 1024) * 4096 / (2 pi)): 0 to 512, an eighth of a turn.
extern const int16_t Arctan_Table[kArctanTableEntries];

// The matrix that MatrixRotate and MatrixRotateB use; set by SetRotMatrix (the caller keeps the
// record alive). Points at an identity matrix until the first SetRotMatrix, never null.
extern MATRIX* CurrentRotationMatrix;

// Fixed-point transform state: written by the gte_ functions within one physics step.
struct GTE_STATE {
    SHORT_MATRIX m;     // rotation, 4096 = 1.0
    int32_t t[3];       // translation
    int32_t v[3];       // input vector, widened from 16 bits
};
extern GTE_STATE lm;

// ---- Angles, roots and tables

// Loads "FSIN.DAT" (install directory) into fsintab[0..4095], copies entries 0 to 1023 to 4096
// to 5119 and computes int_sintab. The file must be exactly kSineFileBytes of sines (finite,
// magnitude at most 1). False, with a fatal-error log line and both tables unchanged, when the
// file is missing, has another size or holds a value that is not a sine.
bool LoadSineTable();
// The angle 0 to 4095 of the direction (x, z): 0 along +z, 1024 along +x, 2048 along -z, 3072
// along -x; 0 for (0, 0). Exact for every int input (intermediates are 64-bit).
int Arc_Tan(int x, int z);
// floor(sqrt(n)) for every unsigned 32-bit n (0 to 65535).
int SquareRoot0(uint32_t n);

// A float coordinate (world, camera or screen units) as a whole number, truncated toward zero. A
// coordinate from damaged data (a lamp, a chair, a scenery object or a car's lamp points placed
// anywhere) is held to +-kWholeUnitsLimit, half the int range, so that adding a smaller value (a
// frame counter, an offset) cannot overflow; no number gives 0.
inline constexpr float kWholeUnitsLimit = 1073741824.0f;   // 2^30
int WholeUnits(float v);

// ---- Float vectors

// out = a x b; out->pad = 0. out may be a or b.
void CrossProduct(VECTOR* out, const VECTOR* a, const VECTOR* b);
// Divides x, y, z by the length in place; the caller passes a non-zero vector.
void Normalise(VECTOR* v);
// light_source = (x, y, z) divided by its length, pad 0; the caller passes a non-zero vector.
void SetLightVector(float x, float y, float z);
// x*x' + y*y' + z*z'.
float DotProduct(const VECTOR* a, const VECTOR* b);
// a += b on x, y and z.
void AddVectors2(VECTOR* a, const VECTOR* b);
// Negates x, y and z in place.
void NegateVector(IVECTOR* v);
// dst = -src on x, y and z.
void NegateVector2(IVECTOR* dst, const IVECTOR* src);
// 0 when the squared length is at most 0.0001, else the length.
float LengthVector(const VECTOR* v);
// dst = src divided by its length, pad 0; a zero vector gives a zero vector.
void UnitVector(VECTOR* dst, const VECTOR* src);

// ---- Float matrices (the 3 x 3 part; the spare words are never touched)

// out = A * B. out must not be A or B.
void MulMatrix(const MATRIX* a, const MATRIX* b, MATRIX* out);
// out = (A * B) transposed. All inputs are read before the first write: out may be A or B.
void MulMatrixB(const MATRIX* a, const MATRIX* b, MATRIX* out);
// dst = src transposed (the inverse of a rotation). dst may be src.
void InvertMatrix(const MATRIX* src, MATRIX* dst);
// M = M * Rx(a), M * Ry(a), M * Rz(a) in place.
void RotMatrixX(MATRIX* m, int angle);
void RotMatrixY(MATRIX* m, int angle);
void RotMatrixZ(MATRIX* m, int angle);
// M = Rx(x) * Ry(y) * Rz(z), written out as the closed product.
void CalcMatrixXYZ(MATRIX* m, const SHORT_VECTOR* angles);
// The same matrix, built as the identity then RotMatrixX, RotMatrixY and RotMatrixZ.
void RotMatrixXYZ(MATRIX* m, const SHORT_VECTOR* angles);
// M = Ry(y) * Rx(x) * Rz(z).
void RotMatrixYXZ(MATRIX* m, const SHORT_VECTOR* angles);
// The identity.
void CreateIdentityMatrix(MATRIX* m);
// The rotation by `angle` about the unit axis (x, y, z); with s the sine and e = 1 - cosine:
// rows (1 - (y*y + z*z)e, e*x*y + s*z, e*x*z - s*y), (e*x*y - s*z, 1 - (x*x + z*z)e, e*y*z + s*x),
// (e*x*z + s*y, e*y*z - s*x, 1 - (x*x + y*y)e).
void MatrixFromAngleAndAxis(int angle, float x, float y, float z, MATRIX* m);
// Re-orthonormalises a rotation from its third and second rows: row 2 made unit, row 0 =
// unit(row 1 x row 2), row 1 = row 2 x row 0. A matrix whose third row is zero or parallel to its
// second is left as it is.
void RebuildMatrix(MATRIX* m);

// Makes `m` the current rotation matrix (stores the pointer, not a copy); null is ignored.
void SetRotMatrix(MATRIX* m);
// The current rotation matrix.
MATRIX* GetRotMatrix();
// v = v * M with M the current rotation matrix, in place.
void MatrixRotate(VECTOR* v);
// v = M * v (the transposed rotation), in place.
void MatrixRotateB(VECTOR* v);

// camera_matrix = Rx * Ry * Rz of camera_angle exactly as CalcMatrixXYZ builds it;
// inv_camera_matrix = its transpose.
void BuildWorldMatrix();
// Makes camera_matrix the current rotation and copies its third row into light_source (pad 0).
void SetLightFront();
// Aims the camera from camera_position at `target` (world units, the renderers' frame, y down):
// camera_matrix gets the rows right, down and forward (the camera's x, y and z axes in world
// coordinates, as BuildWorldMatrix builds them), `up` being the world direction that is to appear
// upward on the screen; inv_camera_matrix becomes its transpose. Nothing changes (logged) when the
// target is at the camera, `up` is zero or parallel to the view, or a pointer is null.
void PointCameraAtTarget(const VECTOR* target, const VECTOR* up);

// ---- Fixed-point transform (the car physics; applies the matrix to a column vector, M * v)

// Copies the nine entries into lm.m.
void gte_SetRotMatrix(const SHORT_MATRIX* m);
// lm.t = (x, y, z) of `t`.
void gte_SetTransVector(const IVECTOR* t);
// lm.v = the three components, widened to 32 bits.
void gte_ldv0(const SHORT_VECTOR* v);
// out[i] = t[i] + ((m[i][0]*v.x + m[i][1]*v.y + m[i][2]*v.z + 2048) >> 12), ">>" arithmetic, so
// rounding to nearest with halves up. The sums are 64-bit, so large entries do not wrap; the
// result is stored modulo 2^32. Writes x, y and z of `out`, not pad.
void gte_stlvnl(IVECTOR* out);

// The quarter of a heading (4096 per turn) centred on 0, 1024, 2048, 3072: 0 to 3.
int GetCarHeading(int angle);
