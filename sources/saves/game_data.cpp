// The saved-game record and the story globals it is built from, apart from the slot code, so that
// a module that reads them does not bring the slot files with it.
#include "saves/game_data.h"

GAME_DATA game_data = {};
int32_t gNumCitiesOpen = 2;
int32_t gStoredPlayerCarType = 0;
