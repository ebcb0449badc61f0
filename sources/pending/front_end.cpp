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
