// The lamps of the object functions (declared in object.h).
#include "Engine/3dfx/object.h"

#include <algorithm>
#include <cstdint>

#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/model.h"
#include "platform/hook_records.h"

LAMP lamps[kMaxLamps];
int num_lamps = 0;
PENDING_LAMP plamps[kMaxLamps];
int num_pending_lamps = 0;
int potential_lamps[kMaxLamps];
int num_potential_lamps = 0;

namespace {
LAMP_HOOKS lamp_hooks{};
constexpr const char* kLampHookSlots[] = {"position_visible"};

// A colour component scaled for the time of day.
float LampChannel(int c) {
    // The scale is in 256ths: 200 at scale 128 gives 25600 >> 8 = 100, doubled to 200 at night. At
    // scale 256 the night value 400 is capped at 255.
    int v = (c * gLampDawnScale) >> 8;
    if (gNight) v = std::min(v * 2, 255);
    return float(v);
}

}  // namespace

void SetLampHooks(const LAMP_HOOKS& hooks) {
    lamp_hooks = hooks;
    InstallHookRecord("LAMP_HOOKS", lamp_hooks, kLampHookSlots);
}

// Old entries stay in the array until overwritten. Indices left in potential_lamps still point at
// them until CalcVisibleLamps runs again.
void FlushLamps() { num_lamps = 0; }

void RotateLampsForMirror() {
    // A second call undoes the first, so the list must be flipped exactly once for a mirror pass.
    for (int i = 0; i < num_lamps && i < kMaxLamps; ++i) lamps[i].z = -lamps[i].z;
}

void AddLamp(const VECTOR* position, int radius, int red, int green, int blue) {
    if (num_lamps < 0 || num_lamps >= kMaxLamps) return;
    if (lamp_hooks.position_visible && !lamp_hooks.position_visible(position)) return;
    // The test is in world space, so the planes must already match the current camera.
    if (!FrustrumCheck(position, float(radius))) {
        if (!gDoRearViewMirror) return;
        // Point reflection through the eye: camera x 100 and lamp x 130 give 70, so a lamp behind
        // the viewer is tested as if ahead. The reflection serves the test alone; the true
        // position is stored below.
        const VECTOR mirrored = {2.0f * camera_position.x - position->x, 2.0f * camera_position.y - position->y,
                                 2.0f * camera_position.z - position->z, 0.0f};
        if (!FrustrumCheck(&mirrored, float(radius))) return;
    }

    LAMP& lamp = lamps[num_lamps];
    // The camera position is subtracted before the rotation, because the matrix turns about the
    // origin, which must be the eye.
    VECTOR p = {position->x - camera_position.x, position->y - camera_position.y,
                position->z - camera_position.z, 0.0f};
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&p);
    lamp.x = p.x;
    lamp.y = p.y;
    lamp.z = p.z;
    lamp.radius = radius;
    // Widened so that a huge radius cannot wrap before it becomes a float.
    lamp.radius_squared = float(int64_t(radius) * int64_t(radius));
    lamp.inv_radius_squared = 1.0f / lamp.radius_squared;
    lamp.red = LampChannel(red);
    lamp.green = LampChannel(green);
    lamp.blue = LampChannel(blue);
    ++num_lamps;
}

void AddPendingLamp(const VECTOR* position, int radius, int red, int green, int blue) {
    if (num_pending_lamps < 0 || num_pending_lamps >= kMaxLamps) return;
    // The position stays in world space and the colours are stored unscaled; no visibility test is
    // made here.
    plamps[num_pending_lamps++] = {position->x, position->y, position->z, radius,
                                   float(red), float(green), float(blue)};
}

void CalcVisibleLamps(const VECTOR* position, const MODEL* m) {
    num_potential_lamps = 0;
    if (!m) return;
    // The clamp keeps the index inside lamps. Each lamp adds at most one entry, so
    // potential_lamps, of the same size, cannot overflow.
    const int count = std::clamp(num_lamps, 0, kMaxLamps);
    for (int i = 0; i < count; ++i) {
        const LAMP& lamp = lamps[i];
        const float dx = position->x - lamp.x;
        const float dy = position->y - lamp.y;
        const float dz = position->z - lamp.z;
        // Comparing squares avoids a square root. Lamp radius 300 and model radius 100 reach 400:
        // a distance of 399 counts, exactly 400 does not.
        const float reach = float(lamp.radius) + m->radius;
        if (dx * dx + dy * dy + dz * dz < reach * reach) potential_lamps[num_potential_lamps++] = i;
    }
}
