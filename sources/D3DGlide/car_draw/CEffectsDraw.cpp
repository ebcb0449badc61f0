/*
 * Turns debris pieces and the entries of the effects list into camera-space polygons for the
 * batcher. DisplayDebris draws live pieces opaque; DisplaySortedEffectsList walks smoke_table,
 * picks a draw method by flag and keeps dark puffs back for a second pass. Those methods drop what
 * is out of depth range or, for some lamps, turned away, then add one polygon, so they run between
 * CACHING_FrameBegin and CACHING_FrameEnd with the blend already chosen by the caller. List
 * entries reuse fields by kind: slot and phase are angles for brake lamps, front indicators and
 * directional flares, while a haze keeps its size in phase.
 */
#include "D3DGlide/car_draw/CEffectsDraw.h"

#include <cmath>
#include <cstdlib>

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/car_lights.h"
#include "D3DGlide/car_draw/effects_draw_local.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/replay/camera_control.h"
#include "Game/vehicles/car_light_hooks.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"
#include "Game/world/weather.h"

CEffectsDraw CEffectsDraw::m_Instance;

namespace effects_draw {

// Scales texel positions on a 256-texel page to 0..1. width and height serve as the right and
// bottom edges and are not added to x and y: x 64 with width 128 spans 0.25 to 0.5.
TexRect Coordinates(const TEXTURE_DETAILS& t) {
    return {t.x / 256.0f, t.y / 256.0f, t.width / 256.0f, t.height / 256.0f};
}

_OGLSMPVERTEX Vertex(float x, float y, float z, const uint8_t rgb[3], float u, float v) {
    _OGLSMPVERTEX out{};
    out.x = x;
    out.y = y;
    out.z = z;
    out.r = rgb[0];
    out.g = rgb[1];
    out.b = rgb[2];
    out.a = 255;
    out.u = u;
    out.v = v;
    return out;
}

}  // namespace effects_draw

using namespace effects_draw;

namespace {


// How far (signed, -2048..2047) a lamp's direction is from facing the camera. The lamp lists give
// each lamp the yaw and pitch it shines along in the camera's own angle convention: the brake
// lamps of a car seen straight from behind have a yaw of minus the camera yaw, so a lamp faces the
// camera when its angle and the camera's cancel, and its angle off is measured from 0. Measured
// from a half turn instead, a level lamp (pitch 0) seen by a level camera would always be 2048 off
// in pitch, and every brake lamp the lists let through (shown to the camera from behind) 1248 or
// more off in yaw: no lamp would ever be drawn.
int FacingOff(int a) { return AngleOff(a); }

// A quad centred on (x, y) at depth z with half size h.
void GlowQuad(float x, float y, float z, float h, const uint8_t rgb[3], const TEXTURE_DETAILS& t) {
    // The size is in camera-space units, not pixels, so a glow shrinks with distance: h 20 gives a
    // quad 40 units across at any depth.
    const TexRect r = Coordinates(t);
    const _OGLSMPVERTEX a = Vertex(x - h, y - h, z, rgb, r.s0, r.t0), b = Vertex(x + h, y - h, z, rgb, r.s1, r.t0),
                        c = Vertex(x + h, y + h, z, rgb, r.s1, r.t1), d = Vertex(x - h, y + h, z, rgb, r.s0, r.t1);
    CGameDrawFuncs::Instance().AddPolygon4ToCache(&a, &b, &c, &d, t.tpage);
}

// A quad of size w rising from its anchor (x, y) at depth z.
void StandingQuad(float x, float y, float z, int w, const uint8_t rgb[3], const TEXTURE_DETAILS& t) {
    const TexRect r = Coordinates(t);
    // The anchor is the middle of the bottom edge, and y grows downward, so the top is y - w. The
    // halving is in whole units: w 25 gives a quad 24 wide and 25 high.
    const float h = static_cast<float>(w >> 1), top = y - static_cast<float>(w);
    const _OGLSMPVERTEX a = Vertex(x - h, top, z, rgb, r.s0, r.t0), b = Vertex(x + h, top, z, rgb, r.s1, r.t0),
                        c = Vertex(x + h, y, z, rgb, r.s1, r.t1), d = Vertex(x - h, y, z, rgb, r.s0, r.t1);
    CGameDrawFuncs::Instance().AddPolygon4ToCache(&a, &b, &c, &d, t.tpage);
}

}  // namespace

