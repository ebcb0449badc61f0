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
