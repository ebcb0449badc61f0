#include "Game/missions/mission.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gSkipInterview = 0;
PENDING_WEAK int32_t SaveTrail = 0;
PENDING_WEAK int32_t TestTrail = 0;
PENDING_WEAK TRAIL_DATA* pTrailData = nullptr;
PENDING_WEAK void DisplayTrainingData() {
    PENDING_ONCE("DisplayTrainingData");
}
PENDING_WEAK void InitInterview() {
    PENDING_ONCE("InitInterview");
}
PENDING_WEAK void InitRecTrainingModeCounter() {
    PENDING_ONCE("InitRecTrainingModeCounter");
}
PENDING_WEAK void HandleCrossouts() {
    PENDING_ONCE("HandleCrossouts");
}
PENDING_WEAK void UnloadIviewTaskTexture() {
    PENDING_ONCE("UnloadIviewTaskTexture");
}
PENDING_WEAK void HandleTrailBlazer(TRAIL_DATA*) {
    PENDING_ONCE("HandleTrailBlazer");
}
PENDING_WEAK void DrawTrailblazer(TRAIL_DATA*) {
    PENDING_ONCE("DrawTrailblazer");
}
PENDING_WEAK void InitSaveTrail() {
    PENDING_ONCE("InitSaveTrail");
}
PENDING_WEAK void ControlSaveTrail() {
    PENDING_ONCE("ControlSaveTrail");
}
PENDING_WEAK void ExitSaveTrail() {
    PENDING_ONCE("ExitSaveTrail");
}
PENDING_WEAK void InitTestTrail() {
    PENDING_ONCE("InitTestTrail");
}
PENDING_WEAK void ExitTestTrail() {
    PENDING_ONCE("ExitTestTrail");
}
