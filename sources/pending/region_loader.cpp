/*
 * Logs the first reset request and returns without changing any region state.
 */
#include "Game/world/region_loader.h"
#include "pending/pending.h"

PENDING_WEAK void CRegionLoader_Reset() { PENDING_ONCE("CRegionLoader_Reset"); }
