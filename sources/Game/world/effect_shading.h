// Small rules shared by the two effect drawers (the effects renderer and the world's older
// drawers): angles off facing, colour bytes, and how bright and how large a lamp's flare shows.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

struct LIGHT_KIND;
struct _SMOKE;

namespace effect_shading {

// Depth windows: puffs, flames and debris nearer than kPuffNear and lamps nearer than kLampNear
// are not drawn; a puff is never drawn wider than kWidestPuff.
inline constexpr float kPuffNear = 300.0f;
inline constexpr float kLampNear = 50.0f;
inline constexpr int kWidestPuff = 320;

// The flame colours by life 0..10 (a flame drawn before its first step may ask for one past the
// table; it is shown with the last).
inline constexpr uint8_t kFlameColours[11][3] = {{7, 7, 7},   {25, 2, 2},  {35, 0, 0},   {60, 0, 0},
                                                 {60, 25, 0}, {60, 35, 0}, {60, 55, 0},  {60, 55, 25},
                                                 {60, 55, 35}, {60, 55, 55}, {70, 70, 70}};

// The flame colour for a life (past the table: the last colour).
inline const uint8_t* FlameColour(int life) { return kFlameColours[life > 10 ? 10 : life]; }
// A smoke puff's colour from its shade and kind: grey for dark, exhaust and sinking puffs, tinted
// blue-green for tinted ones, else grey with a little more blue.
void PuffColour(const _SMOKE& puff, uint8_t rgb[3]);

// Whether camera depth z lies in an effect's window: from near_limit (strictly beyond it when
// `strictly_above`) to the far clip.
bool InWindow(float z, float near_limit, bool strictly_above);
// A world point in camera space (inv_camera_matrix made current).
VECTOR ToCamera(const VECTOR& world);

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
