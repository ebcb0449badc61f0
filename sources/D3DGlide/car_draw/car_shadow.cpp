/*
 * Darkens the ground under a car by multiplying what is already drawn there by one minus the
 * shadow picture, so white texels blacken and black ones change nothing. DrawCarShadow decides
 * whether to draw and picks the grid or the single quad. Both turn ground points into camera
 * space, lift them clear of the surface and draw with depth writes and face culling off. The blend
 * and alpha helpers skip calls when last_trans_on or gPreviousAlpha shows the state is already
 * set, so those records must match the device. The caller's rotation matrix and depth mask are put
 * back afterwards.
 */
#include "D3DGlide/car_draw/car_shadow.h"

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/model.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/level_models.h"
#include "Game/world/roads.h"

namespace {
constexpr uint16_t kFlagNoShadow = 0x80;
constexpr int kGridRows = 10, kGridColumns = 8;
constexpr float kLift = 10.0f;   // the shadow lies this far above the ground

// Shared by all grid shadows and rewritten in full each time. It has one extra row and column
// because 10 by 8 quads need 11 by 9 corner points.
struct ShadowScratch {
    VECTOR conv_points[kGridRows + 1][kGridColumns + 1];   // the grid's points in camera space
} s;

// A world point (y grows downward) into camera space.
VECTOR ToCamera(float x, float y, float z) {
    VECTOR v = {x - camera_position.x, y - camera_position.y, z - camera_position.z, 0.0f};
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&v);
    return v;
}

_OGLSMPVERTEX ShadowVertex(const VECTOR& p, float u, float v) {
    return {p.x, p.y, p.z, 255, 255, 255, 255, u, v};
}

// The alpha test off for the shadow's colour-only blend.
void ResetAlpha() {
    if (gPreviousAlpha == 0) return;
    grAlphaCombine(3, 8, 0, 2, 1);
    grAlphaTestFunction(7);
    gPreviousAlpha = 0;
}

// The destination times one minus the source colour.
void SetDarkeningBlend() {
    if (last_trans_on == kBlendDarkening) return;
    grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendDarkening;
}

void SetOpaqueBlend() {
    if (last_trans_on == kBlendOpaque) return;
    grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendOpaque;
}

// True when the road piece under (x, z) names a level model that casts no shadow on it.
bool OnShadowlessPiece(int x, int z) {
    // The lookup leaves the piece's model number in RouteData.info. No road here, or a number
    // outside the loaded models or the table, counts as a piece that takes a shadow.
    if (!ROADS_GetRoadInfo(x, z)) return false;
    const int index = RouteData.info;
    if (index < 0 || index >= num_level_models || index >= kMaxLevelModels) return false;
    const MODEL* m = model_pointers[index];
    return m && (m->flags & kFlagNoShadow);
}

