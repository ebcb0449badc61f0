/*
 * Defines two flags that both start at 0 and are not changed here.
 */
#include "menus/cheats.h"
#include "pending/pending.h"

PENDING_WEAK int32_t do_plug = 0;
PENDING_WEAK int32_t g_FPS_Counter_Enabled = 0;
