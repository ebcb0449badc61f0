// Helpers shared by the effects renderer's files.
#pragma once
#include <cstdint>

#include "D3DGlide/car_draw/ogl_vertex.h"
#include "Game/shell/math_types.h"

struct TEXTURE_DETAILS;

namespace effects_draw {

// Texture coordinates of an adjusted effect texture entry (left, top, right, bottom over 256).
struct TexRect {
    float s0, t0, s1, t1;
};
TexRect Coordinates(const TEXTURE_DETAILS& t);
// A float colour channel as a byte: negative gives 0, past 255 gives 255.
uint8_t ColourByte(float v);
_OGLSMPVERTEX Vertex(float x, float y, float z, const uint8_t rgb[3], float u, float v);
// An angle taken modulo 4096 into -2048..2047.
int AngleOff(int a);
float SinA(int a);
float CosA(int a);
// A world point in camera space (inv_camera_matrix made current).
VECTOR ToCamera(const VECTOR& world);

}  // namespace effects_draw
