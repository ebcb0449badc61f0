#include "Engine/3dfx/object.h"

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Engine/3dfx/gfxinit.h"

FRUSTRUM_PLANE frustrum_far, frustrum_near, frustrum_left, frustrum_right, frustrum_top, frustrum_bottom;
float FRUS_XY;
float FRUS_Z;
float frustrum_far_clip = 60000.0f;
int ooz_far_clip = 56250;

MATRIX* matrix_mem = nullptr;
MATRIX calculated_matrix[kObjectRotations];
int current_matrix_computed_val[kObjectRotations];
VECTOR prerot_light_source[4];

namespace {

struct ObjectState {
    int rotation_entries = 0;   // matrices in matrix_mem
} s;

constexpr float kNearDistance = 50.0f;

// (x, y, z) turned by the current rotation matrix.
VECTOR Rotated(float x, float y, float z) {
    VECTOR v = {x, y, z, 0.0f};
    MatrixRotate(&v);
    return v;
}

// The plane with camera-space normal n through camera-space point q, both turned into world space
// by the current rotation and q moved by the camera position.
FRUSTRUM_PLANE PlaneFromCamera(const VECTOR& world_normal, float qx, float qy, float qz) {
    VECTOR q = Rotated(qx, qy, qz);
    AddVectors2(&q, &camera_position);
    return {world_normal.x, world_normal.y, world_normal.z, DotProduct(&world_normal, &q)};
}

FRUSTRUM_PLANE FarPlane(float clip) {
    VECTOR far_normal = Rotated(0.0f, 0.0f, -1.0f);
    far_normal = {-far_normal.x, -far_normal.y, -far_normal.z, 0.0f};
    return PlaneFromCamera(far_normal, 0.0f, 0.0f, clip);
}

bool Outside(const FRUSTRUM_PLANE& plane, const VECTOR* p, float radius) {
    return plane.nx * p->x + plane.ny * p->y + plane.nz * p->z - plane.d > radius;
}

}  // namespace

void SetupFrustrum() {
    FRUS_XY = fsintab[1499];
    FRUS_Z = fsintab[475];
    SetRotMatrix(&camera_matrix);

    const VECTOR top = Rotated(0.0f, -FRUS_XY, -FRUS_Z);
    const VECTOR bottom = Rotated(0.0f, FRUS_XY, -FRUS_Z);
    const VECTOR left = Rotated(-FRUS_XY, 0.0f, -FRUS_Z);
    const VECTOR right = Rotated(FRUS_XY, 0.0f, -FRUS_Z);
    const VECTOR near = Rotated(0.0f, 0.0f, -1.0f);

    frustrum_near = PlaneFromCamera(near, 0.0f, 0.0f, kNearDistance);
    frustrum_far = FarPlane(frustrum_far_clip);
    // Deliberate: the side planes keep their fixed tilt but pass through the eye. Placed through
    // the screen edges at the projection distance instead, planes tilted 41.75 degrees (wider
    // than the screen's 32 and 23 degrees at DIST 384) cross in front of the near plane, at 115
    // (sides) and 205 (top and bottom) units, and would cull close objects straight ahead.
    // Through the eye they hold the whole visible pyramid.
    frustrum_left = PlaneFromCamera(left, 0.0f, 0.0f, 0.0f);
    frustrum_right = PlaneFromCamera(right, 0.0f, 0.0f, 0.0f);
    frustrum_top = PlaneFromCamera(top, 0.0f, 0.0f, 0.0f);
    frustrum_bottom = PlaneFromCamera(bottom, 0.0f, 0.0f, 0.0f);
}

void ChangeFarPlane(int clip) {
    ooz_far_clip = clip + clip / 4;
    frustrum_far_clip = float(clip);
    SetRotMatrix(&camera_matrix);
    frustrum_far = FarPlane(float(clip));
}

int FrustrumCheck(const VECTOR* p, float radius) {
    if (Outside(frustrum_far, p, radius)) return 0;
    if (Outside(frustrum_near, p, radius)) return 0;
    if (Outside(frustrum_left, p, radius)) return 0;
    if (Outside(frustrum_right, p, radius)) return 0;
    if (Outside(frustrum_top, p, radius)) return 0;
    if (Outside(frustrum_bottom, p, radius)) return 0;
    return 1;
}

int FrustrumCheckFar(const VECTOR* p, float radius) { return FrustrumCheck(p, radius); }

bool CalcObjectRotationMatrices(int step) {
    DestroyObjectRotationMatrices();
    if (step < 1 || step > kObjectRotations)
        return LogFailure("CalcObjectRotationMatrices: step %d is not 1 to %d", step, kObjectRotations);
    const int n = kObjectRotations / step;
    matrix_mem = static_cast<MATRIX*>(DebugMalloc(sizeof(MATRIX) * size_t(n)));
    if (!matrix_mem)
        return LogFailure("CalcObjectRotationMatrices: no memory for %d rotation matrices", n);
    s.rotation_entries = n;
    for (int k = 0; k < n; ++k) {
        const SHORT_VECTOR angles = {0, int16_t((k * step) % kObjectRotations), 0};
        MATRIX m{};
        CalcMatrixXYZ(&m, &angles);
        matrix_mem[k] = m;
    }
    return true;
}

void DestroyObjectRotationMatrices() {
    DebugFree(matrix_mem);
    matrix_mem = nullptr;
    s.rotation_entries = 0;
}

void GenerateAxisPrecalcs() {
    if (!matrix_mem || s.rotation_entries != kObjectRotations) return;
    for (int i = 0; i < 4; ++i) {
        const int k = 1024 * i;
        MulMatrixB(&camera_matrix, &matrix_mem[k], &calculated_matrix[k]);
        current_matrix_computed_val[k] = current_object_computed_value;
        const auto& M = matrix_mem[k].m;
        const VECTOR& L = light_source;
        prerot_light_source[i] = {L.x * M[0][0] + L.y * M[1][0] + L.z * M[2][0],
                                  L.x * M[0][1] + L.y * M[1][1] + L.z * M[2][1],
                                  L.x * M[0][2] + L.y * M[1][2] + L.z * M[2][2], 0.0f};
    }
}
