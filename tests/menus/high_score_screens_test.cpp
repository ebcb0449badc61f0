// The high-score menu and table on the sample data's front-end movie, worked as a player does
// (window clicks through the display layer and the event pump) from the main menu, over entries
// written into the real tables: each game's table with its course caption, headers, rows, flags
// column and best-lap line, the arrows and the caption stepping through the courses, the choice
// kept between visits and the course back at the first on each visit, and a choice without a
// table. The menu and two tables are drawn headless (build/menus_high_scores*.png) and probed.
#include "menus/high_score_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/shared/score_record.h"
#include "menus/high_scores.h"
#include "saves/high_scores.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
using front_end_test::Commands;
using front_end_test::FrontEndMenus;

const Rgba kWhite{255, 255, 255, 255};
const Rgba kCaptionBlue{120, 220, 255, 255};   // the sample movie's value texts
const Rgba kTitle{255, 200, 70, 255};

HIGHSCORE_ENTRY Entry(const char* name, int score, int minutes, int seconds, int hundredths) {
    HIGHSCORE_ENTRY e{};
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.score = score;
    e.time = {0, kEntryInUse, 0, hundredths, seconds, minutes};
    return e;
}

class HighScoreScreens : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        ResetHighScores();
        ResetHighScoreTexts();
        CSwfHighScoresMenu::Instance().Reset();
        CSwfHighScoresTable::Instance().Reset();
    }
    void TearDown() override {
        ResetHighScores();
        ResetHighScoreTexts();
        CSwfHighScoresMenu::Instance().Reset();
        CSwfHighScoresTable::Instance().Reset();
        FrontEndMenus::TearDown();
    }
    // From the splash through the main menu's high-score button to the menu of games.
    void ToScoresMenu() {
        Load();
        ASSERT_EQ(Top(), "splash");
        Click(240, 100);
        ASSERT_EQ(Top(), "MenuMain");
        ASSERT_TRUE(ClickOn("MenuMain", "buttonHighScores"));
        ASSERT_EQ(Top(), "HighScoresMenu");
        Commands().clear();
    }
    // From the menu of games through button n to its table.
    void OpenTable(int n) {
        ASSERT_TRUE(ClickOn("HighScoresMenu", ("Button" + std::to_string(n)).c_str()));
        ASSERT_EQ(Top(), "HighScoresTable");
    }
    static std::string T(const char* path) { return TextAt("HighScoresTable", path); }
    static bool Shown(const char* path) {
        gameswf::character* c = At("HighScoresTable", path);
        return c && c->get_visible();
    }
    // Row r (1 to 5) as the table shows it: name, flags, time.
    static std::vector<std::string> Row(int r) {
        return {T(("txtname" + std::to_string(r + 1)).c_str()), T(("cone" + std::to_string(r)).c_str()),
                T(("time" + std::to_string(r)).c_str())};
    }
};

TEST_F(HighScoreScreens, TheMenuNamesTheFiveGamesWithTables) {
    ToScoresMenu();
    EXPECT_EQ(TextAt("HighScoresMenu", "HeaderText"), "High scores");
    const char* games[] = {"Checkpoint", "Trail blazer", "Survival", "Dirt track", "Carnage"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const std::string button = "Button" + std::to_string(n);
        EXPECT_EQ(TextAt("HighScoresMenu", (button + ".textfield.txt").c_str()), games[n - 1]);
        EXPECT_EQ(TextAt("HighScoresMenu", (button + ".text_shadow.txt").c_str()), games[n - 1]);
    }
    const SurfaceSnapshot s = Picture("menus_high_scores_menu.png",
                                      "the high-score menu: the caption \"High scores\" over five buttons, Checkpoint, "
                                      "Trail blazer, Survival, Dirt track and Carnage");
    EXPECT_GT(CountNear(s, 160, 8, 320, 32, kTitle, 30), 60);   // the caption
    for (int n = 1; n <= 5; ++n) {
        int x = 0, y = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("HighScoresMenu", ("Button" + std::to_string(n)).c_str()), x, y));
        EXPECT_GT(CountNear(s, x - 60, y - 9, x + 60, y + 9, kWhite, 40), 30) << n;   // each label
    }
}

