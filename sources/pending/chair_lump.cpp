/*
 * Takes a file and an int but reads nothing, so the file position stays put.
 */
#include "Game/world/chair_lump.h"
#include "pending/pending.h"

PENDING_WEAK void ProcessChairLump(FILE*, int) { PENDING_ONCE("ProcessChairLump"); }
