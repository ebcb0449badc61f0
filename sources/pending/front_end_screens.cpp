// The front-end screens whose own modules are not built yet: each accessor gives a plain screen
// bound to its clip, which writes no texts and passes every Flash command to the common ones (so
// the movie's own navigation works), and the calls on particular screens do nothing.
#include "menus/CSwfMenu.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end_screens.h"
#include "pending/pending.h"

namespace {
class PendingFrontEndScreen final : public CSwfMenu {
public:
    explicit PendingFrontEndScreen(const char* name) : CSwfMenu(name) { CSwfMenuManager::GetInstance().RegisterMenu(this); }
    void ReloadMenu() override { CSwfMenuManager::GetInstance().RegisterMenu(this); }
    void ProcessLocalization() override {}
};
}  // namespace

#define PENDING_SCREEN(accessor, clip)                   \
    PENDING_WEAK CSwfMenu& accessor() {                  \
        PENDING_ONCE(#accessor);                         \
        static PendingFrontEndScreen screen(clip);       \
        return screen;                                   \
    }

PENDING_SCREEN(CSwfVavavovidoTemplate_Screen, "VavavovidoTemplate")
PENDING_SCREEN(CSwfSelectCity_Screen, "SelectCityMenu")
PENDING_SCREEN(CSwfDayOrNightMenu_Screen, "DayOrNightMenu")
PENDING_SCREEN(CSwfDrivingGamesMenu_Screen, "DrivingGamesMenu")
PENDING_SCREEN(CSwfDrivingCityMenu_Screen, "DrivingCityMenu")
PENDING_SCREEN(CSwfCutCityMenu_Screen, "CutCityMenu")
PENDING_SCREEN(CSwfDirtTrackMenu_Screen, "DirtTrackMenu")
PENDING_SCREEN(CSwfHighScoresMenu_Screen, "HighScoresMenu")
PENDING_SCREEN(CSwfHighScoresTable_Screen, "HighScoresTable")
PENDING_SCREEN(CSwfCheatsMenu_Screen, "CheatsMenu")
PENDING_SCREEN(CSwfMiamiTree_Screen, "MiamiTreeMenu")
PENDING_SCREEN(CSwfSanFranTree_Screen, "SanFranTreeMenu")
PENDING_SCREEN(CSwfLATree_Screen, "LosAngelesTreeMenu")
PENDING_SCREEN(CSwfNYTree_Screen, "NewYorkTreeMenu")
PENDING_SCREEN(CSwfOptionsMenu_Screen, "OptionsMenu")
PENDING_SCREEN(CSwfTrainingMenu_Screen, "TrainingMenu")
PENDING_SCREEN(CSwfExtrasMenu_Screen, "ExtrasMenu")
PENDING_SCREEN(CSwfProfilesMenu_Screen, "ProfileMenu")
PENDING_SCREEN(CSwfGameInfoMenu_Screen, "GameInfo")
PENDING_SCREEN(CSwfAudioSettings_Screen, "AudioMenu")
PENDING_SCREEN(CSwfHelpMainMenu_Screen, "HelpMain")
PENDING_SCREEN(CSwfHelpMenu_Screen, "HelpMenu2")
PENDING_SCREEN(CSwfAboutMenu_Screen, "about")

PENDING_WEAK void CSwfVavavovidoTemplate_UpdateCursor(int, int, int) {}
PENDING_WEAK void CSwfVavavovidoTemplate_Finalize() {}
PENDING_WEAK void CSwfVavavovidoTemplate_SetVavavovidoState(int) {
    PENDING_ONCE("CSwfVavavovidoTemplate_SetVavavovidoState");
}
PENDING_WEAK void CSwfCheatsMenu_UpdateCursor(int, int, int) {}
PENDING_WEAK void CSwfSelectCity_SetCalledFrom(int) { PENDING_ONCE("CSwfSelectCity_SetCalledFrom"); }
