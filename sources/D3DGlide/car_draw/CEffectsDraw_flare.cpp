// The effects renderer's screen effects: the sun's lens flare (eight discs on the line from the sun
// through the screen centre, and a white wash when the sun is near the centre) and the wet-road
// light streaks that lamps throw toward the viewer in the rain.
#include "D3DGlide/car_draw/CEffectsDraw.h"

#include <cmath>

#include "Core/runtime/app.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/effects_draw_local.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/glesDev/glesDev_textures.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"
#include "Game/world/weather.h"

using namespace effects_draw;

namespace {

// The sun's direction: above and ahead along +z.
VECTOR va = {0.0f, -10000.0f, 32000.0f, 0.0f};
constexpr int kDiscFactor[kLensFlareDiscs] = {-9, -7, -5, -3, -1, 1, 3, 5};

// Draws a strip of four vertices at once (not through the batcher).
void DrawStrip(const _OGLSMPVERTEX* strip) {
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &strip->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &strip->r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &strip->u);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The renderer's own scratch for one stored streak: its corners and its place in the frame's
// draw list. Kept beside the store, entry for entry, rather than in the stored entries, so that
// the store holds only what the lamps put there and drawing changes nothing in it.
struct STREAK : LIGHT_STREAK {
    int next;
};
STREAK streaks[kStoredReflections];

bool WithinDepth(float z) { return z >= 50.0f && z < frustrum_far_clip; }

void StreakTriangles(const LIGHT_STREAK& s, const STORED_REFLECTION& entry, const TEXTURE_DETAILS& t) {
    const LIGHT_KIND& row = light_colour[entry.kind];
    const int level = entry.brightness;
    const uint8_t rgb[3] = {uint8_t(((row.red * level) >> 9) & 255), uint8_t(((row.green * level) >> 9) & 255),
                            uint8_t(((row.blue * level) >> 9) & 255)};
    const TexRect r = Coordinates(t);
    const _OGLSMPVERTEX A = Vertex(float(s.near_left), float(s.near_y), s.near_depth, rgb, r.s0, r.t0);
    const _OGLSMPVERTEX B = Vertex(float(s.near_right), float(s.near_y), s.near_depth, rgb, r.s1, r.t0);
    const _OGLSMPVERTEX R = Vertex(float(s.far_right), float(s.far_y), s.far_depth, rgb, r.s1, r.t1);
    const _OGLSMPVERTEX D = Vertex(float(s.far_left), float(s.far_y), s.far_depth, rgb, r.s0, r.t1);
    const _OGLSMPVERTEX E = Vertex(float(s.far_middle), float(s.far_y), s.far_depth, rgb, (r.s0 + r.s1) / 2, r.t1);
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.AddPolygon3ToCache(&E, &B, &R, t.tpage);
    draw.AddPolygon3ToCache(&A, &E, &D, t.tpage);
    draw.AddPolygon3ToCache(&A, &E, &B, t.tpage);
}

bool RedLamp(int kind) { return kind == 5 || kind == 9; }

}  // namespace

void CEffectsDraw::DrawLensFlare() const {
    if (gNight || !gDoLensFlare || gDoDawn || gDoDusk || gDoRain) return;
    SwapPalette(0);
    UseTextureCombine();
    UseAdditiveBlend();
    VECTOR s = va;
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&s);
    if (s.z < 50.0f) return;
    Begin2DProjection();
    const float x = s.x / s.z, y = s.y / s.z;
    const float h = DIST * std::sqrt(x * x + y * y);
    const float a = screen_scale * float(display_width);
    if (a <= h) {
        last_state = kCombineUnknown;
        return;
    }
    const float r = (a - h) / (2.0f * a);
    for (int k = 0; k < kLensFlareDiscs; ++k) {
        _FLARE_DATA& disc = flares[k];
        const float m = float(kDiscFactor[k]);
        disc.intensity = r;
        disc.x = (0.5f + 0.5f * m * x / 8.0f) * float(display_width);
        disc.y = (0.5f + 0.5f * m * y / 8.0f) * float(display_height);
        disc.size = flare_sizes[k] * gFlareScale * 1.5f;
        DisplayFlare(&disc, 0.0f);
    }
    if (h < a / 2.0f) DrawPseudoHDRFlare(static_cast<unsigned char>(140.0f - 140.0f * h / (a / 2.0f)));
    // The discs and the wash went to GL directly: the cached combine state is no longer known.
    last_state = kCombineUnknown;
}

void CEffectsDraw::DisplayFlare(_FLARE_DATA* flare, float) const {
    if (flare == nullptr || flare->texture == nullptr || !gDoLensFlare) return;
    const float b = flare->size * 0.5f * screen_scale * float(display_width) / 640.0f;
    const float x = flare->x, y = flare->y;
    if (x + b < 0 || x - b >= float(display_width) || y + b < 0 || y - b >= float(display_height)) return;
    const TEXTURE_DETAILS& t = *flare->texture;
    // One more texel in than the batcher's quads.
    const float s0 = (t.x + 1) / 256.0f, t0 = (t.y + 1) / 256.0f, s1 = t.width / 256.0f, t1 = t.height / 256.0f;
    const uint8_t rgb[3] = {ColourByte(flare->colour[0] * flare->intensity),
                            ColourByte(flare->colour[1] * flare->intensity),
                            ColourByte(flare->colour[2] * flare->intensity)};
    static _OGLSMPVERTEX strip[4];
    strip[0] = Vertex(x + b, y + b, 1.0f, rgb, s1, t1);
    strip[1] = Vertex(x + b, y - b, 1.0f, rgb, s1, t0);
    strip[2] = Vertex(x - b, y + b, 1.0f, rgb, s0, t1);
    strip[3] = Vertex(x - b, y - b, 1.0f, rgb, s0, t0);
    ogl_BindSurfTextureToGL(GetSurfFromTSet_T16(t.tpage));
    DrawStrip(strip);
}

