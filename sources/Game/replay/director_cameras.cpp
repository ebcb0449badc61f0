// The director's cameras: the record as stored, the sorted camera list and its lookups, the
// waypoints, the copy between a record and the game camera's live state, playback of the list and
// the two repairs of cameras whose car vanished or which drifted too far.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/model.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/director.h"
#include "Game/replay/director_local.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/roads.h"

using namespace director;

namespace {

// Keeps the director's cameras as an array of separately allocated records, sorted by start frame,
// with each record's index equal to its place in the array. AddDirectorCamera is the way in that
// keeps this order; InsertCamera and DeleteCamera build a new array and renumber it. Playback
// picks the last camera that has started and copies it into Director.current_camera, while
// SetCurrentCamera and GetCurrentCamera carry a record to and from the game camera's globals. The
// repair functions change a camera and put it back through AddDirectorCamera, or restart the
// switch cycle, which can free the whole list.
constexpr uint16_t kModelSmashable = 0x400;
constexpr float kSmallestCollidingRadius = 200.0f;
constexpr int64_t kFarthest = 900000000;   // 30000 units, squared
constexpr int64_t kNearest = 9999;         // a follow distance below 100
constexpr int32_t kNearestSearchBeyond = 500;

int64_t Square(int64_t v) { return v * v; }

// Squared horizontal distance from the camera's position to its car (64-bit: no overflow).
int64_t HorizontalDistanceSquared(DIRECTOR_CAMERA* camera) {
    const _CAR_DATA& car = car_data[TargetCarOf(camera)];
    return Square(int64_t(camera->position[0]) - car.world_pos[0]) +
           Square(int64_t(camera->position[2]) - car.world_pos[2]);
}

// The list owns its records, so they go before the array that points to them. The active camera
// points into the list and must be cleared with it.
void FreeList() {
    for (int i = 0; i < Director.camera_count; ++i) DebugFree(Director.camera_list ? Director.camera_list[i] : nullptr);
    DebugFree(Director.camera_list);
    Director.camera_list = nullptr;
    Director.camera_count = 0;
    Director.active_camera = nullptr;
}

}  // namespace

// Field order and widths are the stored layout, little-endian whatever the machine.
// ReadDirectorCamera must take the fields in the same order, so change the two together.
void WriteDirectorCamera(const DIRECTOR_CAMERA& c, uint8_t out[kDirectorCameraBytes]) {
    ByteWriter w;
    for (int32_t v : {c.type, c.index, c.distance, c.max_distance, c.target_car, c.start_frame, c.angle, c.yangle,
                      c.xangle})
        w.s32le(v);
    // The reserved bytes are carried through unchanged, so reading a record and writing it again
    // loses nothing.
    w.bytes(c.reserved36, sizeof c.reserved36);
    w.s32le(c.generated);
    w.s32le(c.perspective);
    for (const int32_t* v : {c.position, c.holding_position, c.offset})
        for (int k = 0; k < 4; ++k) w.s32le(v[k]);
    for (int16_t v : c.holding_angle) w.s16le(v);
    w.bytes(c.reserved130, sizeof c.reserved130);
    std::memcpy(out, w.data().data(), kDirectorCameraBytes);
}

// Fields are decoded into a local record and copied out only at the end, so a failure leaves the
// caller's record as it was.
bool ReadDirectorCamera(std::span<const uint8_t> in, DIRECTOR_CAMERA& out) {
    if (in.size() != kDirectorCameraBytes) return LogFailure("Director camera: %zu bytes, not 140", in.size());
    ByteReader r(in);
    DIRECTOR_CAMERA c{};
    for (int32_t* v : {&c.type, &c.index, &c.distance, &c.max_distance, &c.target_car, &c.start_frame, &c.angle,
                       &c.yangle, &c.xangle})
        *v = r.s32le();
    r.bytes(c.reserved36, sizeof c.reserved36);
    c.generated = r.s32le();
    c.perspective = r.s32le();
    for (int32_t* v : {c.position, c.holding_position, c.offset})
        for (int k = 0; k < 4; ++k) v[k] = r.s32le();
    for (int16_t& v : c.holding_angle) v = r.s16le();
    r.bytes(c.reserved130, sizeof c.reserved130);
    if (!r.ok()) return LogFailure("Director camera: truncated");
    out = c;
    return true;
}

