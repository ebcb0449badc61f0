// Director camera shaping and the edit modes: the height and distance rules, turning any camera
// into a chase camera around its car, the steps of modes 8 (move the camera), 9 (move its start
// tick) and 10 (aim a static camera), and the tripod commands of the change-camera sub-menu.
#include <cmath>
#include <cstdint>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/car_data.h"
#include "Game/replay/camera_collision.h"
#include "Game/replay/director.h"
#include "Game/replay/director_local.h"
#include "Game/vehicles/road_surface.h"

using namespace director;

namespace {

constexpr int kInterviewLevel = 4;
// Camera y grows downward, so a height above the ground is a negative number: a ceiling of -1600
// lets the camera rise 1600 units above the floor level that ConfineCameraHeight works out, and
// -620 is the lower ceiling.
constexpr int32_t kHighest = -1600, kHighestInterview = -620;   // above the ground, camera y down
constexpr int32_t kFarthestFromPlayer = 15000;
// The square of 15000, so that CorrectCamera can compare squared distances without taking a root.
constexpr int64_t kFarthestSquared = 225000000;
constexpr int32_t kShortestChase = 20, kLongestChase = 15000;

// A full turn is 4096 units. The mask wraps negative and oversized angles into the table, and Cos
// reads the same table a quarter turn (1024) further on, so the table needs 5120 entries.
float Sin(int a) { return fsintab[a & 4095]; }
float Cos(int a) { return fsintab[(a & 4095) + 1024]; }

const _CAR_DATA& TargetOf(DIRECTOR_CAMERA* camera) { return car_data[TargetCarOf(camera)]; }

// Brings an angle into -2048..2047: 4095 becomes -1, 2047 stays, and 2048 becomes -2048.
int32_t Signed12(int32_t v) {
    v &= 4095;
    return v >= 2048 ? v - 4096 : v;
}

// Mode 8 to 10's select key: held with the latch clear goes back to the menu (true: stop).
bool SelectLeaves(int keys) {
    // A select key still held from an earlier press does nothing while the latch is set. Letting
    // go clears the latch, and only the next press leaves the mode.
    if (keys & kKeySelect) {
        if (!Director.select_latch) {
            SetDirectorMode(kMenuPaused, Director.menu_item, 0);
            return true;
        }
    } else {
        Director.select_latch = 0;
    }
    return false;
}

// The chase position of a camera at heading t around its car.
void PlaceChase(DIRECTOR_CAMERA* c, int t) {
    const _CAR_DATA& car = TargetOf(c);
    c->position[0] = car.world_pos[0] + int32_t(float(c->distance) * Sin(t));
    c->position[2] = car.world_pos[2] + int32_t(float(c->distance) * Cos(t));
    // Car height and camera height have opposite signs, hence the subtraction: an offset of -256
    // and a car at height 100 put the camera at y -356. Code that changes the camera's y directly
    // must store y plus the car's height in offset[1], or the next placement undoes the change.
    c->position[1] = c->offset[1] - car.world_pos[1];
}

}  // namespace

namespace director {
void MakeDefaultChaseCamera(DIRECTOR_CAMERA* camera) {
    camera->type = kCamInCar;
    MakeChaseCamera(camera);
}
}  // namespace director

void ConfineCameraHeight(DIRECTOR_CAMERA* c) {
    if (!c) return;
    const IVECTOR at = {c->position[0], c->position[1], c->position[2], 0};
    // The lowest allowed y is 100 units above the map. With a map height of 500 it is -600: a
    // camera at -550 is lifted to -600, and one above -2200 (-600 - 1600) is brought down to
    // -2200.
    const int32_t ground = -MapHeightInt(&at) - 100;
    const int32_t highest = GameLevel == kInterviewLevel ? kHighestInterview : kHighest;
    const int32_t car_y = TargetOf(c).world_pos[1];
    if (ground < c->position[1]) {
        c->position[1] = c->holding_position[1] = ground;
        // The offset is rewritten along with the position, so that PlaceChase arrives at the
        // confined height again.
        c->offset[1] = ground + car_y;
    } else if (int64_t(c->position[1]) - ground < highest) {
        c->position[1] = c->holding_position[1] = ground + highest;
        c->offset[1] = ground + highest + car_y;
    }
}

