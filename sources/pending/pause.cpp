/*
 * Gives the pause calls bodies that log once each and return, so no pause state changes.
 */
#include "Game/hud/pause.h"
#include "pending/pending.h"

PENDING_WEAK void PauseGame(int) {
    PENDING_ONCE("PauseGame");
}
PENDING_WEAK void CheckPause() {
    PENDING_ONCE("CheckPause");
}
PENDING_WEAK void PauseKeyControl() {
    PENDING_ONCE("PauseKeyControl");
}
PENDING_WEAK void PauseMenu() {
    PENDING_ONCE("PauseMenu");
}
