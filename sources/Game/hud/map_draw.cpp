#include "Game/hud/map_draw.h"

#include <cmath>

#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlay_draw.h"
#include "Game/shell/app.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/log.h"
#include "Game/shell/maths.h"
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/world/daylight.h"
#include "Game/world/texture_details_types.h"

uint16_t TempTPage[256 * 256];

namespace {
constexpr int kChaseCar = 65;
constexpr int kWindow = 128;       // the mini map's window, map pixels square
constexpr int kFelonySeen = 682;

bool OverheadCameraCheat() { return gCheatFlags[5] != 0; }
float SinOf(int a) { return fsintab[a & 4095]; }
float CosOf(int a) { return fsintab[(a & 4095) + 1024]; }
int RoundHalfAway(float v) { return int(std::lround(v)); }
}  // namespace

void GrabMapGlide(int force) {
    if (!map_data || !gMapTexture || map_bmp_width <= 0 || map_bmp_height <= 0) return;
    const int W = map_bmp_width, H = map_bmp_height;
    int column = 0, row = 0;
    if (gMissionRecording) {
        const _CAR_DATA& chase = car_data[kChaseCar];
        column = int(float(chase.world_pos[0] + 750) * map_xscale / 1500.0f + float(W / 2));
        row = int(float(750 - chase.world_pos[2]) * map_yscale / 1500.0f + float(H / 2));
    } else {
        const _CAR_DATA& p = car_data[0];
        column = RoundHalfAway(float((p.world_pos[0] + 750) / 1500) * map_xscale) + W / 2;
        row = RoundHalfAway(float((750 - p.world_pos[2]) / 1500) * map_yscale) + H / 2;
        if (column < 64) column = 64;
        if (row < 64) row = 64;
    }
    if (column == overlay_last_x && row == overlay_last_y && !force) return;
    overlay_last_x = column;
    overlay_last_y = row;
    // The window starts 64 pixels up and left of the centre (index 0 when that is before the map).
    // Pixels past the bitmap's end are not read: they stay black.
    const int64_t total = int64_t(W) * H;
    int64_t start = int64_t(W) * (row - 64) + (column - 64);
    if (start < 0) start = 0;
    const int u = gMapTexture->x, v = gMapTexture->y;
    for (int y = 0; y < kWindow && v + y < 256; ++y)
        for (int x = 0; x < kWindow && u + x < 256; ++x) {
            const int64_t from = start + int64_t(y) * W + x;
            TempTPage[(v + y) * 256 + u + x] = from < total ? map_data[from] : 0;
        }
    ReplaceEmulatedTexture16(gMapTexture->tpage, TempTPage);
}

void DrawOverlayMap() {
    if (!gMapTexture || !display_map) return;
    GrabMapGlide(0);
    const float r = float(display_width) * 0.1f * screen_scale;
    const float R = r / map_xscale;
    const _CAR_DATA& car = car_data[gMissionRecording ? kChaseCar : 0];
    const int a = OverheadCameraCheat() ? 2048 : (-2048 - car.angles[1]) & 4095;
    const float s = R * SinOf(a), k = R * CosOf(a);
    const float cx = overlay_map_x_centre, cy = overlay_map_y_centre;
    const float corners[4][2] = {{cx + s - k, cy - k - s}, {cx + k + s, cy + s - k}, {cx + k - s, cy + k + s},
                                 {cx - k - s, cy + k - s}};
    Overlay2DCombine(4);
    Overlay2DBlend(0);
    const float B = gNight ? 155.0f : 255.0f;
    float tint[3] = {B, B, B};
    if (FelonyRating >= kFelonySeen && player_position_known >= 1) {
        const int t = map_flash_timer;
        if (t <= 64) {
            const float f = float((t >> 1) + 32) / 64.0f;
            tint[0] = f * B, tint[1] = f * B;
        } else {
            const float f = float(((t - 64) >> 1) + 32) / 64.0f;
            tint[1] = f * B, tint[2] = f * B;
        }
        if (!GamePaused) map_flash_timer = (t - 8) & 127;
    }
    const int square[4] = {int(cx - r), int(cy - r), int(cx + r), int(cy + r)};
    DrawMiniMap_NEW(corners, tint[0], tint[1], tint[2], gMapTexture, square);
    grClipWindow(int(clipxmin), int(clipymin), int(clipxmax), int(clipymax));
    CHudRender_RenderMinimap();
}

void DrawFullscreenMap() {
    if (!gFullscreenMapTexture) {
        if (gDebugLogKeyFatalError) LogText("DrawFullscreenMap: No target texture set for map data.  Procedure aborted.");
        return;
    }
    if (!map_data) {
        if (gDebugLogKeyFatalError) LogText("DrawFullscreenMap: No source map data to display.  Procedure aborted.");
        return;
    }
    const int W = map_bmp_width, H = map_bmp_height;
    const int page = gFullscreenMapTexture->tpage;
    for (int i = 0; i * 256 < H; ++i)
        for (int j = 0; j * 256 < W; ++j) {
            const int tw = W - 256 * j < 256 ? W - 256 * j : 256;
            const int th = H - 256 * i < 256 ? H - 256 * i : 256;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    TempTPage[y * 256 + x] = map_data[int64_t(256 * i + y) * W + 256 * j + x];
            ReplaceEmulatedTexture16(page, TempTPage);
            DrawMapTPage_NEW(float(256 * j), float(256 * i), float(tw), float(th), 0, 0, float(tw), float(th), page);
        }
    GrabMapGlide(1);
}
