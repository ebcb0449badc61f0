#include "frontend/motel.h"
#include "pending/pending.h"

PENDING_WEAK int gDoMotelRoom = 0;
