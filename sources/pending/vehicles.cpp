/*
 * Reserves kDamageZoneVertsEntries vertex entries, each starting at zero.
 */
#include "Game/vehicles/denting.h"
#include "pending/pending.h"

PENDING_WEAK int16_t gDamageZoneVerts[kDamageZoneVertsEntries] = {};
