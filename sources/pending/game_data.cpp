/*
 * Holds the game record and two related values, all zero at the start, with saved-game calls that
 * do not touch them.
 */
#include "pending/pending.h"
#include "saves/game_data.h"

PENDING_WEAK GAME_DATA game_data = {};
PENDING_WEAK int32_t gNumCitiesOpen = 0;
PENDING_WEAK int32_t gStoredPlayerCarType = 0;
PENDING_WEAK void UpdateSavedGame(int, const char*) {
    PENDING_ONCE("UpdateSavedGame");
}
PENDING_WEAK int LoadSavedGame(int) {
    PENDING_ONCE("LoadSavedGame");
    return 0;
}
// Leaves the char buffer unwritten, so after the 0 return it still holds what the caller put
// there.
PENDING_WEAK int CheckSaveGame(int, char*) {
    PENDING_ONCE("CheckSaveGame");
    return 0;
}
