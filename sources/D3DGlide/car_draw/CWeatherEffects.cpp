/*
 * Draws snowflakes, rain streaks and ground splashes as additive quads through the batcher, and
 * sets the GL fog for clear or bad weather. Snow and streaks come from the entries of gRainList,
 * whose camera positions must be filled in before the draw, while splashes are scattered at random
 * around the camera on each call. DrawRainDrops draws the splashes itself, inside its own span of
 * disabled depth writes. The plain functions at the end forward to the single instance.
 */
#include "D3DGlide/car_draw/CWeatherEffects.h"

#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/sky.h"
#include "D3DGlide/car_draw/weather_effects.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/glesDev/glesDev.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/weather.h"

CWeatherEffects CWeatherEffects::m_Instance;

namespace {

// This is 2^20, where neighbouring floats lie 1/8 apart. DisplaySplashes takes it off the
// projected position before comparing with the 640 by 480 screen.
constexpr float kSnapper = 1048576.0f;

struct Rect {
    float s0, t0, s1, t1;
};
// Width and height serve as the far edges, not as sizes: x 64 with width 127 gives s from 0.25 to
// about 0.496.
Rect Coordinates(const TEXTURE_DETAILS& t) { return {t.x / 256.0f, t.y / 256.0f, t.width / 256.0f, t.height / 256.0f}; }

_OGLSMPVERTEX Vertex(float x, float y, float z, int grey, float u, float v) {
    _OGLSMPVERTEX out{};
    out.x = x;
    out.y = y;
    out.z = z;
    out.r = out.g = out.b = uint8_t(grey);
    out.a = 255;
    out.u = u;
    out.v = v;
    return out;
}

void AdditiveState(bool palette) {
    if (palette) SwapPalette(0);
    UseTextureCombine();
    UseAdditiveBlend();
}

}  // namespace

void CWeatherEffects::DrawSnow() {
    const RAIN_LIST* list = gRainList;
    if (!list || list->count <= 0 || !gSnowTexture) return;
    AdditiveState(true);
    const int kept_depth = EnableDepthMask(0);
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.CACHING_FrameBegin();
    const Rect r = Coordinates(*gSnowTexture);
    // Bounded by the array size as well as by count, so a count that is too large cannot run past
    // the entries.
    for (int i = 0; i < list->count && i < kWeatherEntries; ++i) {
        const RAIN_ENTRY& e = list->entries[i];
        const float x = e.camera[0], y = e.camera[1], z = e.camera[2];
        // The size grows as depth falls: half the z gives twice the side. The depth divides, so it
        // must not be zero.
        const float s = 16.0f * screen_scale / z * DIST;
        const _OGLSMPVERTEX p1 = Vertex(x, y, z, 255, r.s0, r.t0), p2 = Vertex(x + s, y, z, 255, r.s1, r.t0),
                            p3 = Vertex(x + s, y + s, z, 255, r.s1, r.t1), p4 = Vertex(x, y + s, z, 255, r.s0, r.t1);
        draw.AddPolygon4ToCache(&p1, &p2, &p3, &p4, gSnowTexture->tpage);
    }
    draw.CACHING_FrameEnd();
    EnableDepthMask(kept_depth);
}

void CWeatherEffects::DrawRainDrops() {
    const RAIN_LIST* list = gRainList;
    if (!list || list->count <= 0) return;
    const int kept_depth = EnableDepthMask(0);
    // Has to run before the batch below is begun, because it opens and ends one of its own. It may
    // also return without setting any state, so the blend and combine are set afterwards in either
    // case.
    DisplaySplashes();
    UseAdditiveBlend();
    UseTextureCombine();
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.CACHING_FrameBegin();
    // Without the RFLECT picture the streaks are left out, as the splashes are without theirs.
    if (gLightReflectTexture) {
        const Rect r = Coordinates(*gLightReflectTexture);
        for (int i = 0; i < list->count && i < kWeatherEntries; ++i) {
            const RAIN_ENTRY& e = list->entries[i];
            if (e.stage != 2) continue;
            const float x = e.camera[0], y = e.camera[1], z = e.camera[2];
            const float px = float(e.screen[0]), py = float(e.screen[1]);
            // The mask wraps the brightness: flicker 100 gives head 140 and tail 35, but flicker
            // 230 gives head 14 and tail 3.
            const int head = (e.flicker + 40) & 255, tail = head / 4;
            const _OGLSMPVERTEX p1 = Vertex(x, y, z, head, r.s0, r.t0), p2 = Vertex(x + 3, y, z, head, r.s1, r.t0),
                                p3 = Vertex(px + 3, py, z, tail, r.s1, r.t1), p4 = Vertex(px, py, z, tail, r.s0, r.t1);
            draw.AddPolygon4ToCache(&p1, &p2, &p3, &p4, gLightReflectTexture->tpage);
        }
    }
    draw.CACHING_FrameEnd();
    EnableDepthMask(kept_depth);
}

