#include "Game/hud/touch_routing.h"
#include "pending/pending.h"

PENDING_WEAK void CarSelect_Update(int, int, int) { PENDING_ONCE("CarSelect_Update"); }
