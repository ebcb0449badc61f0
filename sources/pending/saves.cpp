#include "pending/pending.h"
#include "saves/options.h"

PENDING_WEAK int gLanguage = 0;
PENDING_WEAK int gFirstStartLaguage = 0;
