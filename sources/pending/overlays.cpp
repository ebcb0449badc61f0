#include "Game/hud/overlays.h"
#include "pending/pending.h"

PENDING_WEAK void DisplayOverlays() {
    PENDING_ONCE("DisplayOverlays");
}
PENDING_WEAK void DrawGameSpecificOverlays() {
    PENDING_ONCE("DrawGameSpecificOverlays");
}
