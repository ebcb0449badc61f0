// The front-end screens whose own modules are not built yet: each accessor gives a plain screen
// bound to its clip, which passes every Flash command to the common ones (so the movie's own
// navigation works) and keeps the movie's own texts (written again when the texts of every screen
// are, after a language change emptied them); the calls on particular screens do nothing.
#include <string>
#include <utility>
#include <vector>

#include "menus/CSwfMenu.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end_screens.h"
#include "pending/pending.h"

namespace {
class PendingFrontEndScreen final : public CSwfMenu {
public:
    explicit PendingFrontEndScreen(const char* name) : CSwfMenu(name) { ReloadMenu(); }
    void ReloadMenu() override {
        CSwfMenuManager::GetInstance().RegisterMenu(this);
        m_texts.clear();
        PradixMenu* menu = Menu();
        if (!menu) return;
        const std::vector<gameswf::character*> all = menu->FindCharacters(GetClip(), nullptr, 0);
        for (gameswf::character* c : all)
            if (const char* text = menu->GetText(c)) m_texts.emplace_back(menu->Hold(c), text);
    }
    void ProcessLocalization() override {
        if (PradixMenu* menu = Menu())
            for (const auto& [field, text] : m_texts) menu->SetText(field.get(), text.c_str());
    }

private:
    std::vector<std::pair<Pradix::CharacterRef, std::string>> m_texts;   // the movie's own texts
};
}  // namespace

#define PENDING_SCREEN(accessor, clip)                   \
    PENDING_WEAK CSwfMenu& accessor() {                  \
        PENDING_ONCE(#accessor);                         \
        static PendingFrontEndScreen screen(clip);       \
        return screen;                                   \
    }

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
PENDING_SCREEN(CSwfExtrasMenu_Screen, "ExtrasMenu")
PENDING_SCREEN(CSwfProfilesMenu_Screen, "ProfileMenu")
PENDING_SCREEN(CSwfGameInfoMenu_Screen, "GameInfo")
PENDING_SCREEN(CSwfAudioSettings_Screen, "AudioMenu")
PENDING_SCREEN(CSwfHelpMainMenu_Screen, "HelpMain")
PENDING_SCREEN(CSwfHelpMenu_Screen, "HelpMenu2")
PENDING_SCREEN(CSwfAboutMenu_Screen, "about")

PENDING_WEAK void CSwfCheatsMenu_UpdateCursor(int, int, int) {}
