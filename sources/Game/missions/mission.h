// The running mission, its script and the game modes, as the game loop, the game initialisation
// and the game starts use them.
#pragma once
#include <cstdint>

#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "Game/missions/trail_blazer.h"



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

extern int32_t giNextScript, giTryItScript, giDemoScript;
extern int32_t gPlayerForceDamage;     // damage to carry into the next game
extern int32_t Reuse_player_data;      // the mission script asks to start from MNext
extern int32_t MissionNumber;
extern int32_t ChaseCarPalette;
extern int32_t LeadCarFinished, LeadCarLost, LeadCarHit;

void CompileEventScript();
void InitEventGlobals();
void EventHandler();
void DisplayEvents();
void DestroyEvents();
void InitCheckPointMode();
void DisplayCheckpointData(CHECKPOINT_DATA* checkpoint);
void DisplayCheckpointText(CHECKPOINT_DATA* checkpoint);
// Draws a timer's minutes and seconds at the top of the screen (lower while the rear-view mirror
// shows); nothing while the film director runs.
void DisplayTimer(const MISSION_TIMER* timer);
// Game start on levels 4 and 5: the interview and the training (interview.h).
void InitInterview();
void ZMSInitTimerFrames(MISSION_TIMER* timer, int frames);
// Game start: carnage scoring on in the carnage game (carnage.h); 0 when on, -1 otherwise.
int InitCarnage();
void ResetBoxes();
void HandleTrailBlazer(TRAIL_DATA* trail);
void DrawTrailblazer(TRAIL_DATA* trail);
void InitSaveTrail();
void ControlSaveTrail();
void ExitSaveTrail();
void InitTestTrail();
void ExitTestTrail();
