#include "Game/world/weather.h"
#include "pending/pending.h"

PENDING_WEAK void Draw3dText() {
    PENDING_ONCE("Draw3dText");
}
