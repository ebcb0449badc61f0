/*
 * Gives the menu manager's calls as free functions that return nothing and change no state. As no
 * file is loaded and no menu is kept, update, render, switch and release have no order to respect
 * here, and coordinates reach no menu.
 */
#include "menus/CSwfMenuManager.h"
#include "pending/pending.h"

PENDING_WEAK void CSwfMenuManager_SetUnknownLanguage() { PENDING_ONCE("CSwfMenuManager_SetUnknownLanguage"); }

PENDING_WEAK void CSwfMenuManager_InitWithFile(const char*) {
    PENDING_ONCE("CSwfMenuManager_InitWithFile");
}
PENDING_WEAK void CSwfMenuManager_Update() {
    PENDING_ONCE("CSwfMenuManager_Update");
}
PENDING_WEAK void CSwfMenuManager_Render() {
    PENDING_ONCE("CSwfMenuManager_Render");
}
PENDING_WEAK void CSwfMenuManager_UpdateWithCoordinate(int, int, int) {
    PENDING_ONCE("CSwfMenuManager_UpdateWithCoordinate");
}
PENDING_WEAK void CSwfMenuManager_FirtsAppStart() {
    PENDING_ONCE("CSwfMenuManager_FirtsAppStart");
}
// The name is not read, so a known, unknown or null name has the same result: no switch.
PENDING_WEAK void CSwfMenuManager_SwitchMenu(const char*) {
    PENDING_ONCE("CSwfMenuManager_SwitchMenu");
}
PENDING_WEAK void CSwfMenuManager_ReleaseMenus() {
    PENDING_ONCE("CSwfMenuManager_ReleaseMenus");
}
PENDING_WEAK void CSwfMenuManager_ReloadFromReserv() {
    PENDING_ONCE("CSwfMenuManager_ReloadFromReserv");
}
