/*
 * Draws the mini map and the full-screen map from one 16-bit city bitmap, with the markers laid
 * over each. For the mini map, a 128-pixel window around the followed car is copied into a texture
 * page, drawn turned with the car's heading, then covered by the route, dots, police, arrow and
 * centre marker. The full-screen map goes through a single page tile by tile, each tile uploaded
 * and drawn before the next replaces it. World positions become map pixels at 1500 world units to
 * a road unit, with rows growing as z falls. Both paths share TempTPage and the remembered window
 * centre, so the full-screen path rebuilds the mini map's window when its tiles are done.
 */
#include "Game/hud/map_draw.h"

#include <cmath>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/map_dots.h"
#include "Game/hud/navigator.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlay_draw.h"
#include "Game/hud/overlays.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"

// Scratch page for both maps: the mini map's window and each full-screen tile are assembled here
// before upload, so its contents last only until the next of either.
uint16_t TempTPage[256 * 256];
int32_t modulo = 0, src_modulo = 0;

namespace {
constexpr int kChaseCar = 65;
constexpr int kWindow = 128;       // the mini map's window, map pixels square
// Felony rating from which the mini map flashes, provided the player's position is also known.
constexpr int kFelonySeen = 682;

bool OverheadCameraCheat() { return gCheatFlags[5] != 0; }
float SinOf(int a) { return fsintab[a & 4095]; }
float CosOf(int a) { return fsintab[(a & 4095) + 1024]; }
int RoundHalfAway(float v) { return int(std::lround(v)); }

// The world position scaled to the map's size, as the full-screen markers take it.
float ScaledX(float x) { return (x + 750.0f) * map_xscale - 750.0f; }
// Scaling about -750 keeps the road-unit rounding offset out of the scale: at scale 2, x = 14250
// is road unit 10 and becomes 29250, which is road unit 20.
float ScaledZ(float z) { return (z + 750.0f) * map_yscale - 750.0f; }

// A screen corner of the device's triangle in colour (c, c, c).
GrVertex Corner(float x, float y, float c) {
    GrVertex v{};
    v.x = x, v.y = y, v.r = v.g = v.b = c, v.a = 255.0f, v.oow = 1.0f;
    return v;
}

// The targets' dots of the mini map.
void DrawOverlayMapDots() {
    // In a replay the chased car's dot replaces the targets' dots on this map.
    if (gMissionReplaying) {
        const IVECTOR chase{car_data[kChaseCar].world_pos[0], 0, car_data[kChaseCar].world_pos[2], 0};
        DrawMapDot_NEW(&chase, 0, 255, 0, 0, gMapDotScale);
        return;
    }
    for (const MISSION_TARGET& t : MissionTargets) {
        if (!(t.flags & 0x1) || (t.flags & 0x10)) continue;
        const IVECTOR at{t.pos[0], t.pos[1], t.pos[2], 0};
        // The pulse runs from -1 to 1 and is passed signed; a negative size only mirrors the
        // square, so the dot shrinks to nothing and grows again.
        DrawMapDot_NEW(&at, 0, 255, 0, 0, gMapDotScale);
    }
}

void DrawOverlayMapArrow() {
    const int target = NearestMapTarget();
    if (target < 0) return;
    const MAP_ARROW arrow = OverlayMapArrow(target);
    Overlay2DCombine(kCombineIterated);
    Overlay2DBlend(kBlendDarkening);
    for (int t = 0; t < arrow.triangles; ++t) {
        const int* x = &arrow.x[3 * t];
        const int* y = &arrow.y[3 * t];
        // The dark base side and the lighter tip side.
        const float shade[3] = {t == 0 ? 32.0f : 128.0f, 32.0f, 128.0f};
        const GrVertex a = Corner(float(x[0]), float(y[0]), shade[0]);
        const GrVertex b = Corner(float(x[1]), float(y[1]), shade[1]);
        const GrVertex c = Corner(float(x[2]), float(y[2]), shade[2]);
        guDrawTriangleWithClip(&a, &b, &c);
    }
}
}  // namespace