// The result is the chase distance, or 0 for a null camera. A camera that is already a chase
// camera keeps its angle and offset and only has max_distance brought level. The type is changed
// last because the branches depend on the old one.
int MakeChaseCamera(DIRECTOR_CAMERA* c) {
    if (!c) return 0;
    c->perspective = 0;
    const _CAR_DATA& car = TargetOf(c);
    if (c->type == kCamChase) {
        c->max_distance = c->distance;
        return c->distance;
    }
    if (c->type == kCamInCar) {
        // An in-car camera has no outside position to start from, so it gets fixed values: half a
        // turn from the car's heading, 256 units up and 1280 away.
        c->angle = 2048;
        c->offset[1] = -256;
        c->distance = 1280;
    } else {
        for (int k = 0; k < 4; ++k) c->position[k] = c->holding_position[k];
        const int32_t dx = c->position[0] - car.world_pos[0];
        const int32_t dz = c->position[2] - car.world_pos[2];
        // The squares are taken in float because large differences would overflow 32-bit integers.
        // Differences of 3000 and 4000 give a distance of 5000, and anything from 15000 up is cut
        // to 15000 before the conversion back to an integer.
        const float fx = float(dx), fz = float(dz);
        const float d = std::sqrt(fx * fx + fz * fz);
        c->distance = d >= float(kFarthestFromPlayer) ? kFarthestFromPlayer : int32_t(d);
        c->offset[1] = car.world_pos[1] + c->holding_position[1];
        // The angle is kept relative to the car's heading, so the camera swings round with the
        // car. The height check comes after the offset is set because it may replace it.
        c->angle = (Arc_Tan(dx, dz) - car.heading) & 4095;
        ConfineCameraHeight(c);
    }
    c->type = kCamChase;
    c->yangle = (c->angle + car.heading) & 4095;
    c->max_distance = c->distance;
    return c->distance;
}

void CalculateChaseCameraPosition(DIRECTOR_CAMERA* c) {
    if (!c || c->type != kCamChase) return;
    PlaceChase(c, (c->angle + TargetOf(c).heading) & 4095);
}

void MoveChaseCamera(int keys) {
    DIRECTOR_CAMERA* c = &Director.current_camera;
    const _CAR_DATA& car = TargetOf(c);
    const bool fast = keys & kKeyShift;
    // The keys turn the camera in world angles. The heading is added here and taken off again
    // before the angle is stored.
    int t = (c->angle + car.heading) & 4095;
    if (keys & kKeyLeft) t += fast ? 10 : 5;
    if (keys & kKeyRight) t -= fast ? 10 : 5;
    const int32_t d = fast ? 80 : 40;
    if (keys & kKeyMinus) c->offset[1] -= d;
    if (keys & kKeyPlus) c->offset[1] += d;
    if (keys & kKeyUp) c->distance -= d;
    if (keys & kKeyDown) c->distance += d;
    if (c->distance < kShortestChase) c->distance = kShortestChase;
    if (c->distance > kLongestChase - 1) c->distance = kLongestChase;
    t &= 4095;
    PlaceChase(c, t);
    c->max_distance = c->distance;
    // With a world angle of 100 and a heading of 300 the stored angle is -200. Readers mask the
    // sum with 4095, so the signed form and the 0..4095 form from MakeChaseCamera work alike.
    c->angle = Signed12(t - car.heading);
    c->yangle = t;
}

void MoveDirectorCamera(int keys) {
    if (SelectLeaves(keys)) return;
    DIRECTOR_CAMERA* c = &Director.current_camera;
    if (c->type == kCamChase) {
        MoveChaseCamera(keys);
        // Height is confined before the collision test, so the test sees the position the camera
        // would really take.
        ConfineCameraHeight(c);
        if (CameraMoveAllowed(float(c->position[0]), float(c->position[1]), float(c->position[2])))
            SetCurrentCamera(c);
        else
            GetCurrentCamera(c);
        return;
    }
    const float s = (keys & kKeyShift) ? 80.0f : 20.0f;
    const auto& m = inv_camera_matrix.m;
    float x = float(c->position[0]), y = float(c->position[1]), z = float(c->position[2]);
    // Only the x and z parts of the camera's forward and sideways axes are used, so the arrow keys
    // leave the height alone even when the camera is tilted.
    if (keys & kKeyUp) x += s * m[0][2], z += s * m[2][2];
    if (keys & kKeyDown) x -= s * m[0][2], z -= s * m[2][2];
    if (keys & kKeyLeft) x -= s * m[0][0], z -= s * m[2][0];
    if (keys & kKeyRight) x += s * m[0][0], z += s * m[2][0];
    if (keys & kKeyMinus) y -= s;
    if (keys & kKeyPlus) y += s;
    c->position[0] = c->holding_position[0] = int32_t(x);
    c->position[1] = c->holding_position[1] = int32_t(y);
    c->position[2] = c->holding_position[2] = int32_t(z);
    // CorrectCamera goes first because it can shift x and z, and the ground height must be taken
    // at the final spot.
    CorrectCamera(c);
    ConfineCameraHeight(c);
    if (!CameraMoveAllowed(x, y, z))
        GetCurrentCamera(c);
    else
        Director.active_camera = c;
}

void PositionDirectorCamera(int keys) {
    if (SelectLeaves(keys)) return;
    DIRECTOR_CAMERA* active = Director.camera_count > 0 ? GetActiveCamera(Director.frame) : nullptr;
    if (!active) {
        Director.select_latch = 0;
        SetDirectorMode(kMenuPaused, Director.menu_item, 0);
        return;
    }
    // The start moves back one tick at a time and stops at 0. A camera found for the earlier tick
    // is deleted before the active one takes over that tick.
    if ((keys & kKeyLeft) && active->start_frame >= 1) {
        const int32_t earlier = active->start_frame - 1;
        if (const DIRECTOR_CAMERA* there = GetCameraByFrameIndex(earlier)) DeleteCamera(there->index);
        active->start_frame = earlier;
    }
    // The start cannot pass the current tick, otherwise the camera being edited would not have
    // begun yet.
    if ((keys & kKeyRight) && active->start_frame < Director.frame) ++active->start_frame;
}

