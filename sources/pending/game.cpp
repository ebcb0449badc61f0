/*
 * Defines the shared GameLevel number, which starts at 0.
 */
#include "Game/shell/game_level.h"
#include "pending/pending.h"

PENDING_WEAK int GameLevel = 0;
