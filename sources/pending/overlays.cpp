#include "Game/hud/overlays.h"
#include "pending/pending.h"

// No mission gives the opponent bar's value.
PENDING_WEAK int OpponentBarHackGetter(float*) {
    PENDING_ONCE("OpponentBarHackGetter");
    return 0;
}
