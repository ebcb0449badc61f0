/*
 * Keeps the score table selection at type 1, index 0, while the load, update and add calls store
 * nothing.
 */
#include "pending/pending.h"
#include "saves/scores.h"

PENDING_WEAK void LoadSavedScores() {
    PENDING_ONCE("LoadSavedScores");
}
PENDING_WEAK void UpdateSavedScores() {
    PENDING_ONCE("UpdateSavedScores");
}
PENDING_WEAK int32_t highscore_type = 1;
PENDING_WEAK int32_t highscore_index = 0;
PENDING_WEAK void AddScore() {
    PENDING_ONCE("AddScore");
}
