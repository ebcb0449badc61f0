/*
 * Keeps camera_position clear of the scenery boxes around it. A world point is turned into a map
 * cell, the cell's object list is walked, and each object's model supplies collision boxes that
 * are tested in the box's own frame. The push-out check moves the camera as it goes, so each later
 * box sees the position the previous push left, and it shortens or regrows gCameraDistance, from
 * which the follow camera is placed on its next call. The move query uses the same lookup and
 * frame but changes no state.
 */
#include "Game/replay/camera_collision.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/quaternion.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/director.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_stream.h"

namespace {

// The push margin is wider than the move margin, so a camera pushed 50 units off a box stands
// outside the 2-unit shell in which CameraMoveAllowed refuses a target.
constexpr int kPushMargin = 50;
constexpr int kMoveMargin = 2;
// Compared after the margin is added, and a box is skipped when both horizontal halves are below
// it. A 400 by 1200 box gives 250 and 650 with the push margin, so it still counts.
constexpr int kSmallBoxHalf = 300;
constexpr float kGroundClearance = 250.0f;
constexpr int kCellEntries = kSlotCellData * kRegionSlots;
constexpr float kCarReachSquared = 1.0404e6f;   // 1020^2
constexpr float kCarFullLiftSquared = 250000.0f;
constexpr float kCarClearance = 300.0f;
constexpr int kLastTrafficCar = 64;

// Angles have 4096 steps a turn; the cosine reads the sine table a quarter turn (1024) ahead, so
// the table needs 5120 entries.
float YawCos(int angle) { return fsintab[(angle & 4095) + 1024]; }
float YawSin(int angle) { return fsintab[angle & 4095]; }

// The first cell-list entry of the streamed cell holding (x, z), or -1 when the point is off the
// map or its region is not the one unpacked in its slot.
int32_t CellListAt(float x, float z) {
    if (!cell_ptrs || !cells || !cell_objects || cell_size <= 0 || region_size <= 0) return -1;
    const float from_x = float(units_across_halved) + x;
    const float from_z = float(units_down_halved) + z;
    // Written as a negated test so that a NaN coordinate is refused too, before the conversion to
    // int below.
    if (!(from_x >= 0.0f) || !(from_z >= 0.0f)) return -1;
    const float fx = from_x / float(cell_size), fz = from_z / float(cell_size);
    if (fx >= float(cells_across) || fz >= float(cells_down)) return -1;
    const int cell_x = int(fx), cell_z = int(fz);
    const int region_x = cell_x / region_size, region_z = cell_z / region_size;
    // The parity of the region coordinates picks one of four slots, so regions two apart share a
    // slot and the next line must check which one is unpacked. With a region size of 32, cell (70,
    // 33) lies in region (2, 1), slot 2, at 6 + 32 * 1 = 38, giving cell_ptrs index 2 * 1024 + 38
    // = 2086.
    const int slot = (region_x & 1) | ((region_z & 1) << 1);
    if (regions_unpacked[slot] != region_x + regions_across * region_z) return -1;
    const int in_region = cell_x % region_size + region_size * (cell_z % region_size);
    const int32_t first = cell_ptrs[slot * region_size * region_size + in_region];
    return first >= 0 && first < kCellEntries ? first : -1;
}

// Calls visit(object) for each object of the list from `entry`; a list that leaves the table or
// runs in a circle ends there.
template <typename Visit>
void WalkCell(int32_t entry, Visit visit) {
    const int32_t objects = num_straddlers + kSlotObjects * kRegionSlots;
    // A list without repeats cannot be longer than the table, so the step count ends a circular
    // one.
    for (int steps = 0; entry >= 0 && entry < kCellEntries && steps < kCellEntries; ++steps) {
        const CELL_DATA& e = cells[entry];
        if (e.object >= 0 && e.object < objects) visit(cell_objects[e.object]);
        if (e.next == entry) break;
        entry = e.next;
    }
}

const MODEL* ObjectModel(const _OUT_CELL_OBJECT& o) {
    if (o.model < 0 || o.model >= num_level_models || o.model >= kMaxLevelModels) return nullptr;
    return model_pointers[o.model];
}


struct BoxFrame {
    float u, v, h;
};

// Turns the offset from the object by its yaw, then takes off the box centre. With a yaw of 1024
// (c = 0, s = 1) a point 500 units along +z from the object gives u = -500, v = 0 before the
// centre is subtracted.
BoxFrame InBoxFrame(float px, float py, float pz, const _OUT_CELL_OBJECT& o, const MODEL_COLLISION_BOX& b) {
    const float dx = px - o.x, dz = pz - o.z;
    const float c = YawCos(o.angle), s = YawSin(o.angle);
    // M00 = c, M20 = -s, M02 = s, M22 = c.
    float u = dx * c + dz * -s - float(b.x);
    float v = dx * s + dz * c - float(b.z);
    if (b.yaw != 0) {
        const float c2 = YawCos(b.yaw), s2 = YawSin(b.yaw);
        const float u2 = u * c2 + v * -s2;
        const float v2 = u * s2 + v * c2;
        u = u2;
        v = v2;
    }
    return {u, v, py - o.y - float(b.y)};
}

struct HalfSizes {
    int x, y, z;
};
HalfSizes Halves(const MODEL_COLLISION_BOX& b, int margin) {
    return {(b.width >> 1) + margin, (b.height >> 1) + margin, (b.depth >> 1) + margin};
}

// Pushes the camera out of one box; true when it was inside.
bool PushOutOfBox(const _OUT_CELL_OBJECT& o, const MODEL_COLLISION_BOX& b) {
    const HalfSizes half = Halves(b, kPushMargin);
    if (half.x < kSmallBoxHalf && half.z < kSmallBoxHalf) return false;
    const BoxFrame f = InBoxFrame(camera_position.x, camera_position.y, camera_position.z, o, b);
    const float hx = float(half.x), hy = float(half.y), hz = float(half.z);
    // The comparisons are strict: a point exactly on a face counts as outside.
    if (!(-hx < f.u && f.u < hx && -hy < f.h && f.h < hy && -hz < f.v && f.v < hz)) return false;

    // Finds the nearest of the four side faces; height is not changed. With hx = 650, hz = 350 and
    // the camera at u = 600, v = 100, the nearest faces are 50 and 250 away, so du = 50. A tie
    // between the axes goes to u.
    const float to_minus_u = std::fabs(f.u + hx), to_plus_u = std::fabs(f.u - hx);
    const float to_minus_v = std::fabs(f.v + hz), to_plus_v = std::fabs(f.v - hz);
    float du = 0, dv = 0;
    const float u_distance = to_minus_u < to_plus_u ? to_minus_u : to_plus_u;
    const float u_push = to_minus_u < to_plus_u ? -hx - f.u : hx - f.u;
    const float v_distance = to_minus_v < to_plus_v ? to_minus_v : to_plus_v;
    const float v_push = to_minus_v < to_plus_v ? -hz - f.v : hz - f.v;
    if (v_distance < u_distance)
        dv = v_push;
    else
        du = u_push;

    // The push is a displacement, so turning it by the negative sum of both yaws brings it back to
    // world axes without adding the box centre.
    const int back = -(o.angle + b.yaw);
    const float c = YawCos(back), s = YawSin(back);
    camera_position.x += du * c + dv * -s;
    camera_position.z += du * s + dv * c;

    const _CAR_DATA& player = car_data[0];
    const float px = camera_position.x - float(player.world_pos[0]);
    const float pz = camera_position.z - float(player.world_pos[2]);
    const float reach = std::sqrt(px * px + pz * pz);
    // Shortens the distance to what the push left, so the next follow placement starts nearer the
    // car instead of inside the box again.
    if (reach < gCameraDistance) gCameraDistance = reach;
    return true;
}

bool ObjectInReach(const _OUT_CELL_OBJECT& o, const MODEL* m) {
    const int64_t dx = int64_t(camera_position.x - o.x), dz = int64_t(camera_position.z - o.z);
    // The squares are taken in 64 bits because map-sized offsets would overflow 32.
    const int64_t r = int64_t(m->xz_radius);
    return dx * dx + dz * dz < r * r;
}

// 0 when the box stops the move from the camera to (x, y, z); else 1.
int BoxAllowsMove(const _OUT_CELL_OBJECT& o, const MODEL_COLLISION_BOX& b, float x, float y, float z) {
    const HalfSizes half = Halves(b, kMoveMargin);
    if (half.x < kSmallBoxHalf && half.z < kSmallBoxHalf) return 1;
    const BoxFrame target = InBoxFrame(x, y, z, o, b);
    const float hx = float(half.x), hy = float(half.y), hz = float(half.z);
    // Just the target's height decides here: a move ending above or below the box passes.
    if (!(-hy < target.h && target.h < hy)) return 1;
    if (-hx < target.u && target.u < hx && -hz < target.v && target.v < hz) return 0;
    const BoxFrame from = InBoxFrame(camera_position.x, camera_position.y, camera_position.z, o, b);
    // Order is low u, low v, high u, high v; the crossing test runs in the horizontal plane in
    // whole units.
    const int32_t rect[4] = {-half.x, -half.z, half.x, half.z};
    const int32_t p0[2] = {int32_t(from.u), int32_t(from.v)};
    const int32_t p1[2] = {int32_t(target.u), int32_t(target.v)};
    int32_t entry[2], exit_point[2];
    return LineBoxIntersect(rect, p0, p1, entry, exit_point) ? 0 : 1;
}

}  // namespace

