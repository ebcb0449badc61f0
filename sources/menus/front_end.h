// What the game shell uses of the menus and front end: the key texts, videos, the GUI state machine
// of the story hub and the 3-D car-park scene.
#pragma once
#include <cstdint>

// The key-name texts of the first edition's menus for the current language (frontend/key_names.h
// holds the names it fills).
void ReadKeyTextFile();
// Plays full-screen video `render` with subtitles (only 0, the opening video, plays); menus/video.h.
void PlayRender(int render, int value);
// 1 story hub screen, 2 main menu, 3 release the menus, 4 reload the menus.
void CGUIStateMachine_SetGuiState(int state);
int CGUIStateMachine_GetCurrentChapterFromRoom();
// The 3-D car-park scene: load it (through FlatInit), leave it, run its car selection.
void InitFlat();
void QuitFlat();
void DoMotelCarSelect(int car);
// While the car select runs the event pump hands it the keys and presses instead of the menus
// and the touch state (the menus behind it are not on screen); each is taken at the loop's next
// pass, so that a click or key stroke shorter than a frame still counts, and one that comes while
// the camera glides is dropped. True while the car select runs.
bool CarSelectRuns();
// A key (scan code, set 1; `down` true when it went down): the arrow keys turn to the viewpoint to
// the left or right, Return (or the keypad's Enter) takes the car in view, Escape leaves the car
// park with the story's car kept.
void CarSelect_OnKey(int scan_code, bool down);
// A finger pressed at display position (x, y): as a touch of the car select (CarSelect_Update).
void CarSelect_OnPress(int x, int y);
// The mission's videos (video, variant); (-1, -1) for none.
extern int32_t MissionQuickRender[2];
extern int32_t MissionNotSoQuickRender[2];
