// The GUI state machine: the narrow door through which code outside the menus changes what the
// front-end movie shows (release the menus before a game, reload them, show the main menu or the
// story hub), and the entry functions through which the mission ladder, the game shell and the
// saved games exchange room data with the story hub screen: the saved-game record and the room
// handed in, the player's choice handed out, the chapter and the room autosave. It keeps no state
// of its own. Game thread only.
#pragma once

#include "menus/front_end.h"   // CGUIStateMachine_SetGuiState, CGUIStateMachine_GetCurrentChapterFromRoom
#include "saves/game_data.h"

struct ROOM_CHUNK;

enum KolvexStatesEnumerator : int {
    kGuiRefreshHub = 0,     // the hub's start layer (state 5); nothing in the game sets it
    kGuiShowHub = 1,        // switch to the story hub, its room view (state 3)
    kGuiShowMainMenu = 2,   // switch to "MenuMain"
    kGuiReleaseMenus = 3,   // free the Flash player and the movie
    kGuiReloadMenus = 4,    // load the front-end movie again when it is not loaded
};

class CGUIStateMachine {
public:
    static CGUIStateMachine& GetInstance();
    // Applies `state` (above). While the application quits only state 3 is applied; a value
    // outside 0..4 is ignored.
    void SetGuiState(KolvexStatesEnumerator state);
};

// The saved-game record (by value, all 168 bytes) and the ladder's room record for the hub.
void CGUIStateMachine_SendGameDataToRoom(GAME_DATA data, ROOM_CHUNK* room);
// The hub's room result: -2 the player left the hub ("MenuBack"), another negative value while no
// choice was made, else the chosen option 0..3.
int CGUIStateMachine_GetDataFromRoom();
// Saves the story into save slot 0, the autosave.
void CGUIStateMachine_DoRoomAutosave();
// Sets the hub's current chapter (the ladder sends 0 at each SETCITY; a loaded game its own).
void CGUIStateMachine_SendCurrentChapterToRoom(int chapter);
