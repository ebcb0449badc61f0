// The running mission, its script and the game modes, as the game loop, the game initialisation
// and the game starts use them.
#pragma once
#include <cstdint>

#include "Game/shared/mission_record.h"
#include "Game/shared/mission_timer.h"


struct TRAIL_DATA;        // the trail-blazer cone array

inline constexpr int32_t kObjectiveFailed = 0xFF0;
inline constexpr int32_t kObjectiveCompleted = 0x8000;


// A player-car state of the mission (start, next start).
struct PLAYER_CAR_STATE {
    int32_t position[3];
    int32_t state[4];
    int32_t zone_damage[6];
    int32_t total_damage;
    int32_t felony;
    int32_t heading;
};
static_assert(sizeof(PLAYER_CAR_STATE) == 64);
extern PLAYER_CAR_STATE MStart, MNext;

extern int32_t gSkipInterview;
extern int32_t giInterviewState;      // the interview or training: 0 starting, 1 running, 2 passed, 3 failed
extern int32_t giNextScript, giTryItScript, giDemoScript;
extern int32_t gPlayerForceDamage;     // damage to carry into the next game
extern int32_t Reuse_player_data;      // the mission script asks to start from MNext
extern int32_t MissionNumber;
extern int32_t ChaseCarPalette;
extern int32_t LeadCarFinished, LeadCarLost, LeadCarHit;
extern int32_t SaveTrail, TestTrail;
extern int32_t TrailSpacing, TrailStarted;   // the trail designer: ticks between cones, recording under way
extern TRAIL_DATA* pTrailData;

void CompileEventScript();
// Fires / stops event `event` (the script's TRIGGEREVENT and KILLEVENT).
void TriggerEvent(int event);
void KillEvent(int event);
// The active event objects that collide: up to `room` object views and their models; the count.
struct _OUT_CELL_OBJECT;
struct MODEL;
int EventCollisionObjects(_OUT_CELL_OBJECT* views, MODEL** models, int room);
// The end of a training run's replayed stream.
void EndOfTrainingReplay();
void InitEventGlobals();
void EventHandler();
void DisplayEvents();
void DestroyEvents();
void InitCheckPointMode();
void DisplayCheckpointData(CHECKPOINT_DATA* checkpoint);
void DisplayCheckpointText(CHECKPOINT_DATA* checkpoint);
void DisplayTrainingData();
void InitInterview();
void InitRecTrainingModeCounter();
void HandleCrossouts();
void UnloadIviewTaskTexture();
void ZMSInitTimerFrames(MISSION_TIMER* timer, int frames);
void InitCarnage();
void ResetBoxes();
void HandleTrailBlazer(TRAIL_DATA* trail);
void DrawTrailblazer(TRAIL_DATA* trail);
void InitSaveTrail();
void ControlSaveTrail();
void ExitSaveTrail();
void InitTestTrail();
void ExitTestTrail();