int CameraCollisionCheck(int ground_clamp) {
    if (GamePaused && Director.mode == 0) return 0;
    if (!cell_objects) return 0;

    ApplyDirectorCollision(int(camera_position.x), int(camera_position.z));
    bool pushed = false;
    // Without a positive distance the walk gets -1 and visits no object, so the camera is not
    // pushed. The list stays that of the starting cell even if a push crosses a cell border.
    const int32_t first = gCameraDistance > 0.0f ? CellListAt(camera_position.x, camera_position.z) : -1;
    WalkCell(first, [&](const _OUT_CELL_OBJECT& o) {
        const MODEL* m = ObjectModel(o);
        // The director's filter (it runs for the game cameras too): objects that are not
        // smashable and reach at least 200 units.
        if (!m || !CheckDirectorCameraCollide(&o) || !m->collision || m->collision->count <= 0) return;
        if (!ObjectInReach(o, m)) return;
        const MODEL_COLLISION_BOX* boxes = CollisionBoxes(m->collision);
        for (int32_t i = 0; i < m->collision->count; ++i)
            if (boxes[i].kind == 0 && PushOutOfBox(o, boxes[i])) pushed = true;
    });
    // With the default step of 10 and maximum of 1280, a distance cut to 900 needs 38 unpushed
    // calls to recover. A distance above the maximum is cut to it at once.
    if (!pushed) gCameraDistance = std::fmin(gCameraDistance + gCameraExpandSpeed, gCameraMaxDistance);

    if (ground_clamp) {
        const IVECTOR at = {int32_t(camera_position.x), int32_t(camera_position.y), int32_t(camera_position.z), 0};
        IVECTOR normal{}, point{};
        FindSurface(&at, &normal, &point);
        // Surface heights grow upwards while camera y is negated: a surface at 100 gives a lowest
        // height of 350, so a camera at y = -200 is set to -350.
        const float lowest = float(point.y) + kGroundClearance;
        if (-camera_position.y < lowest) camera_position.y = -lowest;
    }
    return pushed ? 1 : 0;
}

