/*
 * Draws three kinds of game-mode graphics through the batcher: the objects of active events, a run
 * of trail cones and the ribbon of the ghost trail. Each drawing function skips entries it cannot
 * use and returns how many it drew. When the caller already has a caching pass open, they add to
 * it and leave its ending to the caller; otherwise they open and close their own. Blend and
 * combine changes are recorded in last_trans_on and last_state, which are compared to skip
 * repeated calls, so a change made without the record would mislead later drawing.
 */
#include "D3DGlide/car_draw/game_modes_draw.h"

#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/ogl_vertex.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/missions/events.h"
#include "Game/missions/interview.h"
#include "Game/missions/trail_blazer.h"
#include "Game/world/level_models.h"

namespace {

// Multiplies by the inverse camera matrix directly instead of through SetRotMatrix, so the current
// rotation stays as the caller left it.
VECTOR ToCamera(const VECTOR& world) {
    const VECTOR d{world.x - camera_position.x, world.y - camera_position.y, world.z - camera_position.z, 0.0f};
    const auto& m = inv_camera_matrix.m;
    return {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0], d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
            d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2], 0.0f};
}

// The object's rotation: its yaw as the scenery objects' table angle ((-heading) mod 4096, the
// angle its collision view carries), then its tilts about x and z.
MATRIX ObjectRotation(const EVENT_OBJECT& o) {
    // The mask wraps the negated heading: 1024 picks entry 3072. Without the table the yaw is left
    // out and the tilts start from the identity.
    MATRIX r = matrix_mem ? matrix_mem[(-int(o.heading)) & (kObjectRotations - 1)] : MATRIX{};
    if (!matrix_mem) r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
    if (o.rot_x & 4095) RotMatrixX(&r, o.rot_x & 4095);
    if (o.rot_z & 4095) RotMatrixZ(&r, o.rot_z & 4095);
    return r;
}

}  // namespace

int DisplayEvents_NEW() {
    int drawn = 0;
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    bool own_pass = false;
    for (const EVENT_DATA* e = FirstEvent; e; e = e->next) {
        if (!(e->flags & kEventActive)) continue;
        for (const EVENT_OBJECT* o = e->objects; o; o = o->next) {
            if (o->flags & kObjectDestroyed) continue;
            if (o->model < 0 || o->model >= num_event_models || o->model >= kMaxEventModels) continue;
            const MODEL* m = event_model_list[o->model];
            if (!m) continue;
            const VECTOR world{o->x, o->y, o->z, 0.0f};
            if (!FrustrumCheck(&world, m->radius)) continue;
            // The pass opens at the first visible object, so a call with nothing in view touches
            // no drawing state. Opaque blending is set before the pass begins.
            if (!own_pass && !batcher.IsCaching()) {
                if (last_trans_on != 0) {
                    grAlphaBlendFunction(4, 0, 4, 0);
                    last_trans_on = 0;
                }
                batcher.CACHING_FrameBegin();
                own_pass = true;
            }
            MATRIX rotation = ObjectRotation(*o);
            const VECTOR position = ToCamera(world);
            batcher.DrawObjectOS(m, &rotation, &position);
            ++drawn;
        }
    }
    if (own_pass) batcher.CACHING_FrameEnd();
    return drawn;
}

// Draws cones first to first + count - 1, so first 3 with count 2 gives cones 3 and 4. The range
// is not checked against the array; the caller must keep it inside.
int DrawTrailblazer_NEW(const TRAIL_DATA* cones, int first, int count, int model) {
    if (!cones || model < 0 || model >= num_level_models || model >= kMaxLevelModels || !model_pointers[model]) return 0;
    const MODEL* m = model_pointers[model];
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    bool own_pass = false;
    int drawn = 0;
    for (int i = first; i < first + count; ++i) {
        const VECTOR world{float(cones[i].x), float(cones[i].y), float(cones[i].z), 0.0f};
        if (!FrustrumCheck(&world, m->radius)) continue;
        if (!own_pass && !batcher.IsCaching()) {
            if (last_trans_on != 0) {
                grAlphaBlendFunction(4, 0, 4, 0);
                last_trans_on = 0;
            }
            batcher.CACHING_FrameBegin();
            own_pass = true;
        }
        const VECTOR position = ToCamera(world);
        batcher.DrawObjectOSReuseMatrices(m, 0, &position);
        ++drawn;
    }
    if (own_pass) batcher.CACHING_FrameEnd();
    return drawn;
}

int DrawGhostTrail_NEW(const int (*pairs)[2], int count) {
    if (!pairs || count <= 0) return 0;
    const TEXTURE_DETAILS* t = gGhostTexture;
    // The inset rectangle (width and height hold its right and bottom edges after the set-up).
    const float u0 = t ? t->x / 256.0f : 0.0f, v0 = t ? t->y / 256.0f : 0.0f;
    const float u1 = t ? t->width / 256.0f : 0.0f, v1 = t ? t->height / 256.0f : 0.0f;
    const int tset = t ? t->tpage : -1;
    const int kept_depth = EnableDepthMask(0);
    if (t) {
        // The combine call goes through a pointer that may be null, hence the test. The state is
        // recorded either way.
        if (last_state != 4 && grColorCombine) grColorCombine(3, 1, 0, 1, 0);
        last_state = 4;
    } else if (last_state != 0) {
        if (grColorCombine) grColorCombine(1, 0, 0, 2, 0);
        last_state = 0;
    }
    // Source and destination both count in full, so the ribbon brightens what lies behind it. This
    // blend stays set on return, recorded as 3, so that later code comparing last_trans_on knows
    // to change it.
    grAlphaBlendFunction(4, 4, 0, 0);
    last_trans_on = 3;
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    const bool own_pass = !batcher.IsCaching();
    if (own_pass) batcher.CACHING_FrameBegin();
    auto vertex = [](const float* p, const GHOST_TRAIL_ENTRY& e, float u, float v) {
        _OGLSMPVERTEX out{};
        out.x = p[0];
        out.y = p[1];
        out.z = p[2];
        out.r = e.red;
        out.g = e.green;
        out.b = e.blue;
        out.a = 255;
        out.u = u;
        out.v = v;
        return out;
    };
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        // Each pair joins two trail entries: the first takes the left edge of the texture, the
        // second the right. A pair with an index outside the trail is skipped and not counted.
        const int b = pairs[i][0], r = pairs[i][1];
        if (b < 0 || b >= kGhostTrailEntries || r < 0 || r >= kGhostTrailEntries) continue;
        const GHOST_TRAIL_ENTRY& eb = gGhostTrail[b];
        const GHOST_TRAIL_ENTRY& er = gGhostTrail[r];
        const _OGLSMPVERTEX b1 = vertex(eb.first_view, eb, u0, v0), r1 = vertex(er.first_view, er, u1, v0);
        const _OGLSMPVERTEX r2 = vertex(er.second_view, er, u1, v1), b2 = vertex(eb.second_view, eb, u0, v1);
        // Both windings: the ribbon shows from above and below whatever the renderer culls.
        batcher.AddPolygon4ToCache(&b1, &r1, &r2, &b2, tset);
        batcher.AddPolygon4ToCache(&b2, &r2, &r1, &b1, tset);
        // Counts pairs, not polygons: each pair sends two.
        ++drawn;
    }
    if (own_pass) batcher.CACHING_FrameEnd();
    EnableDepthMask(kept_depth);
    return drawn;
}
