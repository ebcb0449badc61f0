/*
 * Starts the raw texture dump empty: a null pointer and a matching size of 0.
 */
#include "Game/world/level.h"
#include "pending/pending.h"

PENDING_WEAK uint8_t* gRamTextureRawDataDump = nullptr;
PENDING_WEAK uint32_t gRamTextureRawDataDumpSize = 0;
