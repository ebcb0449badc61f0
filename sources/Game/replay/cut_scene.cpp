// The mini cut scenes (Game/replay/cut_scene.h): the figures' start, walk and arrival, the scene's
// ends and the cut-scene camera.
#include "Game/replay/cut_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/quaternion.h"
#include "Core/runtime/random.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_collision.h"
#include "Game/replay/camera_control.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/motion_capture.h"
#include "platform/hook_records.h"

int32_t MCS_NumBadGuys = 0;
int32_t MCS_Run = 0;
int32_t MCS_DropOff = 0;
int32_t MCS_Axis = 0;
VECTOR MCS_StartPosition = {};
VECTOR MCS_EndPosition = {};
VECTOR MCS_CameraStart = {};
VECTOR MCS_CameraEnd = {};
float MCS_ZoomStart = 0.0f, MCS_ZoomEnd = 0.0f;

int32_t CutSceneActive = 0;
int32_t StartCutScene = 0;
int32_t CutToCar = 0;
int32_t CutSceneDelay = 0;
BAD_GUY bad_guys[kMaxBadGuys] = {};
VECTOR CarDoorPosition = {};
uint8_t side = 0;
int32_t start_dist = 0;
int32_t current_distance = 0;
int32_t do_z_clipping = 0;

namespace {

constexpr float kDoorOffset = 200.0f;         // the doors lie this far to either side of the car
constexpr float kCameraSideOffset = 800.0f;   // the camera stands this far beside the car
constexpr float kFigureRadius = 800.0f;       // the figures' sphere for the frustum test
constexpr int32_t kFigureGround = -224;       // the figures' ground offset (camera y)

struct Hooks {
    CUT_SCENE_DRAW_HOOKS drawing;
    CUT_SCENE_HOOKS game;
} hooks;
constexpr const char* kCutSceneDrawHookSlots[] = {"select_palette", "draw_figure"};
constexpr const char* kCutSceneHookSlots[] = {"load_options"};

float Sin(int a) { return fsintab[a & 4095]; }
float Cos(int a) { return fsintab[(a & 4095) + 1024]; }

// max(|dx|, |dz|) + min(|dx|, |dz|) / 2, the halving truncated.
int32_t Octagonal(int32_t dx, int32_t dz) {
    const int32_t ax = std::abs(dx), az = std::abs(dz);
    return std::max(ax, az) + std::min(ax, az) / 2;
}

// The player's car: x and z, and the heading (its 16-bit direction angle).
const _CAR_DATA& Player() { return car_data[0]; }
int PlayerHeading() { return Player().angles[1]; }

void LoadOptions() {
    if (hooks.game.load_options) hooks.game.load_options();
}

// The root record of a clip frame: x, y (height) and z (the frame's forward step).
struct Root {
    float x, y, z;
};
Root RootOf(const uint8_t* frame) {
    const float* f = reinterpret_cast<const float*>(frame);
    return {f[0], f[1], f[2]};
}

// True when the clip of a figure's clip number (1 walk, 2 run) is loaded and has frames.
bool ClipReady(int clip_number) {
    const int c = clip_number - 1;
    return c >= 0 && c < kMotionClips && MC_Data[c] != nullptr && mcd_frames[c] > 0;
}

// The figures of the scene: MCS_NumBadGuys, which the script may change at any time, kept to
// the four there are.
int SceneFigures() { return std::clamp<int32_t>(MCS_NumBadGuys, 0, kMaxBadGuys); }

// Figure 0 strayed too far: the camera goes straight back to the player's car view.
void EndSceneFarFromGoal() {
    if (MCS_CameraPositionsSet < 2) CutToCar = 1;
    current_camera_xangle = 0;
    CutSceneActive = 0;
    current_camera_yangle = (PlayerHeading() + 2048) & 4095;
    DIST = 384.0f;
    CameraPos.y = -256.0f;
    LoadOptions();
    MCS_CameraPositionsSet = 0;
    cameraview = CARcameraview;
}

// Puts the camera back behind the player's car and then into the player's chosen car view.
void CutBackToCar() {
    current_camera_xangle = 0;
    cameraview = kViewFollow;
    current_camera_yangle = (PlayerHeading() + 2048) & 4095;
    DIST = 384.0f;
    CameraPos.y = -256.0f;
    ControlCamera(0);
    LoadOptions();
    cameraview = CARcameraview;
    ControlCamera(0);
    CutToCar = 0;
}

// Moves a position by a clip frame's root step turned by the heading a.
void Step(VECTOR& p, const Root& r, int a) {
    const float c = Cos(a), s = Sin(a);
    p.x += r.x * c + r.z * s;
    p.z += r.z * c - r.x * s;
}

// One figure's part of a pass; true when it keeps the scene busy.
bool RunFigure(int k, int pass) {
    BAD_GUY& g = bad_guys[k];
    if (g.delay != 0) {
        if (pass != 0) return false;
        --g.delay;
        return true;
    }
    // A figure whose clip has gone (freed with the game's data) can neither walk nor be drawn.
    if (!ClipReady(g.clip)) return false;
    const VECTOR& goal = CarDoorPosition;
    VECTOR& trans = ped_trans;
    trans = {g.position.x, 0.0f, g.position.z, 0.0f};
    trans.y = float(kFigureGround - MapHeight(&trans));
    const int32_t dx = int32_t(g.position.x - goal.x);
    const int32_t dz = int32_t(g.position.z - goal.z);
    const int a = Arc_Tan(dx, dz);
    const int32_t dist = Octagonal(dx, dz);
    if (k == 0) current_distance = dist;
    // Deliberate: tested for every figure that gets this far, always with figure 0's distance.
    if (current_distance > kCutSceneTooFar) EndSceneFarFromGoal();
    if (dist < kCutSceneArrived) {
        g.active = 0;
        return false;
    }

    const int clip = g.clip - 1;
    const int32_t frames = mcd_frames[clip];
    const uint8_t* record = MotionFrame(clip, g.frame);
    const Root root = RootOf(record);
    trans.x += root.x * Cos(a) + root.z * Sin(a);
    trans.z += root.z * Cos(a) - root.x * Sin(a);
    trans.y += root.y;

    if (pass == 1 && Octagonal(int32_t(trans.x - camera_position.x), int32_t(trans.z - camera_position.z)) >
                         kCutSceneDrawRange)
        return true;

    do_z_clipping = FrustrumCheck(&trans, kFigureRadius);
    if (do_z_clipping) {
        const SHORT_VECTOR angles = {2048, int16_t(a & 4095), 0};
        QUATERNION rotation;
        EulerToQuaternion(&angles, &rotation);
        model_base = ped3base;
        if (pass == 1 && hooks.drawing.draw_figure)
            hooks.drawing.draw_figure(reinterpret_cast<const QUATERNION*>(record + 16), &rotation);
    }

    if (pass == 0 && !GamePaused) {
        const int32_t f = g.frame;
        Step(g.position, RootOf(MotionFrame(clip, f % frames)), a);
        Step(g.position, RootOf(MotionFrame(clip, (f + 1) % frames)), a);
        g.frame = (f + 2) % frames;
    }
    return true;
}

// Integer progress of the walk: 4096 at its start, falling to 0 at its end. A walk of length 0
// (start on the goal) is at its end.
int32_t Progress() {
    const int32_t length = start_dist;
    if (length <= 0) return 0;
    const int64_t t = int64_t(current_distance) * 4096 / length;
    return int32_t(std::min<int64_t>(t, 4096));
}

// current_distance x CAMERA_DELTA / start_dist, 0 for a walk of length 0.
int32_t HeightStep() {
    const int32_t length = start_dist;
    if (length <= 0) return 0;
    return int32_t(int64_t(current_distance) * CAMERA_DELTA / length);
}

float Mix(float end, float start, float f) { return (1.0f - f) * end + f * start; }

float EaseStep(float target, float now) { return float(int32_t(target - now) / 8); }

}  // namespace