void CEffectsDraw::DisplayDebris() const {
    // last_trans_on mirrors the blend currently set and must change together with each blend call;
    // otherwise a later check would skip a switch that is needed. This happens before the texture
    // test, so the opaque blend is set even when no debris is drawn.
    if (last_trans_on != kBlendOpaque) {
        grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendOpaque;
    }
    if (debris_texture == nullptr) return;
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.CACHING_FrameBegin();
    for (_DEBRIS& d : debris)
        if (d.flags & kEffectLive) DrawDebris(&d);
    draw.CACHING_FrameEnd();
}

void CEffectsDraw::DrawDebris(_DEBRIS* piece) const {
    if (piece == nullptr || debris_texture == nullptr) return;
    // The tables hold the triangle's corners already turned, as offsets from the piece's position.
    // The low bit of kind picks the shape, and the mask wraps spin over 256 steps.
    const VECTOR* corners = (piece->kind & 1) ? debris_rot2[piece->spin & 255] : debris_rot1[piece->spin & 255];
    _OGLSMPVERTEX v[3];
    const TexRect r = Coordinates(*debris_texture);
    const float u[3] = {r.s0, r.s1, r.s0}, t[3] = {r.t0, r.t0, r.t1};
    const float far_half = frustrum_far_clip * 0.5f;
    for (int i = 0; i < 3; ++i) {
        // The caller has made the inverse camera matrix current.
        VECTOR c{static_cast<float>(piece->position[0]) + corners[i].x - camera_position.x,
                 static_cast<float>(piece->position[1]) + corners[i].y - camera_position.y,
                 static_cast<float>(piece->position[2]) + corners[i].z - camera_position.z, 0};
        MatrixRotate(&c);
        // One corner outside the range drops the whole triangle. Nothing has reached the batcher
        // yet, since the polygon is added only after all three corners pass.
        if (c.z <= 224.0f || c.z >= far_half) {
            // Too near or too far to be worth keeping: it goes at its next step.
            piece->life = 1;
            return;
        }
        v[i] = Vertex(c.x, c.y, c.z, piece->colour, u[i], t[i]);
    }
    CGameDrawFuncs::Instance().AddPolygon3ToCache(&v[0], &v[1], &v[2], debris_texture->tpage);
}

void CEffectsDraw::DisplaySortedEffectsList() const {
    UseTextureCombine();
    grAlphaCombine(0, 0, 1, 2, 0);
    // Depth writes stay off so that overlapping translucent quads do not cut holes in one another;
    // the previous setting is kept here and put back at the end.
    const int kept_depth = EnableDepthMask(0);
    UseAdditiveBlend();
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.CACHING_FrameBegin();
    _SMOKE* dark_first = nullptr;
    _SMOKE* dark_last = nullptr;
    for (_SMOKE* e = smoke_table; e != nullptr;) {
        _SMOKE* next = e->next;
        const int32_t f = e->flags;
        // The tests run in order and the first match wins, so an entry is drawn at most once; one
        // that matches no flag is passed over.
        if (f & kEffectPuff) {
            if (f & (kEffectSlowDark | kEffectTintedPuff | kEffectSinkingPuff)) {
                // Dark puffs are drawn after everything else, with the darkening blend.
                if (dark_last)
                    dark_last->next = e;
                else
                    dark_first = e;
                // Appending at the tail keeps the dark puffs in list order. It also rewrites their
                // next links: from lit A, dark B, lit C, dark D, smoke_table afterwards leads only
                // A, B, D, so the list is good for one walk.
                dark_last = e;
            } else {
                DisplaySmoke(e);
            }
        } else if (f & 0x20000) {
            DrawLightFlareEffect(e);
        } else if (f & 0x40000) {
            DrawLightHazeEffect(e);
        } else if (f & 0x80) {
            DrawBackIndicatorEffect(e);
        } else if (f & 0x100) {
            DrawReverseLight(e);
        } else if (f & 0x20) {
            DrawBrakeLight(e);
        } else if (f & 0x40) {
            DrawFrontIndicatorLight(e);
        } else if (f & kEffectSpark) {
            DisplaySpark(e);
        } else if (f & kEffectFlame) {
            DisplayFlame(e);
        }
        e = next;
    }
    draw.CACHING_FrameEnd();
    if (dark_first) {
        // The last dark puff may still point at lit entries that followed it; without this end
        // mark they would be drawn as smoke under the darkening blend.
        dark_last->next = nullptr;
        if (last_trans_on != kBlendDarkening) {
            // Leaves the screen colour times one minus the puff colour: a grey of 51 out of 255
            // keeps 80 percent. Coming after the additive pass, it dims the glows behind the smoke
            // too.
            grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
            last_trans_on = kBlendDarkening;
        }
        draw.CACHING_FrameBegin();
        for (_SMOKE* e = dark_first; e != nullptr; e = e->next) DisplaySmoke(e);
        draw.CACHING_FrameEnd();
    }
    UseAdditiveBlend();
    EnableDepthMask(kept_depth);
    lastcameraview = cameraview;
}

