#include "menus/story_hub.h"
#include "pending/pending.h"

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
