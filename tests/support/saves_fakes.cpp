// Neutral stand-ins for the player's stores (profiles, options, completed missions, high scores)
// in the tests of the game layer that run over fakes: they link these objects before the game's
// archive, so the archive's stores (which would bring the real files and the simulation's globals
// with them) are never pulled in. Each is weak: a test that observes one of these calls defines
// its own, which wins. They record nothing and answer "nothing stored", as the stores do before
// any file exists.
#include <cstdint>
#include <cstdio>

#include "Game/shell/frontend_loop.h"
#include "menus/front_end.h"
#include "saves/checkpoints.h"
#include "saves/replays.h"
#include "saves/saved_games.h"
#include "saves/high_scores.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/scores.h"

#define WEAK __attribute__((weak))

WEAK int32_t gDoAutoInterpolation = 1;
WEAK int32_t gDoInterpolation = 1;
WEAK int32_t max_frame_skip = 1;
WEAK int32_t current_display_device = 0;
WEAK int32_t gSoundHardware = 0;
WEAK int32_t gSoundCompatability = 0;
WEAK int32_t gUseEAX = 0;
WEAK int32_t gUseCDAudio = 0;

WEAK int LoadSavedOptions() { return 0; }
WEAK void UpdateSavedOptions() {}
WEAK void SetDefaultOptions() {}
WEAK void ResetGameVariables() {}
WEAK void LoadSavedScores() {}
WEAK void UpdateSavedScores() {}

WEAK void CProfileManager_Init() {}
WEAK void CProfileManager_LoadCompletedMissions() {}
WEAK void CProfileManager_ExLoadCompletedMissions() {}
WEAK void CProfileManager_missionCompleted(int) {}
WEAK void CProfileManager_ExMissionCompleted(int, int, int, int) {}
WEAK int CProfileManager_getMissionDifficult() { return 0; }
WEAK void CProfileManager_GetPath(int, const char** path) {
    if (path) *path = nullptr;
}
WEAK void CProfileManager_InternalFOpenProfile(const char*, const char*, FILE** file) {
    if (file) *file = nullptr;
}
WEAK void CProfileManager_setFlyByDifficultLevelName(char*, size_t) {}
WEAK int CProfileManager_isFirstScreenPassed() { return 0; }

WEAK HIGHSCORE_ENTRY* GetHighScoreTable(int, int) { return nullptr; }
WEAK HIGHSCORE_ENTRY* CheckForRecord(int* position, int) {
    if (position) *position = -1;
    return nullptr;
}
WEAK void AddScore() {}
WEAK int32_t highscore_type = 1;
WEAK int32_t highscore_index = 0;

WEAK void CCheckpointManager_saveCheckpoint(int) {}
WEAK void CCheckpointManager_AutoCheckpointOnMissionStart() {}
WEAK void CCheckpointManager_loadCheckpoint(int) {}
WEAK void CCheckpointManager_enableCheckpointNextRestart() {}
WEAK int CCheckpointManager_isCheckpointExist(int) { return 0; }
WEAK void CCheckpointManager_drawCheckpointText() {}
WEAK int UpdateSavedReplay(int) { return 0; }
WEAK int LoadSavedReplay(int) { return 0; }
WEAK int LoadSavedReplayNew(const char*) { return 0; }
WEAK void CGUIStateMachine_SetGuiState(int) {}
WEAK int CGUIStateMachine_GetCurrentChapterFromRoom() { return 0; }

// The saved-game slots the first edition's menus read.
WEAK bool UpdateSavedGame(int, const char*) { return false; }
WEAK int LoadSavedGame(int) { return 0; }
WEAK int CheckSaveGame(int, char*) { return 0; }
WEAK int CheckReplay(int) { return 0; }
