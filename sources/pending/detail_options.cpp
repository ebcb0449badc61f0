#include "saves/detail_options.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gDoRearViewMirror = 0;
