#include "Game/sound/sound_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t player_position_known = 0;
PENDING_WEAK int CheckForVavavOvido(int, int, int) {
    PENDING_ONCE("CheckForVavavOvido");
    return 0;
}
