// The checkpoint manager's bridges for the game start.
#pragma once

// Loads the armed checkpoint snapshot of the mission, once.
void CCheckpointManager_loadCheckpoint(int game_mode);
// Arms the automatic checkpoint at the start of the missions that have one.
void CCheckpointManager_AutoCheckpointOnMissionStart();
// Writes a game checkpoint of `mission` (the mission script's SETCHECKPOINT).
void CCheckpointManager_saveCheckpoint(int mission);
