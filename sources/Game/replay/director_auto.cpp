// The auto director and camera switching: one camera generator that places a camera along the
// replayed car's recorded path (the waypoints) inside the loaded part of the city, the auto
// director that makes a camera at each waypoint tick, and the switch-camera cycle.
#include <cstdint>
#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/director.h"
#include "Game/replay/director_local.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_map.h"
#include "Game/world/level_roads.h"
#include "Game/world/map_stream.h"
#include "Game/world/roads.h"

using namespace director;

// Builds cameras for the replay's current frame and stores them through the director's list. The
// per-tick director and the manual cycle both go through CheckForNewCamera, which applies the
// spacing rules and passes a filled record to AddDirectorCamera; the list then owns its own copy.
// A choice of -1 asks for a random kind, another value for a fixed one. The manual cycle empties
// the list first, so its new camera is not held back by older ones. Everything hangs on the shared
// Director state, and CreateNewCamera fails when there is no waypoint ahead of the frame.
int32_t SwitchCameraTypes[kSwitchCameraKinds] = {0, 1, 2, 8};
int32_t switchCameraIndex = 0;

namespace {

constexpr int kInterviewLevel = 4;
constexpr int kPoliceInCarChoice = 5;
constexpr int kPoliceInCarCycle = 2;
constexpr int64_t kPursuitReach = 900000000;   // 30000 units, squared

float Sin(int a) { return fsintab[a & 4095]; }
// The cosine is the sine a quarter turn further on. A full turn is 4096 steps, so the table needs
// at least 5120 entries.
float Cos(int a) { return fsintab[(a & 4095) + 1024]; }

// AI slot n belongs to car n + 1, so callers must convert between the two numberings.
bool IsPursuer(int slot) {
    const CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    if (ai.cop_slot == 0 || ai.model != 1 || ai.state != kAiPursuit) return false;
    const _CAR_DATA& car = car_data[slot + 1];
    const _CAR_DATA& player = car_data[kPlayerCar];
    const int64_t dx = int64_t(car.world_pos[0]) - player.world_pos[0];
    const int64_t dz = int64_t(car.world_pos[2]) - player.world_pos[2];
    // The limit itself is outside: offsets of 18000 and 24000 give exactly 900000000 and fail. The
    // 64-bit sums keep large offsets from overflowing.
    return dx * dx + dz * dz < kPursuitReach;
}

}  // namespace

