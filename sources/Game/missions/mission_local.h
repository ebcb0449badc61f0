// Helpers shared by the mission script's source files (not for use outside Game/missions).
#pragma once
#include "Game/missions/mission_script.h"

const char* ComparisonPrefix(int opcode);        // "IfEqual: " ... for a comparison opcode
int FindCommandRow(const char* word);            // command row of an upper-case word, or -1
int CommandOpcode(const char* name);             // opcode of a command name
const MISSION_HOOKS& MissionHooks();
void ResetMissionState();                        // the per-game handler state (mission_handler.cpp)
void FailMission(int reason, int end_ticks, const char* log_line);
void PlayMissionSound(int sample);               // channel 13 or 14, alternating
bool MissionHasFailed();
// Score kinds of the game (the score record's type) that the mission rules tell apart.
inline constexpr int kGameTypeTrailBlazer = 1, kGameTypeCheckpoint = 2, kGameTypeCarnage = 7;
