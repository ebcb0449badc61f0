/*
 * Turns the stored track segments of four wheels into camera-space quads for the batcher.
 * DrawTyreTracks sets palette, rotation matrix, depth writes and blending first, then walks each
 * wheel's ring, handing the far edge of one segment on as the near edge of the next. The blend
 * only darkens what is already in the frame buffer, so the road has to be drawn earlier in the
 * frame.
 */
#include "D3DGlide/car_draw/CShadowsDraw.h"

#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/vehicles/tyre_tracks.h"

CShadowsDraw CShadowsDraw::m_Instance;

namespace {

constexpr uint8_t kRoadShade[3] = {25, 25, 25};
constexpr uint8_t kGrassShade[3] = {54, 76, 93};

// Rotates with the matrix last given to SetRotMatrix, so DrawTyreTracks must load
// inv_camera_matrix before the first call.
VECTOR ToCamera(const float* corner) {
    VECTOR v{corner[0] - camera_position.x, corner[1] - camera_position.y, corner[2] - camera_position.z, 0.0f};
    MatrixRotate(&v);
    return v;
}

// A null shade leaves the colour at zero; under the darkening blend black changes nothing, which
// makes that end of the quad fade out.
_OGLSMPVERTEX Vertex(const VECTOR& p, const uint8_t* shade, float u, float v) {
    _OGLSMPVERTEX out{};
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    if (shade) {
        out.r = shade[0];
        out.g = shade[1];
        out.b = shade[2];
    }
    out.a = 255;
    out.u = u;
    out.v = v;
    return out;
}

}  // namespace

void CShadowsDraw::DrawTyreTracks() {
    const TEXTURE_DETAILS* t = gTyreTexture;
    const float s0 = t ? t->x / 256.0f : 0.0f, t0 = t ? t->y / 256.0f : 0.0f;
    const float s1 = t ? t->width / 256.0f : 0.0f, t1 = t ? t->height / 256.0f : 0.0f;
    // Without the SKID picture the quads go to the untextured bucket.
    const int tset = t ? t->tpage : -1;
    if (!gDoTyreTracks) return;
    SwapPalette(0);
    SetRotMatrix(&inv_camera_matrix);
    const int kept_depth = EnableDepthMask(0);
    // This branch sends both states without asking the cache, but still records them, because
    // other drawing code skips its calls by these values.
    if (gDoTexturedTyreTracks && t) {
        last_trans_on = kBlendUnknown;
        last_state = kCombineUnknown;
        grColorCombine(3, 1, 0, 1, 0);
        last_state = kCombineTextureTimesIterated;
        grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendDarkening;
    } else {
        if (last_state != kCombineIterated) {
            grColorCombine(1, 0, 0, 2, 0);
            last_state = kCombineIterated;
        }
        // The result is road * (1 - colour): an untextured shade of 25 keeps 230/255, about 90
        // percent, of the road's brightness.
        if (last_trans_on != kBlendDarkening) {
            grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
            last_trans_on = kBlendDarkening;
        }
    }
    CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    draw.CACHING_FrameBegin();
    // A num_tracks outside 1 to kTyreTrackRingSlots falls back to kTyreTracksUsed, which also
    // keeps the modulo below from dividing by zero.
    const int ring_size = num_tracks > 0 && num_tracks <= kTyreTrackRingSlots ? num_tracks : kTyreTracksUsed;
    for (int w = 0; w < 4; ++w) {
        const int n = num_tyre_tracks[w] < ring_size ? num_tyre_tracks[w] : ring_size;
        if (n <= 0) continue;
        int slot = tyre_track_offset[w] % ring_size;
        VECTOR far_side{}, far_line{};
        // The slot wraps at the ring's end: with a ring of 10, offset 8 and 4 segments it visits
        // 8, 9, 0, 1.
        for (int k = 0; k < n; ++k, slot = (slot + 1) % ring_size) {
            const TYRE_TRACK& seg = track_buffer[w][slot];
            VECTOR c0, c1;
            // The first segment visited has no predecessor in this walk, so it computes its own
            // near corners even when marked as joined.
            if (k == 0 || !seg.joined) {
                c0 = ToCamera(seg.corner[0]);
                c1 = ToCamera(seg.corner[1]);
            } else {
                c0 = far_side;
                c1 = far_line;
            }
            const VECTOR c2 = ToCamera(seg.corner[2]);
            const VECTOR c3 = ToCamera(seg.corner[3]);
            const uint8_t* shade = seg.grass ? kGrassShade : kRoadShade;
            // Mark 0 fades in from the near edge, mark 2 fades out towards the far edge, and other
            // values keep the shade at both ends.
            const uint8_t* near_shade = seg.strip_mark == 0 ? nullptr : shade;
            const uint8_t* far_shade = seg.strip_mark == 2 ? nullptr : shade;
            const _OGLSMPVERTEX v0 = Vertex(c0, near_shade, s1, t1);
            const _OGLSMPVERTEX v1 = Vertex(c1, near_shade, s0, t1);
            const _OGLSMPVERTEX v2 = Vertex(c2, far_shade, s1, t0);
            const _OGLSMPVERTEX v3 = Vertex(c3, far_shade, s0, t0);
            draw.AddPolygon4ToCache(&v2, &v0, &v1, &v3, tset);
            far_side = c2;
            far_line = c3;
        }
    }
    draw.CACHING_FrameEnd();
    EnableDepthMask(kept_depth);
}

void DrawTyreTracks_NEW() { CShadowsDraw::Instance().DrawTyreTracks(); }

void DrawTyreTracks() { DrawTyreTracks_NEW(); }
