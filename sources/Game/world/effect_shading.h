// Small rules shared by the two effect drawers (the effects renderer and the world's older
// drawers): angles off facing, colour bytes, and how bright and how large a lamp's flare shows.
#pragma once
#include <cstdint>

struct LIGHT_KIND;

namespace effect_shading {

// An angle taken modulo 4096 into -2048..2047.
int AngleOff(int a);
// Sine and cosine of an angle of 0..4095 per turn (any int, wrapped), from the sine table.
float SinA(int a);
float CosA(int a);
// A float colour channel as a byte: negative gives 0, past 255 gives 255 (a strength above the
// byte's range, such as engine smoke just past its speed limit, shows at full).
uint8_t ColourByte(float v);

// A directional lamp flare of kind `row` at depth z, dh and dv off facing the camera across and
// up (both 0..1173 / 0..1023): c scales red and green, c_blue scales blue, b is the half size.
// Far lamps (past 10240) fade with depth, by 15000 when `short_range_fades`, else by 45000;
// near ones grow toward their near look as they face the camera (flag 1: with the cube of the
// cosines, faded past 1024 across when flag 4 is set) or with the angle off (otherwise).
struct LIGHT_SHADE {
    float c, c_blue, b;
};
LIGHT_SHADE LightFlareShade(const LIGHT_KIND& row, float z, int dh, int dv, bool short_range_fades);

}  // namespace effect_shading
