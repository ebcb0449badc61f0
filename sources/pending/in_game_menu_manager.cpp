/*
 * Gives the in-game menu manager's update, coordinate and release calls as free functions; they
 * keep no state and ignore their arguments, so no menu reacts.
 */
#include "menus/CSwfInGameMenuManager.h"
#include "pending/pending.h"

PENDING_WEAK void CSwfInGameMenuManager_Update() {
    PENDING_ONCE("CSwfInGameMenuManager_Update");
}
PENDING_WEAK void CSwfInGameMenuManager_UpdateWithCoordinate(int, int, int) {
    PENDING_ONCE("CSwfInGameMenuManager_UpdateWithCoordinate");
}
PENDING_WEAK void CSwfInGameMenuManager_ReleaseMenus(int) {
    PENDING_ONCE("CSwfInGameMenuManager_ReleaseMenus");
}
