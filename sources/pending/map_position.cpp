/*
 * Defines the camera and player positions, both zeroed at the start.
 */
#include "Game/world/map_position.h"
#include "pending/pending.h"

PENDING_WEAK MAP_POSITION camera = {};
PENDING_WEAK MAP_POSITION player = {};
