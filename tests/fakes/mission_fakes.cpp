// The mission script's fakes (fakes.h): its per-game globals and the entry points the game's
// initialisation, tick and frame call. LoadMission and DestroyMissionScript are in files of their own, because
// some shell tests record it their own way.
#include "fakes/fakes.h"

#include <string>

#include "Game/missions/lap_timing.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"

PLAYER_CAR_STATE MStart = {}, MNext = {}, MLast = {};
int32_t giNextScript = -1, giTryItScript = -1, giDemoScript = -1;
int32_t gPlayerForceDamage = 0;
int32_t Reuse_player_data = 0;
int32_t MissionNumber = 0;
int32_t ChaseCarPalette = 0;
int32_t gChaseRamMode = 0;
int32_t LeadCarFinished = 0, LeadCarLost = 0, LeadCarHit = 0;
int32_t MissionQuickRender[2] = {-1, -1};
int32_t MissionNotSoQuickRender[2] = {-1, -1};

void SetMissionHooks(const MISSION_HOOKS&) {}   // a hook installer: nothing to observe
// The lap timing: no lap recorded.
MISSION_TIMER* best_lap = nullptr;
MISSION_TIMER last_lap = {};
void ResetLapTiming() { FakeRecorder("ResetLapTiming"); }
void MissionHandler() { FakeRecorder("MissionHandler"); }
void DisplayMissionData() { FakeRecorder("DisplayMissionData"); }
void DrawMissionText(const char* text) { FakeRecorder(std::string("DrawMissionText(") + (text ? text : "") + ")"); }
int OpponentBarHackGetter(float*) {
    FakeRecorder("OpponentBarHackGetter");
    return 0;
}
void ZMSInitTimerFrames(MISSION_TIMER*, int frames) {
    FakeRecorder("ZMSInitTimerFrames(" + std::to_string(frames) + ")");
}

// The set pieces' switches and their tick, frame and game-start steps.
#include "Game/missions/set_pieces.h"

int32_t gDoChopper = 0, gDoCrates = 0, TriggerBomb = 0, ex_time = 0;
void InitJobFXGlobals() { FakeRecorder("InitJobFXGlobals"); }
void ControlCrate() { FakeRecorder("ControlCrate"); }
void DoExplosionLamps() { FakeRecorder("DoExplosionLamps"); }

MISSION_TARGET MissionTargets[kMissionTargets] = {};

// The mission variables and values the overlay bars read.
int32_t MaxPlayerDamage = 0;
int32_t gChaseModeHitsRequired = 0;
int32_t ExBoxDamage = 0;
int GetVariableIndex(const char* name) { FakeRecorder(std::string("GetVariableIndex(") + name + ")"); return -1; }
const char* GetStringMissionVariable(int) { return nullptr; }
int32_t carnage_score = 0, gLapCount = 0, gNumLaps = 0;
