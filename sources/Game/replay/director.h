// The film director: replays, attract demos and training demonstrations shown through its own
// cameras, driven by a mode number 0 to 15 (0: off, the game is played normally).
#pragma once
#include <cstdint>

inline constexpr int32_t kDirectorFastForward = 6;
inline constexpr int32_t kDirectorGameDemo = 15;

// The director's record (its camera, list, menu and waypoint fields follow these in the director's
// own definition).
struct DIRECTOR_DATA {
    int32_t camera_count;
    int32_t playing_camera;
    int32_t replay_length;
    int32_t frame;
    int32_t ff_target;
    int32_t waypoint_count;
    int32_t menu_item;
    int32_t caption_count;
    int32_t caption_place;
    int32_t saved_replay;        // 1 while a replay loaded from a saved slot is viewed (set by the front end)
    int32_t select_latch;
    int32_t debounce;
    int32_t caption_on;
    int32_t modifying;
    int32_t smooth_follow;
    int32_t replay_over;
    int32_t mode;                // 0 to 15; 0 off
    int32_t previous_mode;
};
extern DIRECTOR_DATA Director;

// Switches the director to `mode` (0 to 15); returns the previous mode.
int SetDirectorMode(int mode, int arg, int value);
void HandleDirector();            // one tick
void InitialiseDirector();        // game initialisation, before the first mode is set
void InitialiseDirectorMenus();
void ShutdownDirector();          // DestroyCameras and DestroyWaypoints
void DestroyCameras();
void DestroyWaypoints();
void DeleteWaypoints();           // removes the profile's waypoint file and the waypoints
void DrawReplayInterface();       // each frame
// The director's files: the profile's waypoint file (1 when it was read) and a replay's director
// file ("RPDR", "WYPT" and camera chunks; 1 when it opened, in the install directory when
// `in_app_dir`, else the profile folder). The replay set-up loads one of them.
int LoadWaypoints();
int LoadDirector(const char* path, int in_app_dir);
