/*
 * Gives the overlay start and level map calls, which load nothing.
 */
#include "Game/hud/level_overlays.h"
#include "pending/pending.h"

PENDING_WEAK void InitOverlays() { PENDING_ONCE("InitOverlays"); }
PENDING_WEAK void LoadLevelMap() { PENDING_ONCE("LoadLevelMap"); }
