/*
 * Returns 0 for the lamps lump without reading the file, whose position stays put.
 */
#include "Game/world/lamp_chunk.h"
#include "pending/pending.h"

PENDING_WEAK int ProcessLampsLump(FILE*, int) {
    PENDING_ONCE("ProcessLampsLump");
    return 0;
}
