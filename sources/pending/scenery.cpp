#include "Game/world/scenery.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gLastModelCollisionCheck = 0;
PENDING_WEAK void DoScenaryCollisions() {
    PENDING_ONCE("DoScenaryCollisions");
}
PENDING_WEAK void MoveSmashable_object() {
    PENDING_ONCE("MoveSmashable_object");
}
PENDING_WEAK void DrawSmashable_sprites(int) {
    PENDING_ONCE("DrawSmashable_sprites");
}
