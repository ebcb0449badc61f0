#include "Game/world/effects.h"
#include "Game/shell/math_types.h"
#include "pending/pending.h"

PENDING_WEAK void StartOfEffectsFrame() {
    PENDING_ONCE("StartOfEffectsFrame");
}
PENDING_WEAK void HandleEffects() {
    PENDING_ONCE("HandleEffects");
}
PENDING_WEAK void InitialiseDebris() {
    PENDING_ONCE("InitialiseDebris");
}
PENDING_WEAK void AddGroundDebris() {
    PENDING_ONCE("AddGroundDebris");
}
PENDING_WEAK void DisplayEffects() {
    PENDING_ONCE("DisplayEffects");
}
PENDING_WEAK void DrawCarPools() {
    PENDING_ONCE("DrawCarPools");
}
PENDING_WEAK void DrawAllPedShadows() {
    PENDING_ONCE("DrawAllPedShadows");
}
PENDING_WEAK void PreLampStreak() {
    PENDING_ONCE("PreLampStreak");
}
PENDING_WEAK void Setup_SlowSmoke(VECTOR*, VECTOR*, int, int, int, int, int, float, int) {
    PENDING_ONCE("Setup_SlowSmoke");
}
PENDING_WEAK void Setup_Smoke(VECTOR*, int, int, int, int, VECTOR*, int) { PENDING_ONCE("Setup_Smoke"); }
PENDING_WEAK void GetSmokeDrift(VECTOR* out, int) {
    PENDING_ONCE("GetSmokeDrift");
    *out = VECTOR{};
}
