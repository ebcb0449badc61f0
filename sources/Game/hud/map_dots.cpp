#include "Game/hud/map_dots.h"

#include <algorithm>
#include <cstdlib>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/ogl_vertex.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/map_draw.h"
#include "Game/hud/overhead_map.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_map.h"

namespace {
constexpr int kRoadUnit = 1500;
constexpr int kDotReach = 61;           // road units from the player a mini-map dot may be
constexpr int kCopReach = 44999;        // world units (octagonal distance) a police arrow may be

struct MarkerTexture {
    const char* path;
    _tag_ImageTexture_GL image;
    bool loaded;
    bool failed;   // a load was tried and failed (and logged)
};
MarkerTexture gTargetDot{"data\\tex\\target_dot.pvr", {}, false, false};
MarkerTexture gCentreDot{"data\\tex\\centre_dot.pvr", {}, false, false};
MarkerTexture gFullscreenCentreDot{"data\\tex\\centre_dot.pvr", {}, false, false};
MarkerTexture gArrowsAtlas{"data\\tex\\arrows_atlas.pvr", {}, false, false};

// The texture's GL name, loading it first when it is not loaded; 0 while it cannot be loaded.
// A missing texture is looked for again on every draw; only the first failure is logged, so that
// the frame loop does not fill the log with it.
unsigned TextureOf(MarkerTexture& t) {
    if (!t.loaded) {
        const auto log_switch = gDebugLogKeyFatalError;
        if (t.failed) gDebugLogKeyFatalError = 0;
        t.loaded = Image_LoadPVR_To_GL_Texture(t.path, &t.image) != 0;
        gDebugLogKeyFatalError = log_switch;
        t.failed = !t.loaded;
    }
    return t.loaded ? t.image.texture : 0;
}

float SinOf(int a) { return fsintab[a & 4095]; }
float CosOf(int a) { return fsintab[(a & 4095) + 1024]; }

_OGLSMPVERTEX V(float x, float y, float u, float v) { return {x, y, 0.0f, 255, 255, 255, 255, u, v}; }

// Four corners as one strip, blended by the texture's alpha.
void DrawStrip(const _OGLSMPVERTEX v[4], unsigned texture) {
    grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendOne, kGrBlendOne);
    Begin2DProjection();
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &v[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &v[0].r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &v[0].u);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Blending back off after a marker.
void Opaque() {
    last_trans_on = kBlendUnknown;
    grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendOpaque;
}

// A square of half size h about (x, y), texture corners (1, 1), (1, 0), (0, 1), (0, 0).
void DrawSquare(float x, float y, float h, unsigned texture) {
    const _OGLSMPVERTEX v[4] = {V(x + h, y + h, 1, 1), V(x + h, y - h, 1, 0), V(x - h, y + h, 0, 1),
                                V(x - h, y - h, 0, 0)};
    DrawStrip(v, texture);
    Opaque();
}

// A square of side 2 d about (x, y) turned by `theta`: corner k lies at the angle theta + k x 1023,
// d (cos - sin, cos + sin) from the centre; drawn in the order of the corners 2, 1, 3, 0 with the
// texture rectangle (u0, v0)-(u1, v1).
void DrawTurnedSquare(float x, float y, float d, int theta, unsigned texture, float u0, float v0, float u1, float v1) {
    float cx[4], cy[4];
    for (int k = 0; k < 4; ++k) {
        const int t = (theta + k * 1023) & 4095;
        cx[k] = x + d * (CosOf(t) - SinOf(t));
        cy[k] = y + d * (CosOf(t) + SinOf(t));
    }
    const _OGLSMPVERTEX v[4] = {V(cx[2], cy[2], u0, v0), V(cx[1], cy[1], u0, v1), V(cx[3], cy[3], u1, v0),
                                V(cx[0], cy[0], u1, v1)};
    DrawStrip(v, texture);
}
}  // namespace

