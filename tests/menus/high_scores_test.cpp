// The texts of one high-score table as the table screen receives them: caption, headers, the five
// rows and the dirt track's best-lap line for each game's tables, filled from entries written into
// the real tables; empty rows, money texts for carnage, the French join, stepping through the
// courses with its wrap, kinds without tables, and the first edition's display of the same list.
#include "menus/high_scores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/string_engine.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/touch_routing.h"
#include "Game/shell/startup.h"
#include "fixtures/bar_writer.h"
#include "frontend/fe_menu.h"
#include "menus/high_score_screens.h"
#include "saves/high_scores.h"
#include "support/temp_root.h"

namespace {

constexpr int kInUse = 8;

HIGHSCORE_ENTRY Entry(const char* name, int score, int minutes, int seconds, int hundredths) {
    HIGHSCORE_ENTRY e{};
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.score = score;
    e.time.minutes = minutes;
    e.time.seconds = seconds;
    e.time.hundredths = hundredths;
    e.time.flags = kInUse;
    return e;
}

std::string Text(int item) { return textitems[item].text ? textitems[item].text : "<null>"; }

// The three texts of row r (1 to 5): name, flags column, time column.
std::vector<std::string> Row(int r) { return {Text(4 * r - 2), Text(4 * r - 1), Text(4 * r)}; }

class HighScoreTexts : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        InitStringMng();
        SetCurrentStringMngPack(kLanguageEnglish);
        ResetHighScores();
        ResetHighScoreTexts();
        CSwfHighScoresTable::Instance().Reset();
    }
    void TearDown() override {
        ResetHighScores();
        ResetHighScoreTexts();
        CSwfHighScoresTable::Instance().Reset();
        DeinitStringMng();
    }
    static void Show(int kind, int index) {
        highscore_type = kind;
        highscore_index = index;
        SetOptionsHighScore();
    }
    TempDataRoot root;
};

TEST_F(HighScoreTexts, EachGameShowsItsCourseHeadersAndRows) {
    CheckpointScores[0] = Entry("ANNA", 0, 1, 2, 3);
    TrailblazerScores[7 * 5 + 0] = Entry("BEN", 42, 0, 30, 5);
    TrailblazerScores[7 * 5 + 1] = Entry("CAROLINE", 42, 0, 29, 99);
    SurvivalScores[3 * 5 + 0] = Entry("DAN", 0, 12, 0, 50);
    CarnageScores[1 * 5 + 0] = Entry("EVE", 1005, 2, 0, 0);
    DirtTrackScores[2 * 5 + 0] = Entry("FAY", 0, 0, 41, 7);
    BestLapScores[2] = Entry("GUS", 0, 0, 9, 80);
    struct Case {
        int kind, index;
        const char* caption;
        const char* headers[3];   // items 24, 25, 26
        int tables;
        std::vector<std::string> first, second;   // rows 1 and 2
        bool flags, times;
    };
    const Case cases[] = {
        {2, 0, "Checkpoint: Miami 1", {"Name", "", "Time"}, 8, {"ANNA", "", "01:02:03"}, {"", "", "--:--:--"}, false, true},
        {1, 7, "Trail blazer: New York 2", {"Name", "Cones", "Time"}, 8, {"BEN", "42", "00:30:05"},
         {"CAROLINE", "42", "00:29:99"}, true, true},
        {3, 3, "Survival: New York", {"Name", "", "Time"}, 4, {"DAN", "", "12:00:50"}, {"", "", "--:--:--"}, false, true},
        {7, 1, "Carnage: San Francisco", {"Name", "", "Score"}, 4, {"EVE", "", "$ 1,005"}, {"", "", "-"}, false, false},
        {11, 2, "Dirt track: Track 3", {"Name", "", "Time"}, 4, {"FAY", "", "00:41:07"}, {"", "", "--:--:--"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Show(c.kind, c.index);
        EXPECT_EQ(Text(0), c.caption);
        EXPECT_EQ(Text(24), c.headers[0]);
        EXPECT_EQ(Text(25), c.headers[1]);
        EXPECT_EQ(Text(26), c.headers[2]);
        EXPECT_EQ(max_tables, c.tables);
        EXPECT_EQ(Row(1), c.first);
        EXPECT_EQ(Row(2), c.second);
        // The rows after are empty (trail blazer's flags column reads "-" there).
        for (int r = 3; r <= 5; ++r)
            EXPECT_EQ(Row(r), (std::vector<std::string>{"", c.flags ? "-" : "", c.times ? "--:--:--" : "-"})) << r;
        // The first edition's arrows are cleared; the best-lap line is the dirt track's alone.
        EXPECT_EQ(Text(21), "");
        EXPECT_EQ(Text(23), "");
        if (c.kind == 11) {
            EXPECT_EQ(Text(27), "Best lap: GUS");
            EXPECT_EQ(Text(28), "0:09:80");
        } else {
            EXPECT_EQ(Text(27), "");
            EXPECT_EQ(Text(28), "");
        }
        // The list went to the table screen with its columns' kinds.
        const CSwfHighScoresTable& table = CSwfHighScoresTable::Instance();
        EXPECT_EQ(table.GetTextitems(), textitems);
        EXPECT_EQ(table.HasFlagsColumn(), c.flags);
        EXPECT_EQ(table.HasTimeColumn(), c.times);
        // The names are the tables' own.
        EXPECT_EQ(textitems[2].text, GetHighScoreTable(c.kind, c.index)[0].name);
    }
    // The end mark closes the list.
    EXPECT_EQ(textitems[kHighScoreTextItems - 1].x, kTextEndMark);
    EXPECT_EQ(textitems[kHighScoreTextItems - 1].y, kTextEndMark);
}

TEST_F(HighScoreTexts, AnEmptyTableShowsEmptyNamesAndNoTimesAndNoBestLap) {
    Show(11, 0);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Row(r), (std::vector<std::string>{"", "", "--:--:--"})) << r;
    EXPECT_EQ(Text(27), "Best lap: ");
    EXPECT_EQ(Text(28), "--:--:--");
    Show(1, 0);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Row(r), (std::vector<std::string>{"", "-", "--:--:--"})) << r;
    Show(7, 3);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Row(r), (std::vector<std::string>{"", "", "-"})) << r;
    // An entry whose flags word is anything but 8 is an empty slot, whatever it holds.
    CarnageScores[3 * 5] = Entry("OLD", 500, 0, 1, 0);
    CarnageScores[3 * 5].time.flags = 9;
    Show(7, 3);
    EXPECT_EQ(Text(4), "-");
}

