/*
 * Draws mission target markers in the 3-D scene and picks the target nearest to the player's car.
 * DrawTarget loads its meshes and texture on demand, places the marker on the road, tests
 * visibility, then draws either the spinning arrow mesh directly through GL or a flat model
 * through DrawTargetArrow_NEW and the batcher, and lastly the translucent cylinder. Both meshes
 * are transformed into the one scratch buffer, so each must be drawn before the next is
 * transformed. Blend changes made here have to keep last_trans_on truthful, since later drawing
 * skips calls by it.
 */
#include "D3DGlide/car_draw/CTargetRender.h"

#include <algorithm>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Engine/batcher/vertex_transform.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/cut_scene.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/map_position.h"
#include "Game/world/visibility.h"

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\CTargetRender.cpp";
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

// The marker models, in camera-space units about the marker's point (y downward): an arrow
// pointing down at the target, an exclamation mark (lose the tail), an hourglass (too early) and
// an octagon (too fast).
constexpr float kArrowVertices[7][4] = {{-40, -300, 0, 0}, {40, -300, 0, 0}, {40, -100, 0, 0}, {-40, -100, 0, 0},
                                        {-120, -100, 0, 0}, {120, -100, 0, 0}, {0, 60, 0, 0}};
// The first two triangles form the shaft, the third the head, whose tip lies 60 units below the
// marker's point.
constexpr uint8_t kArrowIndices[9] = {0, 1, 2, 0, 2, 3, 4, 5, 6};
constexpr float kExclamationVertices[8][4] = {{-40, -400, 0, 0}, {40, -400, 0, 0}, {40, -140, 0, 0},
                                              {-40, -140, 0, 0}, {-40, -90, 0, 0},  {40, -90, 0, 0},
                                              {40, -10, 0, 0},   {-40, -10, 0, 0}};
constexpr uint8_t kExclamationIndices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
constexpr float kWatchVertices[5][4] = {{-120, -300, 0, 0}, {120, -300, 0, 0}, {0, -150, 0, 0}, {-120, 0, 0, 0},
                                        {120, 0, 0, 0}};
constexpr uint8_t kWatchIndices[6] = {0, 1, 2, 2, 4, 3};
// Vertex 0 is the centre and the other eight lie on a rim of radius about 150, so the indices form
// a fan whose last triangle closes back on vertex 1.
constexpr float kStopVertices[9][4] = {{0, -150, 0, 0},  {57, -288, 0, 0}, {138, -207, 0, 0},
                                       {138, -93, 0, 0}, {57, -12, 0, 0},  {-57, -12, 0, 0},
                                       {-138, -93, 0, 0}, {-138, -207, 0, 0}, {-57, -288, 0, 0}};
constexpr uint8_t kStopIndices[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7, 0, 7, 8, 0, 8, 1};

// v * M for a row vector.
VECTOR RowTimes(const VECTOR& v, const MATRIX& m) {
    VECTOR out{};
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2];
    return out;
}

MATRIX YRotation(int angle) {
    MATRIX r{};
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
    RotMatrixY(&r, angle);
    return r;
}

// Sends the blend only when the cache says something else is set; code that sets another blend
// directly must therefore change last_trans_on, or this call would do nothing.
void Opaque() {
    if (last_trans_on != kBlendOpaque) {
        grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendOpaque;
    }
}

// The pointers refer to client memory that glDrawElements reads before it returns, so the buffer
// may be refilled straight afterwards. The mesh's vertices must already be transformed into the
// front of scratch.
void DrawScratch(const std::vector<_OGLSMPVERTEX>& scratch, const ZRM_MESH& mesh) {
    const _OGLSMPVERTEX* v = scratch.data();
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &v->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &v->r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &v->u);
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.indices.size()), GL_UNSIGNED_SHORT, mesh.indices.data());
    CHECK_GL();
}
}  // namespace

int32_t arrow_phase = 0;

const _TARGET_MODEL arrow_model{kArrowVertices, kArrowIndices, 3};
const _TARGET_MODEL exclamation_model{kExclamationVertices, kExclamationIndices, 4};
const _TARGET_MODEL watch_model{kWatchVertices, kWatchIndices, 2};
const _TARGET_MODEL stop_model{kStopVertices, kStopIndices, 8};

CTargetRender& CTargetRender::Instance() {
    static CTargetRender instance;
    return instance;
}

