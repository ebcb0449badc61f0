// Replay set-up: the settings record of a replay (REPLAY_INFO, the 136-byte ".CFG" file), the names
// of the replay files under "ReplayData\", and the steps a game's initialisation runs: clearing the
// replay state, loading a replay's settings and the player's stream, starting the recording.
// Game thread only; the settings file is written when a recording closes (DeInitPadPlayRec).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "Game/replay/replay.h"

inline constexpr size_t kReplayInfoBytes = 136;

// The settings record as read and written (field by field, offsets of the file in comments).
struct REPLAY_INFO {
    int32_t type;                 // 0 free drive, 1 game mode, 2 mission chase
    int32_t game;                 // GameMode (types 1, 2) or GameLevel (type 0)
    int32_t chase_override;       // chase variant (type 2)
    int32_t player_car_model;
    uint8_t night, rain, snow, lightning, fog;   // 16..20
    int32_t frames;               // 36
    uint8_t interview, game_type, chase_replay, has_start_state;   // 40..43
    int32_t start_x, start_y, start_z;           // 44..52
    int32_t start_word14, start_word15;          // 56, 60
    int32_t max_pedestrians;                     // 64
    int32_t start_words[7];                      // 68..92: words 7 to 13 of MStart
    uint8_t traffic_density;                     // 96
    uint8_t difficulty;                          // 100
    uint8_t autobrake;                           // 104
    int32_t cheat_flags[7];                      // 108..135
    int32_t end_position[3];                     // scattered over the spare bytes
};

void WriteReplayInfo(const REPLAY_INFO& info, uint8_t out[kReplayInfoBytes]);
// False (logged, `out` untouched) when not exactly 136 bytes.
bool ReadReplayInfo(std::span<const uint8_t> in, REPLAY_INFO& out);

extern REPLAY_INFO ReplayInfo;
extern char ReplayName[64];
extern int32_t ReplayNameIsInAppDir;
extern char PlayerPadName[64];
extern int32_t PlayerPadNameIsInAppDir;
extern char PlayerCamName[64];
extern int32_t PlayerCamNameIsInAppDir;
extern int32_t AllowReplayEditing;     // the settings came from the demo folder
extern int32_t ChasePlayerReplay;      // a replay recorded during a chase plays
extern uint8_t NoPlayerControl;        // the player's car is driven from its stream; blocks recording
extern int32_t start_frame;
extern int32_t NumGhostPads, BestPadCount;
extern char MissionLeaderName[64], MissionPlayerName[64], MissionPadName[64], MissionPingName[64];
extern char rcamname[64], rkeyname[64], rposname[64];

// Settings values a game can run with: levels 0 to 7, car models 0 to 17.
inline constexpr int32_t kReplayMaxLevel = 7;
inline constexpr int32_t kReplayMaxCarModel = 17;


// (InitReplayGlobals, InitReplayFiles, InitReplay and InitReplayCars are declared in replay.h.)
void SaveReplayConfig();
// Opens PlayerPadName as row 0's stream (header during a training demonstration, else trailer).
void OpenPlayerPadStream();
// 1 when recording started, 0 when no buffer, `arg` unchanged when recording is blocked.
int InitPadRecording(int arg);
// The same with `arg` 0, its result dropped (the game initialisation's form).
void InitPadRecording();
void InitRecordingVariables();
