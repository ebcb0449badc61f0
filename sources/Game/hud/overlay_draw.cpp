/*
 * Turns map tiles, a police view cone and the HUD bars into vertices and draws them at once. Tiles
 * start in map pixels and go corner by corner through MapToFullscreen; the cone is built in world
 * units and goes through ConvertWorldToMap; bars are laid out on a 640 by 480 screen and scaled
 * about the display's middle. The combine and blend modes are set before each Overlay2DDraw, so no
 * call relies on what an earlier one left.
 */
#include "Game/hud/overlay_draw.h"

#include <cmath>

#include "Core/runtime/app.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/ogl_vertex.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/text_print.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"

namespace {
constexpr float kPageTexels = 256.0f;
constexpr int kFelonySeen = 682;   // from this rating the police hunt the player

_OGLSMPVERTEX V(float x, float y, uint8_t r, uint8_t g, uint8_t b, float u = 0, float v = 0) {
    return {x, y, 0.0f, r, g, b, 255, u, v};
}

float SinOf(int a) { return fsintab[a & 4095]; }
float CosOf(int a) { return fsintab[(a & 4095) + 1024]; }

void MapTile(float x, float y, float w, float h, float tu0, float tv0, float tu1, float tv1, unsigned texture) {
    // Right corners come before left ones, the order in which a strip of two triangles covers the
    // tile. Each corner is converted on its own because MapToFullscreen may turn the map, and its
    // texture coordinates must turn with it.
    float px[4] = {x + w, x + w, x, x}, py[4] = {y + h, y, y + h, y};
    for (int i = 0; i < 4; ++i) MapToFullscreen(&px[i], &py[i]);
    tu0 /= kPageTexels, tv0 /= kPageTexels, tu1 /= kPageTexels, tv1 /= kPageTexels;
    const _OGLSMPVERTEX v[4] = {V(px[0], py[0], 255, 255, 255, tu1, tv1), V(px[1], py[1], 255, 255, 255, tu1, tv0),
                                V(px[2], py[2], 255, 255, 255, tu0, tv1), V(px[3], py[3], 255, 255, 255, tu0, tv0)};
    Overlay2DCombine(kCombineTextureTimesIterated);
    Overlay2DBlend(kBlendOpaque);
    Overlay2DDraw(v, 4, 1, texture);
}
}  // namespace

void DrawMapTPage_NEW(float x, float y, float w, float h, float tu0, float tv0, float tu1, float tv1, int page) {
    if (tu1 > kPageTexels) tu1 = kPageTexels;
    if (tv1 > kPageTexels) tv1 = kPageTexels;
    // last_tset remembers the selected page, so a run of tiles from one page selects it once.
    if (page != last_tset) {
        last_tset = page;
        grTexSource(0, 0, 3, nullptr);
    }
    MapTile(x, y, w, h, tu0, tv0, tu1, tv1, Overlay2DPageTexture(page));
}

void DrawMapTPage_NEW_GL(float x, float y, float w, float h, float tu0, float tv0, float tu1, float tv1,
                         unsigned texture) {
    MapTile(x, y, w, h, tu0, tv0, tu1, tv1, texture);
}

void DrawCopFrustrumOnOverlayMap_NEW(float x, float z, int slot) {
    // The slot range is tested first because the last test indexes civilian_ai_data with it. The +
    // 1 is there because car 0 is the player.
    if (slot < 0 || slot >= kAiRecords || civilian_ai_data[slot].slot + 1 >= kCarDataRecords) {
        LogTextF("DrawCopFrustrumOnOverlayMap_NEW: no traffic slot %d", slot);
        return;
    }
    const bool hunted = FelonyRating >= kFelonySeen && (CopsCanSeePlayer || player_position_known > 0);
    // The green value serves for blue too, so the cone is grey (80, 80, 80) normally and red (80,
    // 0, 0) while the player is hunted.
    const uint8_t red = 80, green = hunted ? 0 : 80;
    // The cone turns with the car the record drives (its own slot field), which is not always car
    // slot + 1 once records have been reused.
    const int heading = car_data[civilian_ai_data[slot].slot + 1].heading;
    // Converts a heading into the angle the sine and cosine use: heading 0 becomes 1024, a quarter
    // turn, which points along +z.
    const int theta = (1024 - heading) & 4095;
    // The cone is as long and as wide as the police's current sight: half the view angle either side.
    const float range = float(CopSightData.far_range);
    const int half_angle = CopSightData.view_angle / 2;
    // The tip of the cone lies 10000 units ahead of the given position, in the direction the car
    // faces.
    const float ax = x + 10000.0f * CosOf(theta);
    const float az = z + 10000.0f * SinOf(theta);
    float px[3], py[3];
    const float cx[3] = {ax + range * CosOf(theta - half_angle), ax + range * CosOf(theta + half_angle), ax};
    const float cz[3] = {az + range * SinOf(theta - half_angle), az + range * SinOf(theta + half_angle), az};
    for (int i = 0; i < 3; ++i) ConvertWorldToMap(cx[i], cz[i], &px[i], &py[i]);
    const _OGLSMPVERTEX v[3] = {V(px[0], py[0], red, green, green), V(px[1], py[1], red, green, green),
                                V(px[2], py[2], red, green, green)};
    Overlay2DCombine(kCombineIterated);
    Overlay2DBlend(kBlendAdditive);
    Overlay2DDraw(v, 3, 0, 0);
}

