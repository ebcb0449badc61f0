#include "Game/vehicles/cops.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gBatterPlayer = 0;
PENDING_WEAK int32_t gOpponentBarForCarDestroy = 0;
PENDING_WEAK int32_t gPuppyDogCop = 0;
PENDING_WEAK void InitCops() {
    PENDING_ONCE("InitCops");
}
PENDING_WEAK void ControlCops() {
    PENDING_ONCE("ControlCops");
}
PENDING_WEAK void CheckPlayerMiscFelonies(FELONY_DATA*) {
    PENDING_ONCE("CheckPlayerMiscFelonies");
}

// The felony record's layout belongs to the police; until it exists the tick passes this stand-in.
struct FELONY_DATA {
    int32_t words[45];
};
PENDING_WEAK FELONY_DATA gFelonyData = {};
