/*
 * Reports 0 for each saved-replay request, whatever the slot or name. No file is read or written,
 * and arguments are not validated.
 */
#include "pending/pending.h"
#include "saves/replays.h"

PENDING_WEAK int UpdateSavedReplay(int) {
    PENDING_ONCE("UpdateSavedReplay");
    return 0;
}
PENDING_WEAK int LoadSavedReplay(int) {
    PENDING_ONCE("LoadSavedReplay");
    return 0;
}
PENDING_WEAK int LoadSavedReplayNew(const char*) {
    PENDING_ONCE("LoadSavedReplayNew");
    return 0;
}
PENDING_WEAK int CheckReplay(int) {
    PENDING_ONCE("CheckReplay");
    return 0;
}
