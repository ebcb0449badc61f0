// The checkpoint race: the cross-town checkpoint game and the racing legs of missions. The script
// places one checkpoint at a time (CHECKPOINT), a 3-2-1-GO countdown starts the race
// (INITIALISERACE), the race timer counts up, and the player passes each checkpoint in turn until
// the script declares the race complete (RACECOMPLETE). The record is Checkpoint
// (mission_script.h); mission target 0 mirrors the placed checkpoint so that the marker, the map and
// the navigator show it. The mission handler steps it once per tick (HandleCheckpoint); the frame
// grounds it and draws the countdown and banner words (DisplayCheckpointData and
// DisplayCheckpointText, mission.h). Game thread only.
#pragma once
#include <cstdint>

#include "Core/shared/mission_timer.h"

struct MODEL;
// The banner words' models, found by name when the game starts (null when the level lacks one):
// "3", "2", "1", GO, CHECKPOINT and FINISHED in the player's language.
extern const MODEL* gThreeModel;
extern const MODEL* gTwoModel;
extern const MODEL* gOneModel;
extern const MODEL* gGoModel;
extern const MODEL* gCheckPointModel;
extern const MODEL* gRaceOverModel;

inline constexpr int32_t kCheckpointPassRadiusSq = 250000;
inline constexpr uint32_t kRaceTimerRunning = 140;   // 0x80 counting up, 0x8 running, 0x4 shown

// The model names of the GO, CHECKPOINT and FINISHED words for a language pack number.
void CheckpointWordNames(int language, const char* names[3]);
// Places the checkpoint at (x, z): state 2, flag 0x200.
void AddCheckPoint(int32_t x, int32_t z);
// One tick of the record: target 0 mirrors the checkpoint, the race timer, the banner counter, the
// countdown, the CHECKPOINT word's end and the passing test of the player's car.
void HandleCheckpoint(CHECKPOINT_DATA* record);
// One countdown tick: beeps at counter 0, 29 and 59, the start at 89 (the race timer restarts
// counting up, state 0, objective 3 complete).
void HandleCheckpointInitialise(CHECKPOINT_DATA* record);
// Ends the CHECKPOINT word 30 ticks after it began.
void HandleCheckpointReached(CHECKPOINT_DATA* record);
// The countdown word for the counter: "3" below 30, "2" below 60, "1" up to 89.
void DrawCheckpointInitialise(CHECKPOINT_DATA* record);
// The passing test: |dx| and |dz| at most 499 and dx^2 + dz^2 below the record's radius_sq.
bool CheckpointPassed(const CHECKPOINT_DATA& record, int32_t x, int32_t z);
