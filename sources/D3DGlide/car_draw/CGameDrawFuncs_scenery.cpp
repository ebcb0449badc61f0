// The object drawers of CGameDrawFuncs: positioned level models into the batcher's buckets.
#include "Engine/batcher/CGameDrawFuncs.h"

#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/batcher/vertex_transform.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/scenery_counters.h"


namespace {
constexpr uint16_t kFlagAnimated = 0x4;
constexpr uint16_t kFlagAxisAligned = 0x30;
constexpr uint16_t kFlagOwnRotation = 0x80;
constexpr uint16_t kFlagFlatAlley = 0x400;
// Holds the 0x400 bit of kFlagFlatAlley as well; the tests use a plain &, so either bit is enough.
constexpr uint16_t kFlagFlat = 0x2400;
constexpr uint16_t kFlagFacesCamera = 0x4000;
constexpr uint32_t kKindTree = 0x2000;
constexpr uint32_t kKindAlley = 0x80;

// The table rotation for an angle, read modulo 4096; null (logged once) while no table is built.
MATRIX* TableRotation(int angle) {
    if (!matrix_mem) {
        static LogOnce no_table;
        no_table("Object drawing: no rotation table; objects are not drawn");
        return nullptr;
    }
    // The mask also wraps negative angles, such as those CameraFacingRotation passes: -1 reads
    // entry 4095.
    return &matrix_mem[angle & (kObjectRotations - 1)];
}

// The yaw rotation that turns a model to face the camera.
MATRIX* CameraFacingRotation() { return TableRotation(-int(camera_angle.y)); }

// The level model of a cell object, or null when its number is not one of the level's models.
const MODEL* LevelModel(const _OUT_CELL_OBJECT* o) {
    // The number must be below both the level's model count and the size limit kMaxLevelModels.
    // The entry itself may still be null, which CellObjectModel checks for.
    if (!o || o->model < 0 || o->model >= num_level_models || o->model >= kMaxLevelModels) return nullptr;
    return model_pointers[o->model];
}

// Counts o as a tree or an alley object and queues every 16th of them for ground debris.
void CountTreesAndAlleys(const MODEL* m, _OUT_CELL_OBJECT* o) {
    int32_t* counter = nullptr;
    if ((m->flags & kFlagFacesCamera) && (m->kind & kKindTree))
        counter = &gTreeCount;
    else if ((m->flags & kFlagFlatAlley) && (m->kind & kKindAlley))
        counter = &gAlleyCount;
    if (!counter) return;
    // The count before the increment decides, so the 1st, 17th and 33rd objects are queued.
    const int seen = (*counter)++;
    if (seen % 16 != 0) return;
    // With the list full the object is still counted but not queued. Nothing here moves the
    // pointer back.
    if (ground_debris_ptr < ground_debris || ground_debris_ptr >= ground_debris + kGroundDebrisSlots) return;
    *ground_debris_ptr++ = o;
}
}  // namespace

// Queues each data block of m in the bucket of its texture set, transformed to `position`.
// `combined` places the vertices; `rotation` goes along separately for the lit transforms.
void CGameDrawFuncs::AddGeometryToCache(const MODEL* m, const MATRIX* combined, MATRIX* rotation,
                                        const VECTOR* position) {
    if (!m || !combined || !rotation || !position) return;
    CModelData* data = CGeometryProxy::Instance().GetMdlDataByMODELPtr(m);
    if (!data) return;
    // The lamps are chosen once for the whole model, before any block is lit; with no lamps the
    // count is zeroed so that an earlier model's choice is not reused.
    if (num_lamps)
        CalcVisibleLamps(position, m);
    else
        num_potential_lamps = 0;

    // The lit transforms leave their lighting rotation current; callers keep their own.
    MATRIX* const caller_rotation = GetRotMatrix();
    CTexturesLoader& loader = CTexturesLoader_Instance();
    for (int i = 0; i < data->GetNumDatas(); ++i) {
        const int count = data->GetNumVertexes(i);
        const int tset = data->GetTextureSet(i);
        _OGLSMPVERTEX* place =
            AddCheckedBlockToCache(GetBucket(tset), count, data->GetIndexesPtr(i), data->GetNumIndexes(i));
        // A block that gets no room is skipped alone; the model's other blocks are still tried.
        if (!place) continue;
        const _OGLSMPVERTEX* in = data->GetVertexesPtr(i);
        if (m_lighting && data->IsNeedLighting(i)) {
            CAtlas* atlas = loader.GetAtlas();
            // Tries the second atlas when the first is not linked to this texture set. Only a
            // block whose set belongs to an atlas gets the palette's texture offset; the rest are
            // lit with their own coordinates.
            if (!atlas || atlas->GetLinkedTSet() != tset) atlas = loader.GetAtlas2();
            if (atlas && atlas->GetLinkedTSet() == tset)
                TransformVertArrayAndLit_AtlasUV(in, place, data->GetNormalsPtr(i), combined, rotation, position,
                                                 atlas->GetOffsetByPalette(LastPaletteNo), count);
            else
                TransformVertArrayAndLit(in, place, data->GetNormalsPtr(i), combined, rotation, position, count);
        } else {
            // The copy must come before the transform, since both write to `place` and a later
            // copy would put the untransformed vertices back.
            std::memcpy(place, in, sizeof(_OGLSMPVERTEX) * size_t(count));
            TransformVertArrayNonLit(in, place, combined, position, count);
        }
    }
    SetRotMatrix(caller_rotation);
}

