#include "D3DGlide/car_draw/game_modes_draw.h"

#include "D3DGlide/car_draw/CGameDrawFuncs.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/events.h"
#include "Game/missions/trail_blazer.h"
#include "Game/replay/camera.h"
#include "Game/replay/camera_position.h"
#include "Game/shell/maths.h"
#include "Game/world/level_models.h"

namespace {

VECTOR ToCamera(const VECTOR& world) {
    const VECTOR d{world.x - camera_position.x, world.y - camera_position.y, world.z - camera_position.z, 0.0f};
    const auto& m = inv_camera_matrix.m;
    return {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0], d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
            d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2], 0.0f};
}

// The object's rotation: its yaw as the scenery objects' table angle ((-heading) mod 4096, the
// angle its collision view carries), then its tilts about x and z.
MATRIX ObjectRotation(const EVENT_OBJECT& o) {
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

void InstallGameModeDrawing() {
    EVENT_DRAW_HOOKS events{};
    events.DisplayEvents = [] { DisplayEvents_NEW(); };
    SetEventDrawHooks(events);
    TRAIL_DRAW_HOOKS trail{};
    trail.DrawCones = [](const TRAIL_DATA* cones, int first, int count, int model) {
        DrawTrailblazer_NEW(cones, first, count, model);
    };
    SetTrailDrawHooks(trail);
}
