// The effect drawers' shared rules that need no screen: angles, colours, lamp-flare shading.
#include "Game/world/effect_shading.h"

#include "Core/runtime/maths.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"

namespace effect_shading {

float SinA(int a) { return fsintab[a & 4095]; }
// Cosine is sine read a quarter turn (1024) further on, so the table must reach index 5119; the
// mask wraps negative angles too.
float CosA(int a) { return fsintab[(a & 4095) + 1024]; }

int AngleOff(int a) {
    // The remainder keeps the sign of a, hence the lift into 0..4095 first: 3000 gives -1096,
    // -3000 gives 1096.
    int w = a % 4096;
    if (w < 0) w += 4096;
    return w >= 2048 ? w - 4096 : w;
}

uint8_t ColourByte(float v) {
    // Written as a negated test so that NaN also gives 0 instead of reaching the cast.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(static_cast<unsigned>(v));
}

void PuffColour(const _SMOKE& puff, uint8_t rgb[3]) {
    const float shade = static_cast<float>(puff.shade);
    if (puff.flags & (kEffectSlowDark | kEffectLightExhaust | kEffectSinkingPuff)) {
        rgb[0] = rgb[1] = rgb[2] = ColourByte(shade);
    } else if (puff.flags & kEffectTintedPuff) {
        rgb[0] = ColourByte(0.6f * shade);
        rgb[1] = ColourByte(1.29f * shade);
        rgb[2] = ColourByte(1.69f * shade);
    } else {
        rgb[0] = rgb[1] = ColourByte(shade);
        rgb[2] = ColourByte(shade + 8.0f);
    }
}

LIGHT_SHADE LightFlareShade(const LIGHT_KIND& row, float z, int dh, int dv, bool short_range_fades) {
    const float f = row.floor;
    LIGHT_SHADE s{};
    if (z > 10240.0f) {
        // Either slope starts at the floor at 10240 and reaches 0 at 15000 or 45000; beyond that c
        // is negative.
        s.c = short_range_fades ? f * (15000.0f - z) * 2.1008404e-4f : f * (45000.0f - z) * 2.87687e-5f;
        s.c_blue = 0.8f * s.c;
        s.b = row.near_size;
    } else if (row.flags & 1) {
        // Depth serves as an angle: at 10240 it is a quarter turn, so the cosine vanishes and the
        // result meets the far branch without a jump.
        const float base = CosA(dv) * CosA(dh) * CosA(static_cast<int>(z / 10.0f));
        const float a = base * base * base;
        s.c = f + (1.0f - f) * a;
        s.b = row.near_size + (row.far_size - row.near_size) * a;
        s.c_blue = 0.8f * f + (1.0f - 0.8f * f) * a;
        if (dh > 1024 && (row.flags & 4)) {
            // Runs from 1 at 1024 to 0 at 1174; 1099 gives 0.5, cubed 0.125.
            const float fade = (1174.0f - static_cast<float>(dh)) / 150.0f;
            const float fade3 = fade * fade * fade;
            s.c *= fade3;
            s.b *= fade3;
            s.c_blue *= fade3;
        }
    } else {
        // The cap keeps the blend from passing 1.
        const int m = dh + dv < 1024 ? dh + dv : 1024;
        s.c = f + (1.0f - f) * static_cast<float>(m) / 1024.0f;
        s.b = row.near_size + (row.far_size - row.near_size) * static_cast<float>(m) / 1024.0f;
        s.c_blue = s.c;
    }
    return s;
}

}  // namespace effect_shading
