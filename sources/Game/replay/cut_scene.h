// The mini cut scenes: up to four figures walk or run to the nearer door of the player's car (a
// pick-up), from it to a point (a drop-off) or from one point to another, while a camera of its
// own (view 7) watches them. The mission script sets the parameters below and asks for a scene;
// the game loop runs ControlMiniCutScene once per tick (0) and once per drawn frame (1); the camera
// calls PlaceCameraCutScene for view 7. The scene drives the camera, so it is built in the
// simulation layer (Game/replay/cut_scene.cpp); the figures are drawn through the hook the
// renderers install, the saved options reloaded through the one the game installs. Game thread only.
//
// Camera coordinates as in camera_control.h (y is the negated world y). Angles 0 to 4095 per turn.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

inline constexpr int kMaxBadGuys = 4;
inline constexpr int32_t kCutSceneLinger = 50;        // ticks a scene lingers once every figure is in
inline constexpr int32_t kCutSceneArrived = 50;       // a figure nearer its goal than this has arrived
inline constexpr int32_t kCutSceneTooFar = 20000;     // figure 0 farther from its goal ends the scene
inline constexpr int32_t kCutSceneDrawRange = 15000;  // figures farther from the camera are not drawn

// ---- Scene parameters, set by the mission script before a scene starts

extern int32_t MCS_NumBadGuys;      // figures; above 4 cut to 4 at the start, 0 or less none
extern int32_t MCS_Run;             // 1: the run clip; 0: the walk clip
extern int32_t MCS_DropOff;         // 0 start point to the door, 1 door to end point, 2 start to end
extern int32_t MCS_Axis;            // the start spread: 0 along x, otherwise along z
extern VECTOR MCS_StartPosition;    // the start point (x, y, z as the script gives them)
extern VECTOR MCS_EndPosition;      // the end point
extern VECTOR MCS_CameraStart;      // fixed camera at the start of the walk (camera coordinates)
extern VECTOR MCS_CameraEnd;        // and at its end
extern float MCS_ZoomStart, MCS_ZoomEnd;   // DIST at the start and the end of the fixed camera path
// MCS_CameraPositionsSet (mission_script.h) counts the two camera commands; only 2 gives the fixed path.

// ---- Requests and state

extern int32_t CutSceneActive;      // 1 while a scene runs
extern int32_t StartCutScene;       // 1: start a scene at the next tick (the script's request)
extern int32_t CutToCar;            // 1: put the camera back on the car at the next call
extern int32_t CutSceneDelay;       // the linger counter, kCutSceneLinger at the start

// One figure (24 bytes).
struct BAD_GUY {
    uint8_t active;     // 1 while it takes part; 0 once arrived
    uint8_t clip;       // 1 walk, 2 run (clip number + 1 into MC_Data / mcd_frames)
    int16_t delay;      // ticks still to wait before it starts
    int32_t frame;      // current frame of its clip
    VECTOR position;    // copied whole at the start; x and z change as it walks, y never
};
static_assert(sizeof(BAD_GUY) == 24);

extern BAD_GUY bad_guys[kMaxBadGuys];
extern VECTOR CarDoorPosition;      // the goal: the chosen door (x, z), or the end point (modes 1, 2)

// The walk's measures, for the camera.
extern uint8_t side;                // 0: door candidate A chosen; 1: candidate B
extern int32_t start_dist;          // length of the walk (0 when it starts on its goal)
extern int32_t current_distance;    // figure 0's octagonal distance from its goal
// The frustum test of the figure processed last (nonzero: some of it may be in view).
extern int32_t do_z_clipping;

// ---- Entry points

// 0 from the tick: starts a pending scene, counts the delays down, walks the figures, ends the
// scene. 1 from the frame drawing: draws the figures. Either pass first serves a pending CutToCar.
void ControlMiniCutScene(int pass);
// Places and aims the cut scene's camera (view 7) while a scene runs; nothing otherwise. A walk of
// length 0 (start_dist 0) counts as finished: the camera takes its end place, height and zoom.
void PlaceCameraCutScene();
// Builds the figures and the camera's start, sets CutSceneActive (ControlMiniCutScene calls it).
// Without the figures' clip (walk or run) loaded the figures are left inactive and the scene runs
// empty (logged once). The tick and draw passes go through figures 0 to MCS_NumBadGuys - 1, at
// most the four there are.
void StartMiniCutScene();
// Chooses the nearer door of the player's car to the start point and the walk's length.
void GetDoorPosition();

// ---- Hooks of the layers above

// The drawing of the figures, filled by the renderers and installed by their wiring (a null slot
// draws nothing).
struct CUT_SCENE_DRAW_HOOKS {
    // Selects the figures' palette (kCutScenePalette) at the start of each draw pass of a scene.
    void (*select_palette)(int palette) = nullptr;
    // Draws the figure bad_guy_num at ped_trans (motion_capture.h; model_base is ped3base) with
    // the bone rotations of its clip frame (num_objects of them) and the body rotation.
    void (*draw_figure)(const QUATERNION* bones, const QUATERNION* rotation) = nullptr;
};
inline constexpr int kCutScenePalette = 14;
void SetCutSceneDrawHooks(const CUT_SCENE_DRAW_HOOKS& hooks);
// What the scene asks of the game (the game's wiring installs it; a null slot does nothing).
struct CUT_SCENE_HOOKS {
    int (*load_options)() = nullptr;   // reloads the saved options (among them the player's car view)
};
void SetCutSceneHooks(const CUT_SCENE_HOOKS& hooks);
