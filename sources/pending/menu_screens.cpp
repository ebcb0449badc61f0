/*
 * Answers the menu choice queries with 0 without asking a screen.
 */
#include "menus/menu_choices.h"
#include "pending/pending.h"

// The choice screens: nothing chosen.
PENDING_WEAK int CSwfDrivingGamesMenu_GetGameType() {
    PENDING_ONCE("CSwfDrivingGamesMenu_GetGameType");
    return 0;
}
PENDING_WEAK int CSwfDrivingCityMenu_GetVariant() {
    PENDING_ONCE("CSwfDrivingCityMenu_GetVariant");
    return 0;
}
// Gives the same 0 as the driving-games query, so the result alone does not tell a caller which
// menu was used.
PENDING_WEAK int CSwfDirtTrackMenu_GetGameType() {
    PENDING_ONCE("CSwfDirtTrackMenu_GetGameType");
    return 0;
}
PENDING_WEAK int CSwfDirtTrackMenu_GetTrack() {
    PENDING_ONCE("CSwfDirtTrackMenu_GetTrack");
    return 0;
}
