#include "menus/menu_choices.h"
#include "menus/story_hub.h"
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
PENDING_WEAK int CSwfDirtTrackMenu_GetGameType() {
    PENDING_ONCE("CSwfDirtTrackMenu_GetGameType");
    return 0;
}
PENDING_WEAK int CSwfDirtTrackMenu_GetTrack() {
    PENDING_ONCE("CSwfDirtTrackMenu_GetTrack");
    return 0;
}

// The story hub: no room shown, so the player has left it.
PENDING_WEAK void CSwfVavavovidoTemplate_SetVavavovidoState(int) {
    PENDING_ONCE("CSwfVavavovidoTemplate_SetVavavovidoState");
}
PENDING_WEAK void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA&, ROOM_CHUNK*) {
    PENDING_ONCE("CSwfVavavovidoTemplate_SendGameData");
}
PENDING_WEAK int CSwfVavavovidoTemplate_GetDataFromRoom() {
    PENDING_ONCE("CSwfVavavovidoTemplate_GetDataFromRoom");
    return -2;
}
PENDING_WEAK void CSwfVavavovidoTemplate_SaveGame(int) {
    PENDING_ONCE("CSwfVavavovidoTemplate_SaveGame");
}
PENDING_WEAK int CSwfVavavovidoTemplate_GetCurrentChapter() {
    PENDING_ONCE("CSwfVavavovidoTemplate_GetCurrentChapter");
    return 0;
}
PENDING_WEAK void CSwfVavavovidoTemplate_SetCurrentChapter(int) {
    PENDING_ONCE("CSwfVavavovidoTemplate_SetCurrentChapter");
}
