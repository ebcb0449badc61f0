/*
 * Sets the starting values of the detail options: the integer ones begin at 0 except
 * gDoDetailedShadows, and the mirror's far clip begins at 15000.
 */
#include "saves/detail_options.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gDoRearViewMirror = 0;
PENDING_WEAK int32_t gDoDebris = 0;
PENDING_WEAK int32_t gDrawShadows = 0;
PENDING_WEAK int32_t gDoLensFlare = 0;
PENDING_WEAK int32_t gDoLightFlare = 0;
PENDING_WEAK int32_t gFogAllowed = 0;
PENDING_WEAK int32_t gDoMultiColouredCars = 0;
PENDING_WEAK int32_t gRealTimeLights = 0;
PENDING_WEAK int32_t gDrawMap = 0;
PENDING_WEAK int32_t gDoTexturedTyreTracks = 0;
PENDING_WEAK int32_t gDoTyreTracks = 0;
// The one option here that starts at 1; gDrawShadows is a separate variable and still starts at 0.
PENDING_WEAK int32_t gDoDetailedShadows = 1;
PENDING_WEAK int32_t gDoSmoke = 0;
PENDING_WEAK int32_t gDoShinyCars = 0;
PENDING_WEAK int32_t gUltraLamps = 0;
PENDING_WEAK int32_t DrawSubmergedObjects = 0;
PENDING_WEAK float mirror_far_clip = 15000.0f;
