#include "menus/front_end.h"
#include "pending/pending.h"

PENDING_WEAK void CGUIStateMachine_SetGuiState(int) {
    PENDING_ONCE("CGUIStateMachine_SetGuiState");
}
PENDING_WEAK int CGUIStateMachine_GetCurrentChapterFromRoom() {
    PENDING_ONCE("CGUIStateMachine_GetCurrentChapterFromRoom");
    return 0;
}
PENDING_WEAK void InitFlat() {
    PENDING_ONCE("InitFlat");
}
PENDING_WEAK void QuitFlat() {
    PENDING_ONCE("QuitFlat");
}
PENDING_WEAK void DoMotelCarSelect(int) {
    PENDING_ONCE("DoMotelCarSelect");
}
PENDING_WEAK void CGUIStateMachine_SendGameDataToRoom(const GAME_DATA*, const ROOM_CHUNK*) {
    PENDING_ONCE("CGUIStateMachine_SendGameDataToRoom");
}
PENDING_WEAK void CGUIStateMachine_SendCurrentChapterToRoom(int) {
    PENDING_ONCE("CGUIStateMachine_SendCurrentChapterToRoom");
}
PENDING_WEAK void CGUIStateMachine_DoRoomAutosave() {
    PENDING_ONCE("CGUIStateMachine_DoRoomAutosave");
}
// Without the story hub no choice can be made: the player leaves the story.
PENDING_WEAK int CGUIStateMachine_GetDataFromRoom() {
    PENDING_ONCE("CGUIStateMachine_GetDataFromRoom");
    return -2;
}