const char* CameraType(int type) {
    switch (type) {
    case kCamChase: return "Chase camera";
    case kCamFlying: return "Flying camera";
    case kCamInCar: return "In car camera";
    case kCamStatic: return "Static camera";
    case kCamWatch: return "Watch car camera";
    default: return "WARNING! Unknown camera type.";
    }
}

DIRECTOR_CAMERA* GetCamera(int index) {
    if (index < 0 || index >= Director.camera_count || !Director.camera_list) return nullptr;
    return Director.camera_list[index];
}

// Overwrites the whole record, index and start frame included, without sorting or renumbering. The
// caller must supply values that still fit this place in the list.
int SetCamera(const DIRECTOR_CAMERA* camera, int index) {
    DIRECTOR_CAMERA* target = GetCamera(index);
    if (!target || !camera) {
        if (gDebugLogKeyDirector) LogTextF("SetCamera: Cannot set camera contents, illegsl index supplied.");
        return 0;
    }
    // A memmove, because the source may be the very record being written.
    std::memmove(target, camera, sizeof *target);
    return 1;
}

DIRECTOR_CAMERA* GetCameraByFrameIndex(int frame) {
    for (int i = 0; i < Director.camera_count; ++i)
        if (Director.camera_list[i]->start_frame == frame) return Director.camera_list[i];
    return nullptr;
}

DIRECTOR_CAMERA* GetCameraByFrameIndexSoft(int frame) { return GetCameraByFrameIndex(frame); }

// Relies on the list being sorted: it keeps the last camera that has started and stops at the
// first later one. With starts 2, 300 and 600, frame 450 gives the camera at 300 and frame 1 gives
// null.
DIRECTOR_CAMERA* GetActiveCamera(int frame) {
    DIRECTOR_CAMERA* active = nullptr;
    for (int i = 0; i < Director.camera_count; ++i) {
        if (Director.camera_list[i]->start_frame > frame) break;
        active = Director.camera_list[i];
    }
    return active;
}

DIRECTOR_CAMERA* GetNearestDirectorCamera(int frame) {
    // The search starts from a bound beyond the replay's length, so an empty list, or cameras no
    // nearer than that, yields null.
    int64_t best = int64_t(Director.replay_length) + kNearestSearchBeyond;
    DIRECTOR_CAMERA* nearest = nullptr;
    for (int i = 0; i < Director.camera_count; ++i) {
        const int64_t d = std::llabs(int64_t(Director.camera_list[i]->start_frame) - frame);
        // The strict comparison lets the earlier camera win a tie: with starts 100 and 300, frame
        // 200 gives the one at 100.
        if (d < best) {
            best = d;
            nearest = Director.camera_list[i];
        }
    }
    return nearest;
}

// A null camera gives 0, the same as an exact hit, so callers must test for null themselves.
int DistanceToCamera(const DIRECTOR_CAMERA* camera, int frame) {
    return camera ? std::abs(camera->start_frame - frame) : 0;
}

// Must run after each change to the array, because AddDirectorCamera deletes by the stored index
// and playback compares it.
void RecalcCameraIndex() {
    for (int i = 0; i < Director.camera_count; ++i) Director.camera_list[i]->index = i;
}

