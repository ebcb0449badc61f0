// The in-game screens whose own modules are not built yet: plain screens bound to their clips,
// writing no texts and passing every Flash command to the common ones; the pause screen's table
// is not shown.
#include "menus/CSwfInGameMenu.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/in_game_screens.h"
#include "pending/pending.h"

namespace {
class PendingInGameScreen final : public CSwfInGameMenu {
public:
    explicit PendingInGameScreen(const char* name) : CSwfInGameMenu(name) {
        CSwfInGameMenuManager::GetInstance().RegisterMenu(this);
    }
    void ReloadMenu() override { CSwfInGameMenuManager::GetInstance().RegisterMenu(this); }
    void ProcessLocalization() override {}
};
}  // namespace

#define PENDING_IN_GAME_SCREEN(accessor, clip)           \
    PENDING_WEAK CSwfInGameMenu& accessor() {            \
        PENDING_ONCE(#accessor);                         \
        static PendingInGameScreen screen(clip);         \
        return screen;                                   \
    }

PENDING_IN_GAME_SCREEN(CSwfInGameMenuPause_Screen, "InGameMenuMain")
PENDING_IN_GAME_SCREEN(CSwfInGameMenuOptions_Screen, "InGameMenuOptions")
PENDING_IN_GAME_SCREEN(CSwfInGameAudioSettings_Screen, "IgmAudioMenu")
PENDING_IN_GAME_SCREEN(CSwfInGameHelp_Screen, "IGMHelp")

PENDING_WEAK void CSwfInGameMenuPause_SetOldStyleMenu(const PMENU*) {
    PENDING_ONCE("CSwfInGameMenuPause_SetOldStyleMenu");
}
