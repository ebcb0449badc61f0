// The vector, matrix and quaternion records that almost every subsystem passes around. Plain
// pointer-free records with fixed sizes: snapshots and level data copy them field by field, and
// the drawing code relies on the sizes below. Angles are 4096 steps per turn (1024 = 90 degrees).
#pragma once
#include <cstddef>
#include <cstdint>

// Three floats and a spare word. Functions that build a VECTOR from scratch set `pad` to 0.
struct VECTOR {
    float x, y, z;
    float pad;
};

// A world position: three signed 32-bit integers in world units and a spare word.
struct IVECTOR {
    int32_t x, y, z;
    int32_t pad;
};

// Sixteen words; the first nine are a row-major 3 x 3 float matrix, m[r][c]. A point is a row
// vector multiplied on the left (v' = v * M). No math function reads or writes `spare`; it
// travels with the record when it is copied.
struct MATRIX {
    float m[3][3];
    uint32_t spare[7];
};

// Three signed 16-bit values: a triple of angles (about x, y and z) or a fixed-point vector.
struct SHORT_VECTOR {
    int16_t x, y, z;
};

// A row-major 3 x 3 fixed-point matrix in which 4096 stands for 1.0.
struct SHORT_MATRIX {
    int16_t m[3][3];
};

// A rotation: the vector part (x, y, z and a spare float, laid out as a VECTOR) followed by w.
// Arrays of quaternions step by 20 bytes.
struct QUATERNION {
    float x, y, z;
    float pad;
    float w;
};

static_assert(sizeof(VECTOR) == 16);
static_assert(sizeof(IVECTOR) == 16);
static_assert(sizeof(MATRIX) == 64);
static_assert(sizeof(SHORT_VECTOR) == 6);
static_assert(sizeof(SHORT_MATRIX) == 18);
static_assert(sizeof(QUATERNION) == 20);
static_assert(offsetof(QUATERNION, w) == 16);
