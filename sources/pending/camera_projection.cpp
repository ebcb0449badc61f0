/*
 * Sets the starting values of two shared globals: 1152 for DIST, 0 for FlyBy.
 */
#include "Game/replay/camera_projection.h"
#include "pending/pending.h"

PENDING_WEAK float DIST = 1152.0f;
PENDING_WEAK int32_t FlyBy = 0;
