/*
 * Logs the first draw request and returns; no movable object is drawn.
 */
#include "Game/missions/set_pieces.h"
#include "pending/pending.h"

PENDING_WEAK void DrawMoveableObjects() {
    PENDING_ONCE("DrawMoveableObjects");
}
