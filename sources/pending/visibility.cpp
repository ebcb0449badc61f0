/*
 * Starts the visibility bytes at zero and reports every position as not visible.
 */
#include "Game/world/visibility.h"
#include "pending/pending.h"

PENDING_WEAK uint8_t CurrentPVS[kCurrentPVSBytes] = {};
// Returns 0 without reading either pointer or consulting CurrentPVS.
PENDING_WEAK int PositionVisible(const VECTOR*, const uint8_t*, int, int) {
    PENDING_ONCE("PositionVisible");
    return 0;
}
