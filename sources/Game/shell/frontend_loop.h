// The front-end loop and the game starts. Between start-up and shut-down the program lives in
// DoFrontend: it pumps events, lets the Flash menu manager update and draw the menus and ticks the
// sound engine. A menu never starts a game inside a Flash callback: it queues a request, and the
// menu manager's next update calls one of the start functions below, which close the menus, show
// the loading bar, record the kind of game in global_score, release the front end, run the game
// through StartGame (directly or through the mission ladder) and bring the front end back.
// StartGame runs one game with its continuations (restart, replay, next training script). Owns the
// game-start state; the score record of the current game (score_record.h) is shared. Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/game_flags.h"        // GameMode
#include "Core/shared/mission_timer.h"
#include "Core/shared/score_record.h"   // global_score

inline constexpr int kGameTypes = 12;
inline constexpr int kGameIndices = 8;
// The game mode of each driving game by game type (row) and index (column); 0 = no game.
extern const int32_t mission_lookup[kGameTypes][kGameIndices];
// mission_lookup[type][index]; 0 (logged) for a type or index out of range.
int32_t LookupMissionMode(int type, int index);

// Game-start state.
extern int32_t wanted_exit_flag;    // how the running game wants to end: 1 leave (set at every start),
                                    // 2 mission completed, 3 restart, 4 save the replay and play it,
                                    // 5 the same in the director, 6 run the next training script
extern int32_t exit_flag;           // exit flag of the last game: 0 ordinary start, 4 a playback
extern int32_t WantedGameMode;      // the training script to run next (exit flag 6); -1 none
extern int32_t gIsIngame;           // 1 while the frame loop of a game runs
extern int32_t gDisableConfig;      // 1 while the options must not be saved
extern int32_t gbUseMissionCheat;   // 1 when a mission was started straight from the menu
extern int32_t gInPresentation;     // 1 while the front end (a full-screen presentation) is loaded
extern int32_t gPlayRender;         // nonzero: the mission load plays its opening videos
// Seconds the front end has been idle (no finger or key went down); past 44 it plays an attract
// demo. Every press clears it.
extern int32_t demo_timer_count;
inline constexpr int32_t kDemoIdleSeconds = 44;

// The two blend lookups of the first edition's 8-bit front-end screen (Engine/3dfx/cpupoly.h), each
// kCPUBlendLookupEntries bytes: InitFrontend builds lookup 0 from palette 3 and lookup 1 from palette
// 2 of gPalette (chroma index 113, screen cleared to 255) and selects palette 2. Null for another
// number.
const uint8_t* FrontendPaletteLookup(int which);

// The front-end loop, one pass per 20 ms tick (it waits for the next tick after each pass);
// returns when the application is asked to quit. Idle for more than kDemoIdleSeconds (counted in
// the game clock's ticks, so that slow passes do not stretch it), it closes the front-end screen
// and plays the next attract demo (StartRollingDemo(-1)), which brings the front end back when it
// ends.
void DoFrontend();
// Loads the front end; 1, or 0 when the application is quitting. Ends the program through
// DisplayErrorAndExit when the 2-D polygon interface cannot start.
int InitFrontend();
// Releases the front end and saves the high-score tables, when the front end has loaded them
// in this run (never tables it did not load).
void QuitFrontend();
// One front-end frame: StartOfFrame, the Flash menus, EndOfFrame.
void DrawFrontend();
// Six closing frames of the menus (pump, input poll, one frame), then GUI state 3.
void CloseFrontendScreen();
// Clip window to the whole display, then clear and swap `count` times.
void ClearFullDisplay(int count);

// Runs one game with its continuations; `playback` 1 plays back a loaded replay. A game that ends
// asking for its replay (exit flags 4, 5) is stored in replay slot 8 and played again from it;
// when the slot cannot be stored, it plays from the working files the game left.
void StartGame(int playback);

// The start functions called by the menu manager's request queue and the profile code.
void StartDrivingGameFromFrontendNew(int type, int index);
void StartTakeRideFromFrontend(int mode);
void StartTrainingFromFrontend(int mode);
void StartInterviewFromFrontend();
void StartSpecificMissionFromFrontend(int mission);
void StartMissionFromFrontend(int resume);
void StartCarSelectFromFrontend(int kind, int car);
int StartCarSelectFromRoom(int car);
// As the driving-game start with a given mode, then GUI state 2 (nothing in the live front end calls it).
void StartDrivingGameFromFrontend(int mode, int type);
// Loads the saved replay `name` and plays it; 0 when it cannot be loaded (nothing calls it).
int StartReplayFromFrontend(const char* name);
// Releases the front end, GameMode 0 unless kept, StartGame(playback), InitFrontend (first edition).
void StartGameFromFrontend(int keep_mode, int playback);

// The menu click on sound channel 9 (sample 39 in a game, sample 0 of the front-end list otherwise),
// at most once per 250 ms and not while the click still plays; with sound off it only stops channel 9.
void FE_PlayClickSound();
// Waits (at most 1000 ms, ticking the sound engine) until the menu click on channel 9 has played,
// then stops channel 9; only stops it when sound is off.
void FE_ClickSoundWait();
// The first edition's error sound: plays nothing.
void FE_PlayErrorSound();

// Start state of the game-start state and the score record.
void ResetFrontendState();