int CreateNewCamera(DIRECTOR_CAMERA* camera, int choice) {
    if (!camera) return 0;
    const int asked = choice;
    // The pick is 0 to 7. The original -1 stays in asked, so case 0 can tell a random chase camera
    // from a requested one.
    if (choice == -1) choice = std::rand() & 7;
    *camera = DIRECTOR_CAMERA{};
    const int frame = Director.frame;
    const WAYPOINT* next = GetWaypoint(frame);
    if (!next) {
        if (gDebugLogKeyDirector) LogTextF("CreateNewAutoCamera: No waypoint found, function failed.");
        return 0;
    }
    if (frame >= next->frame) {
        MakeDefaultChaseCamera(camera);
        return 1;
    }
    camera->generated = 1;
    camera->target_car = 0;
    if (gDebugLogKeyDirector) LogTextF("Try create camera %u", unsigned(asked));
    const _CAR_DATA& player = car_data[kPlayerCar];
    switch (choice) {
    case 0: {
        camera->type = kCamChase;
        if (asked == -1) {
            camera->angle = (-std::rand()) & 4095;
            const int d = (std::rand() & 1023) + 2000;
            // The distance ends up between 2000 and 3534: 2000, plus 0 to 1023, plus half of
            // another 0 to 1023, which is at most 511.
            camera->distance = camera->max_distance = d + ((std::rand() & 1023) / 2);
            camera->offset[1] = -100 - (std::rand() & 255);
        } else {
            camera->angle = 2048;
            camera->distance = camera->max_distance = 1280;
            camera->offset[1] = -256;
        }
        const int a = (-camera->angle) & 4095;
        // A requested camera has angle 2048, half a turn: the sine is about 0 and the cosine about
        // -1, so it starts about 1280 units from the player along negative z.
        camera->position[0] = player.world_pos[0] - int32_t(Sin(a) * float(camera->distance));
        camera->position[2] = player.world_pos[2] + int32_t(Cos(a) * float(camera->distance));
        break;
    }
    case 1:
    case 2:
    case 4:
    case 7: camera->type = kCamWatch; break;
    case 3:
    case 6:
        camera->type = kCamWatch;
        camera->perspective = 1;
        break;
    case kPoliceInCarChoice:
        camera->type = kCamInCar;
        camera->target_car = SelectCameraCar(0);
        break;
    default: camera->type = choice; break;
    }
    if (next->frame < Director.replay_length) {
        // GetWaypoint returns element 1 or later, so the element before next exists.
        const WAYPOINT& previous = next[-1];
        if (camera->type == kCamWatch) {
            // Watch cameras stand halfway between two waypoints: x values 1000 and 1300 give 1000
            // + 150 = 1150.
            camera->position[0] = previous.x + (next->x - previous.x) / 2;
            camera->position[2] = previous.z + (next->z - previous.z) / 2;
        } else if (camera->type != kCamChase) {
            camera->position[0] = next->x;
            camera->position[2] = next->z;
        }
    } else {
        camera->target_car = 0;
        camera->type = kCamChase;
        if (gDebugLogKeyDirector) LogTextF("Camera changed to type 0 because went beyond replay length.");
    }
    const IVECTOR at = {camera->position[0], camera->position[1], camera->position[2], 0};
    const int ground = MapHeightInt(&at);
    // The ground height depends on x and z, so this must follow the placement above. Outside level
    // 4 a random 70 to 1093 units are taken off the negated height.
    camera->position[1] = GameLevel == kInterviewLevel ? -ground - 200 : -ground - 70 - (std::rand() & 1023);
    // A camera with a fixed place needs its region loaded; chase and in-car cameras are exempt
    // because they go with a car.
    if (ValidRegion(camera->position[0], camera->position[2]) == 0 && camera->type != kCamChase &&
        camera->type != kCamInCar) {
        camera->type = kCamInCar;
        camera->target_car = 0;
        if (gDebugLogKeyDirector) LogTextF("Force in car camera or follow");
    }
    for (int k = 0; k < 4; ++k) camera->holding_position[k] = camera->position[k];
    return 1;
}

int CreateNewAutoCamera(DIRECTOR_CAMERA* camera) { return CreateNewCamera(camera, -1); }

// Returns the region number plus 1, so that region 0 still counts as true, and 0 for no road, off
// the map or not loaded.
int ValidRegion(int x, int z) {
    if (!ROADS_GetRoadInfo(x, z) || RouteData.info == 0) return 0;
    const int cx = int((int64_t(x) + RoadMapUnitXMid + 750) / 1500);
    const int cz = int((int64_t(RoadMapUnitZMid) - z + 750) / 1500);
    if (cx < 0 || cx >= RoadMapWidth || cz < 0 || cz >= RoadMapHeight || road_region_size <= 0) return 0;
    // Region rows run opposite to cell rows. With 4 regions across, 3 down and a region size of
    // 10, cell (25, 5) gives 4 * (2 - 0) + 2 = 10.
    const int region = regions_across * (regions_down - 1 - cz / road_region_size) + cx / road_region_size;
    for (int32_t held : regions_unpacked)
        if (held == region) return region + 1;
    return 0;
}

int CheckForNewCamera(DIRECTOR_CAMERA** out, int choice) {
    if (CutSceneActive) return 0;
    const int frame = Director.frame;
    // A camera that already starts on this frame wins over making another, whatever choice was
    // asked for.
    if (DIRECTOR_CAMERA* starting = GetCameraByFrameIndex(frame)) {
        Director.current_camera = *starting;
        if (out) *out = starting;
        return 1;
    }
    DIRECTOR_CAMERA made{};
    if (Director.camera_count == 0) {
        const int ok = choice == -1 ? CreateNewAutoCamera(&made) : CreateNewCamera(&made, choice);
        if (!ok) return 0;
        DIRECTOR_CAMERA* added = AddDirectorCamera(&made, frame < 4 ? 2 : frame);
        if (out) *out = added;
        return 1;
    }
    // Automatic cameras appear only on exact waypoint ticks, while a requested one may be made on
    // any frame with a waypoint ahead.
    const WAYPOINT* w = choice == -1 ? GetExactWaypoint(frame) : GetWaypoint(frame);
    if (!w) return 0;
    const DIRECTOR_CAMERA* nearest = GetNearestDirectorCamera(frame);
    // Cameras are kept at least 150 frames from the waypoint being considered.
    if (nearest && DistanceToCamera(nearest, w->frame) <= 149) return 0;
    if (int64_t(frame) + kWaypointSpacing >= Director.replay_length) return 0;
    // Deliberate: a generator that fails leaves the record cleared, and that record is added.
    if (choice == -1)
        CreateNewAutoCamera(&made);
    else
        CreateNewCamera(&made, choice);
    DIRECTOR_CAMERA* added = AddDirectorCamera(&made, frame);
    if (out) *out = added;
    return 1;
}