// The slot is filled only after a complete read, so a failed try leaves it null for the next one.
// The geometry then belongs to the slot until Release deletes it.
bool CTargetRender::LoadTargetMesh(const char* path, TargetGeometry** slot) {
    if (*slot) return true;
    auto* g = new TargetGeometry;
    if (!ReadZRMMeshFile(path, &g->mesh)) {
        delete g;
        return LogFailure("Target markers: mesh %s did not load", path);
    }
    *slot = g;
    return true;
}

void CTargetRender::LoadTargetModel() {
    if (loaded_) return;
    // Every draw tries again while a file is missing; only the first failed try is logged, so that
    // the frame loop does not fill the log.
    const auto log_switch = gDebugLogKeyFatalError;
    if (failure_logged_) gDebugLogKeyFatalError = 0;
    const bool cylinder = LoadTargetMesh("data/mdls/target_effect_cylinder.zrm", &cylinder_);
    const bool arrow = LoadTargetMesh("data/mdls/target_effect_arrow.zrm", &arrow_);
    // Meshes that did load stay in their slots, so a retry reads only the missing ones, while the
    // texture is loaded anew on each try.
    loaded_ = cylinder && arrow;
    ++texture_loads_;
    if (texture_.texture) Image_Unload_GL_Texture(&texture_);   // a retry replaces the earlier name
    if (!Image_LoadPVR_To_GL_Texture("data\\tex\\checkpoint.pvr", &texture_)) {
        loaded_ = false;
    } else if (cylinder && arrow) {
        // Sized for the larger mesh, so either one fits without a further allocation while
        // drawing.
        scratch_.assign(std::max(cylinder_->mesh.vertices.size(), arrow_->mesh.vertices.size()), _OGLSMPVERTEX{});
    }
    gDebugLogKeyFatalError = log_switch;
    if (!loaded_) failure_logged_ = true;
}

// Puts everything back to the start state, so a later DrawTarget loads again and may log a failure
// once more. Deleting the texture needs the GL context still to be current.
void CTargetRender::Release() {
    delete cylinder_;
    delete arrow_;
    cylinder_ = arrow_ = nullptr;
    if (texture_.texture) Image_Unload_GL_Texture(&texture_);
    texture_ = {};
    scratch_.clear();
    loaded_ = false;
    failure_logged_ = false;
    texture_loads_ = 0;
    arrow_phase_ = 4096.0f;
}

