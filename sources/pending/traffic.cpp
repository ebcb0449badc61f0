#include "Game/vehicles/traffic.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gTrafficDensity = 21;
PENDING_WEAK int32_t gAutobrake = 0;
PENDING_WEAK void ControlAI() {
    PENDING_ONCE("ControlAI");
}
PENDING_WEAK void InitialiseAI() {
    PENDING_ONCE("InitialiseAI");
}
PENDING_WEAK void BuildJunctionPingInfo() {
    PENDING_ONCE("BuildJunctionPingInfo");
}