TEST_F(HighScoreScreens, EachGamesTableShowsItsFirstCourseFromTheRealTables) {
    CheckpointScores[0] = Entry("ANNA", 0, 1, 2, 3);
    CheckpointScores[1] = Entry("BEN", 0, 1, 9, 0);
    TrailblazerScores[0] = Entry("CARA", 64, 0, 45, 12);
    SurvivalScores[0] = Entry("DAN", 0, 3, 0, 50);
    DirtTrackScores[0] = Entry("EVE", 0, 0, 58, 1);
    BestLapScores[0] = Entry("FAY", 0, 0, 17, 25);
    CarnageScores[0] = Entry("GUS", 12345, 1, 0, 0);
    ToScoresMenu();
    struct Case {
        int button;
        const char* caption;
        const char* time_header;
        std::vector<std::string> first;
        bool flags, best_lap;
    };
    const Case cases[] = {
        {1, "Checkpoint: Miami 1", "Time", {"ANNA", "", "01:02:03"}, false, false},
        {2, "Trail blazer: Miami 1", "Time", {"CARA", "64", "00:45:12"}, true, false},
        {3, "Survival: Miami", "Time", {"DAN", "", "03:00:50"}, false, false},
        {4, "Dirt track: Track 1", "Time", {"EVE", "", "00:58:01"}, false, true},
        {5, "Carnage: Miami", "Score", {"GUS", "", "$ 12,345"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        CSwfMenuManager_SwitchMenu("HighScoresMenu");
        Commands().clear();
        OpenTable(c.button);
        // The choice reached the menu before the switch to the table.
        EXPECT_EQ(Commands(), (std::vector<std::string>{"SelectButton|" + std::to_string(c.button - 1),
                                                        "SwitchMenu|HighScoresTable"}));
        EXPECT_EQ(T("HighScoresTable.Caption"), "High scores");
        EXPECT_EQ(T("GameAndCityText"), c.caption);
        EXPECT_EQ(T("txtname1"), "Name");
        EXPECT_EQ(T("time0"), c.time_header);
        EXPECT_EQ(Row(1), c.first);
        EXPECT_EQ(Shown("cone0"), c.flags);
        if (c.flags) {
            EXPECT_EQ(T("cone0"), "Cones");
        }
        EXPECT_EQ(Shown("bestLapText"), c.best_lap);
        EXPECT_EQ(Shown("bestLapTime"), c.best_lap);
        if (c.best_lap) {
            EXPECT_EQ(T("bestLapText"), "Best lap: FAY");
            EXPECT_EQ(T("bestLapTime"), "0:17:25");
        }
        // The difficulty chooser is never shown.
        EXPECT_FALSE(Shown("difficultText"));
        EXPECT_FALSE(Shown("diffPrev"));
        EXPECT_FALSE(Shown("diffNext"));
        EXPECT_EQ(highscore_index, 0);
        EXPECT_EQ(global_score.index, 0);
        EXPECT_EQ(highscore_type, global_score.type);
        if (c.button == 1) {
            EXPECT_EQ(Row(2), (std::vector<std::string>{"BEN", "", "01:09:00"}));
            for (int r = 3; r <= 5; ++r) EXPECT_EQ(Row(r), (std::vector<std::string>{"", "", "--:--:--"})) << r;
        }
        if (c.button == 5) {
            for (int r = 2; r <= 5; ++r) EXPECT_EQ(Row(r)[2], "-") << r;
        }
        if (c.button == 2) {
            for (int r = 2; r <= 5; ++r) EXPECT_EQ(Row(r), (std::vector<std::string>{"", "-", "--:--:--"})) << r;
            const SurfaceSnapshot s = Picture("menus_high_scores_trail_blazer.png",
                                              "the trail blazer's table for Miami 1: the course between two arrows, "
                                              "the headers Name, Flags and Time, CARA with 64 flags in 00:45:12 and four "
                                              "empty rows");
            EXPECT_GT(CountNear(s, 140, 46, 340, 68, kCaptionBlue, 40), 60);   // the course caption
            EXPECT_GT(CountNear(s, 40, 108, 140, 130, kWhite, 40), 20);        // CARA
            EXPECT_GT(CountNear(s, 250, 108, 310, 130, kWhite, 40), 10);       // 64
            EXPECT_GT(CountNear(s, 240, 80, 320, 102, kTitle, 40), 20);        // the flags header
        }
        if (c.button == 4) {
            const SurfaceSnapshot s = Picture("menus_high_scores_dirt_track.png",
                                              "the dirt track's table for track 1: EVE in 00:58:01, four empty rows and "
                                              "the best-lap line \"Best lap: FAY\" 0:17:25, no flags column");
            EXPECT_GT(CountNear(s, 40, 260, 200, 282, kCaptionBlue, 40), 40);   // the best-lap line
            EXPECT_EQ(CountNear(s, 240, 80, 320, 102, kTitle, 40), 0);          // no flags header
        }
    }
}

TEST_F(HighScoreScreens, TheArrowsAndTheCaptionStepThroughTheCoursesAndWrap) {
    CheckpointScores[7 * 5] = Entry("LAST", 0, 9, 9, 9);
    SurvivalScores[3 * 5] = Entry("NYC", 0, 4, 4, 4);
    ToScoresMenu();
    OpenTable(1);   // the checkpoint race: eight routes
    ASSERT_TRUE(ClickOn("HighScoresTable", "cityPrev"));
    EXPECT_EQ(T("GameAndCityText"), "Checkpoint: New York 2");
    EXPECT_EQ(Row(1), (std::vector<std::string>{"LAST", "", "09:09:09"}));
    ASSERT_TRUE(ClickOn("HighScoresTable", "cityNext"));
    EXPECT_EQ(T("GameAndCityText"), "Checkpoint: Miami 1");
    EXPECT_EQ(Row(1), (std::vector<std::string>{"", "", "--:--:--"}));
    ASSERT_TRUE(ClickOn("HighScoresTable", "GameAndCityButton"));   // a tap on the caption steps on
    EXPECT_EQ(T("GameAndCityText"), "Checkpoint: Miami 2");
    EXPECT_EQ(Commands().back(), "GameAndCityText|");
    // Survival has four cities: back from the first is New York.
    ASSERT_TRUE(ClickOn("HighScoresTable", "backBtn"));
    ASSERT_EQ(Top(), "HighScoresMenu");
    OpenTable(3);
    EXPECT_EQ(T("GameAndCityText"), "Survival: Miami");
    ASSERT_TRUE(ClickOn("HighScoresTable", "cityPrev"));
    EXPECT_EQ(T("GameAndCityText"), "Survival: New York");
    EXPECT_EQ(Row(1), (std::vector<std::string>{"NYC", "", "04:04:04"}));
    // Left and shown again, the table starts from its first course with the same game.
    ASSERT_TRUE(ClickOn("HighScoresTable", "backBtn"));
    CSwfMenuManager_SwitchMenu("HighScoresTable");
    EXPECT_EQ(T("GameAndCityText"), "Survival: Miami");
    // Commands are compared without regard to case; a null one does nothing.
    CSwfHighScoresTable& table = CSwfHighScoresTable::Instance();
    table.OnFSCommand("CITYNEXT", nullptr);
    EXPECT_EQ(T("GameAndCityText"), "Survival: San Francisco");
    table.OnFSCommand(nullptr, nullptr);
    EXPECT_EQ(Top(), "HighScoresTable");
}

TEST_F(HighScoreScreens, TheChoiceIsKeptAcrossAReloadAndAChoiceWithoutATableShowsNothingNew) {
    ToScoresMenu();
    OpenTable(5);
    ASSERT_EQ(T("GameAndCityText"), "Carnage: Miami");
    // The front end released and loaded again (as around a game): the choice survives.
    Manager().ReleaseMenus();
    Load();
    ASSERT_EQ(Top(), "MenuMain");
    EXPECT_EQ(CSwfHighScoresMenu::Instance().GetSelection(), 4);
    CSwfMenuManager_SwitchMenu("HighScoresTable");
    EXPECT_EQ(T("GameAndCityText"), "Carnage: Miami");
    // The sixth choice (and any outside the list) has no table: the fields keep what they held,
    // only the difficulty chooser is hidden.
    CSwfHighScoresMenu& menu = CSwfHighScoresMenu::Instance();
    for (const char* argument : {"5", "-1", "17", "x"}) {
        SCOPED_TRACE(argument);
        CSwfMenuManager_SwitchMenu("HighScoresMenu");
        menu.OnFSCommand("selectBUTTON", argument);
        CSwfMenuManager_SwitchMenu("HighScoresTable");
        if (std::string(argument) == "x") {
            // Not a number: 0, the checkpoint race.
            EXPECT_EQ(T("GameAndCityText"), "Checkpoint: Miami 1");
        } else {
            EXPECT_EQ(T("GameAndCityText"), "Carnage: Miami");
            EXPECT_EQ(highscore_type, 0);
        }
        EXPECT_FALSE(At("HighScoresTable", "difficultText")->get_visible());
        // Stepping a table-less choice changes nothing.
        ASSERT_TRUE(ClickOn("HighScoresTable", "cityNext"));
        if (std::string(argument) != "x") {
            EXPECT_EQ(T("GameAndCityText"), "Carnage: Miami");
        }
        CSwfMenuManager_SwitchMenu("HighScoresMenu");
        menu.OnFSCommand("SelectButton", "4");
        CSwfMenuManager_SwitchMenu("HighScoresTable");
    }
    // A null command does nothing; other commands are the common ones.
    CSwfMenuManager_SwitchMenu("HighScoresMenu");
    menu.OnFSCommand(nullptr, "2");
    EXPECT_EQ(menu.GetSelection(), 4);
    menu.OnFSCommand("SwitchMenu", "MenuMain");
    EXPECT_EQ(Top(), "MenuMain");
}

}  // namespace
