// The two high-score screens of the front-end movie: the menu ("HighScoresMenu") where the player
// picks one of five games, and the table ("HighScoresTable") that shows one table of that game at
// a time, its course in the caption, with arrows stepping through the courses. The table's texts
// are built by the high-score text module (menus/high_scores.h), which hands its list of text
// items over here; the table screen copies them into its movie. Both are single instances built
// by the menu manager's first load. Game thread only.
#pragma once

#include <cstdint>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

struct FTEXT;

class CSwfHighScoresMenu : public CSwfMenu, public Singleton<CSwfHighScoresMenu> {
public:
    CSwfHighScoresMenu();
    void ReloadMenu() override;
    // "HeaderText" = FE_MAIN_HIGH_SCORES (15); "Button<n>.textfield.txt" and
    // "Button<n>.text_shadow.txt" = string 90 + n (checkpoint, trail blazer, survival, dirt track,
    // carnage).
    void ProcessLocalization() override;
    // Compared without regard to case; every command but "SwitchMenu" plays the click first.
    // "SelectButton" stores its decimal argument as the selection; anything else the common ones.
    void OnFSCommand(const char* command, const char* arguments) override;

    int32_t GetSelection() const { return m_selection; }
    // The table kind of a selection: 0 checkpoint (2), 1 trail blazer (1), 2 survival (3), 3 dirt
    // track time trial (11), 4 carnage (7); 0 (no table) for any other.
    static int KindOfSelection(int32_t selection);
    // Back to the start of a run (tests): selection 0.
    void Reset() { m_selection = 0; }

private:
    int32_t m_selection = 0;   // the game picked last; kept between visits
};

class CSwfHighScoresTable : public CSwfMenu, public Singleton<CSwfHighScoresTable> {
public:
    CSwfHighScoresTable();
    void ReloadMenu() override;
    // "HighScoresTable.Caption" = FE_MAIN_HIGH_SCORES (15).
    void ProcessLocalization() override;
    // The table of the menu's selection from its first course: highscore_type and global_score's
    // kind = that kind, both indices 0, the texts filled (SetOptionsHighScore), ShowTable, then
    // the base Show.
    void Show() override;
    // Copies the handed-over texts into the movie: hides the difficulty chooser ("difficultText",
    // "diffPrev", "diffNext"); for a selection with a table, the caption "GameAndCityText", the
    // headers "txtname1" and "time0", the flags header "cone0" (shown for trail blazer only), the
    // best-lap line "bestLapText" and "bestLapTime" (shown for the dirt track only) and the five
    // rows "txtname2".."txtname6", "cone1".."cone5", "time1".."time5".
    void ShowTable();
    // Compared without regard to case; every command but "SwitchMenu" plays the click first.
    // "cityNext" and "GameAndCityText" step to the next course, "cityPrev" to the previous one,
    // each then ShowTable; anything else the common ones.
    void OnFSCommand(const char* command, const char* arguments) override;
    // Keeps the text list (owned by the text module) and its two columns' kinds.
    void GrabTextitems(FTEXT* items, bool flags_column, bool time_column);

    const FTEXT* GetTextitems() const { return m_items; }
    bool HasFlagsColumn() const { return m_flagsColumn; }
    bool HasTimeColumn() const { return m_timeColumn; }
    // Back to the start of a run (tests): no texts handed over.
    void Reset() {
        m_items = nullptr;
        m_flagsColumn = m_timeColumn = false;
    }

private:
    FTEXT* m_items = nullptr;    // the list handed over last; null before
    bool m_flagsColumn = false;
    bool m_timeColumn = false;   // true: times; false: scores
};

// The text module's hand-over: builds the table screen when it does not exist yet and stores the
// items and the two flags (nonzero: true) in it.
void SwfHighScoresTable_GrabTextitems(void* items, int flags_column, int time_column);
