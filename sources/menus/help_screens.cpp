/*
 * Fills the help index and the help reader of the front-end movie with texts and answers their
 * button commands. Choosing a section in the index hands its number to the reader, which turns it
 * into a first page and draws that page before the menu manager switches screens. From then on the
 * reader's current page is all that its paging needs: each step works out a page number and draws
 * that page afresh. Commands that neither screen handles go on to CSwfMenu.
 */
#include "menus/help_screens.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end_screens.h"
#include "menus/menus_local.h"

namespace {
constexpr int MM_TEXT_HELP = 347;
constexpr int HELP_CONTROLS = 1529;   // to 1532, the four sections in order
constexpr int kFirstCaption = 1505;   // page 1's caption; page p's is kFirstCaption + p - 1
// Texts and captions are two adjoining runs of strings: pages 1 to 24 have texts 1481 to 1504 and
// captions 1505 to 1528, so one offset links them.
constexpr int kTextOffset = 24;       // a page's text is its caption - 24
// 1514 is page 10's own caption (1505 + 10 - 1).
constexpr int kIndicatorsCaption = 1514, kRadioText = 1491;
constexpr int kControlsPage = 2, kNavigationPage = 9, kRadioPage = 11;
// Entry s - 1 belongs to section s. The sections only choose where reading starts; paging runs on
// across their borders.
constexpr int kSectionFirstPage[] = {1, 9, 12, 23};

using menus_local::DecimalArgument;
using menus_local::Is;

// The texts of the two picture pages.
struct PictureText {
    const char* field;
    int string_id;
};
// Written once per load and not per page, since SetPage only shows or hides the two picture clips.
constexpr PictureText kPictureTexts[] = {
    {"controls_page.header", 1533},       {"controls_page.accel", 1534},         {"controls_page.brake", 1535},
    {"controls_page.burn", 1536},         {"controls_page.hand_brake", 1537},    {"navigation_page.header", 1538},
    {"navigation_page.position", 1539},   {"navigation_page.destination", 1540}, {"navigation_page.patrol", 1541},
    {"navigation_page.chasing", 1542},    {"navigation_page.route", 1543},
};
}  // namespace

// ---- index ----

CSwfHelpMainMenu::CSwfHelpMainMenu() : CSwfMenu("HelpMain") { CSwfHelpMainMenu::ReloadMenu(); }

// The constructor runs this as well, so the first build and a later reload register the screen and
// write its texts in the same way.
void CSwfHelpMainMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfHelpMainMenu::ProcessLocalization() {
    SetChildString("HelpMainCaption", MM_TEXT_HELP);
    for (int n = 1; n <= 4; ++n) {
        const std::string button = "Button" + std::to_string(n);
        // n counts from 1, so Button4 gets 1529 + 4 - 1 = 1532. The label and its shadow are
        // separate fields and need the same string.
        SetChildString((button + ".textfield.txt").c_str(), HELP_CONTROLS + n - 1);
        SetChildString((button + ".text_shadow.txt").c_str(), HELP_CONTROLS + n - 1);
    }
}

void CSwfHelpMainMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "SelectIndex")) {
        m_section = DecimalArgument(arguments);
        CSwfHelpMenu& reader = CSwfHelpMenu::Instance();
        // The page is drawn before the switch, so the reader comes up on the new section. A
        // section outside 1 to 4 leaves the page it had.
        reader.SetSelectedIndex(m_section);
        CSwfMenuManager::GetInstance().SwitchMenu(&reader);
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- reader ----

CSwfHelpMenu::CSwfHelpMenu() : CSwfMenu("HelpMenu2") { CSwfHelpMenu::ReloadMenu(); }

void CSwfHelpMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfHelpMenu::ProcessLocalization() {
    SetChildString("HelpInfoCaption", MM_TEXT_HELP);
    for (const PictureText& t : kPictureTexts) SetChildString(t.field, t.string_id);
}

bool CSwfHelpMenu::PageStrings(int page, int* caption, int* text) {
    if (page < 1 || page > kHelpPages) return false;
    int c = kFirstCaption + page - 1;
    int t = c - kTextOffset;
    // Deliberate: the radio page repeats the indicators page's caption.
    if (page == kRadioPage) {
        // The formula would give 1515 for page 11; its text, 1515 - 24 = 1491, is the same either
        // way.
        c = kIndicatorsCaption;
        t = kRadioText;
    }
    // The picture pages carry their strings inside their own clips. SetPage chooses by page
    // number, so this 0 is not looked up as a string.
    if (page == kControlsPage || page == kNavigationPage) t = 0;
    // Either output may be null when the caller wants only the other.
    if (caption) *caption = c;
    if (text) *text = t;
    return true;
}

void CSwfHelpMenu::Reset() {
    SetChildText("numeric_text", "");
    SetChildText("numeric_shadow", "");
    SetChildVisible("help_text", false);
    SetChildVisible("controls_page", false);
    SetChildVisible("navigation_page", false);
}

void CSwfHelpMenu::ShowHelpText() { SetChildVisible("help_text", true); }

void CSwfHelpMenu::ShowControlsPage() { SetChildVisible("controls_page", true); }

void CSwfHelpMenu::SetPage(int page) {
    // Hiding all three clips first means that only the one chosen below is visible, whichever page
    // was showing before.
    Reset();
    m_page = page;
    char number[32];
    std::snprintf(number, sizeof number, "%d/%d", page, kHelpPages);
    SetChildText("numeric_text", number);
    SetChildText("numeric_shadow", number);
    int caption = 0, text = 0;
    if (!PageStrings(page, &caption, &text)) return;
    SetChildString("caption_text", caption);
    SetChildString("caption_shadow", caption);
    if (page == kControlsPage) {
        ShowControlsPage();
    } else if (page == kNavigationPage) {
        SetChildVisible("navigation_page", true);
    } else {
        SetChildString("help_text.txt", text);
        ShowHelpText();
    }
}

void CSwfHelpMenu::SetSelectedIndex(int section) {
    m_section = section;
    if (section >= 1 && section <= 4) SetPage(kSectionFirstPage[section - 1]);
}

void CSwfHelpMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "nextPage")) {
        // Page 24 goes to 1, and so does 0, the state before a page was shown, to 1.
        SetPage(m_page > kHelpPages - 1 ? 1 : m_page + 1);
        return;
    }
    if (Is(command, "prevPage")) {
        // Both page 1 and the initial 0 go to 24.
        SetPage(m_page < 2 ? kHelpPages : m_page - 1);
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

CSwfMenu& CSwfHelpMainMenu_Screen() { return CSwfHelpMainMenu::Instance(); }
CSwfMenu& CSwfHelpMenu_Screen() { return CSwfHelpMenu::Instance(); }