void SetCutSceneDrawHooks(const CUT_SCENE_DRAW_HOOKS& drawing) {
    hooks.drawing = drawing;
    InstallHookRecord("CUT_SCENE_DRAW_HOOKS", hooks.drawing, kCutSceneDrawHookSlots);
}
void SetCutSceneHooks(const CUT_SCENE_HOOKS& game) {
    hooks.game = game;
    InstallHookRecord("CUT_SCENE_HOOKS", hooks.game, kCutSceneHookSlots);
}

void GetDoorPosition() {
    const int h = PlayerHeading();
    const float s = Sin(-h), c = Cos(-h);
    const float x = float(Player().world_pos[0]), z = float(Player().world_pos[2]);
    const float ax = x - kDoorOffset * c, az = z - kDoorOffset * s;
    const float bx = x + kDoorOffset * c, bz = z + kDoorOffset * s;
    const VECTOR& start = MCS_StartPosition;
    const float da = std::sqrt((ax - start.x) * (ax - start.x) + (az - start.z) * (az - start.z));
    const float db = std::sqrt((bx - start.x) * (bx - start.x) + (bz - start.z) * (bz - start.z));
    if (da < db) {
        side = 0;
        CarDoorPosition.x = ax;
        CarDoorPosition.z = az;
        start_dist = int32_t(da);
    } else {
        side = 1;
        CarDoorPosition.x = bx;
        CarDoorPosition.z = bz;
        start_dist = int32_t(db);
    }
    if (MCS_DropOff == 2) {
        const float ex = MCS_EndPosition.x - start.x, ez = MCS_EndPosition.z - start.z;
        start_dist = int32_t(std::sqrt(ex * ex + ez * ez));
    }
}

