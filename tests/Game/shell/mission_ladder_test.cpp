// A test program of its own: it stands in for the story hub's bridges, which other tests link.
// The mission ladder: "DATA\MLADDER.ZML" written below a fresh data root, compiled as a story start
// compiles it, and run where no game and no story-hub room is reached (the story played through the
// game and its rooms is the sample story's, tests/integration/sample_story_test.cpp).
#include "Game/missions/mission_ladder.h"
#include "Game/shell/mission_ladder_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/mission_record.h"
#include "Game/missions/mission.h"
#include "Game/shell/frontend_loop.h"
#include "fixtures/fixture_files.h"
#include "menus/story_hub.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "support/temp_root.h"

// The story hub screen's chapter, as the ladder sets it at each city (through the GUI state
// machine); the screen is not built, this test stands in for it.
namespace {
std::vector<int> g_chapters;
}  // namespace
void CSwfVavavovidoTemplate_SetCurrentChapter(int chapter) { g_chapters.push_back(chapter); }
// No room is reached here: the rest of the screen's bridges stand in for it too.
void CSwfVavavovidoTemplate_SetVavavovidoState(int) {}
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA&, ROOM_CHUNK*) {}
int CSwfVavavovidoTemplate_GetDataFromRoom() { return -2; }
void CSwfVavavovidoTemplate_SaveGame(int) {}
int CSwfVavavovidoTemplate_GetCurrentChapter() { return 0; }

