#include "Game/missions/set_pieces.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gDoChopper = 0;
PENDING_WEAK int32_t gDoCrates = 0;
PENDING_WEAK int32_t TriggerBomb = 0;
PENDING_WEAK int32_t ex_time = 0;
PENDING_WEAK void ControlChopper(int) {
    PENDING_ONCE("ControlChopper");
}
PENDING_WEAK void ControlCrate() {
    PENDING_ONCE("ControlCrate");
}
PENDING_WEAK void DrawCrate() {
    PENDING_ONCE("DrawCrate");
}
PENDING_WEAK void DoExplosionLamps() {
    PENDING_ONCE("DoExplosionLamps");
}
PENDING_WEAK void DrawExplosion() {
    PENDING_ONCE("DrawExplosion");
}
PENDING_WEAK void DrawMoveableObjects() {
    PENDING_ONCE("DrawMoveableObjects");
}
