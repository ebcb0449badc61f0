/*
 * Places and aims the game camera for the view in cameraview. ControlCamera applies the overrides
 * (cheat, cut scene, training), reads the keys and hands over to one placement function, which
 * sets camera_position and the angles and matrices used for drawing. Distances and angles that
 * ease towards a target are globals kept between calls, and they advance on ticks, not on drawing
 * calls, so camera_drawing must be set before a placement runs. The director's views start afresh
 * from the holding position each time.
 */
#include "Game/replay/camera_control.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/quaternion.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/player_car_model.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_collision.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/director.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/road_surface.h"
#include "platform/hook_records.h"

uint8_t cameraview = 0;
// The last follow, in-car or bumper view seen by ControlCamera outside the demo, kept while
// another view is showing.
uint8_t CARcameraview = 0;
int32_t TargetCar = 0;
int32_t CameraInCar = 0;
// Has two uses: the follow camera takes y as its height offset from the car (-256 is 256 units
// above), while the location view takes all three as the point it eases towards.
VECTOR CameraPos = {-45.0f, -256.0f, -160.0f, 0.0f};
float gCameraDistance = 1280.0f;
float gCameraMaxDistance = 1280.0f;
float gCameraExpandSpeed = 10.0f;
// Added to the car's heading by the follow camera; 2048 is half a turn.
int32_t gCameraAngle = 2048;
int32_t current_camera_xangle = 0;
int32_t current_camera_yangle = 2048;
uint8_t CamPerspectiveMode = 0;
// Non-zero during a drawing call, which places the camera again without advancing the eased
// values.
int32_t camera_drawing = 0;
// The angle is in the upper 16 bits, so a quarter turn is 1024 * 65536.
int32_t gHeadTurn = 0;
// Offset of the high view from the player's car, changed by the keys in PlaceCameraHigh; g_yo
// counts upwards.
int32_t g_xo = 0, g_yo = 42000, g_zo = 0;
int32_t CAMERA_START_ELEVATION = -1024, CAMERA_DELTA = 824;
// The director's camera: ControlReplayCamera copies from it, so collision pushes do not build up
// in the held position.
VECTOR holding_camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
CAMERA_ANGLE holding_camera_angle = {0, 0, 0, 0};
CAMERA_ANGLE no_shake_camera = {0, 0, 0, 0};

// Indexed by gPlayerCarModelType. Offsets are in the car's own axes, and a negative y is above the
// car's origin.
const VECTOR player_car_incar_camera_offsets[kPlayerCarTypes] = {
    {0, -100, 140, 0}, {0, -105, 140, 0}, {0, -80, 140, 0}, {0, -90, 140, 0}, {0, -90, 140, 0},
    {0, -85, 140, 0},  {0, -95, 140, 0},  {0, -80, 140, 0}, {0, -90, 140, 0}, {0, -85, 140, 0},
    {0, -75, 140, 0},  {0, -90, 140, 0},  {0, -95, 140, 0}, {0, -90, 140, 0}, {0, -90, 140, 0},
    {0, -90, 140, 0},  {0, -95, 140, 0},  {0, -90, 140, 0},
};