// Stores a copy at the given place and returns the list's own record. It does not look at start
// frames, so the caller must choose a place that keeps the order.
DIRECTOR_CAMERA* InsertCamera(const DIRECTOR_CAMERA* camera, int position) {
    if (!camera) return nullptr;
    const int count = Director.camera_count;
    auto** list = static_cast<DIRECTOR_CAMERA**>(DebugMalloc(sizeof(DIRECTOR_CAMERA*) * size_t(count + 1)));
    if (!list) {
        if (gDebugLogKeyDirector) LogTextF("InsertCamera: Error, unable to allocate memory for new camera list.");
        return nullptr;
    }
    // Both allocations are made before the list is touched, so a failure leaves it complete.
    auto* record = static_cast<DIRECTOR_CAMERA*>(DebugMalloc(sizeof(DIRECTOR_CAMERA)));
    if (!record) {
        if (gDebugLogKeyDirector) LogTextF("InsertCamera: Error, unable to allocate memory for new camera.");
        DebugFree(list);
        return nullptr;
    }
    if (position < 0 || position >= count) position = count;
    // The old index advances only when an old record is copied: inserting at 1 into A, B gives A,
    // new, B.
    for (int i = 0, from = 0; i <= count; ++i) list[i] = i == position ? record : Director.camera_list[from++];
    std::memcpy(record, camera, sizeof *record);
    // Only the old array is freed. The records move over by pointer, so pointers to them stay
    // valid.
    DebugFree(Director.camera_list);
    Director.camera_list = list;
    Director.camera_count = count + 1;
    RecalcCameraIndex();
    return record;
}

void DeleteCamera(int index) {
    const int count = Director.camera_count;
    if (index < 0 || index >= count || !Director.camera_list) {
        if (gDebugLogKeyDirector) LogTextF("DeleteCamera: Error! Specified camera does not exist.");
        return;
    }
    DIRECTOR_CAMERA* removed = Director.camera_list[index];
    // Removing the last camera needs no new array, so this path cannot fail for lack of memory.
    if (count == 1) {
        DebugFree(removed);
        DebugFree(Director.camera_list);
        Director.camera_list = nullptr;
        Director.camera_count = 0;
        Director.active_camera = nullptr;
        return;
    }
    auto** list = static_cast<DIRECTOR_CAMERA**>(DebugMalloc(sizeof(DIRECTOR_CAMERA*) * size_t(count - 1)));
    if (!list) {
        if (gDebugLogKeyDirector) LogTextF("DeleteCamera: Error! Unable to allocate memory for new camera list.");
        // Without memory for the shorter array the camera stays in the list, and callers are not
        // told.
        return;
    }
    for (int i = 0, to = 0; i < count; ++i)
        if (i != index) list[to++] = Director.camera_list[i];
    // The active camera must not go on pointing at a record that is about to be freed.
    if (Director.active_camera == removed) Director.active_camera = nullptr;
    DebugFree(removed);
    DebugFree(Director.camera_list);
    Director.camera_list = list;
    Director.camera_count = count - 1;
    RecalcCameraIndex();
}

// Puts a copy in at the given frame, replacing a camera that starts there. The caller's own start
// frame is left alone, and if its pointer was the replaced record, that pointer is dead
// afterwards.
DIRECTOR_CAMERA* AddDirectorCamera(const DIRECTOR_CAMERA* camera, int frame) {
    if (!camera) return nullptr;
    // The camera may be one of the list's own records (or the one about to be replaced): copy it first.
    DIRECTOR_CAMERA copy = *camera;
    if (const DIRECTOR_CAMERA* same = GetCameraByFrameIndex(frame)) DeleteCamera(same->index);
    copy.start_frame = frame;
    for (int i = 0; i < Director.camera_count; ++i) {
        const int32_t start = Director.camera_list[i]->start_frame;
        // The old camera is still here if DeleteCamera could not allocate; refusing keeps two
        // cameras from sharing a start frame.
        if (start == frame) {
            if (gDebugLogKeyDirector) LogTextF("Director::AddDirectorCamera: Camera already exists.");
            return nullptr;
        }
        // Inserting before the first later start keeps the order: adding 150 to starts 2 and 300
        // goes in at place 1.
        if (start > frame) return InsertCamera(&copy, i);
    }
    return InsertCamera(&copy, Director.camera_count);
}

void DestroyCameras() { FreeList(); }

