/*
 * Ignores its three arguments and returns 0 on every call.
 */
#include "Game/hud/touch_routing.h"
#include "pending/pending.h"

PENDING_WEAK int HighScore_Update(int, int, int) { PENDING_ONCE("HighScore_Update"); return 0; }
