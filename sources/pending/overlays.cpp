#include "Game/hud/overlays.h"
#include "pending/pending.h"

PENDING_WEAK void DrawOverlayMap() {
    PENDING_ONCE("DrawOverlayMap");
}
// No mission gives the opponent bar's value.
PENDING_WEAK int OpponentBarHackGetter(float*) {
    PENDING_ONCE("OpponentBarHackGetter");
    return 0;
}
