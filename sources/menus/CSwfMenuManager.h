// The front-end menu manager's bridges for other subsystems.
#pragma once

// Raises the manager's flag for an unrecognised device language, so the front end opens the
// language menu in its first-start form.
void CSwfMenuManager_SetUnknownLanguage();

// Loads the front-end Flash movie from the data root unless one is loaded.
void CSwfMenuManager_InitWithFile(const char* movie);
// Runs the queued menu requests (each may run whole games through the game starts):
// ExecuteFrontendRequests of menus/CAsyncRq.h.
void CSwfMenuManager_Update();
// Draws the front-end menus when a movie is loaded.
void CSwfMenuManager_Render();
// Moves the menu cursor to the landscape position with the given button state; nothing while no
// movie is loaded.
void CSwfMenuManager_UpdateWithCoordinate(int x, int y, int down);
// Marks the first start of the application for the front-end menus.
void CSwfMenuManager_FirtsAppStart();
// Shows the named registered screen in place of the one on top of the runtime's screen stack, or
// pushes it when the stack is empty; nothing while no movie is loaded.
void CSwfMenuManager_SwitchMenu(const char* screen);
// Frees the Flash player and the movie; nothing while none is loaded.
void CSwfMenuManager_ReleaseMenus();
// Loads the stored front-end movie again when none is loaded.
void CSwfMenuManager_ReloadFromReserv();
