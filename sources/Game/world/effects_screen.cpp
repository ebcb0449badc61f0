/*
 * Draws smoke, sparks, lamps, debris and lens flares as flat-coloured triangles. A drawer checks
 * its record and depth window, works out a colour and camera-space corners, and passes them to
 * SendEffectQuad or SendEffectTriangle, which project them and call guDrawTriangleWithClip.
 * Smoke-pool drawers read `view`, which FlushSmokePool must fill first, while lamp drawers take
 * `position` as already in camera space. DrawDebris does its own transform, and DisplayFlare works
 * in screen pixels and skips projection.
 */
#include "Game/world/effects_screen.h"

#include <cstdlib>

#include "Core/runtime/app.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/world/effect_shading.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"
#include "Game/world/weather.h"

namespace effect_shading {

// The near test is negated so that a depth that is no number fails it. A point exactly at
// near_limit passes only when strictly_above is false, and a point exactly at the far clip fails.
bool InWindow(float z, float near_limit, bool strictly_above) {
    if (strictly_above ? !(z > near_limit) : !(z >= near_limit)) return false;
    return z < static_cast<float>(ooz_far_clip);
}

// The camera position is subtracted before rotating, because the matrix only turns about the
// origin. SetRotMatrix changes the current matrix that MatrixRotate uses, and inv_camera_matrix
// stays selected after the return.
VECTOR ToCamera(const VECTOR& world) {
    VECTOR v{world.x - camera_position.x, world.y - camera_position.y, world.z - camera_position.z, 0};
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&v);
    return v;
}

}  // namespace effect_shading

using namespace effect_shading;

namespace {


// Here h is half the side, so 20 gives a quad 40 units across, centred on the point. The four
// corners share one depth, which keeps the quad facing the camera.
void GlowQuad(const VECTOR& at, float h, const uint8_t rgb[3]) {
    const VECTOR q[4] = {{at.x - h, at.y - h, at.z, 0}, {at.x + h, at.y - h, at.z, 0},
                         {at.x + h, at.y + h, at.z, 0}, {at.x - h, at.y + h, at.z, 0}};
    SendEffectQuad(q, rgb);
}

// The point is the middle of the bottom edge, and y grows downwards, so the top lies at y - w. The
// half width drops an odd unit: w = 5 gives a quad 4 wide and 5 high.
void StandingQuad(const VECTOR& at, int w, const uint8_t rgb[3]) {
    const float h = static_cast<float>(w >> 1), top = at.y - static_cast<float>(w);
    const VECTOR q[4] = {
        {at.x - h, top, at.z, 0}, {at.x + h, top, at.z, 0}, {at.x + h, at.y, at.z, 0}, {at.x - h, at.y, at.z, 0}};
    SendEffectQuad(q, rgb);
}

}  // namespace

bool ProjectEffectPoint(const VECTOR& c, const uint8_t rgb[3], GrVertex* out) {
    // This must come before the divisions by c.z. The negated form also turns away a depth that is
    // no number.
    if (!(c.z > 0.0f)) return false;
    // The scale shrinks with depth: a point twice as deep lands half as far from the screen
    // centre.
    const float k = screen_scale * DIST / c.z;
    *out = {};
    out->x = screen_xmid + c.x * k;
    out->y = screen_ymid + c.y * k;
    out->z = c.z;
    out->r = rgb[0];
    out->g = rgb[1];
    out->b = rgb[2];
    out->a = 255.0f;
    out->ooz = out->oow = 1.0f / c.z;
    return true;
}

// No clipping against the camera plane is done here: one corner at or behind the camera drops the
// whole triangle. The entry point is a function pointer and is tested because it may be unset.
void SendEffectTriangle(const VECTOR corners[3], const uint8_t rgb[3]) {
    GrVertex v[3];
    for (int i = 0; i < 3; ++i)
        if (!ProjectEffectPoint(corners[i], rgb, &v[i])) return;
    if (guDrawTriangleWithClip) guDrawTriangleWithClip(&v[0], &v[1], &v[2]);
}

// All four corners are projected before the first triangle goes out, so a failing corner can't
// leave half a quad. The corners must run around the outline, since both triangles share the edge
// from 0 to 2.
void SendEffectQuad(const VECTOR corners[4], const uint8_t rgb[3]) {
    GrVertex v[4];
    for (int i = 0; i < 4; ++i)
        if (!ProjectEffectPoint(corners[i], rgb, &v[i])) return;
    if (!guDrawTriangleWithClip) return;
    guDrawTriangleWithClip(&v[0], &v[1], &v[2]);
    guDrawTriangleWithClip(&v[0], &v[2], &v[3]);
}

