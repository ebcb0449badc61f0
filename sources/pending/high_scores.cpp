#include "Game/hud/lap_times.h"
#include "pending/pending.h"

PENDING_WEAK HIGH_SCORE_ENTRY* GetHighScoreTable(int, int) {
    PENDING_ONCE("GetHighScoreTable");
    return nullptr;
}
