// The pause flow of the touch controls: pause requests, the paused state and the pause and
// end-of-game menus, run once per tick by the game loop.
#pragma once
#include <cstdint>


// 1 requests the pause, 0 its end; the pause flow acts on the request at its next CheckPause.
void PauseGame(int pause);
// The pause flow: carries out pause requests, sets and clears GamePaused, runs the end-of-game menus.
// Returns 0 (callers do not read it).
int CheckPause();
// Each tick while paused: the pause menu's input.
void PauseKeyControl();
// Draws the pause menu (once per frame while paused).
void PauseMenu();
