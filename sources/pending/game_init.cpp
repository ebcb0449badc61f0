#include "Game/shell/game_init.h"
#include "pending/pending.h"

PENDING_WEAK int gGameLoading = 0;