// Expects a camera-space position. A null rotation, which TableRotation returns while no table is
// built, draws nothing.
void CGameDrawFuncs::DrawWithRotation(const MODEL* m, MATRIX* rotation, const VECTOR* position) {
    if (!rotation) return;
    MATRIX combined{};
    MulMatrixB(&camera_matrix, rotation, &combined);
    AddGeometryToCache(m, &combined, rotation, position);
}

void CGameDrawFuncs::DrawObjectOS(const MODEL* m, MATRIX* rotation, const VECTOR* position) {
    if (!m) return;
    // The caller's rotation is dropped for these models, so it may be null for them.
    if (m->flags & kFlagFacesCamera) rotation = CameraFacingRotation();
    DrawWithRotation(m, rotation, position);
}

void CGameDrawFuncs::DrawObjectOSReuseMatrices(const MODEL* m, int angle, const VECTOR* position) {
    if (!m) return;
    // DrawMotelFlatCar returns true once it has dealt with the model; false means it is not one of
    // the flat cars, and it goes to the batcher as usual.
    if (gDoMotelRoom && m->version >= 3 && DrawMotelFlatCar(m, angle, position)) return;
    DrawWithRotation(m, (m->flags & kFlagFacesCamera) ? CameraFacingRotation() : TableRotation(angle), position);
}

// Unlike DrawObjectOSReuseMatrices, this takes the rotation from the angle even for a model
// flagged to face the camera.
void CGameDrawFuncs::DrawObjectOSUseAxisChecks(const MODEL* m, int angle, const VECTOR* position) {
    if (!m) return;
    if (gDoMotelRoom && m->version >= 3 && DrawMotelFlatCar(m, angle, position)) return;
    DrawWithRotation(m, TableRotation(angle), position);
}

void CGameDrawFuncs::DrawFlatObject(const MODEL* m, int angle, const VECTOR* position) {
    if (!m) return;
    DrawWithRotation(m, TableRotation(angle), position);
}

void CGameDrawFuncs::DrawWaterObject(const MODEL* m, int angle, const VECTOR* position) {
    if (!m) return;
    DrawWithRotation(m, TableRotation(angle), position);
}

// Returns the model the caller still has to draw. Null covers a bad model number, an object
// outside the view and an animated object already drawn here, so callers just stop on it.
const MODEL* CGameDrawFuncs::CellObjectModel(_OUT_CELL_OBJECT* o) {
    const MODEL* m = LevelModel(o);
    if (!m) return nullptr;
    const VECTOR world = {o->x, o->y, o->z, 0.0f};
    if (!FrustrumCheckFar(&world, m->radius)) return nullptr;
    if (m->flags & kFlagAnimated) {
        DrawAnimatingObject(m, o);
        // Animated objects leave early, so the matrix that CameraSpace relies on for the next
        // object is put back here.
        SetRotMatrix(&inv_camera_matrix);
        return nullptr;
    }
    // Placed after the view check, so only objects that pass it are counted, and animated ones
    // never are.
    CountTreesAndAlleys(m, o);
    return m;
}

// Camera-space position of a cell object, through the current rotation matrix.
static VECTOR CameraSpace(const _OUT_CELL_OBJECT* o) {
    // The rotation turns about the origin, so the camera position is subtracted first. The result
    // is in camera space only while inv_camera_matrix is current, which is why the cell drawers
    // set it again when they finish.
    VECTOR p = {o->x - camera_position.x, o->y - camera_position.y, o->z - camera_position.z, 0.0f};
    MatrixRotate(&p);
    return p;
}

void CGameDrawFuncs::DrawCellObject(_OUT_CELL_OBJECT* o) {
    const MODEL* m = CellObjectModel(o);
    if (!m) return;
    const VECTOR position = CameraSpace(o);
    // True at quarter turns of the 4096-step circle: 3072 passes, 3000 leaves 952 and does not.
    // Either bit of 0x30 is enough.
    const bool axis_angle = (o->angle % 1024) == 0 && (m->flags & kFlagAxisAligned);
    // Tested first, so a model with both flags keeps its own angle instead of facing the camera.
    if (m->flags & kFlagOwnRotation)
        DrawWithRotation(m, TableRotation(o->angle), &position);
    else if (m->flags & kFlagFacesCamera)
        DrawObjectOSReuseMatrices(m, o->angle, &position);
    else if (axis_angle)
        DrawObjectOSUseAxisChecks(m, o->angle, &position);
    else
        DrawObjectOSReuseMatrices(m, o->angle, &position);
    SetRotMatrix(&inv_camera_matrix);
}

// Differs from DrawCellObject in its order of cases: facing the camera comes first, flat models go
// to DrawFlatObject, and kFlagOwnRotation is not looked at.
void CGameDrawFuncs::DrawCellObjectCheckIfRoad(_OUT_CELL_OBJECT* o) {
    const MODEL* m = CellObjectModel(o);
    if (!m) return;
    const VECTOR position = CameraSpace(o);
    const bool axis_angle = (o->angle % 1024) == 0 && (m->flags & kFlagAxisAligned);
    if (m->flags & kFlagFacesCamera)
        DrawObjectOSReuseMatrices(m, o->angle, &position);
    else if (m->flags & kFlagFlat)
        DrawFlatObject(m, o->angle, &position);
    else if (axis_angle)
        DrawObjectOSUseAxisChecks(m, o->angle, &position);
    else
        DrawObjectOSReuseMatrices(m, o->angle, &position);
    SetRotMatrix(&inv_camera_matrix);
}
