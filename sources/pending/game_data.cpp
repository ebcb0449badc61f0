#include "pending/pending.h"
#include "saves/game_data.h"

PENDING_WEAK GAME_DATA game_data = {};
PENDING_WEAK int32_t gNumCitiesOpen = 0;
PENDING_WEAK int32_t gStoredPlayerCarType = 0;
