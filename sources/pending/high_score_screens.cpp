/*
 * Answers the high-score choice with -1 at once, without showing a screen.
 */
#include "menus/high_scores.h"
#include "pending/pending.h"

PENDING_WEAK int32_t SelectShowHighscore() {
    PENDING_ONCE("SelectShowHighscore");
    return -1;
}
