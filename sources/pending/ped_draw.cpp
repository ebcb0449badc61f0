/*
 * Logs once and draws nothing; none of the four pointers is read, so null arguments are accepted.
 */
#include "D3DGlide/car_draw/ped_draw.h"
#include "pending/pending.h"

PENDING_WEAK void TrimmedWalkMotionObject_NEW(const QUATERNION*, const HIERARCHY_NODE*, const QUATERNION*,
                                              const VECTOR*) {
    PENDING_ONCE("TrimmedWalkMotionObject_NEW");
}