void RotateDirectorCamera(int keys) {
    if (SelectLeaves(keys)) return;
    DIRECTOR_CAMERA* c = &Director.current_camera;
    int pitch = c->holding_angle[0], heading = c->holding_angle[1];
    if (keys & kKeyLeft) heading += 20;
    if (keys & kKeyRight) heading -= 20;
    if (keys & kKeyUp) pitch += 20;
    if (keys & kKeyDown) pitch -= 20;
    // End is handled after up and down, so it wins when they are held together.
    if (keys & kKeyEnd) pitch = 0;
    if (keys & kKeyMinus) c->holding_position[1] -= 40;
    if (keys & kKeyPlus) c->holding_position[1] += 40;
    pitch &= 4095;
    heading &= 4095;
    // At most a quarter turn up or down.
    if (pitch >= 1024 && pitch < 2048) pitch = 1024;
    // The upper half of the circle stands for negative pitch: 3072 is -1024. A pitch of 1044 goes
    // back to 1024, and 3052 goes to 3072. A step of 20 cannot jump over either band.
    if (pitch >= 2048 && pitch < 3072) pitch = 3072;
    c->holding_angle[0] = int16_t(pitch);
    c->holding_angle[1] = int16_t(heading);
    c->angle = c->yangle = heading;
    c->xangle = int16_t(pitch);
    ConfineCameraHeight(c);
}

void ChangeTripodCamera(int command) {
    DIRECTOR_CAMERA* c = &Director.current_camera;
    switch (command) {
    case 23:
        if (c->type == kCamStatic || c->type == kCamWatch) SetDirectorMode(kMoveCamera, 0, 0);
        break;
    case 24:
        if (c->type == kCamInCar) break;
        c->type = kCamWatch;
        for (int k = 0; k < 3; ++k) c->holding_position[k] = c->position[k];
        break;
    case 25: {
        if (c->type == kCamInCar) break;
        // The first use of this command turns the camera into a static one facing its car; a later
        // use, when it is already static, opens the aiming mode.
        if (c->type == kCamStatic) {
            SetDirectorMode(kAimCamera, 0, 0);
            break;
        }
        for (int k = 0; k < 3; ++k) c->holding_position[k] = c->position[k];
        const _CAR_DATA& car = TargetOf(c);
        const int32_t dx = car.world_pos[0] - c->position[0];
        const int32_t dz = car.world_pos[2] - c->position[2];
        const int heading = (-Arc_Tan(dx, dz)) & 4095;
        c->holding_angle[1] = int16_t(heading);
        c->angle = c->yangle = heading;
        // Doubles keep the squares from overflowing for far-apart positions.
        const double across = std::sqrt(double(dx) * double(dx) + double(dz) * double(dz));
        const int pitch = Arc_Tan(car.world_pos[1] - c->position[1], int(across));
        c->holding_angle[0] = int16_t(pitch);
        c->xangle = pitch;
        c->type = kCamStatic;
        break;
    }
    case 26:
        if (c->type == kCamWatch) c->perspective = c->perspective == 0 ? 1 : 0;
        break;
    default:
        if (gDebugLogKeyDirector) LogTextF("ChangeTripodCamera: Unknown command id.");
        break;
    }
}

int CorrectCamera(DIRECTOR_CAMERA* c) {
    if (!c) return 1;
    const _CAR_DATA& player = car_data[kPlayerCar];
    // The limit is measured from the player's car, even when the camera targets another car, and
    // in 64 bits so the squares fit.
    const int64_t dx = int64_t(c->position[0]) - player.world_pos[0];
    const int64_t dz = int64_t(c->position[2]) - player.world_pos[2];
    if (dx * dx + dz * dz <= kFarthestSquared) return 1;
    if (c->type == kCamChase) {
        // For a chase camera only the distance is cut; its position follows at the next placement.
        c->distance = c->max_distance = kFarthestFromPlayer;
    } else if (c->type == kCamStatic || c->type == kCamWatch) {
        // The angle is taken with z first, so here the cosine gives x and the sine gives z, the
        // reverse of PlaceChase. A camera 20000 units along +x from the player ends up 15000 along
        // +x with z unchanged.
        const int a = Arc_Tan(c->holding_position[2] - player.world_pos[2], c->holding_position[0] - player.world_pos[0]);
        c->holding_position[0] = player.world_pos[0] + int32_t(float(kFarthestFromPlayer) * Cos(a));
        c->holding_position[2] = player.world_pos[2] + int32_t(float(kFarthestFromPlayer) * Sin(a));
        for (int k = 0; k < 4; ++k) c->position[k] = c->holding_position[k];
    }
    return 1;
}