namespace {

constexpr int kPlayer = 0;
constexpr int kChaseCar = 65;
constexpr VECTOR kOtherCarEye = {5, -115, 150, 0};
constexpr VECTOR kBonnetEye = {0, -100, 350, 0};
constexpr VECTOR kBumperEye = {0, 60, 350, 0};
constexpr int kHighStep = 512;
constexpr int kTopDownHighest = 28672;

// The placement functions return on false, leaving the camera where it was.
bool ValidCar(int car, const char* who) {
    if (car >= 0 && car < kCarDataRecords) return true;
    LogTextF("%s: car %d is not 0 to %d", who, car, kCarDataRecords - 1);
    return false;
}

// The head-turn angle: the signed upper half of gHeadTurn.
int HeadTurnAngle() { return int16_t(uint32_t(gHeadTurn) >> 16); }

CAMERA_HOOKS camera_hooks{};
constexpr const char* kCameraHookSlots[] = {"read_keys", "mission_file_name"};

bool DirectorRuns() { return Director.mode != 0; }

// Ticks on which eased values move: not paused, or paused while the director runs.
bool TickAdvances() { return camera_drawing == 0 && (!GamePaused || DirectorRuns()); }

// The signed shortest turn from `from` to `to`, -2048 to 2047.
int ShortestTurn(int from, int to) { return ((to - from + 2048) & 4095) - 2048; }

void SetCameraAngle(int pitch, int heading, int roll) {
    // Masking wraps negative angles into 0 to 4095, so -1 becomes 4095.
    camera_angle.x = int16_t(pitch & 4095);
    camera_angle.y = int16_t(heading & 4095);
    camera_angle.z = int16_t(roll & 4095);
}

// The car's position in camera coordinates.
VECTOR CarCameraPos(const _CAR_DATA& car) {
    return {float(car.world_pos[0]), -float(car.world_pos[1]), float(car.world_pos[2]), 0.0f};
}

// Aims the location and director cameras: h, dx, dy and dz scaled by 256 and brought below 64000
// (divided toward zero by the location camera, shifted by the director's).
void LookAtScaled(const _CAR_DATA& car, bool three_d, bool shift) {
    const float fx = float(car.world_pos[0]) - camera_position.x;
    // Camera y is a negated height, so this sum is the car's height minus the camera's.
    const float fy = float(car.world_pos[1]) + camera_position.y;
    const float fz = float(car.world_pos[2]) - camera_position.z;
    const float fh = three_d ? std::sqrt(fx * fx + fy * fy + fz * fz) : std::sqrt(fx * fx + fz * fz);
    int64_t h = int64_t(fh) * 256, dx = int64_t(fx) * 256, dy = int64_t(fy) * 256, dz = int64_t(fz) * 256;
    // Scaling all four by the same factor keeps their ratios, and so the angles apart from
    // rounding. A distance of 1280 becomes 327680, then 81920, then 20480; one of 1000 stops at
    // exactly 64000.
    while (h > 64000) {
        // The two forms differ for negative values: -5 / 4 is -1 but -5 >> 2 is -2, so merging
        // them would change the aim slightly.
        if (shift) {
            h >>= 2, dx >>= 2, dy >>= 2, dz >>= 2;
        } else {
            h /= 4, dx /= 4, dy /= 4, dz /= 4;
        }
    }
    SetCameraAngle(Arc_Tan(int(h), int(dy)) - 1024, -Arc_Tan(int(dx), int(dz)), 0);
    BuildWorldMatrix();
}

// The eye of a car view: the matrix of the car's angles (with the head turn) and the offset
// turned by it.
void PlaceInCarEye(const _CAR_DATA& car, const VECTOR& eye) {
    const int pitch = car.angles[0] & 4095;
    // The camera's heading runs opposite to the car's, hence the subtraction; the head turn is
    // added on top.
    const int heading = (HeadTurnAngle() - car.angles[1]) & 4095;
    const int roll = car.angles[2] & 4095;
    SetCameraAngle(pitch, heading, roll);
    CreateIdentityMatrix(&camera_matrix);
    // Roll, pitch and heading must be applied in this order, as rotations do not commute.
    RotMatrixZ(&camera_matrix, roll);
    RotMatrixX(&camera_matrix, pitch);
    RotMatrixY(&camera_matrix, heading);
    InvertMatrix(&camera_matrix, &inv_camera_matrix);
    // MatrixRotate uses the matrix set here and overwrites its argument, so the eye is copied
    // first.
    SetRotMatrix(&camera_matrix);
    VECTOR offset = eye;
    MatrixRotate(&offset);
    const VECTOR base = CarCameraPos(car);
    camera_position.x = base.x + offset.x;
    camera_position.y = base.y + offset.y;
    camera_position.z = base.z + offset.z;
}

void PlaceTopDown() {
    const _CAR_DATA& car = car_data[kPlayer];
    SetCameraAngle(1024, 0, 0);
    // Stays 2000 units short of the far clip distance so the ground by the car is not clipped: a
    // far clip of 20000 gives 18000, and 28672 is the ceiling.
    const float height = std::fmin(frustrum_far_clip - 2000.0f, float(kTopDownHighest));
    camera_position.x = float(car.world_pos[0]);
    camera_position.y = -float(car.world_pos[1]) - height;
    camera_position.z = float(car.world_pos[2]);
    BuildWorldMatrix();
    // The view stays kViewHigh after the cheat is switched off, until something else changes it.
    cameraview = kViewHigh;
}

void DispatchView() {
    switch (cameraview) {
        case kViewFollow:
            CamPerspectiveMode = 0;
            DIST = 384.0f;
            PlaceCameraFollowCar(TargetCar);
            break;
        case kViewAtLocation:
            CamPerspectiveMode = 0;
            DIST = 384.0f;
            PlaceCameraAtLocation(TargetCar);
            gCameraDistance = 1280.0f;
            // Set after the placement, so the new height, 512 units above the ground under the
            // camera, is the target from the next call on. The distance reset lets a later follow
            // view start at full length.
            CameraPos.y = -float(MapHeight(&camera_position)) - 512.0f;
            break;
        case kViewInCar:
            CamPerspectiveMode = 0;
            DIST = 384.0f;
            PlaceCameraInCar(CameraInCar);
            break;
        case kViewHigh: PlaceCameraHigh(); break;
        case kViewCutScene: PlaceCameraCutScene(); break;
        case kViewBumper: PlaceCameraBumper(); break;
        case kViewExplosion: ControlCameraDuringExplosion(); break;
        case kViewBonnet: PlaceCameraBonnet(); break;
        // -1 keeps the held angles; a car number makes the held camera look at that car.
        case kViewDirector: ControlReplayCamera(-1); break;
        case kViewDirectorWatch: ControlReplayCamera(TargetCar); break;
        default: break;   // no placement: the camera stays where it was
    }
}

}  // namespace

