/*
 * Answers profile calls as if there were no progress: nothing is loaded or recorded, and the
 * queries return 0 or false. Calls that hand back a pointer set it to null, so a caller has to
 * test it before use.
 */
#include "pending/pending.h"
#include "saves/profiles.h"

PENDING_WEAK void CProfileManager_Init() {
    PENDING_ONCE("CProfileManager_Init");
}
PENDING_WEAK void CProfileManager_LoadCompletedMissions() {
    PENDING_ONCE("CProfileManager_LoadCompletedMissions");
}
PENDING_WEAK void CProfileManager_ExLoadCompletedMissions() {
    PENDING_ONCE("CProfileManager_ExLoadCompletedMissions");
}
PENDING_WEAK void CProfileManager_missionCompleted(int) {
    PENDING_ONCE("CProfileManager_missionCompleted");
}
PENDING_WEAK void CProfileManager_ExMissionCompleted(int, int, int, int) {
    PENDING_ONCE("CProfileManager_ExMissionCompleted");
}
PENDING_WEAK int CProfileManager_getMissionDifficult() {
    PENDING_ONCE("CProfileManager_getMissionDifficult");
    return 0;
}
PENDING_WEAK bool CProfileManager_isFirstScreenPassed() {
    PENDING_ONCE("CProfileManager_isFirstScreenPassed");
    return false;
}
// Writes null through a non-null path, so the caller's variable never keeps an indeterminate
// value; the index is ignored.
PENDING_WEAK void CProfileManager_GetPath(int, const char** path) {
    PENDING_ONCE("CProfileManager_GetPath");
    if (path) *path = nullptr;
}
// No file is opened. The stream is set to null, which must not be passed on to fread or fclose.
PENDING_WEAK void CProfileManager_InternalFOpenProfile(const char*, const char*, FILE** file) {
    PENDING_ONCE("CProfileManager_InternalFOpenProfile");
    if (file) *file = nullptr;
}
