/*
 * Runs the high-score game menu and the table screen of the front-end movie. The menu only
 * remembers which game was picked; the table reads that selection when it is shown, turns it into
 * a table kind and sets the globals the text module works from. That module builds the texts and
 * hands its item list back through SwfHighScoresTable_GrabTextitems, after which ShowTable copies
 * them into the movie's fields. Stepping to another course refills the same list, so the refill
 * has to come before ShowTable.
 */
#include "menus/high_score_screens.h"

#include <iterator>
#include <string>

#include "Core/shared/score_record.h"
#include "Game/shell/frontend_loop.h"
#include "frontend/fe_menu.h"
#include "menus/front_end_screens.h"
#include "menus/high_scores.h"
#include "menus/menus_local.h"
#include "saves/high_scores.h"

using menus_local::DecimalArgument;
using menus_local::Is;

namespace {
constexpr int FE_MAIN_HIGH_SCORES = 15;
// The buttons count from 1, so Button1 shows string 91 and Button5 string 95.
constexpr int kFirstGameLabel = 90;   // Button<n> shows string 90 + n
constexpr int kMenuButtons = 5;
constexpr int kTrailBlazerKind = 1, kDirtTrackKind = 11;

// The items of a shown table (menus/high_scores.h).
constexpr int kCaptionItem = 0, kNameHeader = 24, kFlagsHeader = 25, kTimeHeader = 26, kBestLapLabel = 27,
              kBestLapTime = 28;

// An item without a text gives an empty string, which also wipes what the field showed before.
const char* ItemText(const FTEXT* items, int index) { return items[index].text ? items[index].text : ""; }
}  // namespace

// ---- menu ----

CSwfHighScoresMenu::CSwfHighScoresMenu() : CSwfMenu("HighScoresMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfHighScoresMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfHighScoresMenu::ProcessLocalization() {
    SetChildString("HeaderText", FE_MAIN_HIGH_SCORES);
    for (int n = 1; n <= kMenuButtons; ++n) {
        const std::string button = "HighScoresMenu.Button" + std::to_string(n);
        SetChildString((button + ".textfield.txt").c_str(), kFirstGameLabel + n);
        SetChildString((button + ".text_shadow.txt").c_str(), kFirstGameLabel + n);
    }
}

int CSwfHighScoresMenu::KindOfSelection(int32_t selection) {
    // Deliberate: the order of the menu's buttons, which is not the order of the kinds.
    constexpr int kKinds[] = {2, 1, 3, 11, 7, 0};
    // Selection 3 gives kind 11. Anything outside 0 to 5 gives 0, as entry 5 does, and ShowTable
    // takes 0 as no table.
    return selection >= 0 && selection < int32_t(std::size(kKinds)) ? kKinds[selection] : 0;
}

void CSwfHighScoresMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "SelectButton")) {
        // Nothing is redrawn here: the table screen reads the selection when it is next shown.
        m_selection = DecimalArgument(arguments);
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// ---- table ----

CSwfHighScoresTable::CSwfHighScoresTable() : CSwfMenu("HighScoresTable") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfHighScoresTable::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfHighScoresTable::ProcessLocalization() { SetChildString("HighScoresTable.Caption", FE_MAIN_HIGH_SCORES); }

void CSwfHighScoresTable::GrabTextitems(FTEXT* items, bool flags_column, bool time_column) {
    m_items = items;
    m_flagsColumn = flags_column;
    m_timeColumn = time_column;
}

// The order matters: SetOptionsHighScore reads highscore_type and highscore_index, and its
// hand-over supplies the items ShowTable copies. Each visit starts at course 0, however far the
// player stepped last time.
void CSwfHighScoresTable::Show() {
    const int kind = CSwfHighScoresMenu::KindOfSelection(CSwfHighScoresMenu::Instance().GetSelection());
    highscore_index = 0;
    global_score.index = 0;
    highscore_type = kind;
    global_score.type = kind;
    SetOptionsHighScore();
    ShowTable();
    CSwfMenu::Show();
}

void CSwfHighScoresTable::ShowTable() {
    SetChildVisible("difficultText", false);
    SetChildVisible("diffPrev", false);
    SetChildVisible("diffNext", false);
    const int kind = CSwfHighScoresMenu::KindOfSelection(CSwfHighScoresMenu::Instance().GetSelection());
    // Without a kind or items the remaining fields keep their last contents; the difficulty
    // chooser is already hidden by then.
    if (kind < 1 || !m_items) return;
    SetChildText("GameAndCityText", ItemText(m_items, kCaptionItem));
    SetChildText("txtname1", ItemText(m_items, kNameHeader));
    SetChildText("time0", ItemText(m_items, kTimeHeader));
    if (kind == kTrailBlazerKind) {
        SetChildText("cone0", ItemText(m_items, kFlagsHeader));
        SetChildVisible("cone0", true);
    } else {
        SetChildVisible("cone0", false);
    }
    const bool best_lap = kind == kDirtTrackKind;
    if (best_lap) {
        SetChildText("bestLapText", ItemText(m_items, kBestLapLabel));
        SetChildText("bestLapTime", ItemText(m_items, kBestLapTime));
    }
    // Set for every kind with a table, so a best-lap line left from the dirt track disappears when
    // another game is shown.
    SetChildVisible("bestLapText", best_lap);
    SetChildVisible("bestLapTime", best_lap);
    for (int r = 1; r <= 5; ++r) {
        // Row r takes items 4r - 2 to 4r: row 1 uses 2, 3 and 4, row 5 uses 18, 19 and 20. The
        // number label at 4r - 3 is not copied. Name fields run one ahead because txtname1 is the
        // header. For games without flags the text module leaves the flags items empty, so those
        // cells go blank without being hidden.
        SetChildText(("txtname" + std::to_string(r + 1)).c_str(), ItemText(m_items, 4 * r - 2));
        SetChildText(("cone" + std::to_string(r)).c_str(), ItemText(m_items, 4 * r - 1));
        SetChildText(("time" + std::to_string(r)).c_str(), ItemText(m_items, 4 * r));
    }
}

void CSwfHighScoresTable::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "cityNext") || Is(command, "GameAndCityText")) {
        // The handler moves the course index, wrapping at the end, and refills the items, but the
        // movie changes only once ShowTable copies them.
        MenuHandlerSelectHighScoreNext();
        ShowTable();
        return;
    }
    if (Is(command, "cityPrev")) {
        MenuHandlerSelectHighScorePrev();
        ShowTable();
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// The cast is unchecked, so items must really point to FTEXT entries. Only the pointer is kept, so
// the list has to outlive its use by the screen.
void SwfHighScoresTable_GrabTextitems(void* items, int flags_column, int time_column) {
    CSwfHighScoresTable::Instance().GrabTextitems(static_cast<FTEXT*>(items), flags_column != 0, time_column != 0);
}

CSwfMenu& CSwfHighScoresMenu_Screen() { return CSwfHighScoresMenu::Instance(); }
CSwfMenu& CSwfHighScoresTable_Screen() { return CSwfHighScoresTable::Instance(); }