// Serves both passes: only the blend set by the caller decides whether a puff brightens or
// darkens. A puff larger than kWidestPuff is left out, not shrunk.
void CEffectsDraw::DisplaySmoke(_SMOKE* puff) const {
    if (puff == nullptr || smoke_texture == nullptr) return;
    if (!InWindow(puff->view.z, kPuffNear, true) || puff->size > kWidestPuff) return;
    uint8_t rgb[3];
    PuffColour(*puff, rgb);
    StandingQuad(puff->view.x, puff->view.y, puff->view.z, puff->size, rgb, *smoke_texture);
}

// Same shape, texture and limits as a puff, but the colour follows the life of the flame through
// FlameColour.
void CEffectsDraw::DisplayFlame(_SMOKE* flame) const {
    if (flame == nullptr || smoke_texture == nullptr) return;
    if (!InWindow(flame->view.z, kPuffNear, true) || flame->size > kWidestPuff) return;
    StandingQuad(flame->view.x, flame->view.y, flame->view.z, flame->size, FlameColour(flame->life), *smoke_texture);
}

void CEffectsDraw::DisplaySpark(_SMOKE* spark) const {
    // size is a variant here, not a width: 2 draws nothing, and 0 adds 30 to the red of the grey
    // shade.
    if (spark == nullptr || spark_texture == nullptr || spark->size == 2) return;
    const VECTOR& p = spark->view;
    if (!InWindow(p.z, kPuffNear, true)) return;
    // view is already in camera space, but trail is a world position, so only the trail end is
    // moved and rotated here.
    VECTOR t{spark->trail.x - camera_position.x, spark->trail.y - camera_position.y,
             spark->trail.z - camera_position.z, 0};
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&t);
    const uint8_t s = static_cast<uint8_t>(spark->shade & 255);
    const uint8_t rgb[3] = {spark->size == 0 ? static_cast<uint8_t>((s + 30) & 255) : s, s, s};
    const TexRect r = Coordinates(*spark_texture);
    const _OGLSMPVERTEX a = Vertex(p.x, p.y, p.z, rgb, r.s1, r.t0), b = Vertex(p.x + 5, p.y, p.z, rgb, r.s1, r.t1),
                        c = Vertex(t.x, t.y, t.z, rgb, r.s0, r.t1), d = Vertex(t.x + 10, t.y, t.z, rgb, r.s0, r.t0);
    CGameDrawFuncs::Instance().AddPolygon4ToCache(&a, &b, &c, &d, spark_texture->tpage);
}