void SetCameraHooks(const CAMERA_HOOKS& hooks) {
    camera_hooks = hooks;
    InstallHookRecord("CAMERA_HOOKS", camera_hooks, kCameraHookSlots);
}

const CAMERA_HOOKS& CameraHooks() { return camera_hooks; }

// Asks the hook anew on each call, and one tick may call it more than once: ControlCamera and then
// the placement function.
CAMERA_KEYS ReadCameraKeys() {
    CAMERA_KEYS keys;
    if (camera_hooks.read_keys) camera_hooks.read_keys(&keys);
    return keys;
}

// Repeats the initial values given at the top, so the two must be changed together. cameraview,
// the head turn and the holding camera are not reset.
void InitCameraGlobals() {
    lastcameraview = 0;
    TargetCar = 0;
    CameraInCar = 0;
    CameraPos = {-45.0f, -256.0f, -160.0f, 0.0f};
    gCameraDistance = 1280.0f;
    gCameraMaxDistance = 1280.0f;
    gCameraExpandSpeed = 10.0f;
    gCameraAngle = 2048;
    current_camera_xangle = 0;
    current_camera_yangle = 2048;
    CamPerspectiveMode = 0;
    g_xo = 0;
    g_yo = 42000;
    g_zo = 0;
    CAMERA_START_ELEVATION = -1024;
    CAMERA_DELTA = 824;
}