int CheckForNewAutoCamera(DIRECTOR_CAMERA** out) { return CheckForNewCamera(out, -1); }

void AutoDirector(int) {
    DIRECTOR_CAMERA* camera = nullptr;
    // A successful check can still hand back null when the list could not allocate, so both
    // results are tested.
    if (!CheckForNewAutoCamera(&camera) || !camera) return;
    camera->start_frame = Director.frame < 4 ? 2 : Director.frame;
    Director.active_camera = camera;
    // Recording the index here keeps PlayDirectorReplay from moving the listener again for the
    // same camera.
    Director.playing_camera = camera->index;
    Director.current_camera = *camera;
    MoveListener(*camera);
}

int CountPursuers() {
    int n = 0;
    for (int slot = 0; slot < 64; ++slot)
        if (IsPursuer(slot)) ++n;
    return n;
}

// Finds the next pursuer after the given car without wrapping round. With pursuers in cars 3 and
// 9, 0 gives 3, 3 gives 9 and 9 gives 0.
int SelectCameraCar(int car) {
    if (car + 1 > 64 || car < 0) return 0;
    for (int c = car + 1; c <= 64; ++c)
        if (IsPursuer(c - 1)) return c;
    return 0;
}

int SetSwitchNextCamera() {
    int choice = SwitchCameraTypes[switchCameraIndex & 3];
    if (choice == kPoliceInCarCycle) {
        // This test comes before the list is destroyed, so a refusal for lack of pursuers leaves
        // the present cameras alone.
        if (CountPursuers() == 0) return 0;
        choice = kPoliceInCarChoice;
    }
    // Frees the records, so pointers to them die here. With an empty list, CheckForNewCamera skips
    // its waypoint spacing rules.
    DestroyCameras();
    DIRECTOR_CAMERA* made = nullptr;
    CheckForNewCamera(&made, choice);
    DIRECTOR_CAMERA* starting = GetCameraByFrameIndex(Director.frame);
    if (!starting) return 0;
    SetCurrentCamera(starting);
    // Reading the live state back picks up whatever SetCurrentCamera changed while applying the
    // record.
    GetCurrentCamera(&Director.current_camera);
    return 1;
}

void SwitchNextCamera() {
    const int remembered = switchCameraIndex & 3;
    for (;;) {
        switchCameraIndex = (switchCameraIndex + 1) & 3;
        // Stops after one full round. From index 1 with no pursuers, index 2 is refused and index
        // 3 is tried next.
        if (switchCameraIndex == remembered || SetSwitchNextCamera()) return;
    }
}

void RestartCurrentCamera() {
    // The present kind is rebuilt first; the cycle moves on only if that fails.
    if (SetSwitchNextCamera()) return;
    SwitchNextCamera();
}

void CheckSwitchNextCamera() {
    if (!Director.waypoints || Director.waypoint_count <= 0) return;
    const WAYPOINT* w = GetWaypoint(Director.frame);
    if (!w) return;
    const DIRECTOR_CAMERA& current = Director.current_camera;
    // Only cameras that do not follow the car are replaced once the replay has moved well past
    // their start.
    if (current.type != kCamStatic && current.type != kCamWatch) return;
    if (std::llabs(int64_t(current.start_frame) - w->frame) >= 151) RestartCurrentCamera();
}

void ResetSwitchCamera() { switchCameraIndex = 0; }
