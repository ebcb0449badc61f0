/*
 * Draws the sky from the level's first four models and recolours them on request. Each frame
 * checks that the models and the rotation table exist, works out an offset and a turn, and
 * squeezes the depth range; then the first model's version picks direct OpenGL drawing or the
 * batcher. Both routes use geometry converted by CGeometryProxy, the same data that the
 * recolouring changes. Failures are logged through one shared record, which InitHorizon resets.
 */
#include "D3DGlide/car_draw/sky.h"

#include <algorithm>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/car_draw/map_render_local.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/glesDev/glesDev.h"
#include "Game/world/level_models.h"
#include "Game/world/sky_textures.h"
#include "Game/world/weather.h"

int32_t horizon_angle = 0;
int gEnableFogOnSky = 1;
const int gAltSkyPalettes[kSkyLevels * kSkyVariants] = {
    2, 20, 21, 20, 22,   // city 0
    2, 20, 21, 20, 22,   // city 1
    2, 2,  2,  2,  2,    // city 2
    2, 20, 21, 20, 22,   // city 3
    2, 2,  2,  2,  2,    //
    2, 2,  2,  2,  2,    //
    2, 2,  2,  2,  2,    //
};

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\map_draw.cpp";
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

constexpr int kSkyModels = 4;
constexpr int kVariantDawnOrDusk = 4;
constexpr float kNightFogEnd = 0.401f;   // eye units: the night sky is all fog colour

// Failures already logged this game, so that a broken sky logs once, not every frame.
struct SkyState {
    LogOnce no_sky_models, no_rotation_table, no_sky_texture, no_sky_geometry;
} s;

// The four sky models, or false when the level has fewer.
bool SkyModels(const MODEL* (&out)[kSkyModels]) {
    // Success guarantees four non-null pointers, which DrawHorizon_NEW relies on when it reads
    // models[0]->version.
    if (num_level_models < kSkyModels) return false;
    for (int i = 0; i < kSkyModels; ++i) {
        out[i] = model_pointers[i];
        if (!out[i]) return false;
    }
    return true;
}

// A rotation as a GL matrix with no translation, so that GL applies it as the batcher's transform
// does (a row vector times the matrix).
void ToGLMatrix(const MATRIX& m, GLfloat out[16]) {
    // OpenGL stores matrices column by column, so m.m[0][1] lands in out[4].
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) out[column * 4 + row] = m.m[row][column];
    out[3] = out[7] = out[11] = out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
}

const _tag_ImageTexture_GL& SkyDomeTexture() {
    // The order of the tests sets the priority. Rain or snow counts only by day, so a rainy night
    // falls through to the night picture, unless dawn or dusk is also set, which wins over night.
    if ((gDoRain || gDoSnow) && !gNight) return s_SkyBoxTexture_w;
    if (gDoDawn || gDoDusk) return s_SkyBoxTexture_e;
    if (gNight) return s_SkyBoxTexture_n;
    return s_SkyBoxTexture;
}

// The newer sky: four indexed draws of the converted sky models with the sky-dome picture.
void DrawSkyDome(const MODEL* const (&models)[kSkyModels], const VECTOR& offset, const MATRIX& rotation) {
    const _tag_ImageTexture_GL& texture = SkyDomeTexture();
    if (!texture.texture) {
        s.no_sky_texture("Sky: the sky-dome picture for this weather is missing; no sky is drawn");
        return;
    }
    CGeometryProxy& proxy = CGeometryProxy::Instance();
    const CModelData* data[kSkyModels];
    // One model with geometry is enough to go on. Both early returns come before the matrix push,
    // so they leave the OpenGL matrix stack balanced.
    bool any = false;
    for (int i = 0; i < kSkyModels; ++i) {
        data[i] = proxy.GetMdlDataByMODELPtr(models[i]);
        any = any || (data[i] && data[i]->GetNumDatas() > 0);
    }
    if (!any) {
        s.no_sky_geometry("Sky: the sky models have no geometry; no sky is drawn");
        return;
    }

    Begin3DProjection();   // leaves the model-view matrix current
    glPushMatrix();
    // OpenGL applies the last multiplied matrix to the vertices first: the sky's own turn, then
    // the camera matrix, then this offset. The offset must therefore already be in camera space.
    glTranslatef(offset.x, offset.y, offset.z);
    GLfloat m[16];
    ToGLMatrix(camera_matrix, m);
    glMultMatrixf(m);
    ToGLMatrix(rotation, m);
    glMultMatrixf(m);
    CHECK_GL();
    glBindTexture(GL_TEXTURE_2D, texture.texture);
    for (const CModelData* d : data) {
        if (!d) continue;
        for (int b = 0; b < d->GetNumDatas(); ++b) {
            const _OGLSMPVERTEX* v = d->GetVertexesPtr(b);
            // Empty batches are skipped without giving up the model's remaining ones.
            if (!v || d->GetNumIndexes(b) <= 0) continue;
            glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &v->x);
            glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &v->r);
            glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &v->u);
            glDrawElements(GL_TRIANGLES, GLsizei(d->GetNumIndexes(b)), GL_UNSIGNED_SHORT, d->GetIndexesPtr(b));
            CHECK_GL();
        }
    }
    glPopMatrix();
    ++current_vertex_computed_value;
}

