// The world renderer's pass over the smashed objects in flight (CMapRender::DrawSmashableSprites).
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/map_render_local.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/smashables.h"
#include "Game/world/visibility.h"

int32_t force_transparency = 0;

namespace {
constexpr uint16_t kModelTransparent = 0x8;    // drawn in the late (transparent) pass
constexpr uint16_t kModelFacesCamera = 0x4000;

MODEL* SlotModel(const _OUT_CELL_OBJECT* o) {
    if (o->model < 0 || o->model >= num_level_models || o->model >= kMaxLevelModels) return nullptr;
    return model_pointers[o->model];
}

// Draws one flying piece at its true position, spinning by its flight: the camera-facing turn,
// then about x by ticks x spin x direction and about z by ticks x spin.
void DrawPiece(CGameDrawFuncs& batcher, const DAMAGED_OBJECT& d, MODEL* m) {
    _OUT_CELL_OBJECT& o = *d.object;
    o.x = float(d.x);
    const VECTOR position = {o.x, o.y, o.z, 0.0f};
    if (matrix_mem && PositionVisible(&position, CurrentPVS, camera.cell_x, camera.cell_z)) {
        MATRIX rotation = matrix_mem[(-int(camera_angle.y)) & 4095];
        RotMatrixX(&rotation, (d.ticks * d.spin * d.spin_direction) & 4095);
        RotMatrixZ(&rotation, (d.ticks * d.spin) & 4095);
        VECTOR at = {o.x - camera_position.x, o.y - camera_position.y, o.z - camera_position.z, 0.0f};
        SetRotMatrix(&inv_camera_matrix);
        MatrixRotate(&at);
        // The piece tumbles with its own rotation even when the model normally faces the camera.
        const uint16_t flags = m->flags;
        m->flags = uint16_t(flags & ~kModelFacesCamera);
        batcher.DrawObjectOS(m, &rotation, &at);
        m->flags = flags;
    }
    o.x = kSmashedObjectX;
}
}  // namespace

void CMapRender::DrawSmashableSprites(bool transparent) {
    if (transparent) force_transparency = 2;
    SetOpaqueTexturedState();
    if (gPreviousAlpha != 1) {
        grAlphaCombine(kGrCombineFunctionScaleOther, kGrCombineFactorOne, kGrCombineLocalIterated,
                       kGrCombineOtherTexture, 1);
        grAlphaTestFunction(kGrCompareGreater);
        gPreviousAlpha = 1;
    }
    EnableFaceCulling();
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.CACHING_FrameBegin();
    for (const DAMAGED_OBJECT& d : damaged_object) {
        if (!d.object) continue;
        MODEL* m = SlotModel(d.object);
        if (!m || ((m->flags & kModelTransparent) != 0) != transparent) continue;
        DrawPiece(batcher, d, m);
    }
    batcher.CACHING_FrameEnd();
    DisableFaceCulling();
    // Deliberate: the alpha test goes off after the early pass too. Left on, it would cut the
    // tyre marks drawn next and the worn paint of a damaged car body (its vertex alpha) whenever
    // no car shadow turns it off first.
    if (gPreviousAlpha != 0) {
        grAlphaCombine(kGrCombineFunctionScaleOther, kGrCombineFactorOne, kGrCombineLocalIterated,
                       kGrCombineOtherConstant, 1);
        grAlphaTestFunction(kGrCompareAlways);
        gPreviousAlpha = 0;
    }
    if (transparent) force_transparency = 0;
}

void DrawSmashable_sprites_NEW(int pass) { CMapRender::Instance().DrawSmashableSprites(pass == 1); }

void DrawSmashable_sprites(int pass) { DrawSmashable_sprites_NEW(pass); }
