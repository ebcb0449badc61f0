// The completed-mission lists of a profile, the difficulty variants of scripts and fly-bys, and the
// mission labels.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Game/vehicles/car_externals.h"
#include "saves/profiles.h"
#include "saves/store_test_env.h"

namespace {

// One profile {"Ann", "Ann0101"}, made current: its files are "users_ann0101_...".
class Completed : public StoreTest {
protected:
    // Profile numbers start at 1, so the single 92-byte record written here is selected as 1. A
    // failed assertion in SetUp keeps gtest from running the test body, so no test goes on without
    // a current profile.
    void SetUp() override {
        StoreTest::SetUp();
        Bytes list(92, 0);
        // The two strings go to offsets 0 and 60 of the record, and the zero fill ends both. The
        // second one, in lower case, becomes part of the profile's file names.
        std::memcpy(&list[0], "Ann", 3);
        std::memcpy(&list[60], "Ann0101", 7);
        WriteDoc("users_users.dat", list);
        ASSERT_EQ(m.setCurrentProfile(1), 1);
    }
    // Reset drops what the manager holds in memory, and selecting the profile again reads its
    // lists from disk. Checks made after this call therefore test the files and not leftover
    // state.
    void Reload() {
        m.Reset();
        ASSERT_EQ(m.setCurrentProfile(1), 1);
    }
    // Keeps the order of the list, so one vector comparison checks both the content and the
    // sorting.
    static std::vector<int> Missions(const std::vector<_SComplitedMissions>& list) {
        std::vector<int> out;
        for (const _SComplitedMissions& c : list) out.push_back(c.mission);
        return out;
    }
    // An install-directory file (the variants' existence is looked up there).
    void Install(const std::string& relative) {
        const std::filesystem::path p = root.install(relative);
        // An ofstream does not create missing directories, so they are made first. The temporary
        // stream closes at the end of its statement, which puts the file on disk before any
        // lookup.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }

    // The free CProfileManager_ functions work on this same instance, which is why their effects
    // can be read through m.
    CProfileManager& m = CProfileManager::GetInstance();
};

// Both formats start with a 32-bit little-endian count. A plain entry is one 32-bit number, so two
// take 4 + 2 * 4 = 12 bytes; an extended entry is four numbers, so one takes 4 + 16 = 20.
TEST_F(Completed, HandBuiltListsAreWrittenByTheLayoutAndReadBack) {
    const int32_t plain[] = {12, 5};
    const std::vector<uint8_t> p = SerialiseCompletedList(plain);
    EXPECT_EQ(Bytes(p.begin(), p.end()), (Bytes{2, 0, 0, 0, 12, 0, 0, 0, 5, 0, 0, 0}));
    // The four values differ, in the order mission, level, difficulty, chapter, so two swapped
    // fields would show up in the bytes.
    const _SComplitedMissions ex[] = {{12, 2, 1, 3}};
    const std::vector<uint8_t> e = SerialiseExCompletedList(ex);
    EXPECT_EQ(Bytes(e.begin(), e.end()), (Bytes{1, 0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}));

    std::vector<int32_t> plain_back;
    std::vector<_SComplitedMissions> ex_back;
    ASSERT_TRUE(ParseCompletedList(p, plain_back, nullptr));
    ASSERT_TRUE(ParseExCompletedList(e, ex_back, nullptr));
    EXPECT_EQ(plain_back, (std::vector<int32_t>{12, 5}));
    ASSERT_EQ(ex_back.size(), 1u);
    EXPECT_EQ(ex_back[0].mission, 12);
    EXPECT_EQ(ex_back[0].level, 2);
    EXPECT_EQ(ex_back[0].difficulty, 1);
    EXPECT_EQ(ex_back[0].chapter, 3);
}

TEST_F(Completed, AMissionCompletedTwiceIsOneEntryAndEachDifficultyOneRecord) {
    CProfileManager_missionCompleted(12);
    // The call takes the chapter third and the difficulty fourth, while the record stores the
    // difficulty before the chapter. Keep the two orders apart when adding cases.
    CProfileManager_ExMissionCompleted(12, 1, 4, 1);
    CProfileManager_missionCompleted(12);
    CProfileManager_ExMissionCompleted(12, 1, 4, 1);
    EXPECT_EQ(m.completed(), (std::vector<int32_t>{12}));
    EXPECT_EQ(m.exCompleted().size(), 1u);
    // The plain list goes by mission alone and stays at one entry. The new difficulty adds a
    // second extended record with its own chapter, and the first record is kept.
    CProfileManager_ExMissionCompleted(12, 1, 5, 0);   // normal this time
    EXPECT_EQ(m.completed().size(), 1u);
    ASSERT_EQ(m.exCompleted().size(), 2u);
    EXPECT_EQ(m.exCompleted()[1].difficulty, 0);
    EXPECT_EQ(m.exCompleted()[1].chapter, 5);

    EXPECT_EQ(ReadDoc("users_ann0101_saves_mainsave.sav"), (Bytes{1, 0, 0, 0, 12, 0, 0, 0}));
    // A 4-byte count and two records of 16 bytes make 36 bytes. The file is already complete here,
    // without a separate save call.
    EXPECT_EQ(ReadDoc("users_ann0101_saves_exmainsave.sav").size(), 4u + 2 * 16);
    Reload();
    EXPECT_EQ(m.completed(), (std::vector<int32_t>{12}));
    EXPECT_EQ(m.exCompleted().size(), 2u);
}

TEST_F(Completed, AChapterBelowOneIsStoredAsOne) {
    // Zero and a negative chapter are both raised to 1. The missions differ so that the two calls
    // leave two records to look at.
    CProfileManager_ExMissionCompleted(7, 0, 0, 1);
    CProfileManager_ExMissionCompleted(8, 0, -3, 1);
    ASSERT_EQ(m.exCompleted().size(), 2u);
    EXPECT_EQ(m.exCompleted()[0].chapter, 1);
    EXPECT_EQ(m.exCompleted()[1].chapter, 1);
}

// The second argument is the sort key. Mission 21 (key 1) goes after 20, which has the same key,
// and before 30 (key 2); mission 5 (key 0) goes to the front although it came last.
TEST_F(Completed, RecordsStaySortedByCityInTheOrderTheyCame) {
    CProfileManager_ExMissionCompleted(20, 1, 1, 1);
    CProfileManager_ExMissionCompleted(30, 2, 1, 1);
    CProfileManager_ExMissionCompleted(21, 1, 2, 1);
    CProfileManager_ExMissionCompleted(5, 0, 2, 1);
    EXPECT_EQ(Missions(m.exCompleted()), (std::vector<int>{5, 20, 21, 30}));
    Reload();
    EXPECT_EQ(Missions(m.exCompleted()), (std::vector<int>{5, 20, 21, 30}));
}

TEST_F(Completed, EachProfileHasItsOwnLists) {
    CProfileManager_missionCompleted(3);
    _USER_PROFILE bob{};
    std::strcpy(bob.name, "Bob");
    ASSERT_EQ(m.addUser(&bob), 1);
    // The added user is the second profile. Selecting it replaces the lists in memory, and going
    // back to profile 1 must bring mission 3 back.
    ASSERT_EQ(m.setCurrentProfile(2), 1);
    EXPECT_TRUE(m.completed().empty());
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    EXPECT_EQ(m.completed(), (std::vector<int32_t>{3}));
}

TEST_F(Completed, DamagedListsAreRefusedKeptAsideAndStartEmpty) {
    struct Case {
        const char* name;
        const char* file;
        Bytes bytes;
        const char* reason;
    };
    // A count must be in range and also match the file size exactly. The huge count 0x40000000
    // shows why the range matters: times 4 it is 2^32, which wraps to 0 in 32 bits and would seem
    // to fit a 4-byte file. Two plain numbers fill 12 bytes, but two extended records need 36.
    const Case cases[] = {
        {"plain: three bytes", "mainsave.sav", {1, 0, 0}, "3 bytes, too short"},
        {"plain: negative count", "mainsave.sav", {0xFF, 0xFF, 0xFF, 0xFF}, "count -1 out of range"},
        {"plain: short", "mainsave.sav", {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, "count 3 for 12 bytes"},
        {"plain: long", "mainsave.sav", {1, 0, 0, 0, 1, 0, 0, 0, 2}, "count 1 for 9 bytes"},
        {"plain: huge count", "mainsave.sav", {0, 0, 0, 0x40}, "count 1073741824 out of range"},
        {"extended: short", "exmainsave.sav", {1, 0, 0, 0, 12, 0, 0, 0}, "count 1 for 8 bytes"},
        {"extended: count of records for plain numbers", "exmainsave.sav",
         {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, "count 2 for 12 bytes"},
        {"extended: negative", "exmainsave.sav", {0xFE, 0xFF, 0xFF, 0xFF}, "count -2 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string doc = std::string("users_ann0101_saves_") + c.file;
        // The cases share file names, so a copy set aside by an earlier case must go first or it
        // could pass for this one's.
        std::remove(Doc(doc + ".damaged").c_str());
        // Both lists get an entry before the damage, so an empty list after the reload can only
        // come from the refusal.
        CProfileManager_missionCompleted(44);
        CProfileManager_ExMissionCompleted(44, 3, 9, 0);
        // Cleared after the setup calls, so the single line expected below belongs to this reload.
        ResetLog();
        WriteDoc(doc, c.bytes);
        Reload();
        EXPECT_TRUE((std::string(c.file) == "mainsave.sav" ? m.completed().empty() : m.exCompleted().empty()));
        EXPECT_EQ(ReadDoc(doc + ".damaged"), c.bytes);
        EXPECT_FALSE(HasDoc(doc));
        const std::vector<std::string> lines = LogLines(c.file);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("the list starts empty"), std::string::npos) << lines[0];
    }
}

TEST_F(Completed, AnEmptyListFileIsAList) {
    // A count of zero with nothing after it is a valid file: it stays in place and nothing is
    // logged, unlike a damaged one.
    WriteDoc("users_ann0101_saves_mainsave.sav", {0, 0, 0, 0});
    Reload();
    EXPECT_TRUE(m.completed().empty());
    EXPECT_TRUE(HasDoc("users_ann0101_saves_mainsave.sav"));
    EXPECT_TRUE(LogLines("mainsave").empty());
}

TEST_F(Completed, TheStorysMissions) {
    for (int mission : {1, 2, 30, 44, 46, 146, 47, 147, 148, 49, 149, 401, 402, 53, 54, 301, 341, 342, 151, 161,
                        221, 222, 223})
        EXPECT_TRUE(IsStoryMission(mission)) << mission;
    // Several of these sit right beside accepted numbers, such as 45, 48, 224, 400 and 403, so a
    // check widened to a plain range would fail here.
    for (int mission : {0, -1, 45, 48, 50, 52, 55, 100, 200, 224, 400, 403, 1000})
        EXPECT_FALSE(IsStoryMission(mission)) << mission;
}

TEST_F(Completed, MissionScriptVariantsByDifficulty) {
    // Installed in lower case with forward slashes, while the game asks with capitals and
    // backslashes. The lookup has to bridge both differences to find the file.
    Install("scripts/missions/mission5_easy.zms");
    Install("scripts/missions/mission100_easy.zms");
    struct Case {
        int mission, difficulty;
        const char* want;
    };
    const Case cases[] = {
        {5, 1, "Scripts\\Missions\\Mission5_easy.zms"},
        {5, 0, "Scripts\\Missions\\Mission5.zms"},
        {5, 2, "Scripts\\Missions\\Mission5.zms"},     // no ending: that file is missing
        {6, 1, "Scripts\\Missions\\Mission6.zms"},     // no easy variant
        {100, 0, "Scripts\\Missions\\Mission100_easy.zms"},   // not a story mission: easy
        {100, 3, "Scripts\\Missions\\Mission100_easy.zms"},
    };
    for (const Case& c : cases) {
        // The function receives only the name buffer. It takes the mission number and the
        // difficulty from this shared state, so both must be set before the call.
        giCurrentMissionNumber = c.mission;
        m.setMissionDifficult(c.difficulty);
        char name[64];
        std::snprintf(name, sizeof name, "Scripts\\Missions\\Mission%d.zms", c.mission);
        CProfileManager_setMissionDifficultLevelName(name, sizeof name);
        EXPECT_STREQ(name, c.want) << c.mission << " at " << c.difficulty;
    }
}

TEST_F(Completed, FlyByVariantsByDifficulty) {
    Install("scripts/flyby/mission20_hard.fbz");
    Install("scripts/flyby/mission20_easy.fbz");
    struct Case {
        int difficulty;
        const char* want;
    };
    // Only 3 and 1 pick a variant here, though both variant files exist for each case. Even the
    // plain result is rewritten, with its ending in lower case.
    const Case cases[] = {{3, "SCRIPTS\\FLYBY\\MISSION20_hard.fbz"}, {1, "SCRIPTS\\FLYBY\\MISSION20_easy.fbz"},
                          {2, "SCRIPTS\\FLYBY\\MISSION20.fbz"},      {0, "SCRIPTS\\FLYBY\\MISSION20.fbz"},
                          {7, "SCRIPTS\\FLYBY\\MISSION20.fbz"}};
    for (const Case& c : cases) {
        m.setMissionDifficult(c.difficulty);
        // The name is changed in place, so each pass needs a fresh buffer.
        char name[64] = "SCRIPTS\\FLYBY\\MISSION20.FBZ";
        CProfileManager_setFlyByDifficultLevelName(name, sizeof name);
        EXPECT_STREQ(name, c.want) << c.difficulty;
    }
}

TEST_F(Completed, NamesAreCutAtTheirFirstDotAfterTheFirstCharacterAndKeptWhenTheResultDoesNotFit) {
    m.setMissionDifficult(0);
    // The dot at index 0 is skipped and the name is cut at index 7, which leaves ".hidden"; ".v2"
    // is lost along with the old ending.
    char dotted[64] = ".hidden.v2.FBZ";
    CProfileManager_setFlyByDifficultLevelName(dotted, sizeof dotted);
    EXPECT_STREQ(dotted, ".hidden.fbz");
    giCurrentMissionNumber = 300;   // not a story mission: "_easy.zms", or ".zms" when missing
    // "M300_easy.zms" would need 14 bytes with its terminator and has no place in 12, while
    // "M300.zms" needs 9 and fits.
    char tight[12] = "M300.zms";
    CProfileManager_setMissionDifficultLevelName(tight, sizeof tight);
    EXPECT_STREQ(tight, "M300.zms");
    // Here even "M300.zms" is one byte too long for the 8 available, so the old text must survive
    // whole and not be cut.
    char tighter[8] = "M300.z";
    CProfileManager_setMissionDifficultLevelName(tighter, sizeof tighter);
    EXPECT_STREQ(tighter, "M300.z");
}

TEST_F(Completed, MissionLabels) {
    struct Case {
        int mission;
        const char* want;
    };
    // The split labels follow no single formula: 53 gives 5-1 but 54 gives 7-1, and 151 is split
    // while 146 is printed as it is. Each label starts with a space.
    const Case cases[] = {{53, " 5-1"},   {54, " 7-1"},   {151, " 15-1"}, {161, " 16-1"}, {221, " 22-1"},
                          {222, " 22-2"}, {223, " 22-3"}, {301, " 30-1"}, {341, " 34-1"}, {342, " 34-2"},
                          {401, " 4-1"},  {402, " 4-2"},  {1, " 1"},      {44, " 44"},    {146, " 146"},
                          {-7, " -7"}};
    for (const Case& c : cases) {
        char label[16];
        GetMissionNumberString(label, sizeof label, c.mission);
        EXPECT_STREQ(label, c.want);
    }
    // The full label " 15-1" is cut to three characters and still ended with a zero inside the 4
    // bytes.
    char small[4] = "abc";
    GetMissionNumberString(small, sizeof small, 151);
    EXPECT_STREQ(small, " 15");
    GetMissionNumberString(nullptr, 16, 53);   // nothing to write into
}

}  // namespace
