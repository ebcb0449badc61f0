/*
 * Logs once for each call; no track or shadow is set up, and none is drawn.
 */
#include "Game/world/tyre_tracks.h"
#include "pending/pending.h"

PENDING_WEAK void InitTyreTracks() {
    PENDING_ONCE("InitTyreTracks");
}
PENDING_WEAK void InitShadow() {
    PENDING_ONCE("InitShadow");
}
PENDING_WEAK void DrawTyreTracks() {
    PENDING_ONCE("DrawTyreTracks");
}
