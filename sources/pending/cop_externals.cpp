/*
 * Reports game type 0 on each call, with no state behind it.
 */
#include "Game/vehicles/cop_externals.h"
#include "pending/pending.h"

PENDING_WEAK int CurrentGameType() { return 0; }
