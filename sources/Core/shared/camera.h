// The game camera's orientation and rotation matrices (written by the camera and BuildWorldMatrix).
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

// The camera's angles (0 to 4095 per turn) as a SHORT_VECTOR followed by a spare word.
struct CAMERA_ANGLE {
    int16_t x;      // pitch
    int16_t y;      // heading (yaw)
    int16_t z;      // roll
    int16_t pad;
};
static_assert(sizeof(CAMERA_ANGLE) == 8);

extern CAMERA_ANGLE camera_angle;
extern MATRIX camera_matrix;        // camera to world axes: Rx * Ry * Rz of camera_angle
extern MATRIX inv_camera_matrix;    // world to camera axes: the transpose of camera_matrix
// The camera's change flags: the view of the previous frame (written by the effects' drawing and the
// camera) and whether the replay cameras changed (written by the replay cameras); the effects
// clear both when a level starts.
extern uint8_t lastcameraview;
extern uint8_t CamerasChanged;
