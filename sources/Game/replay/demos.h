// Car control from pads and the attract demos: once per tick ControlCars hands the pad-driven cars
// (the player's car 0 and a chase's car 65) their bits, live or from a pad stream, by ReplayMode,
// and queues them for the physics step. Also the attract demos, which replay a stored game through
// the game loop, and the replay camera list. Game thread only, inside the simulation tick.
#pragma once
#include <cstdint>

#include "Core/shared/camera.h"

inline constexpr int kReplayCameras = 512;

// One stored camera of a replay (40 bytes as stored).
struct REPLAY_CAMERA {
    int32_t frame;
    uint8_t view;
    float x, y, z;
    CAMERA_ANGLE angle;
    int32_t view_value;
    int32_t follow_angle;
};

extern REPLAY_CAMERA ReplayCameras[kReplayCameras];
extern int32_t RepCamRecNum, FinalRepCamRec;
extern const char* const demos[];       // "DEMO0" .. "DEMO3", then null

// What the attract demos need from the shell: running one game from the front end (the game's
// wiring installs it).
struct DEMO_HOOKS {
    void (*start_game_from_frontend)(int keep_mode, int playback);
};
void SetDemoHooks(const DEMO_HOOKS& hooks);

// (ControlCars is declared in replay.h.)
void StartRollingDemo(int index);
void StartPlayableDemo();
void SaveReplayCamera(int add);
void ClearReplayCameras();
// The demo StartRollingDemo(-1) plays next (0 to 3).
int NextRollingDemo();