// Gives the waypoint ahead of the frame, counting from frame 0. The number is at least 1, so
// callers may read the element before it; past the last waypoint the result is null.
WAYPOINT* GetWaypoint(int frame) {
    if (!Director.waypoints || Director.waypoint_count <= 0 || frame < 0) return nullptr;
    const int number = frame / kWaypointSpacing + 1;
    return number < Director.waypoint_count ? &Director.waypoints[number] : nullptr;
}

// Succeeds only on the ticks themselves: the first waypoint frame and whole spacings after it.
// Unlike GetWaypoint it can return element 0.
WAYPOINT* GetExactWaypoint(int frame) {
    if (!Director.waypoints || Director.waypoint_count <= 0) return nullptr;
    const int since = frame - kFirstWaypointFrame;
    if (since < 0 || since % kWaypointSpacing != 0) return nullptr;
    const int number = since / kWaypointSpacing;
    return number < Director.waypoint_count ? &Director.waypoints[number] : nullptr;
}

void DestroyWaypoints() {
    DebugFree(Director.waypoints);
    Director.waypoints = nullptr;
    Director.waypoint_count = 0;
}

// Makes a record the live game camera. It can also change the record, since perspective is cleared
// for types other than the watch camera.
void SetCurrentCamera(DIRECTOR_CAMERA* c) {
    if (!c) return;
    const int car = TargetCarOf(c);
    camera_position.x = float(c->position[0]);
    camera_position.y = float(c->position[1]);
    camera_position.z = float(c->position[2]);
    CameraPos.x = float(c->offset[0]);
    CameraPos.y = float(c->offset[1]);
    CameraPos.z = float(c->offset[2]);
    holding_camera_position.x = float(c->holding_position[0]);
    holding_camera_position.y = float(c->holding_position[1]);
    holding_camera_position.z = float(c->holding_position[2]);
    holding_camera_angle.x = c->holding_angle[0];
    holding_camera_angle.y = c->holding_angle[1];
    holding_camera_angle.z = c->holding_angle[2];
    gCameraDistance = float(c->distance);
    gCameraMaxDistance = float(c->max_distance);
    gCameraAngle = c->angle;
    current_camera_yangle = c->yangle;
    current_camera_xangle = c->xangle;
    TargetCar = car;
    cameraview = uint8_t(c->type);
    if (c->type == kCamWatch) {
        CamPerspectiveMode = uint8_t(c->perspective);
    } else {
        CamPerspectiveMode = 0;
        c->perspective = 0;
    }
    if (c->type == kCamInCar) {
        CameraInCar = car;
        // Done last, once the live position, view type and target car have been set from the
        // record.
        PlaceCameraInCar(car);
    }
}

// Copies the live state back into a record. Index, start frame and the generated flag are not
// written, so they keep what the record held before.
DIRECTOR_CAMERA* GetCurrentCamera(DIRECTOR_CAMERA* c) {
    if (!c) return nullptr;
    c->position[0] = WholeUnits(camera_position.x);
    c->position[1] = WholeUnits(camera_position.y);
    c->position[2] = WholeUnits(camera_position.z);
    c->offset[0] = WholeUnits(CameraPos.x);
    c->offset[1] = WholeUnits(CameraPos.y);
    c->offset[2] = WholeUnits(CameraPos.z);
    c->holding_position[0] = WholeUnits(holding_camera_position.x);
    c->holding_position[1] = WholeUnits(holding_camera_position.y);
    c->holding_position[2] = WholeUnits(holding_camera_position.z);
    c->holding_angle[0] = holding_camera_angle.x;
    c->holding_angle[1] = holding_camera_angle.y;
    c->holding_angle[2] = holding_camera_angle.z;
    c->distance = WholeUnits(gCameraDistance);
    c->max_distance = WholeUnits(gCameraMaxDistance);
    c->angle = gCameraAngle;
    c->yangle = current_camera_yangle;
    c->xangle = current_camera_xangle;
    c->target_car = TargetCar;
    c->type = cameraview;
    c->perspective = cameraview == kCamWatch ? CamPerspectiveMode : 0;
    return c;
}

