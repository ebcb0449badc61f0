#include "Game/vehicles/cop_externals.h"
#include "pending/pending.h"

PENDING_WEAK void SetMotelCamera(IVECTOR*) { PENDING_ONCE("SetMotelCamera"); }