TEST_F(HighScoreTexts, TheFrenchPackJoinsWithASpaceBeforeTheColon) {
    SetCurrentStringMngPack(kLanguageFrench);
    BestLapScores[0] = Entry("ZOE", 0, 1, 5, 0);
    Show(3, 0);
    EXPECT_EQ(Text(0), "Survie : Miami");
    Show(11, 0);
    EXPECT_EQ(Text(0), "Terre battue : Circuit 1");
    EXPECT_EQ(Text(27), "Meilleur tour : ZOE");
    EXPECT_EQ(Text(28), "1:05:00");
}

TEST_F(HighScoreTexts, SteppingWrapsAtBothEndsOfTheKindsCourses) {
    Show(2, 7);
    MenuHandlerSelectHighScoreNext();
    EXPECT_EQ(highscore_index, 0);
    EXPECT_EQ(Text(0), "Checkpoint: Miami 1");
    MenuHandlerSelectHighScoreNext();
    EXPECT_EQ(Text(0), "Checkpoint: Miami 2");
    Show(3, 0);
    MenuHandlerSelectHighScorePrev();
    EXPECT_EQ(highscore_index, 3);
    EXPECT_EQ(Text(0), "Survival: New York");
    MenuHandlerSelectHighScorePrev();
    EXPECT_EQ(Text(0), "Survival: Los Angeles");
}

TEST_F(HighScoreTexts, KindsWithoutTablesFillNothing) {
    Show(3, 2);
    const std::string caption_before = Text(0);
    for (int kind : {0, 4, 5, 6, 8, 9, 10, 12, -1}) {
        SCOPED_TRACE(kind);
        CSwfHighScoresTable::Instance().Reset();
        Show(kind, 0);
        EXPECT_EQ(Text(0), caption_before);
        EXPECT_EQ(max_tables, 4);
        EXPECT_EQ(CSwfHighScoresTable::Instance().GetTextitems(), nullptr);
    }
}

TEST_F(HighScoreTexts, ACourseOutsideTheKindsTablesShowsHeadersAndEmptyRows) {
    SurvivalScores[0] = Entry("DAN", 0, 1, 0, 0);
    Show(3, 0);
    ASSERT_EQ(Row(1)[0], "DAN");
    Show(3, 6);   // survival has four cities
    EXPECT_EQ(Text(24), "Name");
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Row(r), (std::vector<std::string>{"", "", "--:--:--"})) << r;
}

TEST_F(HighScoreTexts, TheFirstEditionDisplayFillsTheListAndMakesItCurrent) {
    TrailblazerScores[0] = Entry("HAL", 77, 0, 1, 2);
    highscore_type = 1;
    highscore_index = 0;
    const unsigned char clear_before = do_clear = 0;
    EXPECT_EQ(SelectShowHighscore(), -1);
    EXPECT_EQ(IsHighScoreScreen(), 1);
    EXPECT_EQ(gHighScoreScreen, 1);
    EXPECT_EQ(do_clear, clear_before);   // set for the call only
    EXPECT_EQ(CurrentFrontendTexts(), textitems);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"HAL", "77", "00:01:02"}));
    // The rows reset with the first (next) selected: its arrow highlighted, the previous resting.
    EXPECT_EQ(textitems[23].style, kStyleSettingHighlighted);
    EXPECT_EQ(textitems[21].style, kStyleResting);
    // The first edition's own layout texts.
    EXPECT_EQ(Text(1), "1:");
    EXPECT_EQ(Text(17), "5:");
    EXPECT_EQ(Text(22), "/");
    SetHighScoreScreen(0);
    EXPECT_EQ(IsHighScoreScreen(), 0);
    // The touch hook of the name entry takes nothing.
    EXPECT_EQ(HighScore_Update(100, 100, 0), 0);
}

}  // namespace
