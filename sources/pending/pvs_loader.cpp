/*
 * Logs the first reset request and returns; no visibility data is touched.
 */
#include "Game/world/pvs_loader.h"
#include "pending/pending.h"

PENDING_WEAK void CPVSLoader_Reset() { PENDING_ONCE("CPVSLoader_Reset"); }
