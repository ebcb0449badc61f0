#include "pending/pending.h"
#include "saves/scores.h"

PENDING_WEAK void LoadSavedScores() {
    PENDING_ONCE("LoadSavedScores");
}
PENDING_WEAK void UpdateSavedScores() {
    PENDING_ONCE("UpdateSavedScores");
}