void ControlCamera(int drawing) {
    // Must come before the overrides below, so that it records the view held on entry.
    if (!gbGameDemo && (cameraview == kViewFollow || cameraview == kViewInCar || cameraview == kViewBumper))
        CARcameraview = cameraview;
    // Returns before the keys are read or camera_drawing is updated.
    if (gCheatFlags[5] && !DirectorRuns()) {
        PlaceTopDown();
        return;
    }
    camera_drawing = drawing;
    if (CutSceneActive) cameraview = kViewCutScene;
    const CAMERA_KEYS keys = ReadCameraKeys();
    if (TickAdvances()) {
        gHeadTurn = keys.head_turn_target;
        // Up is negative y. CameraPos.y is moved as well because the follow and location views
        // work out the position from it and would lose a change to camera_position alone.
        if (keys.moveup) {
            camera_position.y -= 10.0f;
            CameraPos.y -= 10.0f;
        }
        if (keys.movedown) {
            camera_position.y += 10.0f;
            CameraPos.y += 10.0f;
        }
    }
    if (gDoTraining && gTrainingMode == 0) {
        CamPerspectiveMode = 0;
        DIST = 384.0f;
        // Training follows this car whatever cameraview says and skips the distance check at the
        // end.
        PlaceCameraFollowCar(kChaseCar);
        return;
    }
    DispatchView();

    const _CAR_DATA& player = car_data[kPlayer];
    const double dx = double(camera_position.x) - double(player.world_pos[0]);
    const double dz = double(camera_position.z) - double(player.world_pos[2]);
    // When the camera is too far from the player's car horizontally, the follow view and its
    // defaults are restored. The placement just made stands, so the change shows on the next call.
    if (dx * dx + dz * dz > double(kFarAwayDistance) * double(kFarAwayDistance)) {
        cameraview = kViewFollow;
        CameraPos.y = -256.0f;
        gCameraDistance = 1280.0f;
        gCameraAngle = 2048;
    }
}

void PlaceCameraFollowCar(int car_index) {
    if (!ValidCar(car_index, "PlaceCameraFollowCar")) return;
    const _CAR_DATA& car = car_data[car_index];
    const CAMERA_KEYS keys = ReadCameraKeys();
    // Stricter than TickAdvances: the keys do nothing while paused, even if the director runs.
    if (camera_drawing == 0 && !GamePaused) {
        // The floor of 1 keeps the distance positive, which CameraCollisionCheck needs to look for
        // objects at all.
        if (keys.cameraforward) gCameraDistance = std::fmax(gCameraDistance - 40.0f, 1.0f);
        if (keys.cameraback) gCameraDistance += 40.0f;
        if (keys.camerarotateleft) gCameraAngle = (gCameraAngle - 22) & 4095;
        if (keys.camerarotateright) gCameraAngle = (gCameraAngle + 22) & 4095;
    }
    if (TickAdvances()) {
        const int target = (gCameraAngle + car.heading) & 4095;
        // Smooth following covers an eighth of the shortest turn per tick. From 4000 to 100 the
        // turn is 196, so the angle moves 24 to 4024. Integer division leaves it up to 7 units
        // short of the target.
        if (Director.smooth_follow)
            current_camera_yangle = (current_camera_yangle + ShortestTurn(current_camera_yangle, target) / 8) & 4095;
        else
            current_camera_yangle = target;
        // The pitch is eased in the same way whether or not smooth following is on.
        const int pitch_target = (-car.angles[0]) & 4095;
        current_camera_xangle =
            (current_camera_xangle + ShortestTurn(current_camera_xangle, pitch_target) / 8) & 4095;
    }

    MATRIX turn;
    CreateIdentityMatrix(&turn);
    if (!TriggerBomb) RotMatrixX(&turn, current_camera_xangle);
    RotMatrixY(&turn, (HeadTurnAngle() - current_camera_yangle) & 4095);
    SetRotMatrix(&turn);
    // The car-relative offset before turning: height from CameraPos, length from the current
    // follow distance.
    VECTOR offset = {0.0f, CameraPos.y, gCameraDistance, 0.0f};
    MatrixRotate(&offset);
    const VECTOR base = CarCameraPos(car);
    camera_position.x = base.x + offset.x;
    camera_position.y = base.y + offset.y;
    camera_position.z = base.z + offset.z;

    // Must run before the aim below, since it may move the camera; aiming first would point it
    // from the old place.
    CameraCollisionCheck(1);

    const float fx = float(car.world_pos[0]) - camera_position.x;
    const float fz = float(car.world_pos[2]) - camera_position.z;
    const int h = int(std::sqrt(fx * fx + fz * fz));
    // The follow camera's own pitch form: 1024 - Arc_Tan(h, -(car world y) - camera y).
    const int rise = int(-float(car.world_pos[1]) - camera_position.y);
    SetCameraAngle(1024 - Arc_Tan(h, rise), -Arc_Tan(int(fx), int(fz)), 0);
    BuildWorldMatrix();
}

