/*
 * Gives the map start call, which loads nothing and sets no state.
 */
#include "Game/world/map_stream.h"
#include "pending/pending.h"

PENDING_WEAK void InitMap() {
    PENDING_ONCE("InitMap");
}
