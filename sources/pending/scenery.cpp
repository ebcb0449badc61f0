/*
 * Logs once and draws nothing; the argument is ignored.
 */
#include "Game/world/scenery.h"
#include "pending/pending.h"

PENDING_WEAK void DrawSmashable_sprites(int) {
    PENDING_ONCE("DrawSmashable_sprites");
}