void PlayDirectorReplay(int) {
    if (Director.camera_count <= 0) return;
    DIRECTOR_CAMERA* active = GetActiveCamera(Director.frame);
    if (!active) return;
    Director.active_camera = active;
    // This is a copy refreshed on each call with an active camera, so changes to it reach the list
    // only through AddDirectorCamera or SetCamera.
    Director.current_camera = *active;
    // The listener jumps only when playback crosses to another camera, not on each frame.
    if (active->index != Director.playing_camera) MoveListener(*active);
    Director.playing_camera = active->index;
}

void CheckValidTargetCar(DIRECTOR_CAMERA* camera) {
    if (!camera || (camera->type != kCamChase && camera->type != kCamInCar)) return;
    // Targets 0 and -1 are not traffic cars, so there is no AI slot to check.
    if (camera->target_car == 0 || camera->target_car == -1) return;
    const int slot = camera->target_car - 1;
    // Car n uses slot n - 1. The range test comes first so that a bad car number never reads
    // outside the AI table.
    if (slot >= 0 && slot < kAiRecords && civilian_ai_data[slot].cop_slot != 0 && civilian_ai_data[slot].model == 1)
        return;
    camera->target_car = 0;
    if (camera->type == kCamChase) MakeDefaultChaseCamera(camera);
    // Stored from the current frame on. When the caller passes a copy, a camera that started
    // earlier keeps its old target in the list.
    AddDirectorCamera(camera, Director.frame);
}

void CheckCameraDistance(DIRECTOR_CAMERA* camera) {
    if (!camera || Director.mode == kOff) return;
    TargetCarOf(camera);
    if (camera->type == kCamInCar || (camera->type >= kCamBumper && camera->type <= 10)) return;
    // A chase camera is judged by its allowed follow distance, the others by how far they really
    // stand from their car.
    const int64_t measure = camera->type == kCamChase ? Square(camera->max_distance) : HorizontalDistanceSquared(camera);
    const bool demo_or_start = Director.mode == kGameDemo || Director.frame <= 2;
    // A distance of exactly 30000 still passes; 30001 does not.
    if (measure > kFarthest) {
        if (gDebugLogKeyCamera) LogTextF("Check Max allowed destination for camera fail!");
        // In the demo and on the first frames the camera is repaired in place, because a restart
        // can throw away the whole list.
        if (demo_or_start) {
            camera->type = kCamChase;
            camera->target_car = 0;
            camera->angle = 1280;
            camera->offset[1] = -256;
        } else {
            // The restart can free the record that camera points to, so it is not used again on
            // this path.
            RestartCurrentCamera();
        }
        AddDirectorCamera(&Director.current_camera, Director.frame);
    } else if (camera->type == kCamChase && measure <= kNearest) {
        if (gDebugLogKeyCamera) LogTextF("Check Min allowed destination for camera fail!");
        if (!demo_or_start) {
            RestartCurrentCamera();
            return;
        }
        MakeDefaultChaseCamera(camera);
        const DIRECTOR_CAMERA* active = GetActiveCamera(Director.frame);
        // Reusing the active camera's start frame makes AddDirectorCamera replace that camera
        // instead of adding a second one beside it.
        AddDirectorCamera(camera, active ? active->start_frame : Director.frame);
    }
}

// Gives 1 only for a loaded model with a radius of 200 or more and without the smashable flag. The
// model number is checked against both the level's count and the table size before the lookup.
int CheckDirectorCameraCollide(const _OUT_CELL_OBJECT* object) {
    if (!object || object->model < 0 || object->model >= num_level_models || object->model >= kMaxLevelModels)
        return 0;
    const MODEL* m = model_pointers[object->model];
    return m && !(m->flags & kModelSmashable) && m->xz_radius >= kSmallestCollidingRadius ? 1 : 0;
}

int ApplyDirectorCollision(int x, int z) {
    ROADS_GetRoadOrJunction(x, z);
    return 1;
}
