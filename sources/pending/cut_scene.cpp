/*
 * Starts the three cut-scene globals at 0 and gives two calls that leave them and the camera as
 * they were.
 */
#include "Game/world/cut_scene.h"
#include "pending/pending.h"

PENDING_WEAK int32_t CutSceneActive = 0;
PENDING_WEAK int32_t StartCutScene = 0;
PENDING_WEAK int32_t CutToCar = 0;
PENDING_WEAK void PlaceCameraCutScene() {
    PENDING_ONCE("PlaceCameraCutScene");
}
PENDING_WEAK void ControlMiniCutScene(int) {
    PENDING_ONCE("ControlMiniCutScene");
}
