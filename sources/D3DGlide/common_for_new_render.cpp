#include "D3DGlide/common_for_new_render.h"

#include <cmath>
#include <numbers>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "D3DGlide/gl_calls.h"
#include "Game/glesDev/glesDev.h"

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\common_for_new_render";
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

constexpr float kNearPlane = 0.02f;       // 10 world units
constexpr float kFarPlane = 120.00001f;   // 60,000 world units
constexpr float kWorldToEye = 0.002f;     // eye units per world unit

struct ProjectionState {
    bool is2DProjNow = false;
    bool is3DProjNow = false;   // the 3-D projection built last is in force (no 2-D one since)
    // What that projection was built from.
    float dist = 0.0f;
    bool fly_by = false;
    int orientation = 0, width = 0, height = 0;
} s;
}  // namespace

void gluPerspective(float fovy, float aspect, float z_near, float z_far) {
    const double half = double(fovy) / 2.0 * std::numbers::pi / 180.0;
    const double depth = double(z_far) - double(z_near);
    const double sine = std::sin(half);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0f) return;
    const double f = std::cos(half) / sine;
    GLfloat m[16] = {};
    m[0] = GLfloat(f / aspect);
    m[5] = GLfloat(f);
    m[10] = GLfloat(-(double(z_far) + double(z_near)) / depth);
    m[11] = -1.0f;
    m[14] = GLfloat(-2.0 * double(z_near) * double(z_far) / depth);
    glMultMatrixf(m);
    CHECK_GL();
}

// Deliberate: the projection is not built again while the one built last is in force and nothing
// it is built from has changed (the batcher begins it at every bucket it flushes). Nothing else
// changes the projection or leaves the model-view matrix changed: the sky pushes and pops it, the
// water touches only the texture matrix, and a 2-D projection makes the next one be built anew.
void Begin3DProjection() {
    if (s.is2DProjNow) End2DProjection();
    const int orientation = GetGameOrientation();
    if (s.is3DProjNow && s.dist == DIST && s.fly_by == (FlyBy != 0) && s.orientation == orientation &&
        s.width == display_width && s.height == display_height)
        return;
    const float w = float(display_width), h = float(display_height);
    const float fovy = FlyBy ? 60.0f : 60.0f * 384.0f / DIST;

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    CHECK_GL();
    gluPerspective(fovy, h / w, kNearPlane, kFarPlane);
    glTranslatef(-kWorldToEye, kWorldToEye, 0.0f);
    CHECK_GL();

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(kWorldToEye, kWorldToEye, kWorldToEye);
    glRotatef(orientation == 2 ? 90.0f : -90.0f, 0.0f, 0.0f, 1.0f);
    glScalef(1.0f, -1.0f, -1.0f);
    CHECK_GL();
    s.is3DProjNow = true;
    s.dist = DIST;
    s.fly_by = FlyBy != 0;
    s.orientation = orientation;
    s.width = display_width;
    s.height = display_height;
}

void Begin3DProjectionWithCam() {
    if (s.is2DProjNow) End2DProjection();
    const float w = float(display_width), h = float(display_height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    CHECK_GL();
    gluPerspective(41.830833f, w / h, 10.0f, 60000.0f);

    // Column-major: eye axis j of world axis i is inv_camera_matrix[i][j], y and z flipped; the
    // translation moves the camera to the origin.
    constexpr float kFlip[3] = {1.0f, -1.0f, -1.0f};
    const float p[3] = {camera_position.x, camera_position.y, camera_position.z};
    GLfloat m[16] = {};
    for (int j = 0; j < 3; ++j) {
        float t = 0.0f;
        for (int i = 0; i < 3; ++i) {
            m[i * 4 + j] = kFlip[j] * inv_camera_matrix.m[i][j];
            t -= m[i * 4 + j] * p[i];
        }
        m[12 + j] = t;
    }
    m[15] = 1.0f;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    CHECK_GL();
    s.is3DProjNow = true;
}

void End3DProjection() { s.is3DProjNow = false; }

void ForceBegin3DProjection() {
    s.is3DProjNow = false;
    Begin3DProjection();
}

void Begin2DProjection() {
    if (s.is2DProjNow) return;
    const float w = float(display_width), h = float(display_height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(h, 0.0f, 0.0f, w, -1.0f, 1.0f);
    glTranslatef(-1.0f, 1.0f, 0.0f);
    CHECK_GL();

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (GetGameOrientation() == 2) {
        glTranslatef(h, 0.0f, 0.0f);
        glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    } else {
        glTranslatef(0.0f, w, 0.0f);
        glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
    }
    CHECK_GL();
    // Through the device, whose caches of the depth state must keep saying what GL has.
    glesDev_SetDepthTest(0);
    glesDev_SetDepthWrites(0);
    glDisable(GL_CULL_FACE);
    CHECK_GL();
    s.is2DProjNow = true;
    s.is3DProjNow = false;   // the projection matrix is replaced
}

void End2DProjection() {
    if (!s.is2DProjNow) return;
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    CHECK_GL();
    glesDev_SetDepthWrites(1);
    glesDev_SetDepthTest(1);
    s.is2DProjNow = false;
}

void EnableFaceCulling() {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    CHECK_GL();
}

void DisableFaceCulling() {
    glDisable(GL_CULL_FACE);
    CHECK_GL();
}

void ResetProjections() { s = {}; }