void CEffectsDraw::DrawBrakeLight(_SMOKE* lamp) const {
    if (lamp == nullptr || cop_texture == nullptr || !InWindow(lamp->position.z, kLampNear, false)) return;
    const int x = WholeUnits(lamp->position.x), y = WholeUnits(lamp->position.y), z = WholeUnits(lamp->position.z);
    // Angles count 4096 to a turn. The direction from the camera to the lamp is included, so the
    // result depends on where the lamp lies in view as well as on how the camera is turned.
    const int dv = std::abs(FacingOff(camera_angle.x - Arc_Tan(y, z) - lamp->slot));
    const int dh = std::abs(FacingOff(Arc_Tan(x, z) - camera_angle.y - lamp->phase));
    if (dv >= 1024 || dh >= 1024) return;
    // Brightness falls with the cosine of both angles, reaching zero at the quarter-turn limit of
    // 1024. With dv 0 and dh 512 (45 degrees) i is about 0.71, giving a red of about 180 and 7 for
    // green and blue.
    const float i = CosA(dv) * CosA(dh);
    // Placed after the facing test, so a lamp turned away leaves no streak. Kind 5 counts as a red
    // lamp in DisplayLightReflections, which draws it in its additive pass.
    if (gDoRain && gNight) StoreLightReflection(&lamp->view, 5, static_cast<int>(i * 255.0f));
    const uint8_t rgb[3] = {ColourByte(i * 255.0f), ColourByte(i * 10.0f), ColourByte(i * 10.0f)};
    GlowQuad(lamp->position.x, lamp->position.y, lamp->position.z, 20.0f, rgb, *cop_texture);
}

void CEffectsDraw::DrawReverseLight(_SMOKE* lamp) const {
    if (lamp == nullptr || cop_texture == nullptr || !InWindow(lamp->position.z, kLampNear, false)) return;
    // A fixed grey with no facing test: once listed, the lamp looks the same from every side.
    const uint8_t rgb[3] = {100, 100, 100};
    GlowQuad(lamp->position.x, lamp->position.y, lamp->position.z, 20.0f, rgb, *cop_texture);
}

void CEffectsDraw::DrawFrontIndicatorLight(_SMOKE* lamp) const {
    if (lamp == nullptr || cop_texture == nullptr || !InWindow(lamp->position.z, kLampNear, false)) return;
    // Unlike the brake lamps, only the camera's own angles are compared, so the lamp's place on
    // the screen does not matter. The limit of 800 is about 70 degrees each way.
    const int dp = std::abs(FacingOff(camera_angle.x - lamp->slot));
    const int dy = std::abs(FacingOff(-lamp->phase - camera_angle.y));
    if (dp >= 800 || dy >= 800) return;
    // life is the full brightness and both angles reduce it linearly: life 200 with dp 256 and dy
    // 256 gives 200 * 512 / 1024 = 100.
    const uint8_t rgb[3] = {ColourByte(static_cast<float>(lamp->life * (1024 - dp - dy) / 1024)), 0, 0};
    GlowQuad(lamp->position.x, lamp->position.y, lamp->position.z, 20.0f, rgb, *cop_texture);
}

void CEffectsDraw::DrawBackIndicatorEffect(_SMOKE* lamp) const {
    if (lamp == nullptr || !EffectsInfo[2] || cop_texture == nullptr) return;
    if (!InWindow(lamp->position.z, kLampNear, false)) return;
    // life is used directly as the red level, with no falloff by angle.
    const uint8_t rgb[3] = {static_cast<uint8_t>(lamp->life & 255), 0, 0};
    GlowQuad(lamp->position.x, lamp->position.y, lamp->position.z, 20.0f, rgb, *cop_texture);
}

void CEffectsDraw::DrawLightHazeEffect(_SMOKE* haze) const {
    if (haze == nullptr || haze_texture == nullptr || !InWindow(haze->position.z, kLampNear, false)) return;
    // For haze, life is the row of light_colour, so it must be checked before the table is read.
    const int k = haze->life;
    if (k < 0 || k >= kLightKinds) {
        static LogOnce bad_kind;
        bad_kind("DrawLightHazeEffect: no light kind %d", k);
        return;
    }
    const int level = haze->half_life;
    const LIGHT_KIND& row = light_colour[k];
    // half_life is a level in 256ths: 128 with a row red of 200 gives 100.
    const uint8_t rgb[3] = {static_cast<uint8_t>((level * row.red) >> 8), static_cast<uint8_t>((level * row.green) >> 8),
                            static_cast<uint8_t>((level * row.blue) >> 8)};
    // phase holds a quarter of the half size: 10 makes a quad 80 units across.
    GlowQuad(haze->position.x, haze->position.y, haze->position.z, 4.0f * haze->phase, rgb, *haze_texture);
}

