/*
 * Reports orientation 4 on each call, with no state behind it.
 */
#include "Game/shell/game_flags.h"
#include "pending/pending.h"

PENDING_WEAK int GetGameOrientation() {
    PENDING_ONCE("GetGameOrientation");
    return 4;
}
