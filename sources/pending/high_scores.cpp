/*
 * Gives out no high-score table and no choice: callers get null and -1.
 */
#include "Game/hud/lap_times.h"
#include "menus/high_scores.h"
#include "pending/pending.h"

// Null whatever the two arguments, so the result must be tested before use.
PENDING_WEAK HIGH_SCORE_ENTRY* GetHighScoreTable(int, int) {
    PENDING_ONCE("GetHighScoreTable");
    return nullptr;
}
// Same name and result as in high_score_screens.cpp; a change to one belongs in both.
PENDING_WEAK int32_t SelectShowHighscore() {
    PENDING_ONCE("SelectShowHighscore");
    return -1;
}
