// The game modes' fakes (fakes.h): the event runner, the interview and training, the checkpoint
// race, trail blazer, carnage and the mission ladder, as the game's loops and starts call them.
// Weak, so that a test's own recording definition wins.
#include "fakes/fakes.h"

#include <string>

#include "D3DGlide/car_draw/game_modes_draw.h"
#include "Game/missions/events.h"
#include "Game/missions/interview.h"
#include "Game/missions/interview_display.h"
#include "Game/missions/mission_ladder.h"
#include "Game/sound/game_sound.h"
#include "Game/missions/mission.h"
#include "Game/missions/set_pieces.h"

// Gives the game's mode loops something to call without running a mode. Most functions pass their
// name, plus an integer key where they take one, to FakeRecorder and return a fixed value; those
// that hand back display text or counts stay silent. No function here writes the globals below, so
// a value a test puts in one stays until the test resets it. Because the definitions are weak, a
// strong one in the test replaces a single symbol without a duplicate-definition error.
__attribute__((weak)) void DisplayEvents() { FakeRecorder("DisplayEvents"); }
__attribute__((weak)) void DrawMoveableObjects() { FakeRecorder("DrawMoveableObjects"); }
__attribute__((weak)) void InitEventGlobals() { FakeRecorder("InitEventGlobals"); }
__attribute__((weak)) void ResetBoxes() { FakeRecorder("ResetBoxes"); }
__attribute__((weak)) void CompileEventScript() { FakeRecorder("CompileEventScript"); }
__attribute__((weak)) void DestroyEvents() { FakeRecorder("DestroyEvents"); }
__attribute__((weak)) void EventHandler() { FakeRecorder("EventHandler"); }
// The key goes into the recorded text, so key 7 gives "TriggerEvent(7)". The result is 0 for every
// key, and no event is started.
__attribute__((weak)) int TriggerEvent(int key) {
    FakeRecorder("TriggerEvent(" + std::to_string(key) + ")");
    return 0;
}
__attribute__((weak)) void KillEvent(int key) { FakeRecorder("KillEvent(" + std::to_string(key) + ")"); }
// Returns -1 on every call, unlike InitMissionLadder below, which returns 0. A test that needs
// another result defines its own InitCarnage.
__attribute__((weak)) int InitCarnage() {
    FakeRecorder("InitCarnage");
    return -1;
}
__attribute__((weak)) void InitCheckPointMode() { FakeRecorder("InitCheckPointMode"); }
__attribute__((weak)) void DisplayCheckpointData(CHECKPOINT_DATA*) { FakeRecorder("DisplayCheckpointData"); }
__attribute__((weak)) void DisplayCheckpointText(CHECKPOINT_DATA*) { FakeRecorder("DisplayCheckpointText"); }
// Null by default. HandleTrailBlazer and DrawTrailblazer don't read their argument, so passing
// this pointer on unset does no harm.
__attribute__((weak)) TRAIL_DATA* pTrailData = nullptr;
// InitSaveTrail and ExitSaveTrail leave this flag alone, so a test that wants the saving branch
// sets it by hand.
__attribute__((weak)) int32_t SaveTrail = 0;
__attribute__((weak)) int32_t TestTrail = 0;
__attribute__((weak)) void HandleTrailBlazer(TRAIL_DATA*) { FakeRecorder("HandleTrailBlazer"); }
__attribute__((weak)) void DrawTrailblazer(TRAIL_DATA*) { FakeRecorder("DrawTrailblazer"); }
__attribute__((weak)) void InitSaveTrail() { FakeRecorder("InitSaveTrail"); }
__attribute__((weak)) void ControlSaveTrail() { FakeRecorder("ControlSaveTrail"); }
__attribute__((weak)) void ExitSaveTrail() { FakeRecorder("ExitSaveTrail"); }
__attribute__((weak)) void InitTestTrail() { FakeRecorder("InitTestTrail"); }
__attribute__((weak)) void ExitTestTrail() { FakeRecorder("ExitTestTrail"); }
__attribute__((weak)) void InitInterview() { FakeRecorder("InitInterview"); }
__attribute__((weak)) void InitRecTrainingModeCounter() { FakeRecorder("InitRecTrainingModeCounter"); }
__attribute__((weak)) void HandleCrossouts() { FakeRecorder("HandleCrossouts"); }
// Not recorded, so an expected call list must not contain it.
__attribute__((weak)) int HandleHelpMessages() { return 0; }
__attribute__((weak)) std::string StopwatchText() { return ""; }
__attribute__((weak)) std::string IviewTaskTextureName(int, int) { return ""; }
__attribute__((weak)) void EndOfTrainingReplay() { FakeRecorder("EndOfTrainingReplay"); }
__attribute__((weak)) int DrawGhostTrail_NEW(const int (*)[2], int) { return 0; }
// Drops the speech number without recording it; a test that checks queued speech needs its own
// definition.
__attribute__((weak)) void AddToSpeechQueue(int) {}
// The interview's and training's state as the display reads it.
__attribute__((weak)) TEXTURE_DETAILS* gGhostTexture = nullptr;
__attribute__((weak)) GHOST_TRAIL_ENTRY gGhostTrail[kGhostTrailEntries] = {};
__attribute__((weak)) int32_t gCurrentGhostTrail = 0;
__attribute__((weak)) int32_t giStopwatchFlash = 0;
__attribute__((weak)) int32_t giStopwatchFlashDir = 0;
__attribute__((weak)) uint8_t TaskStatus[kInterviewTasks] = {};
__attribute__((weak)) int32_t CrossoutTimers[11] = {};
__attribute__((weak)) TEXTURE_DETAILS* gTasksTexture = nullptr;
__attribute__((weak)) TEXTURE_DETAILS* gLineTexture = nullptr;
__attribute__((weak)) TEXTURE_DETAILS* gCrossTexture = nullptr;
__attribute__((weak)) int32_t giInterviewDamage = 0;
__attribute__((weak)) int32_t giTrainingSpeechCounter = 0;
// All zeros, so it reads as an empty C string. It holds at most 255 characters and the terminator.
__attribute__((weak)) char gszTrainingSpeechBuffer[256] = {};
// The mission ladder's state and compiler (the runner is the game's own).
__attribute__((weak)) MLADDER mladder = {};
__attribute__((weak)) int32_t gSkipInterview = 0;
// Records the call but leaves mladder untouched, so a test that drives the ladder runner fills
// mladder itself.
__attribute__((weak)) int InitMissionLadder() {
    FakeRecorder("InitMissionLadder");
    return 0;
}
__attribute__((weak)) void FreeMissionLadder() { FakeRecorder("FreeMissionLadder"); }
// Returns 0 whatever mladder holds, and records nothing.
__attribute__((weak)) int NumLadderCommands() { return 0; }
