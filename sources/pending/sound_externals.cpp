/*
 * Starts the flag at 0, meaning the player position is not known.
 */
#include "Game/sound/sound_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t player_position_known = 0;