// Index of the active target closest to the player, or -1 when none qualifies. Squared distances
// in float are enough for comparing and avoid integer overflow; on a tie the lower index stays.
int NearestMapTarget() {
    int best = -1;
    float best_d = 0.0f;
    const float px = float(car_data[0].world_pos[0]), pz = float(car_data[0].world_pos[2]);
    for (int i = 0; i < kMissionTargets; ++i) {
        const MISSION_TARGET& t = MissionTargets[i];
        // Bit 0x40 keeps a target from being pointed at, while the dots test 0x10 instead, so a
        // target can have a dot without an arrow or the reverse.
        if (!(t.flags & 0x1) || (t.flags & 0x40)) continue;
        const float dx = float(t.pos[0]) - px, dz = float(t.pos[2]) - pz;
        const float d = dx * dx + dz * dz;
        if (best < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// Builds the arrow in screen pixels: a base centred on the player, at right angles to the target's
// direction, and sides running towards the target. An index out of range returns the arrow as
// constructed.
MAP_ARROW OverlayMapArrow(int target) {
    MAP_ARROW arrow;
    if (target < 0 || target >= kMissionTargets) return arrow;
    const MISSION_TARGET& t = MissionTargets[target];
    const _CAR_DATA& car = car_data[0];
    const int dx = int(float(t.pos[0]) - float(car.world_pos[0]));
    const int dz = int(float(t.pos[2]) - float(car.world_pos[2]));
    // A quarter of the offset turned by a right angle: the half-width of the base.
    int P = (2 - dx) >> 2, Q = (dz + 2) >> 2;
    const int aP = std::abs(P), aQ = std::abs(Q);
    // Approximate length (larger plus half the smaller) in road units, used to limit the
    // half-width to 15. With dx = 0 and dz = 120000, Q is 30000 and n is 20, so Q becomes 22500,
    // which is 15 road units.
    const int n = (std::max(aP, aQ) + std::min(aP, aQ) / 2) / 1500;
    if (n > 15) P = 15 * P / n, Q = 15 * Q / n;
    float s = SinOf(-car.heading), c = CosOf(-car.heading);
    if (OverheadCameraCheat()) s = 0.0f, c = 1.0f;
    const float cx = overlay_map_x_centre, cy = overlay_map_y_centre;
    // Turns an offset from the player by the heading and places it about the map's centre. Offsets
    // are cut to whole road units first, so the arrow moves in road-unit steps.
    auto map = [&](int u, int v, int& x, int& y) {
        const int U = u / 1500, W = v / 1500;
        x = int(cx + map_factor * float(int(c * float(U) + s * float(W))));
        y = int(cy + map_factor * float(int(s * float(U) - c * float(W))));
    };
    int ax, ay, bx, by, tx, ty;
    map(Q, P, ax, ay);
    map(-Q, -P, bx, by);
    map(dx, dz, tx, ty);
    const int adx = std::abs(dx), adz = std::abs(dz);
    const int D = std::max(adx, adz) + std::min(adx, adz) / 2;
    // Up to 116 road units (174000 / 1500) one triangle reaches the target itself.
    if (D < 174001) {
        arrow.triangles = 1;
        const int xs[3] = {ax, bx, tx}, ys[3] = {ay, by, ty};
        std::copy(xs, xs + 3, arrow.x);
        std::copy(ys, ys + 3, arrow.y);
        return arrow;
    }
    // Farther targets get a blunt arrow: both sides stop 116/m of the way along, and two triangles
    // fill the four-cornered shape. For D = 348000, m is 232 and the sides end halfway. m is at
    // least 116 here, so the divisions cannot be by zero.
    const int m = D / 1500;
    const int a2x = ax + (tx - ax) * 116 / m, a2y = ay + (ty - ay) * 116 / m;
    const int b2x = bx + (tx - bx) * 116 / m, b2y = by + (ty - by) * 116 / m;
    arrow.triangles = 2;
    const int xs[6] = {ax, bx, a2x, b2x, bx, a2x}, ys[6] = {ay, by, a2y, b2y, by, a2y};
    std::copy(xs, xs + 6, arrow.x);
    std::copy(ys, ys + 6, arrow.y);
    return arrow;
}

// Builds the full-screen pointer, a triangle with its base centred on the player and its tip at
// the target. Both positions go through bitmap pixels and then MapToFullscreen, so the angle and
// length are measured on the screen.
MAP_POINTER FullscreenMapPointer(int target) {
    MAP_POINTER pointer;
    if (target < 0 || target >= kMissionTargets) return pointer;
    const float W2 = float(map_bmp_width / 2), H2 = float(map_bmp_height / 2);
    const _CAR_DATA& car = car_data[0];
    float px = ScaledX(float(car.world_pos[0])) / 1500.0f + W2;
    float py = ScaledZ(float(car.world_pos[2])) / -1500.0f + H2;
    MapToFullscreen(&px, &py);
    const MISSION_TARGET& t = MissionTargets[target];
    float tx = ScaledX(float(t.pos[0])) / 1500.0f + W2;
    float ty = ScaledZ(float(t.pos[2])) / -1500.0f + H2;
    MapToFullscreen(&tx, &ty);
    const int dx = int(tx - px), dy = int(ty - py);
    const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
    // Arc_Tan(dy, dx) is 0 for a target to the right, where the tip (-L sin a, L cos a) points down
    // at 0: the cities of levels 0 to 3 take a quarter turn back, which makes them agree. Deliberate:
    // the other levels (7 among them, whose map is shown unturned) keep the angle as it is and the
    // pointer a quarter turn off; the device draws nothing of this triangle.
    const int correction = GameLevel >= 0 && GameLevel <= 3 ? 1024 : 0;
    const int a = (Arc_Tan(dy, dx) - correction) & 4095;
    float sa = SinOf(a), ca = CosOf(a);
    if (OverheadCameraCheat()) sa = 0.0f, ca = 1.0f;
    const float scale = screen_scale;
    // Length with the screen scale taken out; the corners multiply it back in. The half-width
    // grows with it up to 15 at a length of 50, so a near target gets a narrow pointer: length 20
    // gives 15 x 20 / 50 = 6.
    const double rho = d / double(scale);
    const int w = rho > 50.0 ? 15 : int(15.0 * rho / 50.0);
    const int L = int(rho);
    pointer.x[0] = float(int(px + scale * float(int(float(-w) * ca))));
    pointer.y[0] = float(int(py + scale * float(int(float(-w) * sa))));
    pointer.x[1] = float(int(px + scale * float(int(float(w) * ca))));
    pointer.y[1] = float(int(py + scale * float(int(float(w) * sa))));
    pointer.x[2] = float(int(px + scale * float(int(float(-L) * sa))));
    pointer.y[2] = float(int(py + scale * float(int(float(L) * ca))));
    return pointer;
}

void DrawFullscreenMapPointer(int target) {
    const MAP_POINTER p = FullscreenMapPointer(target);
    Overlay2DCombine(kCombineIterated);
    Overlay2DBlend(kBlendDarkening);
    const GrVertex a = Corner(p.x[0], p.y[0], 48.0f), b = Corner(p.x[1], p.y[1], 48.0f),
                   c = Corner(p.x[2], p.y[2], 192.0f);
    guDrawTriangleWithClip(&a, &b, &c);
}

void DrawCopFrustrumOnOverlayMap(float x, float z, int slot) { DrawCopFrustrumOnOverlayMap_NEW(x, z, slot); }

void DrawMapDot(const IVECTOR* position, int r, int g, int b, int a, float size) {
    DrawMapDot_NEW(position, r, g, b, a, size);
}

void DrawMapLine(const IVECTOR* from, const IVECTOR* to) {
    if (!from || !to) return;
    float x0 = float(from->x), z0 = float(from->z), x1 = float(to->x), z1 = float(to->z);
    WorldToFullscreen(&x0, &z0);
    WorldToFullscreen(&x1, &z1);
    Overlay2DCombine(kCombineIterated);
    Overlay2DBlend(kBlendOpaque);
    GrVertex a = Corner(x0, z0, 0.0f), b = Corner(x1, z1, 0.0f);
    // Corner gives black here, so raising only blue makes the line pure blue.
    a.b = b.b = 255.0f;
    grDrawLine(&a, &b);
    // Forgets the remembered blend and combine states, so later drawing does not rely on those set
    // for the line.
    last_trans_on = kBlendUnknown;
    last_state = kCombineUnknown;
}

void DrawFullscreenDot(float x, float z, int r, int g, int b, float size) {
    if (!gDotTexture) return;
    WorldToFullscreen(&x, &z);
    // One texel's size on screen, from the 640-wide design. At width 1280, scale 1 and size 0.5 it
    // is 1, and a 15-texel-wide dot starts 8 pixels left of x.
    const float s = float(display_width) / 640.0f * screen_scale * size;
    const float left = x - (float(gDotTexture->width) + 1.0f) * s / 2.0f;
    const float top = z - (float(gDotTexture->height) + 1.0f) * s / 2.0f;
    // Two passes: the complement of the colour darkens what lies beneath, then the colour itself
    // is added. Red (255, 0, 0) therefore goes first as (0, 255, 255).
    DrawTexturedQuad_NEW(left, top, s, s, gDotTexture, 255 - r, 255 - g, 255 - b, kBlendDarkening);
    DrawTexturedQuad_NEW(left, top, s, s, gDotTexture, r, g, b, kBlendAdditive);
}

int QuickMask(int p) { return p; }

// Copies the bitmap window around the followed car into the mini map's texture page. Nothing is
// uploaded while the centre pixel stays the same, unless `force` is set.
void GrabMapGlide(int force) {
    // The size check also protects the remainder by W below.
    if (!map_data || !gMapTexture || map_bmp_width <= 0 || map_bmp_height <= 0) return;
    const int W = map_bmp_width, H = map_bmp_height;
    int column = 0, row = 0;
    if (gMissionRecording) {
        const _CAR_DATA& chase = car_data[kChaseCar];
        column = int(float(chase.world_pos[0] + 750) * map_xscale / 1500.0f + float(W / 2));
        row = int(float(750 - chase.world_pos[2]) * map_yscale / 1500.0f + float(H / 2));
    } else {
        const _CAR_DATA& p = car_data[0];
        // The position is cut to whole road units before scaling, so the window moves only when
        // the player enters another unit. For x = 149250, scale 1 and W = 512, the column is 100 +
        // 256 = 356 and the window covers 292 to 419.
        column = RoundHalfAway(float((p.world_pos[0] + 750) / 1500) * map_xscale) + W / 2;
        row = RoundHalfAway(float((750 - p.world_pos[2]) / 1500) * map_yscale) + H / 2;
        if (column < 64) column = 64;
        if (row < 64) row = 64;
    }
    if (column == overlay_last_x && row == overlay_last_y && !force) return;
    overlay_last_x = column;
    overlay_last_y = row;
    // The window starts 64 pixels up and left of the centre (index 0 when that is before the map).
    // The window is kept inside the bitmap: pixels right of a row's end or below the last row are
    // not read (they would be the next row's first pixels or past the bitmap) and stay black.
    const int64_t total = int64_t(W) * H;
    int64_t start = int64_t(W) * (row - 64) + (column - 64);
    if (start < 0) start = 0;
    const int64_t first_column = start % W;
    const int u = gMapTexture->x, v = gMapTexture->y;
    modulo = kWindow;
    src_modulo = W - kWindow;
    // The window may sit anywhere in the page, so copying also stops at the page's edge to stay
    // inside TempTPage.
    for (int y = 0; y < kWindow && v + y < 256; ++y)
        for (int x = 0; x < kWindow && u + x < 256; ++x) {
            const int64_t from = start + int64_t(y) * W + x;
            TempTPage[(v + y) * 256 + u + x] = (first_column + x < W && from < total) ? map_data[from] : 0;
        }
    // The whole page is uploaded, including whatever TempTPage holds outside the window.
    ReplaceEmulatedTexture16(gMapTexture->tpage, TempTPage);
}

void DrawOverlayMap() {
    SwapPalette(kMapPalette);
    if (!gMapTexture || !display_map) return;
    GrabMapGlide(0);
    const float r = float(display_width) * 0.1f * screen_scale;
    const float R = r / map_xscale;
    const _CAR_DATA& car = car_data[gMissionRecording ? kChaseCar : 0];
    // 4096 units make a full turn. The overhead camera cheat fixes the angle at 2048, which is
    // also what heading 0 gives, so the map then stays unturned.
    const int a = OverheadCameraCheat() ? 2048 : (-2048 - car.angles[1]) & 4095;
    const float s = R * SinOf(a), k = R * CosOf(a);
    const float cx = overlay_map_x_centre, cy = overlay_map_y_centre;
    const float corners[4][2] = {{cx + s - k, cy - k - s}, {cx + k + s, cy + s - k}, {cx + k - s, cy + k + s},
                                 {cx - k - s, cy + k - s}};
    Overlay2DCombine(kCombineTextureTimesIterated);
    Overlay2DBlend(kBlendOpaque);
    const float B = gNight ? 155.0f : 255.0f;
    float tint[3] = {B, B, B};
    if (FelonyRating >= kFelonySeen && player_position_known >= 1) {
        // Up to 64 red and green are dimmed, leaving blue; above 64 green and blue are dimmed,
        // leaving red. The factor climbs from one half towards 1 in each half: t = 0 with B = 255
        // gives (127.5, 127.5, 255).
        const int t = map_flash_timer;
        if (t <= 64) {
            const float f = float((t >> 1) + 32) / 64.0f;
            tint[0] = f * B, tint[1] = f * B;
        } else {
            const float f = float(((t - 64) >> 1) + 32) / 64.0f;
            tint[1] = f * B, tint[2] = f * B;
        }
        // Counts down by 8 and wraps from 0 to 120, so a full cycle takes 16 draws. The police
        // arrows drawn below choose their picture from the value already advanced.
        if (!GamePaused) map_flash_timer = (t - 8) & 127;
    }
    const int square[4] = {int(cx - r), int(cy - r), int(cx + r), int(cy + r)};
    DrawMiniMap_NEW(corners, tint[0], tint[1], tint[2], gMapTexture, square);
    SwapPalette(0);
    // Everything from here lies over the map, later calls on top, so the player's marker covers
    // the arrow's base.
    CGPSNavigator_drawWay();
    DrawOverlayMapDots();
    DrawCopsOnOverlayMap_NEW();
    DrawOverlayMapArrow();
    DrawCentreMapDot_NEW();
    // Restores the general clip bounds, so the HUD's part of the mini map is not cut by a clip
    // left from the map drawing.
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
    SwapPalette(kMapPalette);
    const int W = map_bmp_width, H = map_bmp_height;
    // One page serves all tiles, so each must be drawn before the next upload. Edge tiles are cut
    // to what remains: a width of 600 gives 256, 256 and 88, and only that part is filled and
    // drawn.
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
    // Forced because the tiles have overwritten TempTPage while the remembered centre may be
    // unchanged; an unforced call could then return without rebuilding the window.
    GrabMapGlide(1);
    CGPSNavigator_drawWay();
    // The signed pulse becomes a size between 0 and 1.
    const float size = std::fabs(gFSMDotScale);
    // Unlike on the mini map, the chased car's dot is added to the targets' dots here.
    if (gMissionReplaying)
        DrawFullscreenTargetDot(ScaledX(float(car_data[kChaseCar].world_pos[0])),
                                ScaledZ(float(car_data[kChaseCar].world_pos[2])), size);
    for (const MISSION_TARGET& t : MissionTargets)
        if ((t.flags & 0x1) && !(t.flags & 0x10)) DrawFullscreenTargetDot(ScaledX(float(t.pos[0])), ScaledZ(float(t.pos[2])), size);
    const int target = NearestMapTarget();
    if (target >= 0) DrawFullscreenMapPointer(target);
    SwapPalette(0);
    DrawFullscreenCopDots();
    DrawFullscreenCentreDot(ScaledX(float(car_data[0].world_pos[0])), ScaledZ(float(car_data[0].world_pos[2])));
}
