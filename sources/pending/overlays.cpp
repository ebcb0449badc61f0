#include "Game/hud/overlays.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gbFullscreenMap = 0;
PENDING_WEAK void HandleOverlays() {
    PENDING_ONCE("HandleOverlays");
}
PENDING_WEAK void DisplayOverlays() {
    PENDING_ONCE("DisplayOverlays");
}
PENDING_WEAK void DrawGameSpecificOverlays() {
    PENDING_ONCE("DrawGameSpecificOverlays");
}
PENDING_WEAK void InitLapTimes() {
    PENDING_ONCE("InitLapTimes");
}