namespace {

struct Expected {
    int32_t op, param;
    int next, alt;   // indices; -1 none
};

class MissionLadder : public ::testing::Test {
protected:
    void SetUp() override {
        g_chapters.clear();
        gSkipInterview = 0;
        gbUseMissionCheat = 0;
        gNumCitiesOpen = 1;
        gUserCheatsEnabled = 0;
        exit_flag = 0;
        mission = {};
        saved_do_frontend_ = gDoFrontend;
        gDoFrontend = 1;   // the options are saved from a story the front end started
    }
    void TearDown() override {
        gDoFrontend = saved_do_frontend_;
        gSkipInterview = 0;
        gNumCitiesOpen = 0;
        gUserCheatsEnabled = 0;
        exit_flag = 0;
        mission = {};
    }
    // Writes the ladder and compiles it: InitMissionLadder's answer.
    int Compile(const std::string& text) {
        EXPECT_TRUE(WriteFixtureText(root.path(), "data/mladder.zml", text));
        return InitMissionLadder();
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }
    static int Index(const LADDER_COMMAND* c) { return c ? int(c - mladder.commands) : -1; }
    static void ExpectCommands(const std::vector<Expected>& want) {
        ASSERT_NE(mladder.commands, nullptr);
        ASSERT_EQ(NumLadderCommands(), int(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("command " + std::to_string(i));
            const LADDER_COMMAND& c = mladder.commands[i];
            EXPECT_EQ(c.op, want[i].op);
            EXPECT_EQ(c.param, want[i].param);
            EXPECT_EQ(Index(c.next), want[i].next);
            EXPECT_EQ(Index(c.alt), want[i].alt);
        }
    }
    TempDataRoot root;
    int32_t saved_do_frontend_ = 0;
};

TEST_F(MissionLadder, TwoMissionsCompileToFiveCommandsInFileOrder) {
    ASSERT_EQ(Compile("SETCITY [MIAMI]\nMISSION 1\nMISSION 2\nEND\n"), 1) << Log();
    ExpectCommands({{0, 0, 1, 1}, {2, 1, 2, 2}, {2, 2, 3, 3}, {12, 0, 4, 4}, {8, 0, -1, -1}});
    EXPECT_EQ(mladder.current, mladder.commands);
    EXPECT_EQ(mladder.trigger_mask, 0u);
    EXPECT_EQ(mladder.city, 0);
}

TEST_F(MissionLadder, KeywordsAndCityWordsAreTakenInAnyCase) {
    ASSERT_EQ(Compile("setcity [sf]\nSetCity [La]\nSETCITY [ny]\ninterview\nQuitOnFail\nrender 4\nEnd\n"), 1) << Log();
    ExpectCommands({{0, 1, 1, 1}, {0, 2, 2, 2}, {0, 3, 3, 3}, {11, 0, 4, 4}, {9, 0, 5, 5}, {3, 4, 6, 6}, {12, 0, 7, 7},
                    {8, 0, -1, -1}});
}

// Blank lines, comments and words that are no keyword are skipped; what follows the parameter is
// ignored; words may be separated by tabs.
TEST_F(MissionLadder, LinesWithoutAKeywordAreSkipped) {
    ASSERT_EQ(Compile("// the story\n\n   \nHELLO 3\nTRIGGER\t7 and the rest\n\tRENDER 2\r\n"), 1) << Log();
    ExpectCommands({{4, 7, 1, 1}, {3, 2, 2, 2}, {8, 0, -1, -1}});
}

// A line longer than 127 characters is cut there: the rest of it is not read as a line of its own.
TEST_F(MissionLadder, AnOverLongLineIsCutAt127Characters) {
    const std::string long_line = "RENDER 7 " + std::string(200, 'x') + " TRIGGER 9";
    ASSERT_EQ(Compile(long_line + "\nRENDER 8\n"), 1) << Log();
    ExpectCommands({{3, 7, 1, 1}, {3, 8, 2, 2}, {8, 0, -1, -1}});
}

// IF 3 ... ELSE ... ENDIF: the IF's alt is the command after the ELSE's jump, the ELSE jumps past
// the ENDIF's own jump; without an ELSE the IF's alt is the command after the ENDIF.
TEST_F(MissionLadder, BranchesArePatchedPastTheirElseAndEndif) {
    ASSERT_EQ(Compile("IF 3\nRENDER 1\nELSE\nRENDER 2\nENDIF\nIFOK\nRENDER 5\nENDIF\nEND\n"), 1) << Log();
    ExpectCommands({{5, 3, 1, 3},    // IF 3: the bit set goes on, else to RENDER 2
                    {3, 1, 2, 2},    // RENDER 1
                    {7, 0, 5, 5},    // ELSE: past the ENDIF
                    {3, 2, 4, 4},    // RENDER 2
                    {7, 0, 5, 5},    // ENDIF
                    {6, 0, 6, 8},    // IFOK: a failed mission skips to END
                    {3, 5, 7, 7},    // RENDER 5
                    {7, 0, 8, 8},    // ENDIF
                    {12, 0, 9, 9},   // END
                    {8, 0, -1, -1}});
}

// A room with two missions, a joke and a car select: the room command waits on itself; each
// mission option starts at its MISSION command, and the first option's commands end by jumping
// past the room, as the last one's run into it.
TEST_F(MissionLadder, ARoomListsItsOptionsAndTheirCommandsContinueAfterIt) {
    ASSERT_EQ(Compile("ROOM\nMISSION 10\nTRIGGER 1\nJOKE 5\nMISSION 11\nTRIGGER 2\nCARSELECT 2\nENDROOM\nRENDER 3\n"), 1)
        << Log();
    ExpectCommands({{1, 0, 0, 0}, {2, 10, 2, 2}, {4, 1, 5, 5}, {2, 11, 4, 4}, {4, 2, 5, 5}, {3, 3, 6, 6}, {8, 0, -1, -1}});
    const ROOM_CHUNK* room = mladder.rooms;
    const struct {
        uint16_t flags, number;
        int command;
    } want[kRoomOptions] = {{2, 10, 1}, {4, 5, -1}, {2, 11, 3}, {8, 2, -1}};
    for (int i = 0; i < kRoomOptions; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(room[i].flags, want[i].flags);
        EXPECT_EQ(room[i].number, want[i].number);
        EXPECT_EQ(Index(room[i].command), want[i].command);
    }
}

// The second room takes room 1; options it does not fill stay default {1, 0, none}.
TEST_F(MissionLadder, EachRoomTakesTheNextRoomNumberAndKeepsDefaultOptions) {
    ASSERT_EQ(Compile("ROOM\nMISSION 1\nENDROOM\nROOM\nSUBMISSION 4\nMISSION 2\nENDROOM\n"), 1) << Log();
    ExpectCommands({{1, 0, 0, 0}, {2, 1, 2, 2}, {1, 1, 2, 2}, {2, 4, 4, 4}, {2, 2, 5, 5}, {8, 0, -1, -1}});
    const ROOM_CHUNK* second = mladder.rooms + kRoomOptions;
    EXPECT_EQ(second[0].flags, 2);
    EXPECT_EQ(second[0].number, 2);
    EXPECT_EQ(Index(second[0].command), 4);   // the SUBMISSION before it makes no option
    for (int i = 1; i < kRoomOptions; ++i) {
        EXPECT_EQ(second[i].flags, 1);
        EXPECT_EQ(second[i].number, 0);
        EXPECT_EQ(second[i].command, nullptr);
    }
}

// Each fault fails the whole compile with its message, the file and the line, then "MLADDER:
// Compilation failed"; nothing is left compiled.
TEST_F(MissionLadder, FaultsAreNamedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
        int line;
    };
    const Case cases[] = {
        {"SETCITY [PARIS]\n", "MLADDER: Unknown CITY", 1},
        {"RENDER 1\nSETCITY\n", "MLADDER: Missing parameter", 2},
        {"MISSION\n", "MLADDER: Missing MISSION parameter", 1},
        {"MISSION north\n", "MLADDER: Missing MISSION parameter", 1},
        {"SUBMISSION\n", "MLADDER: Missing SUBMISSION parameter", 1},
        {"RENDER\n", "MLADDER: Missing RENDER parameter", 1},
        {"TRIGGER\n", "MLADDER: Missing TRIGGER parameter", 1},
        {"IF\n", "MLADDER: Missing IF parameter", 1},
        {"ROOM\nJOKE\nENDROOM\n", "MLADDER: Missing JOKE parameter", 2},
        {"ROOM\nCARSELECT\nENDROOM\n", "MLADDER: Missing CARSELECT parameter", 2},
        {"JOKE 1\n", "MLADDER: JOKE used outside ROOM", 1},
        {"CARSELECT 1\n", "MLADDER: CARSELECT used outside ROOM", 1},
        {"IF 1\nJOKE 1\nENDIF\n", "MLADDER: JOKE used outside ROOM", 2},
        {"ENDROOM\n", "MLADDER: Unmatched ENDROOM", 1},
        {"IF 1\nENDROOM\n", "MLADDER: Unmatched ENDROOM", 2},
        {"ELSE\n", "MLADDER: Unmatched ELSE", 1},
        {"ROOM\nELSE\n", "MLADDER: Unmatched ELSE", 2},
        {"ENDIF\n", "MLADDER: Unmatched ENDIF", 1},
        {"ROOM\nENDIF\n", "MLADDER: Unmatched ENDIF", 2},
        {"ROOM\nMISSION 1\nMISSION 2\nMISSION 3\nMISSION 4\nMISSION 5\nENDROOM\n", "MLADDER: Too many options in ROOM", 6},
        {"ROOM\nMISSION 1\nJOKE 1\nJOKE 2\nCARSELECT 1\nJOKE 3\nENDROOM\n", "MLADDER: Too many options in ROOM", 6},
        {"ROOM\nMISSION 1\n", "MLADDER: ROOM or IF not closed at the end of the file", 2},
        {"IF 1\nRENDER 1\nELSE\nRENDER 2\n", "MLADDER: ROOM or IF not closed at the end of the file", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResetLog();
        EXPECT_EQ(Compile(c.text), 0);
        const std::string log = Log();
        EXPECT_NE(log.find(std::string(c.message) + " (DATA\\MLADDER.ZML line " + std::to_string(c.line) + ")"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("MLADDER: Compilation failed"), std::string::npos);
        EXPECT_EQ(NumLadderCommands(), 0);
        EXPECT_EQ(mladder.commands, nullptr);
    }
}

TEST_F(MissionLadder, AMissingFileIsSaidAndNothingCompiles) {
    EXPECT_EQ(InitMissionLadder(), 0);
    EXPECT_NE(Log().find("MLADDER: DATA\\MLADDER.ZML missing"), std::string::npos) << Log();
    EXPECT_EQ(mladder.commands, nullptr);
}

// 255 commands and the closing one fill the ladder; one more command does not fit.
TEST_F(MissionLadder, TheLadderHoldsTwoHundredAndFiftySixCommands) {
    std::string text;
    for (int i = 0; i < 255; ++i) text += "RENDER " + std::to_string(i) + "\n";
    ASSERT_EQ(Compile(text), 1) << Log();
    EXPECT_EQ(NumLadderCommands(), kMaxLadderCommands);
    EXPECT_EQ(mladder.commands[254].param, 254);
    EXPECT_EQ(mladder.commands[255].op, kLadderEndOfFile);
    ResetLog();
    EXPECT_EQ(Compile(text + "RENDER 255\n"), 0);
    EXPECT_NE(Log().find("MLADDER: Ladder too big (DATA\\MLADDER.ZML line 256)"), std::string::npos) << Log();
}

// 32 rooms are the most; the 33rd is refused where it opens.
TEST_F(MissionLadder, ThirtyTwoRoomsAreTheMost) {
    std::string text;
    for (int i = 0; i < 32; ++i) text += "ROOM\nENDROOM\n";
    ASSERT_EQ(Compile(text), 1) << Log();
    EXPECT_EQ(mladder.commands[31].op, kLadderRoom);
    EXPECT_EQ(mladder.commands[31].param, 31);
    ResetLog();
    EXPECT_EQ(Compile(text + "ROOM\nENDROOM\n"), 0);
    EXPECT_NE(Log().find("MLADDER: Too many rooms (DATA\\MLADDER.ZML line 65)"), std::string::npos) << Log();
}

// ROOM and IF blocks nest four deep together; a fifth level is refused where it opens.
TEST_F(MissionLadder, BlocksNestFourDeep) {
    const std::string four = "ROOM\nMISSION 1\nIF 1\nIFOK\nIF 2\nRENDER 1\nENDIF\nENDIF\nENDIF\nENDROOM\n";
    ASSERT_EQ(Compile(four), 1) << Log();
    EXPECT_EQ(mladder.commands[5].op, kLadderRender);
    ResetLog();
    EXPECT_EQ(Compile("ROOM\nMISSION 1\nIF 1\nIFOK\nIF 2\nIF 3\nRENDER 1\nENDIF\nENDIF\nENDIF\nENDIF\nENDROOM\n"), 0);
    EXPECT_NE(Log().find("MLADDER: Ladder too big (DATA\\MLADDER.ZML line 6)"), std::string::npos) << Log();
}

// ---- Running where no game starts

// IF 3 takes its first branch only after TRIGGER 3; both branches go on after ENDIF. Bit 40 does
// not exist: TRIGGER 40 sets nothing and IF 40 takes its alt. END enables the cheats, saves them
// with the options and ends the run with exit flag 1.
TEST_F(MissionLadder, TriggerBitsChooseTheBranchesAndEndFinishesTheStory) {
    const std::string rest =
        "IF 3\nTRIGGER 5\nELSE\nTRIGGER 6\nENDIF\nTRIGGER 40\nIF 40\nTRIGGER 7\nELSE\nTRIGGER 8\nENDIF\nTRIGGER 31\nEND\n";
    struct Case {
        const char* first;
        uint32_t mask;
    };
    const Case cases[] = {{"TRIGGER 3\n", 1u << 3 | 1u << 5 | 1u << 8 | 1u << 31}, {"TRIGGER 2\n", 1u << 2 | 1u << 6 | 1u << 8 | 1u << 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        exit_flag = 0;
        gUserCheatsEnabled = 0;
        ASSERT_EQ(Compile(std::string(c.first) + rest), 1) << Log();
        RunMissionLadder();
        EXPECT_EQ(mladder.trigger_mask, c.mask);
        EXPECT_EQ(gUserCheatsEnabled, 1);
        EXPECT_EQ(exit_flag, 1);
        // The cursor moved on past END, to the closing command.
        EXPECT_EQ(Index(mladder.current), NumLadderCommands() - 1);
        LoadSavedOptions();   // the options record as saved holds the cheats' switch
        EXPECT_EQ(gUserCheatsEnabled, 1);
    }
}

// A trigger bit outside 0..31 compiles (it sets nothing; IF on it is never true) with a line naming
// it, the file and the line.
TEST_F(MissionLadder, TriggerBitsOutsideTheMaskAreNamedWithTheirLine) {
    ASSERT_EQ(Compile("TRIGGER 31\nTRIGGER 32\nIF -1\nENDIF\nTRIGGER 0\n"), 1) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("MLADDER: Trigger bit 32 is outside 0 to 31: TRIGGER sets nothing and IF is never true "
                       "(DATA\\MLADDER.ZML line 2)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("MLADDER: Trigger bit -1 is outside 0 to 31: TRIGGER sets nothing and IF is never true "
                       "(DATA\\MLADDER.ZML line 3)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Trigger bit 31 "), std::string::npos);
    EXPECT_EQ(log.find("Trigger bit 0 "), std::string::npos);
    RunMissionLadder();
    EXPECT_EQ(mladder.trigger_mask, 1u << 31 | 1u);
}

// After a failed mission IFOK skips its body and QUITONFAIL ends the run where it stands; after a
// completed one both go on.
TEST_F(MissionLadder, TheLastMissionsOutcomeDecidesIfOkAndQuitOnFail) {
    const std::string text = "IFOK\nTRIGGER 1\nENDIF\nTRIGGER 2\nQUITONFAIL\nTRIGGER 3\nEND\n";
    struct Case {
        int32_t objective;
        uint32_t mask;
        int cursor;   // where the run stopped
        int32_t exit;
    };
    const Case cases[] = {{kObjectiveFailed, 1u << 2, 4, 0}, {0x8000, 1u << 1 | 1u << 2 | 1u << 3, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objective);
        exit_flag = 0;
        ASSERT_EQ(Compile(text), 1) << Log();
        mission.objective = c.objective;
        RunMissionLadder();
        EXPECT_EQ(mladder.trigger_mask, c.mask);
        EXPECT_EQ(Index(mladder.current), c.cursor);
        EXPECT_EQ(exit_flag, c.exit);
    }
}

// With the interview skipped (the cheat) the INTERVIEW command passes it without a game.
TEST_F(MissionLadder, ASkippedInterviewCountsAsPassed) {
    gSkipInterview = 1;
    ASSERT_EQ(Compile("INTERVIEW\nQUITONFAIL\nTRIGGER 4\n"), 1) << Log();
    mission.objective = kObjectiveFailed;   // the last game's outcome, before the story
    RunMissionLadder();
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(mladder.trigger_mask, 1u << 4);
    EXPECT_EQ(Index(mladder.current), 3);   // the closing command ends the run
}

// SETCITY makes the city current, opens it and those before it (saved with the options) and tells
// the story hub the chapter; a city already open changes nothing of the count.
TEST_F(MissionLadder, SetCityOpensTheCityAndTellsTheHub) {
    ASSERT_EQ(Compile("SETCITY [LA]\nSETCITY [SF]\n"), 1) << Log();
    gNumCitiesOpen = 1;
    RunMissionLadder();
    EXPECT_EQ(mladder.city, 1);
    EXPECT_EQ(gNumCitiesOpen, 3);
    EXPECT_EQ(g_chapters, (std::vector<int>{0, 0}));
    gNumCitiesOpen = 0;
    LoadSavedOptions();
    EXPECT_EQ(gNumCitiesOpen, 3);
}

// The city SETCITY names opens when it is not open yet: its number at or above the count of open
// cities (two open: city 2 is the third and opens).
TEST_F(MissionLadder, SetCityOpensACityNumberedAtOrAboveTheOpenCount) {
    const struct {
        const char* city;
        int open, want;
    } cases[] = {{"[LA]", 2, 3}, {"[SF]", 1, 2}, {"[MIAMI]", 0, 1}, {"[NY]", 3, 4},
                 {"[SF]", 2, 2}, {"[MIAMI]", 1, 1}, {"[SF]", 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.city << " with " << c.open << " open");
        ASSERT_EQ(Compile(std::string("SETCITY ") + c.city + "\n"), 1) << Log();
        gNumCitiesOpen = c.open;
        RunMissionLadder();
        EXPECT_EQ(gNumCitiesOpen, c.want);
    }
}

// A mission started alone from the mission list stops at the first room it reaches.
TEST_F(MissionLadder, ASingleMissionStopsAtTheFirstRoom) {
    ASSERT_EQ(Compile("TRIGGER 1\nROOM\nMISSION 1\nENDROOM\nTRIGGER 2\n"), 1) << Log();
    gbUseMissionCheat = 1;
    RunMissionLadder();
    gbUseMissionCheat = 0;
    EXPECT_EQ(mladder.trigger_mask, 1u << 1);
    EXPECT_EQ(Index(mladder.current), 1);
}

// A saved position outside the compiled ladder (a damaged saved game) stops the story with a line
// in the log instead of running whatever lies there.
TEST_F(MissionLadder, ACursorOutsideTheLadderStopsTheStory) {
    ASSERT_EQ(Compile("TRIGGER 1\nEND\n"), 1) << Log();
    for (int position : {3, 255, -1}) {
        SCOPED_TRACE(position);
        ResetLog();
        mladder.current = mladder.commands + position;
        RunMissionLadder();
        EXPECT_EQ(mladder.current, nullptr);
        EXPECT_EQ(mladder.trigger_mask, 0u);
        EXPECT_EQ(exit_flag, 0);
        EXPECT_NE(Log().find("MissionLadder: the cursor is outside the ladder; the story stops"), std::string::npos) << Log();
    }
}

// A ladder file larger than 1 MiB (a 1 GiB file) is refused before it is read; a long line is cut at
// its 127th character as it is read, never gathered whole.
TEST_F(MissionLadder, ALadderLargerThanALadderHoldsIsRefusedUnread) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "data/mladder.zml", "TRIGGER 1\n"));
    std::filesystem::resize_file(root.path() + "data/mladder.zml", uintmax_t(1) << 30);
    EXPECT_EQ(InitMissionLadder(), 0);
    EXPECT_NE(Log().find("MLADDER: DATA\\MLADDER.ZML is 1073741824 bytes, more than a ladder holds"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("MLADDER: Compilation failed"), std::string::npos);
    EXPECT_EQ(NumLadderCommands(), 0);
    // A line of 200 000 characters within a small ladder: its first 127 are compiled.
    ASSERT_EQ(Compile("TRIGGER 3 " + std::string(200000, 'x') + "\nTRIGGER 4\n"), 1) << Log();
    EXPECT_EQ(NumLadderCommands(), 3);
}

TEST_F(MissionLadder, GetNextWordTakesWordsOffTheLine) {
    char line[64] = "  MISSION\t12  rest\r\n";
    char word[128];
    EXPECT_EQ(GetNextWord(line, word), 0);
    EXPECT_STREQ(word, "MISSION");
    EXPECT_EQ(GetNextWord(line, word), 0);
    EXPECT_STREQ(word, "12");
    EXPECT_EQ(GetNextWord(line, word), 0);
    EXPECT_STREQ(word, "rest");
    EXPECT_EQ(GetNextWord(line, word), 1);
    EXPECT_STREQ(word, "");
    EXPECT_EQ(GetNextWord(nullptr, word), 1);
}

}  // namespace