void DrawMapDot_NEW(const IVECTOR* position, int, int, int, int, float size) {
    if (!position) return;
    const _CAR_DATA& car = car_data[0];
    // Road units (truncated) from the player: columns east, rows south, as the map's pixels.
    const int dz = (750 - position->z) / kRoadUnit - (750 - car.world_pos[2]) / kRoadUnit;
    const int dx = (position->x + 750) / kRoadUnit - (car.world_pos[0] + 750) / kRoadUnit;
    if (dx < -kDotReach || dx > kDotReach || dz < -kDotReach || dz > kDotReach) return;
    float s = SinOf(car.angles[1]), c = CosOf(car.angles[1]);
    if (gCheatFlags[5]) s = 0.0f, c = 1.0f;
    // Turned like the map under it (the player's heading up). The rotation takes dx with the cosine
    // for the screen x: paired the other way (x from dx sin + dz cos), a dot due east of a player
    // facing north would sit below the centre and one due north to its left, off the map's picture.
    // Taken this way it agrees with ConvertWorldToMap, which places the route, the police arrows and
    // their cones on the same map.
    const int p = int(float(dx) * c + float(dz) * s);
    const int q = int(float(dz) * c - float(dx) * s);
    const float X = float(int(float(p) * map_factor) + int(overlay_map_x_centre));
    const float Y = float(int(float(q) * map_factor) + int(overlay_map_y_centre));
    DrawSquare(X, Y, size * 16.0f * 0.5f, TextureOf(gTargetDot));
}

void DrawCentreMapDot_NEW() {
    DrawSquare(overlay_map_x_centre, overlay_map_y_centre, 10.0f, TextureOf(gCentreDot));
}

void DrawCopsOnOverlayMap_NEW() {
    const unsigned atlas = TextureOf(gArrowsAtlas);
    if (!atlas || !display_map) return;
    const float scale = float(display_width) * 0.003125f * screen_scale;
    if (scale < 1.0f) return;
    const float h = scale * 0.5f;
    const _CAR_DATA& player = car_data[0];
    const int a = player.angles[1];
    float s = SinOf(-a), c = CosOf(-a);
    if (gCheatFlags[5]) s = 0.0f, c = 1.0f;
    float u0 = 0.0f, u1 = 0.234375f;
    if (FelonyRating > 681 && player_position_known > 0) {
        if (map_flash_timer <= 63) u0 = 0.46875f, u1 = 0.703125f;
        else u0 = 0.234375f, u1 = 0.46875f;
    }
    for (int slot = 0; slot < 64; ++slot) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
        if (ai.state == 0 || ai.state == 1 || ai.cop_slot == 0) continue;
        const int index = ai.slot + 1;
        if (index < 1 || index >= kCarDataRecords) continue;
        const _CAR_DATA& car = car_data[index];
        const int dx = car.world_pos[0] - player.world_pos[0];
        const int dz = player.world_pos[2] - car.world_pos[2];
        const int ax = std::abs(dx), az = std::abs(dz);
        if (std::max(ax, az) + std::min(ax, az) / 2 > kCopReach) continue;
        DrawCopFrustrumOnOverlayMap(float(car.world_pos[0]), float(car.world_pos[2]), slot);
        const float X = float(int(overlay_map_x_centre + map_factor * (float(dx) * c - float(dz) * s) * road_recip - h));
        const float Y = overlay_map_y_centre + map_factor * (float(dz) * c + float(dx) * s) * road_recip - h;
        const int theta = (car.heading - int(player.angles[1]) - 1026) & 4095;
        DrawTurnedSquare(X, Y, 7.0f, theta, atlas, u0, 0.0f, u1, 0.234375f);
        last_trans_on = kBlendUnknown;
    }
}

void DrawFullscreenCentreDot(float x, float z) {
    WorldToFullscreen(&x, &z);
    int a = car_data[PlayerCar].heading & 4095;
    switch (GameLevel) {
        case 0:
        case 3: a += 3069; break;
        case 1: a += 4095; break;
        case 2: a += 2046; break;
        default: break;
    }
    DrawTurnedSquare(x, z, 10.0f, a + 1023, TextureOf(gFullscreenCentreDot), 0.0f, 0.0f, 1.0f, 1.0f);
    Opaque();
}

void DrawFullscreenTargetDot(float x, float z, float size) {
    WorldToFullscreen(&x, &z);
    DrawSquare(x, z, size * 16.0f * 0.5f, TextureOf(gTargetDot));
}

void ReleaseMapDotTextures() {
    for (MarkerTexture* t : {&gTargetDot, &gCentreDot, &gFullscreenCentreDot, &gArrowsAtlas}) {
        if (t->image.texture) Image_Unload_GL_Texture(&t->image);
        t->image = {};
        t->loaded = false;
        t->failed = false;
    }
}