FLARE_LOOK LightFlareLook(const _SMOKE& flare) {
    FLARE_LOOK look{false, 1.0f, 1.0f, 0.0f, 0};
    // life packs two things: the low seven bits are the light kind and 0x80 marks a directional
    // lamp, so 0x8B is directional kind 11.
    const int k = flare.life & 0x7F;
    if (k >= kLightKinds) return look;
    const LIGHT_KIND& row = light_colour[k];
    const float z = flare.position.z;
    if (!(flare.life & 0x80)) {
        // Not directional (the roof-bar lamps): full brightness at the far size, not turned.
        look.drawn = true;
        look.b = row.far_size;
        return look;
    }
    const int x = WholeUnits(flare.position.x), y = WholeUnits(flare.position.y), zi = WholeUnits(z);
    const int a1 = Arc_Tan(y, zi), a2 = Arc_Tan(x, zi);
    const int sh = FacingOff(a2 - camera_angle.y - flare.phase);
    const int sv = FacingOff(camera_angle.x - a1 - flare.slot);
    const int dh = std::abs(sh), dv = std::abs(sv);
    // The sideways limit of 1173 is about 103 degrees, so a flare still shows a little past
    // side-on; up and down it ends at a quarter turn.
    if (dh > 1173 || dv >= 1024) return look;
    const LIGHT_SHADE shade = LightFlareShade(row, z, dh, dv, (row.flags & 8) && CamPerspectiveMode == 0);
    const float c = shade.c, c_blue = shade.c_blue, b = shade.b;
    look.drawn = true;
    look.c = c;
    look.c_blue = c_blue;
    look.b = b;
    // The signed angles and one step per 16 units of depth turn the flare as the view moves: sv
    // 20, sh 100 and depth 1600 give 220.
    look.angle = sv + sh + (zi >> 4);
    return look;
}

void CEffectsDraw::DrawLightFlareEffect(_SMOKE* flare) const {
    if (flare == nullptr || !InWindow(flare->position.z, kLampNear, false)) return;
    const int k = flare->life & 0x7F;
    // LightFlareLook refuses a bad kind silently; checking here as well gets it logged.
    if (k >= kLightKinds) {
        static LogOnce bad_kind;
        bad_kind("DrawLightFlareEffect: no light kind %d", k);
        return;
    }
    // Kinds 9 to 12 have their own texture and fall back to the common one when it is not loaded.
    const TEXTURE_DETAILS* t = (k >= 9 && k <= 12 && copflare_texture) ? copflare_texture : lightflare_texture;
    if (t == nullptr) return;
    const FLARE_LOOK look = LightFlareLook(*flare);
    if (!look.drawn) return;
    const LIGHT_KIND& row = light_colour[k];
    const uint8_t rgb[3] = {ColourByte(static_cast<float>(row.red) * look.c),
                            ColourByte(static_cast<float>(row.green) * look.c),
                            ColourByte(static_cast<float>(row.blue) * ((row.flags & 2) ? look.c_blue : look.c))};
    // The doubling makes 2048 steps of angle one full turn of the quad.
    const int theta = 2 * (look.angle & 2047);
    const float cs = CosA(theta), sn = SinA(theta);
    // p and e are the corner offsets of a turned square. At theta 0 they are b and -b, an upright
    // square of half size b; at theta 1024 both are -b, the same square a quarter turn on.
    const float p = look.b * (cs - sn), e = -look.b * (sn + cs);
    const float X = flare->position.x, Y = flare->position.y, Z = flare->position.z;
    const TexRect r = Coordinates(*t);
    const _OGLSMPVERTEX a = Vertex(X + e, Y + p, Z, rgb, r.s0, r.t0), b = Vertex(X + p, Y - e, Z, rgb, r.s1, r.t0),
                        c = Vertex(X - e, Y - p, Z, rgb, r.s1, r.t1), d = Vertex(X - p, Y + e, Z, rgb, r.s0, r.t1);
    CGameDrawFuncs::Instance().AddPolygon4ToCache(&a, &b, &c, &d, t->tpage);
}

void DisplayDebris_NEW() { CEffectsDraw::Instance()->DisplayDebris(); }
void DisplaySortedEffectsList_NEW() { CEffectsDraw::Instance()->DisplaySortedEffectsList(); }