// Considers targets with flag 1 set and flag 0x40 clear, and measures in x and z only. The strict
// comparison lets the lower index win a tie.
int CTargetRender::GetNearestTarget() const {
    int best = -1;
    int32_t best_d = 0;
    for (int i = 0; i < kMissionTargets; ++i) {
        const MISSION_TARGET& t = MissionTargets[i];
        if (!(t.flags & 1) || (t.flags & 0x40)) continue;
        const int32_t d = MissionDistance(t.pos[0] - car_data[0].world_pos[0], t.pos[2] - car_data[0].world_pos[2]);
        if (best < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

void CTargetRender::DrawTarget(const _TARGET_MODEL* model, const IVECTOR* position, const IVECTOR* offset,
                               const IVECTOR* extra) {
    if (CutSceneActive) return;
    if (!loaded_) LoadTargetModel();
    if (!loaded_) return;
    // The road height is taken at the target itself, before the offset moves the marker sideways.
    VECTOR q{float(position->x), 0.0f, float(position->z), 0.0f};
    const float h = float(MapHeight(&q));
    q.x += float(offset->x);
    q.z += float(offset->z);
    // World y points down, so height is negated: a road height of 100 with an offset of 20 gives
    // -120.
    q.y = -h - float(offset->y);
    // Needs world coordinates, so it has to come before the camera position is subtracted.
    if (!PositionVisible(&q, CurrentPVS, camera.cell_x, camera.cell_z)) {
        Opaque();
        return;
    }
    q.x -= camera_position.x, q.y -= camera_position.y, q.z -= camera_position.z;
    Begin3DProjection();
    const int yaw = car_data[0].angles[1];
    // The model is recognised by its address; a copy of arrow_model would take the other branch.
    if (model == &arrow_model) {
        // A full turn is 4096 units and the mask wraps the sum: a yaw of 4000 plus a phase of 195
        // gives 99.
        const int angle = int(float(yaw) + arrow_phase_) & 4095;
        // The arrow gets this rotation alone, without camera_matrix, so it spins about the
        // camera's vertical axis; the cylinder's rotation below is combined with camera_matrix.
        MATRIX r = YRotation(angle);
        VECTOR p = RowTimes(q, inv_camera_matrix);
        TransformVertArrayNonLit_Col(arrow_->mesh.vertices.data(), scratch_.data(), &r, &p,
                                     int(arrow_->mesh.vertices.size()));
        grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendOne);
        // This blend was set past the cache, so unknown makes the next user send its own.
        last_trans_on = kBlendUnknown;
        glBindTexture(GL_TEXTURE_2D, 0);
        DrawScratch(scratch_, arrow_->mesh);
    } else {
        DrawTargetArrow_NEW(model, position, offset, extra);
    }
    if (!gMissionReplaying && extra->x != 8) {
        // Positive y is down, so the cylinder sits 50 units lower than the arrow.
        q.y += 50.0f;
        MATRIX r = YRotation(yaw);
        VECTOR p = RowTimes(q, inv_camera_matrix);
        MATRIX m{};
        MulMatrixB(&camera_matrix, &r, &m);
        TransformVertArrayAndLit(cylinder_->mesh.vertices.data(), scratch_.data(), cylinder_->mesh.normals.data(), &m,
                                 &m, &p, int(cylinder_->mesh.vertices.size()));
        // Drawn after the arrow, so that the translucent wall blends over it.
        grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendOne, kGrBlendOne);
        last_trans_on = kBlendUnknown;
        glBindTexture(GL_TEXTURE_2D, texture_.texture);
        DrawScratch(scratch_, cylinder_->mesh);
    }
    // Advances per marker drawn, not per frame. From 0 the phase climbs by 65 to 4095, and the
    // next step, 4160, returns it to 0: 64 draws a turn.
    if (!GamePaused) arrow_phase_ += 65.0f;
    if (arrow_phase_ > 4096.0f) arrow_phase_ = 0.0f;
    Opaque();
}

void CTargetRender_DrawTarget(const _TARGET_MODEL* model, const IVECTOR* position, const IVECTOR* offset,
                              const IVECTOR* extra) {
    CTargetRender::Instance().DrawTarget(model, position, offset, extra);
}

// Draws the model as a flat shape facing the screen: only its base point is rotated into camera
// space, and the vertices are added to it there. DrawTarget passes the original position, so
// height and visibility are worked out again here.
void DrawTargetArrow_NEW(const _TARGET_MODEL* model, const IVECTOR* position, const IVECTOR* offset, const IVECTOR*) {
    if (CutSceneActive || !model || !position || !offset) return;
    VECTOR p{float(position->x + offset->x), float(position->y), float(position->z + offset->z), 0.0f};
    if (!PositionVisible(&p, CurrentPVS, camera.cell_x, camera.cell_z)) return;
    if (!GamePaused) {
        arrow_phase += 2;
        // Counting from 0 in twos, the last value is 62, so the bob below reaches 248 units
        // downwards before it jumps back.
        if (arrow_phase > 63) arrow_phase = 0;
    }
    p.y = float(-640 - MapHeight(&p) - offset->y);
    const VECTOR rel{p.x - camera_position.x, p.y - camera_position.y, p.z - camera_position.z, 0.0f};
    VECTOR v = RowTimes(rel, inv_camera_matrix);
    if (model == &arrow_model) v.x += float(4 * arrow_phase);
    v.y += float(4 * arrow_phase + offset->y);
    // Lifts the marker by 1600 units in this mode, as camera-space y also points down.
    if (GameMode == 13) v.y -= 1600.0f;
    // All vertices share this depth, so one test covers the whole model. The phase has already
    // moved on by now.
    if (v.z < 50.0f) return;
    if (last_state != kCombineIterated) {
        grColorCombine(1, 0, 0, 2, 0);
        last_state = kCombineIterated;
    }
    Opaque();
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    // A batch the caller has open is used and left open; only a batch begun here is ended here.
    const bool own_pass = !batcher.IsCaching();
    if (own_pass) batcher.CACHING_FrameBegin();
    for (int t = 0; t < model->triangles; ++t) {
        _OGLSMPVERTEX corner[3];
        for (int k = 0; k < 3; ++k) {
            const float* m = model->vertices[model->indices[3 * t + k]];
            corner[k] = {v.x + m[0], v.y + m[1], v.z, 255, 0, 0, 255, 0.0f, 0.0f};
        }
        batcher.AddPolygon3ToCache(&corner[0], &corner[1], &corner[2], -1);
    }
    if (own_pass) batcher.CACHING_FrameEnd();
}
