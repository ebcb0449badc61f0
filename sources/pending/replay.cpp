/*
 * Holds the replay globals at their idle values and gives the recording and playback calls bodies
 * that only log once. None of the init calls writes these globals, so they change only when other
 * code assigns them.
 */
#include "Game/replay/replay.h"
#include "pending/pending.h"

PENDING_WEAK int gMissionSetting = 0;

PENDING_WEAK uint8_t ReplayMode = 0;
PENDING_WEAK int32_t DoingReplay = 0;
// Room for 63 characters and the closing NUL.
PENDING_WEAK char ReplayConfigName[64] = "";
PENDING_WEAK int32_t RecordingCar = 0;
PENDING_WEAK int32_t gBuildKeyFrames = 0;
PENDING_WEAK int32_t NumReplayPads = 0;
PENDING_WEAK void ControlCars() {
    PENDING_ONCE("ControlCars");
}
PENDING_WEAK void InitPadRecording() {
    PENDING_ONCE("InitPadRecording");
}
PENDING_WEAK void DeInitPadPlayRec() {
    PENDING_ONCE("DeInitPadPlayRec");
}
// Returns 0 without reading the name, so a null pointer is accepted.
PENDING_WEAK int InitReplay(const char*, int) {
    PENDING_ONCE("InitReplay");
    return 0;
}
PENDING_WEAK void InitReplayCars() {
    PENDING_ONCE("InitReplayCars");
}
PENDING_WEAK void InitReplayFiles(int) {
    PENDING_ONCE("InitReplayFiles");
}
PENDING_WEAK void InitReplayGlobals() {
    PENDING_ONCE("InitReplayGlobals");
}
PENDING_WEAK void InitMissionReplay() {
    PENDING_ONCE("InitMissionReplay");
}