// Relies on `view` being current for this frame. A puff wider than kWidestPuff is left out, not
// shrunk to the limit.
void DisplaySmoke(_SMOKE* puff) {
    if (puff == nullptr || smoke_texture == nullptr) return;
    if (!InWindow(puff->view.z, kPuffNear, true) || puff->size > kWidestPuff) return;
    uint8_t rgb[3];
    PuffColour(*puff, rgb);
    StandingQuad(puff->view, puff->size, rgb);
}

void DisplayFlame(_SMOKE* flame) {
    if (flame == nullptr || smoke_texture == nullptr) return;
    if (!InWindow(flame->view.z, kPuffNear, true) || flame->size > kWidestPuff) return;
    // A flame drawn before its first step can have life 11: shown with the last colour.
    StandingQuad(flame->view, flame->size, FlameColour(flame->life));
}

void DisplayWater(_SMOKE* spray) {
    if (spray == nullptr || smoke_texture == nullptr) return;
    if (!InWindow(spray->view.z, kPuffNear, true) || spray->size > kWidestPuff) return;
    // One shade fills all three channels, so spray is always a grey.
    const uint8_t s = ColourByte(static_cast<float>(spray->shade));
    const uint8_t rgb[3] = {s, s, s};
    StandingQuad(spray->view, spray->size, rgb);
}

// For a spark, `size` is a kind and not a width: 2 is not drawn and 0 gets a redder tint.
void DisplaySpark(_SMOKE* spark) {
    if (spark == nullptr || spark_texture == nullptr || spark->size == 2) return;
    const VECTOR& p = spark->view;
    if (!InWindow(p.z, kPuffNear, true)) return;
    // The trail is kept in world space, so it is turned here on each draw. Its depth has no window
    // test of its own, but a trail end at or behind the camera drops the whole streak in
    // SendEffectQuad.
    const VECTOR t = ToCamera(spark->trail);
    const uint8_t s = static_cast<uint8_t>(spark->shade & 255);
    // Kind 0 with shade 100 gives red 130 with green and blue 100.
    const uint8_t rgb[3] = {spark->size == 0 ? static_cast<uint8_t>((s + 30) & 255) : s, s, s};
    const VECTOR q[4] = {{p.x, p.y, p.z, 0}, {p.x + 5, p.y, p.z, 0}, {t.x, t.y, t.z, 0}, {t.x + 10, t.y, t.z, 0}};
    SendEffectQuad(q, rgb);
}

void DrawBrakeLight(_SMOKE* lamp) {
    if (lamp == nullptr || cop_texture == nullptr || !InWindow(lamp->position.z, kLampNear, false)) return;
    const int x = WholeUnits(lamp->position.x), y = WholeUnits(lamp->position.y), z = WholeUnits(lamp->position.z);
    // Angles run 4096 to the turn. The direction from the camera to the lamp is compared with the
    // lamp's own facing, held in `slot` for pitch and `phase` for yaw.
    const int dv = std::abs(AngleOff(camera_angle.x - Arc_Tan(y, z) - lamp->slot));
    const int dh = std::abs(AngleOff(Arc_Tan(x, z) - camera_angle.y - lamp->phase));
    // A quarter turn or more away means the lamp faces elsewhere; stopping here also keeps both
    // cosines below from going negative.
    if (dv >= 1024 || dh >= 1024) return;
    // Facing the camera gives 1 and full red. At 512 (45 degrees) off on both axes the product is
    // about 0.5, so red is about 127 and the other channels about 5.
    const float i = CosA(dv) * CosA(dh);
    // The wet-road streak gets the same strength as the lamp, scaled to 255, and is placed from
    // `view`, while the glow uses `position`.
    if (gDoRain && gNight) StoreLightReflection(&lamp->view, 5, static_cast<int>(i * 255.0f));
    const uint8_t rgb[3] = {ColourByte(i * 255.0f), ColourByte(i * 10.0f), ColourByte(i * 10.0f)};
    GlowQuad(lamp->position, 20.0f, rgb);
}

// Unlike the brake light it has no facing test, so its brightness is the same from any angle.
void DrawReverseLight(_SMOKE* lamp) {
    if (lamp == nullptr || cop_texture == nullptr || !InWindow(lamp->position.z, kLampNear, false)) return;
    const uint8_t rgb[3] = {100, 100, 100};
    GlowQuad(lamp->position, 20.0f, rgb);
}

