// The pause flow's state, apart from its operations so that the game loop can be tested over a
// stand-in of the flow.
#include "Game/hud/overlays.h"
#include "Game/hud/pause_menus.h"

int32_t bWantPauseGame = 0;
int32_t bForcePause = 0;
const PMENU* curmenu = nullptr;
const PMENU* lastmenu = nullptr;
int32_t lastsel = 0;
int32_t cursel = 0;
int32_t disable_escape = 0;
int32_t gbFullscreenMap = 0;
int32_t bGrayShowMap = 0;
int32_t PauseOldZ = 0;
int32_t gPauseExitClearsResult = 0;
int32_t gPauseBackupTaken = 0;
