#include "Game/missions/mission.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gSkipInterview = 0;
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
