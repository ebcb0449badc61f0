// The screens of the in-game movie as the in-game menu manager reaches them: one accessor per
// screen, building it on first use (its constructor registers it with the manager), and the pause
// screen's menu table. Each screen's own module defines its accessor.
#pragma once

struct PMENU;
class CSwfInGameMenu;

CSwfInGameMenu& CSwfInGameMenuPause_Screen();        // "InGameMenuMain"
CSwfInGameMenu& CSwfInGameMenuOptions_Screen();      // "InGameMenuOptions"
CSwfInGameMenu& CSwfInGameAudioSettings_Screen();    // "IgmAudioMenu"
CSwfInGameMenu& CSwfInGameHelp_Screen();             // "IGMHelp"

// Builds the pause screen's buttons from the old-style menu table (null: nothing changes).
void CSwfInGameMenuPause_SetOldStyleMenu(const PMENU* table);
