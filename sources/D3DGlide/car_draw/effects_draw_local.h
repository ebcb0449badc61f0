// Helpers shared by the effects renderer's files.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "D3DGlide/ogl_vertex.h"
#include "Game/world/effect_shading.h"

struct TEXTURE_DETAILS;

namespace effects_draw {

// Texture coordinates of an adjusted effect texture entry (left, top, right, bottom over 256).
struct TexRect {
    float s0, t0, s1, t1;
};
TexRect Coordinates(const TEXTURE_DETAILS& t);
_OGLSMPVERTEX Vertex(float x, float y, float z, const uint8_t rgb[3], float u, float v);
using effect_shading::AngleOff;
using effect_shading::ColourByte;
using effect_shading::CosA;
using effect_shading::LIGHT_SHADE;
using effect_shading::LightFlareShade;
using effect_shading::SinA;
using effect_shading::InWindow;
using effect_shading::FlameColour;
using effect_shading::PuffColour;
using effect_shading::kLampNear;
using effect_shading::kPuffNear;
using effect_shading::kWidestPuff;
using effect_shading::ToCamera;

}  // namespace effects_draw