void CWeatherEffects::DisplaySplashes() {
    if (!gSplashTexture || GamePaused) return;
    Rect r = Coordinates(*gSplashTexture);
    CAtlas* atlas = CTexturesLoader::Instance().GetAtlas();
    // When the splash picture's texture set is the atlas, its coordinates must be remapped to its
    // place there; only the local copy is changed.
    if (atlas && atlas->GetLinkedTSet() == gSplashTexture->tpage) {
        atlas->FixupUV(r.s0, r.t0, 0);
        atlas->FixupUV(r.s1, r.t1, 0);
    }
    AdditiveState(true);
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.CACHING_FrameBegin();
    SetRotMatrix(&inv_camera_matrix);
    // Fifty tries, not fifty splashes: points out of depth range or off the screen are dropped.
    for (int n = 49; n >= 0; --n) {
        // The offsets run from -2048 to 2047 and are already relative to the camera, so only y
        // still needs the camera position taken off.
        const int dx = (std::rand() & 4095) - 2048;
        const int dz = (std::rand() & 4095) - 2048;
        VECTOR ground{camera_position.x + dx, 0.0f, camera_position.z + dz, 0.0f};
        const int g = MapHeight(&ground);
        // Negative y is up, so the 50 raises the splash above the road.
        VECTOR v{float(dx), float(-g) - camera_position.y - 50.0f, float(dz), 0.0f};
        MatrixRotate(&v);
        const float x = v.x, y = v.y, z = v.z;
        // Must precede the division by z; written as a negated range, it rejects a NaN too.
        if (!(z >= 50.0f && z < 1536.0f)) continue;
        const float k = screen_scale / z * DIST;
        const float sx = screen_xmid + x * k - kSnapper, sy = screen_ymid + y * k - kSnapper;
        if (!(sx > 0.0f && sx < 640.0f && sy > 0.0f && sy < 480.0f)) continue;
        // Cut to a whole number: a scale of 1.3 gives 41, not 41.6.
        const float s = float(int(32.0f * k));
        // Brightness lies between 40 and 71.
        const int b = (std::rand() & 31) + 40;
        // Even numbers swap the left and right texture edges, so neighbouring splashes do not look
        // alike.
        const bool mirrored = (n & 1) == 0;
        const float left = mirrored ? r.s1 : r.s0, right = mirrored ? r.s0 : r.s1;
        const _OGLSMPVERTEX p1 = Vertex(x, y, z, b, left, r.t0), p2 = Vertex(x + s, y, z, b, right, r.t0),
                            p3 = Vertex(x + s, y + s, z, b, right, r.t1), p4 = Vertex(x, y + s, z, b, left, r.t1);
        draw.AddPolygon4ToCache(&p1, &p2, &p3, &p4, gSplashTexture->tpage);
    }
    draw.CACHING_FrameEnd();
}

void CWeatherEffects::SetWeatherFog(bool weather) {
    glEnable(GL_FOG);
    glFogf(GL_FOG_MODE, GL_LINEAR);
    // Linear fog is half strength midway between start and end: at a depth of 1.2 in bad weather,
    // at 48.96 otherwise.
    glFogf(GL_FOG_START, weather ? 0.2f : 16.192f);
    glFogf(GL_FOG_END, weather ? 2.2f : 81.728f);
    const GLfloat colour[4] = {0.75f, 0.75f, 0.75f, 1.0f};
    glFogfv(GL_FOG_COLOR, colour);
    glHint(GL_FOG_HINT, GL_FASTEST);
    // The device's fog cache no longer holds what GL holds: the frame's fog set-up sends all of
    // its own fog again (the enable included).
    glesDev_FogChanged();
}

void CWeatherEffects_DrawSnow_NEW() { CWeatherEffects::Instance().DrawSnow(); }
void CWeatherEffects_DrawRainDrops_NEW() { CWeatherEffects::Instance().DrawRainDrops(); }
void CWeatherEffects_SetWeatherFog(int weather) { CWeatherEffects::Instance().SetWeatherFog(weather != 0); }

void DrawSnow() { CWeatherEffects_DrawSnow_NEW(); }
void DrawRainDrops() { CWeatherEffects_DrawRainDrops_NEW(); }

