// What the touch input hands presses to outside the touch controls: the pause flow, the mini map,
// the high-score entry, the car-park car select, the cheats screen, and the question whether
// cruise control is offered. Each owner defines its entry.
#pragma once

// Nonzero while a pause change is wanted (the tick then sends no release and no step commands).
int CheckWantChangePause();
// A press while paused: nonzero when the pause menu / the high-score entry took it.
int PauseKeyControlTouch(int x, int y);
int HighScore_Update(int x, int y, int touch);
// A press on the mini map: nonzero when taken.
int MinimapKeyControlTouch(int x, int y);
// A press during the car-park car select: 1 when it hit an arrow (the camera turns), else 0 (a
// press on the scene takes the car in view; 0 also outside a car select).
int CarSelect_Update(int x, int y, int touch);
// Nonzero when the touch ended the first edition's cheats menu.
int Cheats_Update(int x, int y, int touch);
// Nonzero when this game offers touch cruise control.
int IsNeedTouchCruiseControl();
