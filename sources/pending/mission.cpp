#include "Game/missions/events.h"
#include "Game/missions/mission.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gSkipInterview = 0;
PENDING_WEAK int32_t giInterviewState = 0;
PENDING_WEAK int32_t SaveTrail = 0;
PENDING_WEAK int32_t TestTrail = 0;
PENDING_WEAK TRAIL_DATA* pTrailData = nullptr;
// No event script is compiled yet: the list stays empty.
PENDING_WEAK EVENT_DATA* FirstEvent = nullptr;
PENDING_WEAK void CompileEventScript() {
    PENDING_ONCE("CompileEventScript");
}
PENDING_WEAK void TriggerEvent(int) {
    PENDING_ONCE("TriggerEvent");
}
PENDING_WEAK void KillEvent(int) {
    PENDING_ONCE("KillEvent");
}
PENDING_WEAK int EventCollisionObjects(_OUT_CELL_OBJECT*, MODEL**, int) {
    PENDING_ONCE("EventCollisionObjects");
    return 0;
}
PENDING_WEAK void EndOfTrainingReplay() {
    PENDING_ONCE("EndOfTrainingReplay");
}
PENDING_WEAK void InitEventGlobals() {
    PENDING_ONCE("InitEventGlobals");
}
PENDING_WEAK void EventHandler() {
    PENDING_ONCE("EventHandler");
}
PENDING_WEAK void DisplayEvents() {
    PENDING_ONCE("DisplayEvents");
}
PENDING_WEAK void DestroyEvents() {
    PENDING_ONCE("DestroyEvents");
}
PENDING_WEAK void InitCheckPointMode() {
    PENDING_ONCE("InitCheckPointMode");
}
PENDING_WEAK void DisplayCheckpointData(CHECKPOINT_DATA*) {
    PENDING_ONCE("DisplayCheckpointData");
}
PENDING_WEAK void DisplayCheckpointText(CHECKPOINT_DATA*) {
    PENDING_ONCE("DisplayCheckpointText");
}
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
PENDING_WEAK void InitCarnage() {
    PENDING_ONCE("InitCarnage");
}
PENDING_WEAK void ResetBoxes() {
    PENDING_ONCE("ResetBoxes");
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
