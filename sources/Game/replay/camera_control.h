// The game camera: places the viewpoint once per simulation tick (ControlCamera(0)) and once more
// before each drawn frame (ControlCamera(1)) for the current view mode, writing the camera state
// the renderers, the streamed map and the sound read (camera_position, camera_angle, the two camera
// matrices, DIST and the follow angles). Fly-bys (flyby.h) drive the same state from a spline; the
// film director sets the view, the watched car and its holding position. Scenery collision of the
// camera is camera_collision.h. Game thread only.
//
// Camera coordinates: x and z are the world's, y is the negated world y of the car records, so a
// camera h units above a car standing at world y Y has y = -Y - h. Angles are 0 to 4095 per turn.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"
#include "Core/shared/camera.h"
#include "Core/shared/player_car_model.h"   // kPlayerCarTypes: rows of the in-car eye table

// View modes (cameraview).
enum : uint8_t {
    kViewFollow = 0,
    kViewAtLocation = 1,
    kViewInCar = 2,
    kViewHigh = 6,
    kViewCutScene = 7,
    kViewBumper = 8,
    kViewExplosion = 9,
    kViewBonnet = 10,
    kViewDirector = 16,
    kViewDirectorWatch = 17,
};

inline constexpr float kFarAwayDistance = 45000.0f;        // farther from the player resets to view 0

extern uint8_t cameraview;          // current view mode (above); 3, 4, 5, 11 to 15 place nothing
extern uint8_t CARcameraview;       // last car view chosen (0, 2 or 8), kept in the options
extern int32_t TargetCar;           // car watched by views 0, 1 and 17
extern int32_t CameraInCar;         // car of the in-car view
extern VECTOR CameraPos;            // follow: y the height offset; location: the place eased toward
extern float gCameraDistance;       // follow distance behind the car
extern float gCameraMaxDistance;    // longest follow distance
extern float gCameraExpandSpeed;    // growth per tick of the follow distance back to the longest
extern int32_t gCameraAngle;        // follow angle around the car; 2048 behind
extern int32_t current_camera_xangle, current_camera_yangle;   // follow pitch and heading
extern uint8_t CamPerspectiveMode;  // perspective variant of the director cameras
extern int32_t camera_drawing;      // argument of the current ControlCamera call
extern int32_t gHeadTurn;           // look-around angle in its upper 16 bits (signed)
extern int32_t g_xo, g_yo, g_zo;    // high view offsets from the player's car
extern int32_t CAMERA_START_ELEVATION, CAMERA_DELTA;   // cut-scene camera elevation and step
extern VECTOR holding_camera_position;         // current director camera (set by the director)
extern CAMERA_ANGLE holding_camera_angle;
extern CAMERA_ANGLE no_shake_camera;           // the explosion camera's angles before shaking
// In-car eye offsets of the player's car by its car type (x, y, z, spare).
extern const VECTOR player_car_incar_camera_offsets[kPlayerCarTypes];

// The keys that move the camera, read from the game layer through the hook it installs (all up
// while none is installed): the camera key flags, the look-around target of the in-car views, and
// the key-map entries 1 (skip a fly-by), 200, 203, 205, 208 (the arrow keys of the high view).
struct CAMERA_KEYS {
    uint8_t moveup = 0, movedown = 0, camerarotateright = 0, camerarotateleft = 0, cameraforward = 0,
            cameraback = 0;
    int32_t head_turn_target = 0;   // gHeadTurnTarget
    uint8_t skip = 0, up = 0, left = 0, right = 0, down = 0;
};
// What the camera and the fly-bys ask of the game (the game's wiring installs it).
struct CAMERA_HOOKS {
    void (*read_keys)(CAMERA_KEYS* keys);   // the keys that move the camera this tick
    // The profile's choice of the difficulty variant of a fly-by file name, rewritten in place (at
    // most kFlyByNameBytes bytes); null keeps the name as it is.
    void (*mission_file_name)(char* name);
};
void SetCameraHooks(const CAMERA_HOOKS& hooks);
const CAMERA_HOOKS& CameraHooks();
// The keys now (all up without the hook).
CAMERA_KEYS ReadCameraKeys();

// The defaults of every camera global above (game start, car-park scene).
void InitCameraGlobals();
// Places the camera for cameraview: drawing 0 on a simulation tick (advances easing and keys),
// 1 before a frame is drawn (re-places from the current cars without advancing anything).
void ControlCamera(int drawing);

// The placements (car: an index into car_data, 0 to 65; anything else places nothing, logged).
void PlaceCameraFollowCar(int car);
void PlaceCameraAtLocation(int car);
void PlaceCameraInCar(int car);
void PlaceCameraHigh();
void PlaceCameraBonnet();
void PlaceCameraBumper();
void PlaceCameraTopDown();          // the top-down view of the player's car; sets view 6
void ControlCameraDuringExplosion();
void ControlReplayCamera(int car);  // the director's camera; car -1 looks along its holding angles
// The camera at the car's x and z, 400 above it, aimed at it. Nothing in the game calls it.
void KeepCameraAtLocation(int car);
// camera_matrix from a quaternion as Quaternion2Matrix builds it, inv_camera_matrix its transpose,
// camera_angle.y the heading of the matrix (the car-park scene).
void QuaternionToWorldMatrix(const QUATERNION* q);
// v = q v q* on x, y and z; v->pad = 0. Nothing in the game calls it.
void qRotate(VECTOR* v, const QUATERNION* q);
