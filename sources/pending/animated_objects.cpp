#include "Game/world/animated_objects.h"
#include "pending/pending.h"

PENDING_WEAK void InitAnimatingObjects() {
    PENDING_ONCE("InitAnimatingObjects");
}
PENDING_WEAK void DoNeonColourCycle() {
    PENDING_ONCE("DoNeonColourCycle");
}
