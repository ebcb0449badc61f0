/*
 * Logs the initialise and destroy requests; no mixer resource is acquired or freed.
 */
#include "SoundEngine/vomix.h"
#include "pending/pending.h"

PENDING_WEAK void vomixInitialize() {
    PENDING_ONCE("vomixInitialize");
}
PENDING_WEAK void vomixDestroy() {
    PENDING_ONCE("vomixDestroy");
}
