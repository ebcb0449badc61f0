/*
 * Holds the mission ladder record, zeroed at the start, and gives its start, run and free calls,
 * which leave it unchanged.
 */
#include "Game/missions/mission_ladder.h"
#include "pending/pending.h"

PENDING_WEAK MLADDER mladder = {};
// Returns 0 without filling mladder.
PENDING_WEAK int InitMissionLadder() {
    PENDING_ONCE("InitMissionLadder");
    return 0;
}
PENDING_WEAK void RunMissionLadder() {
    PENDING_ONCE("RunMissionLadder");
}
PENDING_WEAK void FreeMissionLadder() {
    PENDING_ONCE("FreeMissionLadder");
}