void StartMiniCutScene() {
    GetDoorPosition();
    if (MCS_NumBadGuys > kMaxBadGuys) MCS_NumBadGuys = kMaxBadGuys;
    const int figures = SceneFigures();
    const int clip = MCS_Run ? 2 : 1;
    const bool ready = ClipReady(clip);
    if (figures > 0 && !ready) {
        // Without the clip the figures can neither walk nor be drawn: the scene runs empty.
        static LogOnce missing;
        missing("StartMiniCutScene: the %s clip is not loaded; the scene has no figures", MCS_Run ? "run" : "walk");
    }

    int32_t delay = 0;
    for (int k = 0; k < figures; ++k) {
        BAD_GUY& g = bad_guys[k];
        if (!ready) {
            g = {};
            continue;
        }
        if (MCS_DropOff == 1) {
            g.position = CarDoorPosition;
        } else {
            g.position = MCS_StartPosition;
            const float spread = float((Random() & 511) - 256);
            if (MCS_Axis == 0)
                g.position.x += spread;
            else
                g.position.z += spread;
        }
        g.delay = int16_t(delay);
        g.active = 1;
        g.clip = uint8_t(clip);
        g.frame = Random() % mcd_frames[clip - 1];
        delay += (Random() & 15) + (MCS_Run ? 20 : 40);
    }

    const int h = PlayerHeading();
    const float d = side == 0 ? kCameraSideOffset : -kCameraSideOffset;
    CameraPos.x = float(Player().world_pos[0]) + Cos(-h) * d;
    CameraPos.z = float(Player().world_pos[2]) + Sin(-h) * d;
    CameraPos.y = float(-MapHeight(&CameraPos) - CAMERA_START_ELEVATION);
    cameraview = kViewCutScene;
    if (MCS_DropOff != 0) CarDoorPosition = MCS_EndPosition;
    CutSceneDelay = kCutSceneLinger;
    CutSceneActive = 1;
}

void ControlMiniCutScene(int pass) {
    if (CutToCar) {
        CutBackToCar();
        return;
    }
    if (!CutSceneActive) {
        if (pass != 0 || !StartCutScene) return;
        StartMiniCutScene();
        StartCutScene = 0;
    } else if (pass == 1 && hooks.drawing.select_palette) {
        hooks.drawing.select_palette(kCutScenePalette);
    }

    bool busy = false;
    for (int k = 0; k < SceneFigures(); ++k) {
        bad_guy_num = k;
        if (!bad_guys[k].active) continue;
        if (RunFigure(k, pass)) busy = true;
    }

    if (pass == 0 && !busy && --CutSceneDelay == 0) {
        CutSceneActive = 0;
        if (MCS_CameraPositionsSet < 2) CutToCar = 1;
        MCS_CameraPositionsSet = 0;
    }
}

void PlaceCameraCutScene() {
    if (!CutSceneActive) return;
    if (MCS_DropOff == 0) GetDoorPosition();
    CameraCollisionCheck(1);
    const int32_t t = Progress();

    if (MCS_CameraPositionsSet == 2) {
        const float f = float(t) * (1.0f / 4096.0f);
        CameraPos.x = camera_position.x = Mix(MCS_CameraEnd.x, MCS_CameraStart.x, f);
        CameraPos.y = camera_position.y = Mix(MCS_CameraEnd.y, MCS_CameraStart.y, f);
        CameraPos.z = camera_position.z = Mix(MCS_CameraEnd.z, MCS_CameraStart.z, f);
        DIST = Mix(MCS_ZoomEnd, MCS_ZoomStart, f);
    } else {
        const int32_t g = MapHeight(&CameraPos);
        const int32_t q = HeightStep();
        CameraPos.y = MCS_DropOff != 0 ? float(-g + (q + CAMERA_START_ELEVATION)) : float(-g - q - 200);
        if (!GamePaused) {
            camera_position.y += EaseStep(CameraPos.y, camera_position.y);
            camera_position.z += EaseStep(CameraPos.z, camera_position.z);
            camera_position.x += EaseStep(CameraPos.x, camera_position.x);
        }
        if (MCS_DropOff == 2) DIST = 784.0f - 0.0976560f * float(t);
    }

    const VECTOR& p = camera_position;
    const BAD_GUY& lead = bad_guys[0];
    const float dx = lead.position.x - p.x, dz = lead.position.z - p.z;
    const int pitch = (Arc_Tan(int32_t(std::sqrt(dx * dx + dz * dz)), int32_t(p.y + lead.position.y)) - 1024) & 4095;
    const int yaw = (-Arc_Tan(int32_t(dx), int32_t(dz))) & 4095;
    current_camera_xangle = pitch;
    current_camera_yangle = yaw;
    camera_angle.x = int16_t(pitch);
    camera_angle.y = int16_t(yaw);
    camera_angle.z = 0;
    BuildWorldMatrix();
}
