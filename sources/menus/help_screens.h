// The front end's help: the index ("HelpMain") with its four sections (controls, interface, game
// modes, rewards and scores) and the reader ("HelpMenu2") that pages through the 24 help pages,
// each a caption with a text or one of two picture pages (the touch controls, the map legend),
// wrapping round at both ends. The index opens the reader at its section's first page. Single
// instances built by the menu manager's first load. Game thread only.
#pragma once

#include <cstdint>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

inline constexpr int kHelpPages = 24;

class CSwfHelpMainMenu : public CSwfMenu, public Singleton<CSwfHelpMainMenu> {
public:
    CSwfHelpMainMenu();
    void ReloadMenu() override;
    // "HelpMainCaption" = MM_TEXT_HELP (347); "Button1" to "Button4" (both label fields) = the
    // section names 1529 to 1532.
    void ProcessLocalization() override;
    // "SelectIndex" with a section number: the reader is told the section and shown; anything else
    // the common commands. Every command but "SwitchMenu" plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;

    int32_t GetSection() const { return m_section; }

private:
    int32_t m_section = 0;   // the last section chosen
};

class CSwfHelpMenu : public CSwfMenu, public Singleton<CSwfHelpMenu> {
public:
    CSwfHelpMenu();
    void ReloadMenu() override;
    // "HelpInfoCaption" = MM_TEXT_HELP (347) and the texts of the two picture pages (1533 to 1543).
    void ProcessLocalization() override;
    // "nextPage" and "prevPage" step the page, from 24 to 1 and from 1 to 24; anything else the
    // common commands. Every command but "SwitchMenu" plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;

    // Shows page 1 to 24: "n/24" in the number texts, the caption, and the text or the picture.
    // Any other number only empties the number texts, hides the three page clips and is kept.
    void SetPage(int page);
    // Section 1 to 4 shows its first page (1, 9, 12, 23); another section only is kept.
    void SetSelectedIndex(int section);
    void ShowHelpText();
    void ShowControlsPage();
    // Empties the number texts and hides the three page clips (nothing calls it).
    void Reset();

    int32_t GetPage() const { return m_page; }
    int32_t GetSection() const { return m_section; }
    // Back to the state of construction (for tests).
    void ResetState() {
        m_section = 0;
        m_page = 0;
    }

    // The strings of a page: its caption and its text (0 for the picture pages 2 and 9); false for
    // a page outside 1 to 24.
    static bool PageStrings(int page, int* caption, int* text);

private:
    int32_t m_section = 0;
    int32_t m_page = 0;   // 1 to 24; 0 before the first page is shown
};