// The older sky: the four models through the batcher, unlit, in one batch.
void DrawBatchedSky(const MODEL* const (&models)[kSkyModels], const VECTOR& offset, MATRIX* rotation) {
    CGeometryProxy& proxy = CGeometryProxy::Instance();
    // Lighting is switched off in the converted data itself before the batch begins, and is not
    // switched back on here.
    for (const MODEL* m : models)
        if (CModelData* d = proxy.GetMdlDataByMODELPtr(m)) d->SetNeedLighting(false);
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.CACHING_FrameBegin();
    for (const MODEL* m : models) batcher.DrawObjectOS(m, rotation, &offset);
    batcher.CACHING_FrameEnd();
}
}  // namespace

void InitHorizon() { s = {}; }

void DrawHorizon_NEW() {
    if (!got_3d_device) return;
    const MODEL* models[kSkyModels];
    if (!SkyModels(models)) {
        s.no_sky_models("Sky: the level has no four sky models; no sky is drawn");
        return;
    }
    if (!matrix_mem) {
        s.no_rotation_table("Sky: no rotation table; no sky is drawn");
        return;
    }
    // The first model alone decides the route for all four.
    const bool newer = models[0]->version > 2;
    if (!newer) {
        // Night adds 1 and rain adds 2, so a rainy night is 3. Dawn or dusk overrides both, and
        // snow does not count.
        const int variant = (gDoDawn || gDoDusk) ? kVariantDawnOrDusk : (gNight ? 1 : 0) + 2 * (gDoRain ? 1 : 0);
        // A city number outside the table uses the row of city 0.
        const int level = GameLevel >= 0 && GameLevel < kSkyLevels ? GameLevel : 0;
        // City 1 on a rainy night reads entry 1 x 5 + 3 = 8, which is palette 20.
        SwapPalette(gAltSkyPalettes[level * kSkyVariants + variant]);
    }

    SetRotMatrix(&inv_camera_matrix);
    // Only rotated into camera space, with no camera position subtracted, so the sky travels with
    // the viewer and never comes nearer.
    VECTOR offset = {0.0f, 40.0f, 36.0f, 0.0f};
    MatrixRotate(&offset);
    // The mask wraps the angle into the table, which needs kObjectRotations to be a power of two;
    // -1 then picks the last entry.
    MATRIX* rotation = &matrix_mem[horizon_angle & (kObjectRotations - 1)];
    highlight = 0;

    SetOpaqueTexturedState();
    glDepthRangef(1.0f, 1.0f);
    const bool sky_fog = do_fogging && gEnableFogOnSky;
    if (sky_fog && gNight) {
        // Fog starts at the eye and is complete at kNightFogEnd. The device layer is told
        // afterwards because these calls set OpenGL directly.
        glFogf(GL_FOG_START, 0.0f);
        CHECK_GL();
        glFogf(GL_FOG_END, kNightFogEnd);
        CHECK_GL();
        glesDev_FogChanged();
    }
    if (newer)
        DrawSkyDome(models, offset, *rotation);
    else
        DrawBatchedSky(models, offset, rotation);
    if (sky_fog) grFogMode(kGrFogLinear);
    // Without this, everything drawn later would also land at the far depth.
    glDepthRangef(0.0f, 1.0f);
}

void DrawHorizon() { DrawHorizon_NEW(); }

void ChangeSkyRGB_NEW(int red, int green, int blue) {
    // Clamped before narrowing, since a bare cast would turn 300 into 44.
    const auto byte = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
    CGeometryProxy& proxy = CGeometryProxy::Instance();
    // The second bound covers levels with fewer than four models; those without converted data are
    // skipped.
    for (int i = 0; i < kSkyModels && i < num_level_models; ++i)
        if (CModelData* d = proxy.GetMdlDataByMODELPtr(model_pointers[i]))
            d->ApplyRGBChange(byte(red), byte(green), byte(blue));
}
