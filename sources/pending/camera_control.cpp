/*
 * Starts the camera view and angle at 0 and gives three calls that leave both alone.
 */
#include "Game/replay/camera_control.h"
#include "pending/pending.h"

PENDING_WEAK uint8_t cameraview = 0;
PENDING_WEAK int32_t gCameraAngle = 0;
PENDING_WEAK void ControlCamera(int) {
    PENDING_ONCE("ControlCamera");
}
PENDING_WEAK void PlaceCameraInCar(int) {
    PENDING_ONCE("PlaceCameraInCar");
}
// Does not reset the two globals above, so values written elsewhere survive this call.
PENDING_WEAK void InitCameraGlobals() {
    PENDING_ONCE("InitCameraGlobals");
}
