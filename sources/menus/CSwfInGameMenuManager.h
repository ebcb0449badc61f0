// The in-game menu manager's bridges for the game loop and the event pump.
#pragma once

// Each tick, runs the in-game menu requests.
void CSwfInGameMenuManager_Update();
// Moves the in-game menu's cursor to the landscape position with the given button state.
void CSwfInGameMenuManager_UpdateWithCoordinate(int x, int y, int down);
// Releases the in-game Flash menus; `still_running` tells whether the game goes on.
void CSwfInGameMenuManager_ReleaseMenus(int still_running);
