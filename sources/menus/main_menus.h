// The three front-end screens that frame the rest: the splash screen shown once when the program
// starts ("splash"), the language screen shown instead of it on a first start with an unsupported
// device language and reached later from the options screen ("LangMenu"), and the main menu
// ("MenuMain") from which the player enters the story, the driving modes, the high scores, the
// options and the extras. The movie's own buttons drive most of the navigation through the common
// Flash commands; these classes add the texts, the language change and a few hooks. Each is a
// single instance built by the menu manager's first load. Game thread only.
#pragma once

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

class CSwfSplashMenu : public CSwfMenu, public Singleton<CSwfSplashMenu> {
public:
    CSwfSplashMenu();
    void ReloadMenu() override;
    // "splash_text.txt" = TEXT_TAP_SXREEN (345); hides "demo_splash".
    void ProcessLocalization() override;
};

class CSwfMainMenu : public CSwfMenu, public Singleton<CSwfMainMenu> {
public:
    CSwfMainMenu();
    void ReloadMenu() override;
    // The seven buttons' labels and their shadows (strings 14 to 18, 20 and 296).
    void ProcessLocalization() override;
    // Discards the touches queued before the menu shows, then the base Show.
    void Show() override;
    // Arguments "VavavovidoTemplate": the story hub opens on its start layer; arguments
    // "SelectCityMenu": the city screen is told it was opened from here; both then go to the
    // common commands. "DoEvent" does nothing; anything else: the common commands.
    void OnFSCommand(const char* command, const char* arguments) override;
};

class CSwfLanguageMenu : public CSwfMenu, public Singleton<CSwfLanguageMenu> {
public:
    CSwfLanguageMenu();
    void ReloadMenu() override;
    // "LanguageCaption" = OPT_LANGUAGE (329); "Lang1.textfield" .. "Lang6.textfield" and their
    // "text_shadow" twins = the six language names (318 to 323).
    void ProcessLocalization() override;
    // "SwitchMenu" (the back button) leaves without a change; a language code ("en", "fr", "gr",
    // "it", "sp", "jp") chooses that pack, any other command keeps the chosen one; the chosen pack
    // is then applied (strings, gLanguage, the options record, the fonts, every screen's texts)
    // and the screen left. Leaving goes to the splash screen on a first start, else to the options
    // screen. The click plays first; every command but "SwitchMenu" waits for it to end.
    void OnFSCommand(const char* command, const char* arguments) override;

    // Hides "BackButton" on a first start (true), shows it otherwise, and remembers which.
    void FirstStart(bool first);
    // Sets the visibility of "BackButton".
    void HideBackButton(bool visible);
    // Does nothing.
    void SetCaption(const char* text);

    int GetChosenPack() const { return m_chosenPack; }
    bool IsFirstStart() const { return m_firstStart; }
    // Back to the start of a run: no pack chosen (English), not a first start.
    void Reset() {
        m_chosenPack = 0;
        m_firstStart = false;
    }

private:
    void Leave();
    int m_chosenPack = 0;      // 0 English .. 5 Japanese: the pack chosen last here in this run
    bool m_firstStart = false;
};
