#include "Game/world/weather.h"
#include "pending/pending.h"

PENDING_WEAK VECTOR light_source = {0.0f, 0.0f, -1.0f, 0.0f};
