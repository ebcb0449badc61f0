/*
 * Defines the program-wide flags with the values they hold until a writer changes them; nearly all
 * are 0, but sound starts allowed at full volume.
 */
#include "Core/runtime/game_flags.h"

int GameLevel = 0;
int gDoMotelRoom = 0;
int32_t GameMode = 0;
int gGameLoading = 0;
int gDoFrontend = 0;
int32_t GamePaused = 0;
int gSinking = 0;
int gLanguage = 0;
int gFirstStartLaguage = 0;
int gMissionRecording = 0;
int gMissionReplaying = 0;
int32_t gDoInterview = 0;
int32_t gDoTraining = 0;
int32_t gRecordTraining = 0;
int32_t gTrainingMode = 0;
int32_t controller_bits = 0;
int32_t gbGameDemo = 0;
int32_t gbPlayingDemo = 0;
int32_t gCheatFlags[kCheatFlagWords] = {};
int32_t do_plug = 0;
int32_t g_FPS_Counter_Enabled = 0;
int32_t gNightBrightness = 0;
int32_t gAllowSounds = 1;
float gMasterVolume = 1.0f;
float gMusicVolume = 1.0f;
int32_t gUseDoppler = 0;
int32_t gInGameSounds = 0;
int32_t gbFullscreenMap = 0;
int DisplayedFrames = 0;

// gRecordTraining, gTrainingMode and gbPlayingDemo are left as they are.
void ResetGameModeFlags() {
    gDoInterview = 0;
    gDoTraining = 0;
    gbGameDemo = 0;
}
