/*
 * Starts do_clear at 1 and gives the two frame calls, which do not change it.
 */
#include "Engine/3dfx/gfxinit.h"
#include "pending/pending.h"

PENDING_WEAK unsigned char do_clear = 1;
PENDING_WEAK void StartOfFrame() { PENDING_ONCE("StartOfFrame"); }
PENDING_WEAK void EndOfFrame() { PENDING_ONCE("EndOfFrame"); }