void GridShadow(const _CAR_DATA& car, int tset) {
    const float p0x = float(car.ground_point[0][0]), p0z = float(car.ground_point[0][2]);
    const float p1x = float(car.ground_point[1][0]), p1z = float(car.ground_point[1][2]);
    const float p2x = float(car.ground_point[2][0]), p2z = float(car.ground_point[2][2]);
    // ToCamera replaces the current rotation, so the caller's is fetched first and put back once
    // the points are done.
    MATRIX* const caller_rotation = GetRotMatrix();
    float t = 0.0f;
    for (int r = 0; r <= kGridRows; ++r, t += 0.1f) {
        for (int c = 0; c <= kGridColumns; ++c) {
            VECTOR g;
            // The grid spans footprint corners 0 to 1 across and 0 to 2 down; corner 3 is not
            // used. The last column starts from corner 1 directly, so rounding in the across term
            // cannot move that edge.
            if (c == kGridColumns) {
                g.x = p1x + t * (p2x - p0x);
                g.z = p1z + t * (p2z - p0z);
            } else {
                const float sc = float(c) / float(kGridColumns);
                g.x = p0x + sc * (p1x - p0x) + t * (p2x - p0x);
                g.z = p0z + sc * (p1z - p0z) + t * (p2z - p0z);
            }
            g.y = 0.0f;
            g.pad = 0.0f;
            const float h = MapHeightShadow(&g);
            // Ground height is positive upward while y here grows downward: height 100 with the
            // lift becomes y = -110.
            s.conv_points[r][c] = ToCamera(g.x, -h - kLift, g.z);
        }
    }
    SetRotMatrix(caller_rotation);

    ResetAlpha();
    const int kept_depth = EnableDepthMask(0);
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    const bool was_caching = draw.IsCaching();
    draw.CACHING_FrameBegin();
    float u[kGridColumns + 1], v[kGridRows + 1];
    float acc = shadow0_u;
    // Texels become fractions of the page: with shadow0_u 64 and shadow_w 128, u runs from 0.25 to
    // 0.75 in steps of 0.0625. Only corner 0 and the spans are used, so the picture must lie
    // square to its page.
    for (int c = 0; c <= kGridColumns; ++c, acc += shadow_w / 8.0f) u[c] = acc / 256.0f;
    acc = shadow0_v;
    for (int r = 0; r <= kGridRows; ++r, acc += shadow_h / 10.0f) v[r] = acc / 256.0f;
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c) {
            const _OGLSMPVERTEX a = ShadowVertex(s.conv_points[r][c], u[c], v[r]);
            const _OGLSMPVERTEX b = ShadowVertex(s.conv_points[r][c + 1], u[c + 1], v[r]);
            const _OGLSMPVERTEX cc = ShadowVertex(s.conv_points[r + 1][c + 1], u[c + 1], v[r + 1]);
            const _OGLSMPVERTEX d = ShadowVertex(s.conv_points[r + 1][c], u[c], v[r + 1]);
            draw.AddPolygon4ToCache(&a, &b, &cc, &d, tset);
        }
    // The grid is drawn with the darkening blend of the single quad whatever the earlier drawing
    // of the frame left (with tyre tracks off nothing else would choose it).
    SetDarkeningBlend();
    DisableFaceCulling();
    // A pass that was already open belongs to the caller and is left for it to end.
    if (!was_caching) draw.CACHING_FrameEnd();
    SetOpaqueBlend();
    EnableFaceCulling();
    EnableDepthMask(kept_depth);
}

void QuadShadow(const _CAR_DATA& car, int tset) {
    // The order 0, 1, 3, 2 goes round the outline; in numeric order the quad would cross itself.
    // The texture corners are already listed to match.
    static constexpr int kCorners[4] = {0, 1, 3, 2};
    const float tex[4][2] = {{shadow0_u, shadow0_v}, {shadow1_u, shadow1_v}, {shadow2_u, shadow2_v}, {shadow3_u, shadow3_v}};
    _OGLSMPVERTEX q[4];
    MATRIX* const caller_rotation = GetRotMatrix();
    for (int i = 0; i < 4; ++i) {
        const int32_t* g = car.ground_point[kCorners[i]];
        q[i] = ShadowVertex(ToCamera(float(g[0]), -float(g[1]) - kLift, float(g[2])), tex[i][0] / 256.0f,
                            tex[i][1] / 256.0f);
    }
    SetRotMatrix(caller_rotation);
    ResetAlpha();
    const int kept_depth = EnableDepthMask(0);
    DisableFaceCulling();
    SetDarkeningBlend();
    CGameDrawFuncs::Instance().DrawSimplePoly4(&q[0], &q[1], &q[2], &q[3], tset);
    SetOpaqueBlend();
    EnableFaceCulling();
    EnableDepthMask(kept_depth);
}
}  // namespace

void DrawCarShadow(int car) {
    if (car < 0 || car >= kCarDataRecords) {
        static LogOnce bad_car;
        bad_car("DrawCarShadow: no car record %d", car);
        return;
    }
    const _CAR_DATA& c = car_data[car];
    if (!gDrawShadows || !gShadowTexture || OnShadowlessPiece(c.world_pos[0], c.world_pos[2])) {
        ++current_vertex_computed_value;
        return;
    }
    // Comes after the test above, so record 1 in training leaves the stamp alone only when a
    // shadow would otherwise have been drawn.
    if (car == 1 && gDoTraining) return;
    const int tset = gShadowTexture->tpage;
    if (car == 0 && gDoDetailedShadows)
        GridShadow(c, tset);
    else
        QuadShadow(c, tset);
    ++current_vertex_computed_value;
}
