// The immediate car draws of CGameDrawFuncs: the player's car with its damage blend, the shine
// layer, the ghost car, the glass, and the parked cars of the car-park scene. Each transforms one
// block into the vertex storage of bucket 0 and draws it at once with its own texture units.
#include "Engine/batcher/CGameDrawFuncs.h"

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "D3DGlide/car_draw/CCarRender.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/batcher/flat_cars.h"
#include "Engine/batcher/vertex_transform.h"
#include "Game/glesDev/glesDev_textures.h"

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\CGameDrawFuncs_cars";
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

// Binds texture set `tset` on the active unit: no texture for -1 or when no slot is free.
void BindSet(int tset) {
    const int slot = tset < 0 ? kUntexturedSlot : GetSurfFromTSet_T16(tset);
    if (slot < 0 || slot >= kUntexturedSlot)
        glBindTexture(GL_TEXTURE_2D, 0);
    else
        ogl_BindSurfTextureToGL(slot);
}

void SetArrays(const _OGLSMPVERTEX* v) {
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &v->r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &v->u);
}

// Picks the lamps that reach m at `position` for the lit transform.
void SelectLamps(const VECTOR* position, const MODEL* m) {
    if (num_lamps)
        CalcVisibleLamps(position, m);
    else
        num_potential_lamps = 0;
}

// Unit 1 off, unit 0 active for server and client state with GL_MODULATE.
void RestoreUnits() {
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CHECK_GL();
}

// The set-up of the two-unit draws: texture set `unit0_set` on unit 0 with GL_MODULATE; unit 1
// enabled with `unit1_set`, GL_COMBINE and the combine stage `combine` sets; the arrays at `v`,
// with unit 1's texture coordinates read from `unit1_uv` (same stride). Unit 0 is left active for
// the server state, unit 1 for the client state; RestoreUnits undoes it after the draw.
void SetUpTwoUnits(int unit0_set, int unit1_set, void (*combine)(), const _OGLSMPVERTEX* v, const float* unit1_uv) {
    glActiveTexture(GL_TEXTURE0);
    BindSet(unit0_set);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    BindSet(unit1_set);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    combine();

    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    SetArrays(v);
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), unit1_uv);
}

// Damaged texture x (1 - a) + (clean texture x lit colour) x a, a the vertex alpha.
void CombineDamage() {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
}

// The shine masked by the car texture's alpha.
void CombineShineMask() {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
}

// Block 0 of m's converted data, or null when there is none (or it cannot be drawn at once).
CModelData* CarData(const MODEL* m) {
    if (!m) return nullptr;
    CModelData* data = Singleton<CGeometryProxy>::Instance().GetMdlDataByMODELPtr(m);
    if (!data || data->GetNumDatas() < 1 || data->GetNumVertexes(0) <= 0 || data->GetNumIndexes(0) <= 0) return nullptr;
    return data;
}
}  // namespace

void CGameDrawFuncs::Cars_DrawCarModel(const MODEL* m, const MATRIX* combined, MATRIX* rotation,
                                       const VECTOR* position, int clean_set, int damaged_set) {
    if (!combined || !rotation || !position) return;
    CModelData* data = CarData(m);
    if (!data) return;
    if (m_numIndexes[0] > 0) CACHING_FlushTSET(0);
    const int count = data->GetNumVertexes(0);
    SelectLamps(position, m);
    _OGLSMPVERTEX* out = m_vertexes[0];
    MATRIX* const caller_rotation = GetRotMatrix();
    TransformVertArrayAndLit(data->GetVertexesPtr(0), out, data->GetNormalsPtr(0), combined, rotation, position,
                             count);
    SetRotMatrix(caller_rotation);
    Begin3DProjection();

    SetUpTwoUnits(clean_set, damaged_set, CombineDamage, out, &out->u);

    glDrawElements(GL_TRIANGLES, GLsizei(data->GetNumIndexes(0)), GL_UNSIGNED_SHORT, data->GetIndexesPtr(0));
    CHECK_GL();
    RestoreUnits();
    m_numVertexes[0] = 0;
    m_numIndexes[0] = 0;
}

