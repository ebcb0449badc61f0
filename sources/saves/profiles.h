// The profile manager's bridges: the current profile, its folder and its completed missions.
#pragma once
#include <cstdio>

// Chooses the current profile (the one named in the current-profile file, else the first, else a
// new default profile).
void CProfileManager_Init();
void CProfileManager_LoadCompletedMissions();
void CProfileManager_ExLoadCompletedMissions();
void CProfileManager_missionCompleted(int game_mode);
void CProfileManager_ExMissionCompleted(int game_mode, int level, int chapter, int difficulty);
// 0 normal, 1 easy.
int CProfileManager_getMissionDifficult();
// Whether the first screen was passed; nothing sets it, so false (read by the first edition's menus).
bool CProfileManager_isFirstScreenPassed();
// The current profile's folder through `path` (kind 0); `path` stays null when there is none.
void CProfileManager_GetPath(int kind, const char** path);
// Opens a file of the current profile's folder; `file` is null on failure.
void CProfileManager_InternalFOpenProfile(const char* name, const char* mode, FILE** file);
