/*
 * Fills the splash, main and language screens with text and handles the commands that need more
 * than the common Flash commands. The main menu looks at a command's arguments to prepare the
 * story hub or the city screen before the base class carries the command out. The language screen
 * switches the whole program to another string pack and then leaves, with m_firstStart deciding
 * where to. As on the other screens, construction and ReloadMenu both register first and localise
 * afterwards.
 */
#include "menus/main_menus.h"

#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/CTouchQueue.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfMenuManager.h"
#include "menus/choice_screens.h"
#include "menus/front_end_screens.h"
#include "menus/story_hub.h"
#include "saves/options.h"

namespace {
constexpr int TEXT_TAP_SXREEN = 345;
constexpr int OPT_LANGUAGE = 329;
constexpr int LANGUAGE_ENGLISH_STR = 318;   // to 323 Japanese, in pack order
constexpr int kHubStartLayer = 5;

// A null `a` gives false, which lets OnFSCommand test `arguments` without checking it first.
bool Is(const char* a, const char* b) { return a && stricmp_internal(a, b) == 0; }

// The main menu's buttons and the string of each label.
struct MainButton {
    const char* name;
    int string_id;
};
// The string ids do not follow the order of the buttons, so each name must stay paired with its
// own id. A further button needs only an entry here, provided that its clip has the same two text
// children.
constexpr MainButton kMainButtons[] = {
    {"buttonVavavovido", 14},   {"buttonTakeARide", 17}, {"buttonTraining", 20}, {"buttonDrivingGames", 18},
    {"buttonHighScores", 15},   {"buttonOptions", 16},   {"buttonExtras", 296},
};

// The language codes the movie's buttons send, by pack.
constexpr const char* kLanguageCodes[] = {"en", "fr", "gr", "it", "sp", "jp"};
}  // namespace

// ---- splash ----

CSwfSplashMenu::CSwfSplashMenu() : CSwfMenu("splash") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfSplashMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfSplashMenu::ProcessLocalization() {
    SetChildString("splash_text.txt", TEXT_TAP_SXREEN);
    SetChildVisible("demo_splash", false);
}

// ---- main menu ----

CSwfMainMenu::CSwfMainMenu() : CSwfMenu("MenuMain") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfMainMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

// Each label is written twice, for the text and its shadow: "buttonOptions" gives
// "buttonOptions.textfield.txt" and "buttonOptions.text_shadow.txt", both with string 16.
void CSwfMainMenu::ProcessLocalization() {
    for (const MainButton& b : kMainButtons) {
        const std::string name = b.name;
        SetChildString((name + ".textfield.txt").c_str(), b.string_id);
        SetChildString((name + ".text_shadow.txt").c_str(), b.string_id);
    }
}

// The queue is emptied before the menu appears, since a tap meant for the previous screen could
// otherwise press a button here.
void CSwfMainMenu::Show() {
    CTouchQueue_Clear(CTouchQueue_GetInstance());
    CSwfMenu::Show();
}

// The arguments are tested before the command, so even a "DoEvent" that carries one of the two
// screen names is passed on. Each target is prepared before the base call, so that it is ready
// when the movie shows it.
void CSwfMainMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (Is(arguments, "VavavovidoTemplate")) {
        CSwfVavavovidoTemplate_SetVavavovidoState(kHubStartLayer);
        CSwfMenu::OnFSCommand(command, arguments);
        return;
    }
    if (Is(arguments, "SelectCityMenu")) {
        CSwfSelectCity::Instance().SetCalledFrom(CSwfSelectCity::kFromMainMenu);
        CSwfMenu::OnFSCommand(command, arguments);
        return;
    }
    if (Is(command, "DoEvent")) return;   // the movie's "SwitchLanguage" and "GoToIgp" events
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- language ----

CSwfLanguageMenu::CSwfLanguageMenu() : CSwfMenu("LangMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfLanguageMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfLanguageMenu::ProcessLocalization() {
    SetChildString("LanguageCaption", OPT_LANGUAGE);
    // The clips count from 1 and the packs from 0: pack 5 fills "Lang6" with string 323. The names
    // must stay consecutive in the string table.
    for (int i = 0; i < kLanguagePacks; ++i) {
        const std::string lang = "Lang" + std::to_string(i + 1);
        // Deliberate: these two fields are the edit texts themselves, with no ".txt" below them.
        SetChildString((lang + ".textfield").c_str(), LANGUAGE_ENGLISH_STR + i);
        SetChildString((lang + ".text_shadow").c_str(), LANGUAGE_ENGLISH_STR + i);
    }
}

// The flag set here is also what Leave reads, so this has to be called before the player can leave
// the screen.
void CSwfLanguageMenu::FirstStart(bool first) {
    SetChildVisible("BackButton", !first);
    m_firstStart = first;
}

// True shows the button. Unlike FirstStart this leaves m_firstStart alone, so the screen that
// Leave goes to does not change.
void CSwfLanguageMenu::HideBackButton(bool visible) { SetChildVisible("BackButton", visible); }

void CSwfLanguageMenu::SetCaption(const char*) {}

// m_firstStart is not cleared here; it holds until FirstStart(false) or Reset.
void CSwfLanguageMenu::Leave() {
    CSwfMenuManager& manager = CSwfMenuManager::GetInstance();
    if (m_firstStart)
        manager.SwitchMenu(&CSwfSplashMenu::Instance());
    else
        manager.SwitchMenu(&CSwfOptionsMenu_Screen());
}

void CSwfLanguageMenu::OnFSCommand(const char* command, const char*) {
    if (!command) return;
    FE_PlayClickSound();
    // The back button returns before the pack is touched, so neither the language nor the saved
    // options change.
    if (Is(command, "SwitchMenu")) {
        Leave();
        return;
    }
    FE_ClickSoundWait();
    // The position in kLanguageCodes is the pack number, so "gr" chooses pack 2. With no match the
    // earlier choice stays, at first 0 for English, and is applied again below.
    for (int pack = 0; pack < kLanguagePacks; ++pack)
        if (Is(command, kLanguageCodes[pack])) m_chosenPack = pack;
    // The new pack must be current before ProcessLocalisation below, because the screens fetch
    // their strings again by id there.
    SetCurrentStringMngPack(m_chosenPack);
    gLanguage = m_chosenPack;
    UpdateSavedOptions();
    // The glyphs are made again from the new pack's font file when the texts are set again.
    Pradix::ClearFonts(nullptr);
    // Covers the registered screens and not just this one. The about screen, for example, joins
    // its credits again and measures their new height.
    CSwfMenuManager::GetInstance().ProcessLocalisation();
    Leave();
}

CSwfMenu& CSwfSplashMenu_Screen() { return CSwfSplashMenu::Instance(); }
CSwfMenu& CSwfMainMenu_Screen() { return CSwfMainMenu::Instance(); }
CSwfMenu& CSwfLanguageMenu_Screen() { return CSwfLanguageMenu::Instance(); }
