/*
 * Logs once for each effect; neither lens flare nor light reflections are drawn.
 */
#include "Game/world/world_draw.h"
#include "pending/pending.h"

PENDING_WEAK void DrawLensFlare() {
    PENDING_ONCE("DrawLensFlare");
}
PENDING_WEAK void DisplayLightReflections() {
    PENDING_ONCE("DisplayLightReflections");
}