void DrawFrontIndicatorLight(_SMOKE* lamp) {
    if (lamp == nullptr || cop_texture == nullptr || !InWindow(lamp->position.z, kLampNear, false)) return;
    // Only the camera's angles and the lamp's facing count here; where the lamp sits in the view
    // does not change the brightness.
    const int dp = std::abs(AngleOff(camera_angle.x - lamp->slot));
    const int dy = std::abs(AngleOff(-lamp->phase - camera_angle.y));
    if (dp >= 800 || dy >= 800) return;
    // Multiplying before dividing keeps the precision of the whole-number sum. With life 200 and
    // both angles 128 off, 200 * 768 / 1024 gives red 150.
    const uint8_t rgb[3] = {ColourByte(static_cast<float>(lamp->life * (1024 - dp - dy) / 1024)), 0, 0};
    GlowQuad(lamp->position, 20.0f, rgb);
}

// Has its own switch in EffectsInfo[2]. The low byte of `life` is used directly as the red level,
// with no fade by angle.
void DrawBackIndicatorEffect(_SMOKE* lamp) {
    if (lamp == nullptr || !EffectsInfo[2] || cop_texture == nullptr) return;
    if (!InWindow(lamp->position.z, kLampNear, false)) return;
    const uint8_t rgb[3] = {static_cast<uint8_t>(lamp->life & 255), 0, 0};
    GlowQuad(lamp->position, 20.0f, rgb);
}

void DrawLightHazeEffect(_SMOKE* haze) {
    if (haze == nullptr || haze_texture == nullptr || !InWindow(haze->position.z, kLampNear, false)) return;
    // For a haze, `life` is the row of light_colour, so the limit has to be checked before the
    // table is read.
    if (haze->life >= kLightKinds) return;
    const LIGHT_KIND& row = light_colour[haze->life];
    const int level = haze->half_life;
    // A level of 256 would give the row's full colour; level 128 with a red of 200 gives 100.
    const uint8_t rgb[3] = {static_cast<uint8_t>((level * row.red) >> 8), static_cast<uint8_t>((level * row.green) >> 8),
                            static_cast<uint8_t>((level * row.blue) >> 8)};
    // `phase` sets the size: 30 gives a half side of 120.
    GlowQuad(haze->position, 4.0f * haze->phase, rgb);
}

void DrawLightFlareEffect(_SMOKE* flare) {
    if (flare == nullptr || !InWindow(flare->position.z, kLampNear, false)) return;
    // The low seven bits of `life` pick the light kind; bit 0x80 marks a lamp that shines in one
    // direction.
    const int k = flare->life & 0x7F;
    if (k >= kLightKinds) return;
    // Kinds 9 to 12 prefer copflare_texture and fall back to lightflare_texture. The flare is
    // dropped only when the chosen one is null.
    if ((k >= 9 && k <= 12 ? (copflare_texture ? copflare_texture : lightflare_texture) : lightflare_texture) ==
        nullptr)
        return;
    const LIGHT_KIND& row = light_colour[k];
    const float z = flare->position.z;
    // These values stand for a lamp without bit 0x80: full colour, the row's far_size and no turn.
    float c = 1.0f, c_blue = 1.0f, b = row.far_size;
    int angle = 0;
    if (flare->life & 0x80) {
        const int x = WholeUnits(flare->position.x), y = WholeUnits(flare->position.y), zi = WholeUnits(z);
        const int sh = AngleOff(Arc_Tan(x, zi) - camera_angle.y - flare->phase);
        const int sv = AngleOff(camera_angle.x - Arc_Tan(y, zi) - flare->slot);
        const int dh = std::abs(sh), dv = std::abs(sv);
        // The limits differ: sideways the lamp shows up to and including 1173, a little past a
        // quarter turn, but vertically it ends before 1024.
        if (dh > 1173 || dv >= 1024) return;
        // These drawers know only the game's own camera, where the short-range lamps fade by 15000.
        const LIGHT_SHADE shade = LightFlareShade(row, z, dh, dv, (row.flags & 8) != 0);
        c = shade.c;
        c_blue = shade.c_blue;
        b = shade.b;
        // The signed offsets and a sixteenth of the depth make up the turn, so the flare rotates
        // as the camera or the lamp moves.
        angle = sv + sh + (zi >> 4);
    }
    const uint8_t rgb[3] = {ColourByte(static_cast<float>(row.red) * c), ColourByte(static_cast<float>(row.green) * c),
                            ColourByte(static_cast<float>(row.blue) * ((row.flags & 2) ? c_blue : c))};
    // Masking to 2047 and doubling spreads half a turn of `angle` over a full turn of the quad.
    const int theta = 2 * (angle & 2047);
    // These are the rotated corner offsets. At theta 0 they are b and -b, a square of side 2b; at
    // other angles the corners stay equally far from the centre.
    const float p = b * (CosA(theta) - SinA(theta)), e = -b * (SinA(theta) + CosA(theta));
    const float X = flare->position.x, Y = flare->position.y;
    const VECTOR q[4] = {{X + e, Y + p, z, 0}, {X + p, Y - e, z, 0}, {X - e, Y - p, z, 0}, {X - p, Y + e, z, 0}};
    SendEffectQuad(q, rgb);
}