void CGameDrawFuncs::Cars_DrawCarShiny(const _CAR_DATA* car, const MODEL* m, const MATRIX* combined,
                                       const MATRIX* rotation, const VECTOR* position, int shine_set, int car_set) {
    if (!car || !combined || !rotation || !position) return;
    CModelData* data = CarData(m);
    if (!data) return;
    if (m_numIndexes[0] > 0) CACHING_FlushTSET(0);
    const int count = data->GetNumVertexes(0);
    const _OGLSMPVERTEX* in = data->GetVertexesPtr(0);
    _OGLSMPVERTEX* out = m_vertexes[0];
    TransformVertsAndCalcSpereMapTexCoord(in, out, data->GetNormalsPtr(0), combined, rotation, position, car, count);
    Begin3DProjection();

    // Unit 1 reads the car texture in its own layout.
    SetUpTwoUnits(shine_set, car_set, CombineShineMask, out, &in->u);

    glDrawElements(GL_TRIANGLES, GLsizei(data->GetNumIndexes(0)), GL_UNSIGNED_SHORT, data->GetIndexesPtr(0));
    CHECK_GL();
    RestoreUnits();
    m_numVertexes[0] = 0;
    m_numIndexes[0] = 0;
}

void CGameDrawFuncs::Cars_DrawGhostCarModel(const MODEL* m, const MATRIX* combined, MATRIX* rotation,
                                            const VECTOR* position, int set) {
    if (!combined || !rotation || !position) return;
    CModelData* data = CarData(m);
    if (!data) return;
    if (m_numIndexes[0] > 0) CACHING_FlushTSET(0);
    SelectLamps(position, m);
    _OGLSMPVERTEX* out = m_vertexes[0];
    MATRIX* const caller_rotation = GetRotMatrix();
    TransformVertArrayAndLit(data->GetVertexesPtr(0), out, data->GetNormalsPtr(0), combined, rotation, position,
                             data->GetNumVertexes(0));
    SetRotMatrix(caller_rotation);
    Begin3DProjection();

    static const GLfloat kGhostColour[4] = {0.1f, 0.1f, 0.1f, 0.3f};
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    BindSet(set);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kGhostColour);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    SetArrays(out);
    glDrawElements(GL_TRIANGLES, GLsizei(data->GetNumIndexes(0)), GL_UNSIGNED_SHORT, data->GetIndexesPtr(0));
    CHECK_GL();
    // The combine sources back to GL's defaults for whoever sets GL_COMBINE next.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    RestoreUnits();
    m_numVertexes[0] = 0;
    m_numIndexes[0] = 0;
}

void CGameDrawFuncs::Cars_DrawCarGlass(const _OGLSMPVERTEX* vertices, const uint16_t* indices, const float* normals,
                                       int vertex_count, int index_count, const MATRIX* combined, MATRIX* rotation,
                                       const VECTOR* position, int set) {
    if (!vertices || !indices || !normals || !combined || !rotation || !position) return;
    if (vertex_count <= 0 || index_count <= 0) return;
    if (vertex_count > kBucketVertexStorage) {
        static LogOnce too_big;
        too_big("Cars_DrawCarGlass: a mesh of %d vertices is more than one draw takes (%d); not drawn", vertex_count,
                kBucketVertexStorage);
        return;
    }
    if (m_numIndexes[0] > 0) CACHING_FlushTSET(0);
    _OGLSMPVERTEX* out = m_vertexes[0];
    MATRIX* const caller_rotation = GetRotMatrix();
    TransformVertArrayAndLit(vertices, out, normals, combined, rotation, position, vertex_count);
    SetRotMatrix(caller_rotation);
    Begin3DProjection();
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    BindSet(set);
    SetArrays(out);
    glDrawElements(GL_TRIANGLES, GLsizei(index_count), GL_UNSIGNED_SHORT, indices);
    CHECK_GL();
    m_numVertexes[0] = 0;
    m_numIndexes[0] = 0;
}

bool CGameDrawFuncs::DrawMotelFlatCar(const MODEL* m, int angle, const VECTOR* position) {
    if (!m || !position) return false;
    const FLAT_CAR_MODEL* row = nullptr;
    for (const FLAT_CAR_MODEL& r : g_flatCarModels)
        if (r.model == m) {
            row = &r;
            break;
        }
    if (!row) return false;
    if (!matrix_mem) return true;   // no rotation table: nothing can be placed
    MATRIX* rotation = &matrix_mem[angle & (kObjectRotations - 1)];
    MATRIX combined{};
    MulMatrixB(&camera_matrix, rotation, &combined);
    // Parked cars are never dented: their vertex alpha of 255 shows the clean set alone.
    Cars_DrawCarModel(m, &combined, rotation, position, row->texture_set, 0);
    grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendZero, kGrBlendZero);
    last_trans_on = kBlendUnknown;
    if (CAR_GLASS_MESH* glass = Singleton<CCarRender>::Instance().GetGlassGeometry(row->glass_car))
        Cars_DrawCarGlass(glass->vertices, glass->indices, glass->normals, glass->vertex_count, glass->index_count,
                          &combined, rotation, position, row->texture_set);
    return true;
}
