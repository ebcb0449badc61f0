#include "Game/missions/set_pieces.h"
#include "pending/pending.h"

PENDING_WEAK void ControlChopper(int) {
    PENDING_ONCE("ControlChopper");
}
PENDING_WEAK void DrawCrate() {
    PENDING_ONCE("DrawCrate");
}
PENDING_WEAK void DrawExplosion() {
    PENDING_ONCE("DrawExplosion");
}
PENDING_WEAK void DrawMoveableObjects() {
    PENDING_ONCE("DrawMoveableObjects");
}
