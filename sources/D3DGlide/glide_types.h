// Records that cross the Glide-style device's seam: the screen vertex of the drawing entry points,
// the hardware record of the device probe and the texel-format record of GetHWSettings.
#pragma once
#include <cstdint>

// A screen vertex as the Glide-style entry points take it: x, y in landscape screen pixels,
// colour channels and alpha 0 to 255, one-over-z and one-over-w. The line draw reads x, y, r, g,
// b and a.
struct GrVertex {
    float x, y, z;
    float r, g, b;
    float ooz;
    float a;
    float oow;
};
static_assert(sizeof(GrVertex) == 36);

// The record the hardware probe fills: the device writes exactly these eight words.
struct GrHwConfiguration {
    int32_t words[8];
};

// Texel format for code that builds 16-bit textures itself. A channel c becomes
// (c >> bits) << shift; `conversion` maps an old 1555 texel (bit 15 a transparency flag) to the
// device's RGBA 5551 texel. The format words (and the table's entries) are 0 until the window has
// opened.
struct HW_SETTINGS {
    int red_bits, red_shift;
    int green_bits, green_shift;
    int blue_bits, blue_shift;
    int alpha_bits, alpha_shift;
    int emulate_8bit;          // 1: paletted textures are converted to 16-bit texels
    int device_kind;           // 2 on this device
    uint16_t* conversion;      // 65,536 entries (`texlookup16`), owned by the device
};

// The numbers the render-state entry points take, named for the code that sets state.
// Blend factors of grAlphaBlendFunction (source and destination share 0, 1, 3, 4, 5 and 7; 2 and 6
// read the destination colour as a source factor and the source colour as a destination factor).
inline constexpr int kGrBlendZero = 0;
inline constexpr int kGrBlendSrcAlpha = 1;
inline constexpr int kGrBlendDstColor = 2;           // as a source factor
inline constexpr int kGrBlendOne = 4;
inline constexpr int kGrBlendOneMinusSrcAlpha = 5;
inline constexpr int kGrBlendOneMinusSrcColor = 6;   // as a destination factor
// The blend modes the callers cache in last_trans_on (glide2x.h): which of these factor pairs
// (source, destination) grAlphaBlendFunction was last given.
inline constexpr unsigned char kBlendOpaque = 0;            // (one, zero)
inline constexpr unsigned char kBlendMaskedDarkening = 1;   // (zero, one minus source alpha)
inline constexpr unsigned char kBlendDarkening = 2;         // (zero, one minus source colour)
inline constexpr unsigned char kBlendAdditive = 3;          // (one, one)
inline constexpr unsigned char kBlendScreen = 4;            // (one, one minus source colour)
inline constexpr unsigned char kBlendMultiplyAdd = 5;       // (destination colour, one)
inline constexpr unsigned char kBlendUnknown = 255;         // set behind the cache: the next user sets its own
// The colour-combine modes the callers cache in last_state: the iterated (vertex) colour alone,
// the texture times the iterated colour, and unknown.
inline constexpr int kCombineIterated = 0;
inline constexpr int kCombineTextureTimesIterated = 4;
inline constexpr int kCombineUnknown = -1;
// Comparisons of grAlphaTestFunction and grDepthBufferFunction.
inline constexpr int kGrCompareNever = 0;
inline constexpr int kGrCompareLess = 1;
inline constexpr int kGrCompareLessOrEqual = 3;
inline constexpr int kGrCompareGreater = 4;
inline constexpr int kGrCompareGreaterOrEqual = 6;
inline constexpr int kGrCompareAlways = 7;   // the alpha test off
// Combine functions, factors, and local and other sources of grColorCombine and grAlphaCombine.
inline constexpr int kGrCombineFunctionLocal = 1;
inline constexpr int kGrCombineFunctionScaleOther = 3;
inline constexpr int kGrCombineFunctionScaleOtherAddLocal = 4;
inline constexpr int kGrCombineFactorZero = 0;
inline constexpr int kGrCombineFactorOne = 8;
inline constexpr int kGrCombineLocalIterated = 0;
inline constexpr int kGrCombineLocalConstant = 1;
inline constexpr int kGrCombineOtherTexture = 1;
inline constexpr int kGrCombineOtherConstant = 2;
// grDepthBufferMode: 0 off, 2 the depth buffer on; grFogMode: 0 off, 2 linear fog; grCullMode 0:
// no culling.
inline constexpr int kGrDepthBufferOff = 0;
inline constexpr int kGrDepthBufferOn = 2;
inline constexpr int kGrFogOff = 0;
inline constexpr int kGrFogLinear = 2;
inline constexpr int kGrCullNone = 0;
