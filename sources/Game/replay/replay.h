// Replays: pad recording and playback, and the recorded chase cars of missions.
#pragma once
#include <cstdint>

extern int gMissionSetting;     // a mission chase is being set up

extern uint8_t ReplayMode;          // 0 off, 1 live (recording), 2 a replay plays, 3 a chase is replayed
extern int32_t DoingReplay;         // a saved replay is being played
extern char ReplayConfigName[];     // the replay configuration InitReplay opens for it
extern int32_t RecordingCar;        // 0 the player's car, 1 the chase car
extern int32_t TargetCar;           // the car the camera watches
extern int32_t gBuildKeyFrames;     // director key frames are built while recording
extern int32_t NumReplayPads;       // ticks of the replayed chase

// Every pad-driven car gets its controller bits for the tick (live, recorded or replayed).
void ControlCars();
// Opens a recorded pad stream (a demo or a saved replay); 0 when it is missing.
int InitReplay(const char* name, int flag);
void InitReplayCars();
void InitReplayFiles(int level);
void InitReplayGlobals();
void InitMissionReplay();
