/*
 * Gives the checkpoint load and save calls, which neither read nor write a checkpoint and ignore
 * their int.
 */
#include "pending/pending.h"
#include "saves/checkpoints.h"

// Returns nothing, so the caller gets no sign that no state was restored.
PENDING_WEAK void CCheckpointManager_loadCheckpoint(int) {
    PENDING_ONCE("CCheckpointManager_loadCheckpoint");
}
PENDING_WEAK void CCheckpointManager_AutoCheckpointOnMissionStart() {
    PENDING_ONCE("CCheckpointManager_AutoCheckpointOnMissionStart");
}
PENDING_WEAK void CCheckpointManager_saveCheckpoint(int) {
    PENDING_ONCE("CCheckpointManager_saveCheckpoint");
}
