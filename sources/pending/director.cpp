/*
 * Holds the Director record, zeroed at the start, and gives the calls around it. None of them
 * writes the record; SetDirectorMode reads it to report the mode, and the two load calls return 0
 * without loading anything.
 */
#include "Game/replay/director.h"
#include "pending/pending.h"

PENDING_WEAK DIRECTOR_DATA Director = {};
// Ignores its three arguments and returns the mode already held: 0 unless other code has written
// Director.
PENDING_WEAK int SetDirectorMode(int, int, int) {
    PENDING_ONCE("SetDirectorMode");
    return Director.mode;
}
PENDING_WEAK void HandleDirector() {
    PENDING_ONCE("HandleDirector");
}
PENDING_WEAK void InitialiseDirector() {
    PENDING_ONCE("InitialiseDirector");
}
PENDING_WEAK void InitialiseDirectorMenus() {
    PENDING_ONCE("InitialiseDirectorMenus");
}
PENDING_WEAK void ShutdownDirector() {
    PENDING_ONCE("ShutdownDirector");
}
PENDING_WEAK void DestroyCameras() {
    PENDING_ONCE("DestroyCameras");
}
PENDING_WEAK void DestroyWaypoints() {
    PENDING_ONCE("DestroyWaypoints");
}
PENDING_WEAK void DeleteWaypoints() {
    PENDING_ONCE("DeleteWaypoints");
}
PENDING_WEAK void DrawReplayInterface() {
    PENDING_ONCE("DrawReplayInterface");
}
PENDING_WEAK int LoadWaypoints() {
    PENDING_ONCE("LoadWaypoints");
    return 0;
}
// The name is not read, so the result is 0 whatever is passed.
PENDING_WEAK int LoadDirector(const char*, int) {
    PENDING_ONCE("LoadDirector");
    return 0;
}
