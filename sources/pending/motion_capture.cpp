/*
 * Gives the motion-capture start and free calls; nothing is allocated, so nothing needs freeing.
 */
#include "Game/world/motion_capture.h"
#include "pending/pending.h"

PENDING_WEAK void InitMotionCaptureData() {
    PENDING_ONCE("InitMotionCaptureData");
}
PENDING_WEAK void FreeMotionCaptureData() {
    PENDING_ONCE("FreeMotionCaptureData");
}
