/*
 * Defines the shared using_glide value, which starts at 0.
 */
#include "Engine/3dfx/drawing_mode.h"
#include "pending/pending.h"

PENDING_WEAK int32_t using_glide = 0;