int CameraMoveAllowed(float x, float y, float z) {
    if (!cell_objects) return 1;
    const int32_t target_cell = CellListAt(x, z);
    const int32_t camera_cell = CellListAt(camera_position.x, camera_position.z);
    int allowed = 1;
    // Walks the cells at the two ends of the move; an end without a valid cell gives -1 and adds
    // no obstacle.
    for (const int32_t first : {target_cell, camera_cell}) {
        WalkCell(first, [&](const _OUT_CELL_OBJECT& o) {
            // WalkCell cannot be stopped from inside, so the remaining objects are passed over
            // once one has refused.
            if (!allowed) return;
            const MODEL* m = ObjectModel(o);
            if (!m || !m->collision || m->collision->count <= 0) return;
            const MODEL_COLLISION_BOX* boxes = CollisionBoxes(m->collision);
            for (int32_t i = 0; i < m->collision->count && allowed; ++i)
                if (boxes[i].kind == 0) allowed = BoxAllowsMove(o, boxes[i], x, y, z);
        });
        if (!allowed) return 0;
    }
    return 1;
}

void CameraCarCollisionCheck() {
    for (int car = 0; car <= kLastTrafficCar; ++car) {
        // Car record c is driven by traffic record c - 1.
        if (car > 0 && civilian_ai_data[car - 1].state == kAiEmpty) continue;
        const _CAR_DATA& c = car_data[car];
        const float dx = camera_position.x - float(c.world_pos[0]);
        const float dz = camera_position.z - float(c.world_pos[2]);
        const float d2 = dx * dx + dz * dz;
        if (d2 > kCarReachSquared) continue;
        // Camera y is the negated height, so adding it subtracts the camera's height: a car at 0
        // and a camera at y = -100 leave a shortfall of 200.
        const float shortfall = (float(c.world_pos[1]) + kCarClearance) + camera_position.y;
        if (shortfall <= 0.0f) continue;
        const float k = kCarReachSquared - d2;
        // The range test above keeps k from going negative under the root. At 1000 units k is
        // 40400, the factor about 0.40, and a shortfall of 200 raises the camera by about 80.
        camera_position.y -= std::sqrt(std::fmin(k / kCarFullLiftSquared, 1.0f)) * shortfall;
    }
}
