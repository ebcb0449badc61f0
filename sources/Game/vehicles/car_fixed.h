// Fixed-point helpers of the car simulation: 4096 stands for 1.0 in matrices, quaternions and
// factors; angles run 4096 per turn. All arithmetic is 32-bit and wraps (the simulation builds with
// -fwrapv), ">>" is an arithmetic shift (rounding toward minus infinity) and "/" divides toward
// zero, exactly as the physics formulas are written. Replays depend on every bit.
#pragma once
#include <cstdint>

#include "Core/runtime/maths.h"

namespace carfx {

// (a * b + 2048) >> 12: a product of two 4096-scale values brought back to the scale, rounded to
// nearest with halves up.
inline int32_t Mul12(int32_t a, int32_t b) { return (a * b + 2048) >> 12; }

// The integer sine and cosine of an angle (any integer; taken modulo 4096), 4096 = 1.0.
inline int32_t Sin(int32_t angle) { return int_sintab[angle & 4095]; }
inline int32_t Cos(int32_t angle) { return int_sintab[(angle & 4095) + 1024]; }

inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// A point of a car's own frame moved into the world: pos + ((mat row . p + 2048) >> 12) per axis.
inline void CarToWorld(const int16_t mat[9], const int32_t pos[3], int32_t px, int32_t py, int32_t pz,
                       int32_t out[3]) {
    for (int r = 0; r < 3; ++r)
        out[r] = pos[r] + ((mat[3 * r] * px + mat[3 * r + 1] * py + mat[3 * r + 2] * pz + 2048) >> 12);
}

}  // namespace carfx