void PlaceCameraAtLocation(int car_index) {
    if (!ValidCar(car_index, "PlaceCameraAtLocation")) return;
    const CAMERA_KEYS keys = ReadCameraKeys();
    // The keys move the target point; the camera itself follows through the easing below.
    if (keys.cameraforward) CameraPos.z += 32.0f;
    if (keys.cameraback) CameraPos.z -= 32.0f;
    if (keys.camerarotateleft) CameraPos.x -= 32.0f;
    if (keys.camerarotateright) CameraPos.x += 32.0f;
    if (TickAdvances()) {
        // Moves a tenth of the remaining distance in whole units: 95 left gives 9, and below 10
        // left the camera stops.
        camera_position.x += float(int(CameraPos.x - camera_position.x) / 10);
        camera_position.y += float(int(CameraPos.y - camera_position.y) / 10);
        camera_position.z += float(int(CameraPos.z - camera_position.z) / 10);
    }
    // Runs on every valid call, so the view keeps turning with the car even while the position is
    // held.
    LookAtScaled(car_data[car_index], false, false);
}

void PlaceCameraInCar(int car_index) {
    if (!ValidCar(car_index, "PlaceCameraInCar")) return;
    VECTOR eye = kOtherCarEye;
    // A model type outside the table takes the first entry instead of reading past it.
    if (car_index == kPlayer)
        eye = (gPlayerCarModelType >= 0 && gPlayerCarModelType < kPlayerCarTypes)
                  ? player_car_incar_camera_offsets[gPlayerCarModelType]
                  : player_car_incar_camera_offsets[0];
    PlaceInCarEye(car_data[car_index], eye);
}

void PlaceCameraBonnet() { PlaceInCarEye(car_data[kPlayer], kBonnetEye); }

void PlaceCameraBumper() { PlaceInCarEye(car_data[kPlayer], kBumperEye); }

void PlaceCameraHigh() {
    const CAMERA_KEYS keys = ReadCameraKeys();
    // When both keys of a pair are held the first one tested wins: left, movedown and up.
    if (keys.left)
        g_xo -= kHighStep;
    else if (keys.right)
        g_xo += kHighStep;
    if (keys.movedown)
        g_yo -= kHighStep;
    else if (keys.moveup)
        g_yo += kHighStep;
    if (keys.up)
        g_zo += kHighStep;
    else if (keys.down)
        g_zo -= kHighStep;
    const _CAR_DATA& car = car_data[kPlayer];
    SetCameraAngle(1024, 0, 0);
    camera_position.x = float(car.world_pos[0] + g_xo);
    // The height offset is subtracted because camera y falls as the camera rises.
    camera_position.y = -float(car.world_pos[1]) - float(g_yo);
    camera_position.z = float(car.world_pos[2] + g_zo);
    BuildWorldMatrix();
}

void PlaceCameraTopDown() { PlaceTopDown(); }

