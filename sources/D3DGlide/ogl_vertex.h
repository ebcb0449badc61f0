// The 24-byte drawing vertex shared by the batcher, the converted models, the vertex transform and
// the mesh files. The GL arrays are set up over it with a stride of 24: positions as three floats
// at 0, colours as four unsigned bytes at 12, texture coordinates as two floats at 16. Mesh files
// store it field by field in this order (little-endian).
#pragma once
#include <cstddef>
#include <cstdint>

struct _OGLSMPVERTEX {
    float x, y, z;          // position; camera space once transformed for drawing
    uint8_t r, g, b, a;     // vertex colour; a is also a blend factor for the car drawing
    float u, v;             // texture coordinates, 0 to 1 across the texture
};

inline constexpr size_t kOglVertexBytes = 24;
static_assert(sizeof(_OGLSMPVERTEX) == kOglVertexBytes);
static_assert(offsetof(_OGLSMPVERTEX, x) == 0);
static_assert(offsetof(_OGLSMPVERTEX, r) == 12);
static_assert(offsetof(_OGLSMPVERTEX, a) == 15);
static_assert(offsetof(_OGLSMPVERTEX, u) == 16);
static_assert(offsetof(_OGLSMPVERTEX, v) == 20);
