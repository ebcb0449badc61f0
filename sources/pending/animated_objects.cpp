/*
 * Starts the animated-object table and its count empty, and gives two calls that change neither.
 */
#include "Game/world/animated_objects.h"
#include "pending/pending.h"

PENDING_WEAK void InitAnimatingObjects() {
    PENDING_ONCE("InitAnimatingObjects");
}
PENDING_WEAK void DoNeonColourCycle() {
    PENDING_ONCE("DoNeonColourCycle");
}
// Each level's slot is null, which agrees with the count of 0 below.
PENDING_WEAK ANIMATED_OBJECT* Level_AnimatingObjectPtrs[kAnimatedObjectLevels] = {};
PENDING_WEAK int32_t num_anim_objects = 0;
