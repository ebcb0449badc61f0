// The game camera: its view modes and placement each tick and before each frame.
#pragma once
#include <cstdint>

extern uint8_t cameraview;     // current view mode: 0 follow, 2 in car, 6 high, 7 cut scene, 8 bumper
extern int32_t gCameraAngle;   // the follow camera's angle, 0 to 4095

// Places the camera for cameraview: 0 from the tick, 1 from the frame drawing.
void ControlCamera(int pass);
// Puts the camera into car `car`.
void PlaceCameraInCar(int car);
// Resets the camera globals for a new game or scene.
void InitCameraGlobals();