void ControlCameraDuringExplosion() {
    // Starting from the unshaken angles each time keeps the random offsets below from adding up.
    camera_angle = no_shake_camera;
    if (TickAdvances()) {
        const float dx = camera_position.x - ex_centre[0];
        const float dz = camera_position.z - ex_centre[2];
        const float r = std::sqrt(dx * dx + dz * dz);
        // At the centre itself there is no direction to move in, and the division would be by
        // zero.
        if (r > 0.0f) {
            // Closes a twentieth of the gap to a circle of 3000 units around the centre. At r =
            // 5000, k is -0.02 and the camera moves 100 units inwards.
            const float k = (3000.0f - r) / (20.0f * r);
            camera_position.x += dx * k;
            camera_position.z += dz * k;
        }
        CameraCollisionCheck(1);
    }
    if (ex_time < 48) {
        const int f = std::rand();
        // The shake fades in both frequency and size: at time 0 it comes on about 63 of 64 draws
        // with 24 angle units, at time 32 on about 31 of 64 with 8. Opposite bits that are both
        // set cancel out.
        if (ex_time < (f & 63)) {
            const int a = (48 - ex_time) >> 1;
            int pitch = camera_angle.x, heading = camera_angle.y;
            if (f & 0x2000) pitch += a;
            if (f & 0x1000) pitch -= a;
            if (f & 0x800) heading += a;
            if (f & 0x400) heading -= a;
            camera_angle.x = int16_t(pitch & 4095);
            camera_angle.y = int16_t(heading & 4095);
        }
    }
    BuildWorldMatrix();
}

void ControlReplayCamera(int car_index) {
    camera_position = holding_camera_position;
    // No ground clamp here, so the director's camera may go lower than 250 units above the road.
    CameraCollisionCheck(0);
    if (car_index == -1) {
        camera_angle = holding_camera_angle;
        DIST = CamPerspectiveMode ? 1152.0f : 384.0f;
        BuildWorldMatrix();
        return;
    }
    if (!ValidCar(car_index, "ControlReplayCamera")) return;
    const _CAR_DATA& car = car_data[car_index];
    LookAtScaled(car, true, true);
    DIST = 384.0f;
    if (CamPerspectiveMode) {
        const float fx = float(car.world_pos[0]) - camera_position.x;
        const float fy = float(car.world_pos[1]) + camera_position.y;
        const float fz = float(car.world_pos[2]) - camera_position.z;
        // The projection distance grows with the range to keep the car's size on screen steady. At
        // 5000 units it is 1000; the limits take over below 1920 and above 10560 units.
        const float zoom = std::fabs(std::sqrt(fx * fx + fy * fy + fz * fz) * 0.2f);
        DIST = std::fmin(std::fmax(zoom, 384.0f), 2112.0f);
    }
}

void KeepCameraAtLocation(int car_index) {
    if (!ValidCar(car_index, "KeepCameraAtLocation")) return;
    const _CAR_DATA& car = car_data[car_index];
    camera_position.x = float(car.world_pos[0]);
    camera_position.y = float(car.world_pos[1]) - 400.0f;
    camera_position.z = float(car.world_pos[2]);
    LookAtScaled(car, false, false);
}

void QuaternionToWorldMatrix(const QUATERNION* q) {
    if (!q) return;
    Quaternion2Matrix(q, &camera_matrix);
    // The inverse has to be renewed with the matrix, as BuildWorldMatrix is not called here.
    InvertMatrix(&camera_matrix, &inv_camera_matrix);
    const auto& m = camera_matrix.m;
    // Just the heading is recovered; pitch and roll in camera_angle keep their old values. The
    // factor of 100000 preserves fractions for the integer Arc_Tan, so 0.5 becomes 50000.
    camera_angle.y = int16_t(Arc_Tan(int(-100000.0f * m[2][0]), int(100000.0f * m[2][2])));
}

void qRotate(VECTOR* v, const QUATERNION* q) {
    if (!v || !q) return;
    const QUATERNION p = {v->x, v->y, v->z, 0.0f, 0.0f};
    // QuaternionInverse works in place, so a copy protects the caller's quaternion.
    QUATERNION conjugate = *q;
    QuaternionInverse(&conjugate);
    QUATERNION t, r;
    // Computes q * p * inverse(q) with the vector as a quaternion of zero w; swapping the order
    // would turn it the opposite way.
    MulQuaternions(q, &p, &t);
    MulQuaternions(&t, &conjugate, &r);
    *v = {r.x, r.y, r.z, 0.0f};
}