void DrawDebris(_DEBRIS* piece) {
    if (piece == nullptr || debris_texture == nullptr) return;
    // An odd `kind` uses the second shape table. The entries are corner offsets already turned for
    // that spin step, to be added to the world position.
    const VECTOR* corners = (piece->kind & 1) ? debris_rot2[piece->spin & 255] : debris_rot1[piece->spin & 255];
    const float far_half = frustrum_far_clip * 0.5f;
    VECTOR c[3];
    // Set once for the three MatrixRotate calls in the loop.
    SetRotMatrix(&inv_camera_matrix);
    for (int i = 0; i < 3; ++i) {
        c[i] = {static_cast<float>(piece->position[0]) + corners[i].x - camera_position.x,
                static_cast<float>(piece->position[1]) + corners[i].y - camera_position.y,
                static_cast<float>(piece->position[2]) + corners[i].z - camera_position.z, 0};
        MatrixRotate(&c[i]);
        // One corner outside the range retires the whole piece, even if the others are in view,
        // and nothing has been sent by then.
        if (c[i].z <= 224.0f || c[i].z >= far_half) {
            piece->life = 1;
            return;
        }
    }
    SendEffectTriangle(c, piece->colour);
}

void DisplayDebris() {
    if (debris_texture == nullptr) return;
    for (_DEBRIS& d : debris)
        if (d.flags & kEffectLive) DrawDebris(&d);
}

void FlushSmokePool() {
    for (_SMOKE& s : smoke) {
        if (!(s.flags & kEffectLive)) continue;
        // Must run before the drawers, which read only `view`. It is refreshed even for records
        // that the depth test then skips.
        s.view = ToCamera(s.position);
        if (s.view.z < kLampNear) continue;
        // The first matching flag decides, so a record with several kind flags is drawn once, as
        // the earliest kind in this chain.
        if (s.flags & kEffectPuff)
            DisplaySmoke(&s);
        else if (s.flags & kEffectSpark)
            DisplaySpark(&s);
        else if (s.flags & kEffectWaterSpray)
            DisplayWater(&s);
        else if (s.flags & kEffectFlame)
            DisplayFlame(&s);
    }
}

void DisplayFlare(_FLARE_DATA* flare, float) {
    if (flare == nullptr || flare->texture == nullptr || !gDoLensFlare) return;
    // At a width of 640 and screen_scale 1 a size of 64 gives a half side of 32; at 1280 it gives
    // 64.
    const float b = flare->size * 0.5f * screen_scale * float(display_width) / 640.0f;
    const float x = flare->x, y = flare->y;
    // Rejects only a disc wholly outside one edge; one that is partly visible goes on to the
    // clipped-triangle call.
    if (x + b < 0 || x - b >= float(display_width) || y + b < 0 || y - b >= float(display_height)) return;
    GrVertex v[4]{};
    const float corners[4][2] = {{x + b, y + b}, {x + b, y - b}, {x - b, y - b}, {x - b, y + b}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        // The corners are already in pixels, so a constant depth of 1 stands in for the projected
        // one.
        v[i].z = 1.0f;
        v[i].r = ColourByte(flare->colour[0] * flare->intensity);
        v[i].g = ColourByte(flare->colour[1] * flare->intensity);
        v[i].b = ColourByte(flare->colour[2] * flare->intensity);
        v[i].a = 255.0f;
        v[i].ooz = v[i].oow = 1.0f;
    }
    if (!guDrawTriangleWithClip) return;
    guDrawTriangleWithClip(&v[0], &v[1], &v[2]);
    guDrawTriangleWithClip(&v[0], &v[2], &v[3]);
}

void DisplaySunFlare() { DisplayFlare(&sun, 0.0f); }
