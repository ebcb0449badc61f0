#include "pending/pending.h"
#include "saves/night_brightness.h"

PENDING_WEAK int32_t gNightBrightness = 0;
