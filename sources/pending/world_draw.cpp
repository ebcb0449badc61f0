#include "Game/world/world_draw.h"
#include "pending/pending.h"

PENDING_WEAK void DrawMap(int) {
    PENDING_ONCE("DrawMap");
}
PENDING_WEAK void DrawTransparentObjects() {
    PENDING_ONCE("DrawTransparentObjects");
}
PENDING_WEAK void DrawLensFlare() {
    PENDING_ONCE("DrawLensFlare");
}
PENDING_WEAK void DisplayLightReflections() {
    PENDING_ONCE("DisplayLightReflections");
}