void DrawPercentageBar(OVERLAY_BAR* bar) { DrawPercentageBar_NEW(bar); }

void DrawPercentageBar_NEW(OVERLAY_BAR* bar) {
    if (!bar || !bar->active) return;
    const float w = float(display_width), h = float(display_height), s = screen_scale;
    // With flag 2, bar->x is the right edge: x 624 and width 165 put the left edge at 459.
    const float X = (bar->flags & 2) ? bar->x - bar->width : bar->x;
    // Scales about the middle of the display. X = 16 on a 1280 pixel display at scale 0.5 gives
    // 640 + (32 - 640) * 0.5 = 336.
    const float sx = w / 2 + (X * w / 640.0f - w / 2) * s;
    const float sy = h / 2 + (bar->y * h / 480.0f - h / 2) * s;
    const float sw = (w / 640.0f) * bar->width * s;
    const float sh = s * (h / 480.0f) * bar->height;
    DrawQuad_NEW(sx - 1, sy - 1, sw + 2, 1, 0x808080);
    DrawQuad_NEW(sx - 1, sy + sh, sw + 2, 1, 0x808080);
    DrawQuad_NEW(sx - 1, sy, 1, sh + 1, 0x808080);
    DrawQuad_NEW(sx + sw, sy, 1, sh + 1, 0x808080);
    const _OGLSMPVERTEX back[6] = {V(sx, sy, 48, 48, 48),      V(sx + sw, sy + sh, 48, 48, 48),
                                   V(sx, sy + sh, 48, 48, 48), V(sx, sy, 48, 48, 48),
                                   V(sx + sw, sy, 48, 48, 48), V(sx + sw, sy + sh, 48, 48, 48)};
    Overlay2DCombine(kCombineIterated);
    Overlay2DBlend(kBlendAdditive);
    Overlay2DDraw(back, 6, 0, 0);

    // The cap is written back into the caller's record. A maximum of zero gives an empty bar
    // instead of a division by zero.
    if (bar->value > bar->maximum) bar->value = bar->maximum;
    const float k = bar->maximum != 0.0f ? bar->value / bar->maximum : 0.0f;
    float left = sx, right = sx + sw, top = sy;
    bool fill = true;
    // Flag 1 fills from the bottom up, flag 2 from the right edge leftwards, and neither from the
    // left. With both set, the fill is vertical while the bar still hangs from its right edge.
    if (bar->flags & 1) {
        top = sy + (1.0f - k) * sh;
        fill = (1.0f - k) != 1.0f;
    } else if (bar->flags & 2) {
        left = sx + (1.0f - k) * sw;
        fill = left < right;
    } else {
        right = sx + k * sw;
        fill = right > left;
    }
    if (fill) {
        const uint8_t r = uint8_t(bar->red), g = uint8_t(bar->green), b = uint8_t(bar->blue);
        // The lower edge has a quarter of the colour, so 255 fades to 63 down the bar.
        const uint8_t qr = uint8_t(bar->red / 4), qg = uint8_t(bar->green / 4), qb = uint8_t(bar->blue / 4);
        const float bottom = sy + sh;
        const _OGLSMPVERTEX strip[4] = {V(left, top, r, g, b), V(right, top, r, g, b), V(left, bottom, qr, qg, qb),
                                        V(right, bottom, qr, qg, qb)};
        Overlay2DCombine(kCombineIterated);
        Overlay2DBlend(kBlendOpaque);
        Overlay2DDraw(strip, 4, 1, 0);
    }
    // The boxes above used plain vertex colours; texturing is switched back on before the label is
    // written.
    Overlay2DCombine(kCombineTextureTimesIterated);
    WriteDropShadowedString(int(X), int(bar->y - bar->height), bar->label ? bar->label : "", 0, 0, 255, 255, 255);
}