void CEffectsDraw::DisplaySunFlare() const { DisplayFlare(&sun, 0.0f); }

void CEffectsDraw::DrawPseudoHDRFlare(unsigned char level) const {
    const uint8_t rgb[3] = {level, level, level};
    static _OGLSMPVERTEX strip[4];
    strip[0] = Vertex(clipxmin, clipymin, 1.0f, rgb, 0, 0);
    strip[1] = Vertex(clipxmax, clipymin, 1.0f, rgb, 0, 0);
    strip[2] = Vertex(clipxmin, clipymax, 1.0f, rgb, 0, 0);
    strip[3] = Vertex(clipxmax, clipymax, 1.0f, rgb, 0, 0);
    if (last_state != kCombineIterated) {
        grColorCombine(1, 0, 0, 2, 0);
        last_state = kCombineIterated;
    }
    UseAdditiveBlend();
    glBindTexture(GL_TEXTURE_2D, 0);
    DrawStrip(strip);
}

bool LightStreakCorners(const STORED_REFLECTION& entry, LIGHT_STREAK* out) {
    if (entry.kind >= kLightKinds) {
        static LogOnce bad_kind;
        bad_kind("DisplayLightReflections: no light kind %d", int(entry.kind));
        return false;
    }
    LIGHT_STREAK& s = *out;
    const float X = entry.position.x, Y = entry.position.y, Z = entry.position.z;
    // 28 above the road under the lamp (the ground is looked up at whole units, held in range).
    const VECTOR under{float(WholeUnits(X)), 0.0f, float(WholeUnits(Z)), 0.0f};
    const VECTOR near_world{X, float(-MapHeight(&under) - 28), Z, 0.0f};
    const VECTOR n = ToCamera(near_world);
    if (!WithinDepth(n.z)) return false;
    const float depth = n.z;
    const float k = screen_scale * DIST / depth;
    const int hgt = WholeUnits(near_world.y - Y);
    const int w = (hgt >> 3) + 80;
    s.near_left = WholeUnits(n.x - float(w >> 2));
    s.near_right = s.near_left + (w >> 1);
    s.near_y = WholeUnits(n.y);
    const int sx = WholeUnits(screen_xmid - VERTEX_SNAPPER + n.x * k - float(WholeUnits(float(w) * k) >> 2));
    const int sy = WholeUnits(screen_ymid - VERTEX_SNAPPER + n.y * k);
    if (!(sx > 0 && sx < display_width && sy > 0 && sy < display_height)) return false;
    // A point on the road between the camera and the lamp, nearer the camera the farther the lamp.
    float f = 0.7f - depth / 8000.0f;
    if (f < 0.3f) f = 0.3f;
    VECTOR far_world{camera_position.x + float(WholeUnits((X - camera_position.x) * f)), 0.0f,
                     camera_position.z + float(WholeUnits((Z - camera_position.z) * f)), 0.0f};
    far_world.y = float(-MapHeight(&far_world) - 28);
    const VECTOR fc = ToCamera(far_world);
    if (!WithinDepth(fc.z)) return false;
    const int w2 = (hgt >> 3) + 20;
    s.far_left = WholeUnits(fc.x - float(w2 >> 3));
    s.far_middle = s.far_left + (w2 >> 3);
    s.far_right = s.far_left + (w2 >> 2);
    s.far_y = WholeUnits(fc.y);
    s.near_depth = depth;
    s.far_depth = fc.z;
    return true;
}

void CEffectsDraw::DisplayLightReflections() const {
    const TEXTURE_DETAILS* texture = gLightReflectTexture;
    if (texture == nullptr) return;
    const int count = gNumLightReflections < kStoredReflections ? gNumLightReflections : kStoredReflections;
    int first = -1;
    for (int i = count - 1; i >= 0; --i) {
        STREAK& s = streaks[i];
        if (!LightStreakCorners(gStoredReflections[i], &s)) continue;
        // Nearest first: in front of the first listed streak whose far depth is greater.
        int* link = &first;
        while (*link >= 0 && !(streaks[*link].far_depth > s.far_depth)) link = &streaks[*link].next;
        s.next = *link;
        *link = i;
    }
    if (first < 0) return;
    SwapPalette(0);
    UseTextureCombine();
    const int kept_depth = EnableDepthMask(0);
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) {
            UseAdditiveBlend();
        } else if (last_trans_on != kBlendMultiplyAdd) {
            grAlphaBlendFunction(kGrBlendDstColor, kGrBlendOne, kGrBlendZero, kGrBlendZero);
            last_trans_on = kBlendMultiplyAdd;
        }
        draw.CACHING_FrameBegin();
        for (int i = first; i >= 0; i = streaks[i].next) {
            const STORED_REFLECTION& entry = gStoredReflections[i];
            if (RedLamp(entry.kind) == (pass == 0)) StreakTriangles(streaks[i], entry, *texture);
        }
        draw.CACHING_FrameEnd();
    }
    EnableDepthMask(kept_depth);
}

void DrawLensFlare_NEW() { CEffectsDraw::Instance()->DrawLensFlare(); }
void DisplayLightReflections_NEW() { CEffectsDraw::Instance()->DisplayLightReflections(); }

void DrawLensFlare() { DrawLensFlare_NEW(); }
void DisplayLightReflections() { DisplayLightReflections_NEW(); }
