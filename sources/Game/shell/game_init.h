// Game initialisation and teardown. GameInit brings a game up from nothing: every subsystem's
// per-game state is reset and loaded in one fixed order, from the mission script and the sample
// lists through the level file to the traffic AI and the pad recorder, while the loading bar shows.
// GameExit takes it down again and frees every per-game resource; it is safe without a loaded game
// (it also runs at shut-down). FlatInit is the smaller initialisation of the front end's 3-D car
// park. Called by the game start (StartGame) and the car-park code; game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct _CAR_DATA;

extern int32_t gDoCredits;            // 1 while the credits run
extern int32_t gCameraBeforeFlyBy;    // the camera view to restore when the opening fly-by ends
extern int32_t gShinyType;            // 0 at each game start
extern int32_t drawing_cut_scene;     // 0 at each game start
extern int32_t ExitTimer;             // 0 at each game start
extern int32_t frame_skip;            // 1 at each game start
extern int32_t NextSyncFrame, ifps;  // first-edition timing values, 0 at each game start
extern float accumf, accumg;
extern int16_t last_camera_angle;     // 0 at each game start

// The start file of the player's car written at each game's end.
inline constexpr const char* kStartPositionFile = "STARTPOS.X";
inline constexpr size_t kStartPositionBytes = 328;
inline constexpr int32_t kStartPositionGravity = -10922;   // stored at byte 92

// Brings a game up. 1 when the game is ready; 0 (logged) when a required file is missing (a demo
// recording, the replay configuration, the sine table, the level file) or the level's tables
// cannot be built; the rest is then left uninitialised and the caller tears the game down.
int GameInit();
// Frees the game: writes "STARTPOS.X" into the current profile's folder through the durable
// save (skipped without a profile), then frees what is allocated.
void GameExit();
// Nothing in the game calls these two. DemoInit loads the first city's level file alone (level 0,
// the packed regions and the road regions first): 1 when it is read, 0 (logged) when not.
// DemoExit frees what a level load holds (models, cells, converted geometry, textures, regions,
// roads, lamps and the level's buffers) as GameExit does, without the sounds, scripts, pads or
// menus.
int DemoInit();
void DemoExit();
// The car-park scene: 1 when it is loaded, 0 when the sine table or its level file is missing.
int FlatInit();

// The player's car record as "STARTPOS.X" holds it: little-endian, field by field, with the motion,
// forces, damage and suspension values reset and the gravity word (byte 92) at -10922.
std::vector<uint8_t> StartPositionRecord(const _CAR_DATA& car);

// Start state of the flags above.
void ResetGameInitState();
