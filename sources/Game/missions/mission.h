// The running mission, its script and the game modes, as the game loop, the game initialisation
// and the game starts use them.
#pragma once
#include <cstdint>

#include "Game/missions/mission_timer.h"

struct CHECKPOINT_DATA;   // the checkpoint race record
struct TRAIL_DATA;        // the trail-blazer cone array

inline constexpr int32_t kObjectiveFailed = 0xFF0;
inline constexpr int32_t kObjectiveCompleted = 0x8000;

// The record of the running mission (every field a 4-byte word in the stored form but `message`).
struct MISSION_DATA {
    int32_t id;
    int32_t objective;            // 0x8000 completed, 0xFF0 failed, 0x7FFF objective complete, ...
    int32_t complete_ticks;
    int32_t spare12;
    int32_t message_ticks;
    int32_t wait_ticks;
    uint32_t flags;
    int32_t window_time;
    int32_t window_radius;
    int32_t spare36;
    int32_t fail_reason;          // 0 none, 1 out of time, 2 smashed, 3 out of range, 4 got away, 5 sunk
    int32_t outer_radius;
    int32_t event_time;
    int32_t event_number;
    int32_t spare56;
    int32_t start_heading;
    int32_t end_ticks;            // ticks until the end-of-game menu opens; the tick counts it down
    int32_t max_speed;
    int32_t cone_count;
    int32_t cones_hit;
    int32_t target_damage;
    int32_t trail_model;
    int32_t spare88[2];
    int32_t payback_radius;
    int32_t bonuses_taken;
    int32_t gang_slot;
    int32_t gang_damage;
    int32_t ghost_car_type;
    int32_t lost_range;
    int32_t lost_car_id;
    int32_t user_var[5];
    int32_t spare144[5];
    char* map_name;
    char message[256];
    int32_t best_lap;
    int32_t payback;
    int32_t running;              // 1 once a script has been compiled (the checkpoint displays show)
    int32_t max_speed_enable;
    int32_t start_set;
    int32_t debug_info;
    int32_t can_be_failed;
    int32_t spare452[13];
    CHECKPOINT_DATA* checkpoint;
    MISSION_TIMER* timer;
    int32_t start_pos[3];
    int32_t spare524;
};
extern MISSION_DATA mission;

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

extern int32_t gDoInterview;           // the driving-test interview runs
extern int32_t gDoTraining;            // a training run
extern int32_t gRecordTraining;
extern int32_t gTrainingMode;          // 1 records a demonstration, 2 normal
extern int32_t gSkipInterview;
extern int32_t giNextScript, giTryItScript, giDemoScript;
extern int32_t gPlayerForceDamage;     // damage to carry into the next game
extern int32_t Reuse_player_data;      // the mission script asks to start from MNext
extern int32_t MissionNumber;
extern int32_t ChaseCarPalette;
extern int32_t LeadCarFinished, LeadCarLost, LeadCarHit;
extern int32_t SaveTrail, TestTrail;
extern TRAIL_DATA* pTrailData;

// Loads and compiles the mission script of a game mode (0: only the level's event script).
void LoadMission(int game_mode);
// One step of the mission script (once at game initialisation, then every live tick).
void MissionHandler();
void DestroyMissionScript();
void CompileEventScript();
void InitEventGlobals();
void EventHandler();
void DisplayEvents();
void DestroyEvents();
void InitCheckPointMode();
void DisplayCheckpointData(CHECKPOINT_DATA* checkpoint);
void DisplayCheckpointText(CHECKPOINT_DATA* checkpoint);
void DisplayMissionData();
void DisplayTrainingData();
void InitInterview();
void InitRecTrainingModeCounter();
void HandleCrossouts();
void UnloadIviewTaskTexture();
void ZMSInitTimerFrames(MISSION_TIMER* timer, int frames);
void InitCarnage();
void InitJobFXGlobals();
void ResetBoxes();
void HandleTrailBlazer(TRAIL_DATA* trail);
void DrawTrailblazer(TRAIL_DATA* trail);
void InitSaveTrail();
void ControlSaveTrail();
void ExitSaveTrail();
void InitTestTrail();
void ExitTestTrail();
