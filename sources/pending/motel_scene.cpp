#include "frontend/motel_scene.h"
#include "pending/pending.h"

PENDING_WEAK float gMotelFadeToIntensity = 1.0f;
PENDING_WEAK int32_t gMotelFading = 0;
PENDING_WEAK int32_t motel_font_override = 0;
PENDING_WEAK int32_t gCameraMoving = 0;
PENDING_WEAK void DrawMotel(MOTEL_TEXT*, MotelIconHook) {
    PENDING_ONCE("DrawMotel");
}
PENDING_WEAK void FadeInMotel(MOTEL_TEXT*, MotelIconHook) {
    PENDING_ONCE("FadeInMotel");
}
PENDING_WEAK void FadeOutMotel(MOTEL_TEXT*, MotelIconHook) {
    PENDING_ONCE("FadeOutMotel");
}
PENDING_WEAK void PlaceCameraAt(int) {
    PENDING_ONCE("PlaceCameraAt");
}
PENDING_WEAK void MoveCameraTo(int) {
    PENDING_ONCE("MoveCameraTo");
}
PENDING_WEAK int DoMotelAnswerphone() {
    PENDING_ONCE("DoMotelAnswerphone");
    return -1;
}
