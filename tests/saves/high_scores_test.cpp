/*
 * Checks the high-score tables from a finished game's result to the file on disk. A result is put
 * into global_score, ranked against the table chosen by its kind and index, and inserted by
 * AddScore under the current profile's name; the tables are then serialised into a fixed 6352-byte
 * record and parsed back. The score, the cheat flags and the tables are globals, so tests set them
 * before ranking and clear them where cases would mix. The last test drives the same path through
 * the pause flow.
 */
#include "saves/high_scores.h"

#include <cstring>

#include "Core/shared/mission_record.h"
#include "Game/hud/pause.h"
#include "Game/hud/pause_menus.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "saves/scores.h"
#include "saves/store_test_env.h"

namespace {

// The braces zero the remaining fields, flags among them. A time built here therefore does not
// count as recorded until its flags are set to 8.
MISSION_TIMER Time(int minutes, int seconds, int hundredths) {
    MISSION_TIMER t{};
    t.minutes = minutes;
    t.seconds = seconds;
    t.hundredths = hundredths;
    return t;
}

// A stored entry in use.
HIGHSCORE_ENTRY Entry(const char* name, int score, MISSION_TIMER time) {
    HIGHSCORE_ENTRY e{};
    // At most one byte less than the field is copied into a zeroed entry, so the name always has
    // an end.
    std::strncpy(e.name, name, sizeof e.name - 1);
    e.score = score;
    e.time = time;
    // Must follow the copy of the time, which would otherwise overwrite the mark with zero.
    e.time.flags = 8;
    return e;
}

class ScoreTables : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        global_score = GAME_SCORE{};
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
    }
    void TearDown() override {
        // The flags are process-wide; one left set could bar records in a later test.
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
        global_score = GAME_SCORE{};
        StoreTest::TearDown();
    }
    // The result of the game that just ended.
    static void Result(int kind, int index, int score, MISSION_TIMER time, int valid = 1) {
        // Clears the whole score first, so no best lap or table pointer carries over from an
        // earlier result. A test that needs a best lap has to set it after this call.
        global_score = GAME_SCORE{};
        global_score.type = kind;
        global_score.index = index;
        global_score.score = score;
        global_score.race_time = time;
        global_score.valid = valid;
    }
    // Names of a table's five entries, "" for an empty one.
    static std::vector<std::string> Names(const HIGHSCORE_ENTRY* table, int count = 5) {
        std::vector<std::string> out;
        // Whether a place is taken is decided by the flags, not by the name, so an unused entry
        // reads as "" whatever its name bytes hold.
        for (int i = 0; i < count; ++i) out.push_back(table[i].time.flags == 8 ? table[i].name : "");
        return out;
    }
};

TEST_F(ScoreTables, FreshTablesAreWrittenByTheLayout) {
    const std::vector<uint8_t> file = SerialiseHighScores();
    // A 16-byte header and 144 entries of 44 bytes make 6352. Apart from the first four bytes and
    // the version 3 at offset 12, a fresh file is all zeros.
    Bytes want(6352, 0);
    want[0] = 0x45, want[1] = 0x52, want[2] = 0x43, want[3] = 0x53;
    Put32(want, 12, 3);
    EXPECT_EQ(Bytes(file.begin(), file.end()), want);
}

TEST_F(ScoreTables, HandBuiltEntriesAreWrittenAtTheirOffsetsAndReadBack) {
    CheckpointScores[0] = Entry("ANN", 0, Time(1, 30, 50));
    // Tables of five lie one after another in each array, so index 1, third place is 1 * 5 + 2 =
    // 7.
    CarnageScores[1 * 5 + 2] = Entry("CID", 123456, Time(0, 0, 0));
    BestLapScores[3] = Entry("BOB", 0, Time(0, 48, 7));
    BestLapScores[3].unused = 0xDEADBEEF;   // kept as it is
    const std::vector<uint8_t> file = SerialiseHighScores();

    Bytes want(6352, 0);
    want[0] = 0x45, want[1] = 0x52, want[2] = 0x43, want[3] = 0x53;
    Put32(want, 12, 3);
    // Checkpoint route 0, first place: entry at 16 (name +4, score +16, time +20).
    std::memcpy(&want[16 + 4], "ANN", 3);
    Put32(want, 16 + 24, 8);   // flags
    Put32(want, 16 + 32, 50);  // hundredths
    Put32(want, 16 + 36, 30);  // seconds
    Put32(want, 16 + 40, 1);   // minutes
    // Carnage city 1, third place: entry 7 of the array at 5296.
    const size_t carnage = 5296 + 7 * 44;
    std::memcpy(&want[carnage + 4], "CID", 3);
    Put32(want, carnage + 16, 123456);
    Put32(want, carnage + 24, 8);
    // Best lap of track 3: entry 3 of the array at 6176.
    const size_t lap = 6176 + 3 * 44;
    Put32(want, lap, 0xDEADBEEF);
    std::memcpy(&want[lap + 4], "BOB", 3);
    Put32(want, lap + 24, 8);
    Put32(want, lap + 32, 7);
    Put32(want, lap + 36, 48);
    EXPECT_EQ(Bytes(file.begin(), file.end()), want);

    // The tables are cleared before parsing, so the values checked below can only come from the
    // file bytes.
    InitialiseHighScores();
    std::string why;
    ASSERT_TRUE(ParseHighScores(file, &why)) << why;
    EXPECT_STREQ(CheckpointScores[0].name, "ANN");
    EXPECT_EQ(CheckpointScores[0].time.minutes, 1);
    EXPECT_EQ(CheckpointScores[0].time.seconds, 30);
    EXPECT_EQ(CheckpointScores[0].time.hundredths, 50);
    EXPECT_EQ(CarnageScores[7].score, 123456);
    EXPECT_STREQ(BestLapScores[3].name, "BOB");
    EXPECT_EQ(BestLapScores[3].unused, 0xDEADBEEFu);
    EXPECT_EQ(BestLapScores[3].time.seconds, 48);
}

TEST_F(ScoreTables, EachKindHasItsTables) {
    struct Case {
        int kind, index;
        const HIGHSCORE_ENTRY* want;
    };
    // An index selects a block of five, so kind 2 index 7 starts at 35; best laps have one entry
    // per track and use the index directly. Kinds 6 and 11 share a table.
    const Case cases[] = {{2, 0, &CheckpointScores[0]},  {2, 7, &CheckpointScores[35]},
                          {1, 3, &TrailblazerScores[15]}, {3, 2, &SurvivalScores[10]},
                          {11, 1, &DirtTrackScores[5]},   {6, 1, &DirtTrackScores[5]},
                          {7, 3, &CarnageScores[15]},     {12, 3, &BestLapScores[3]},
                          {2, 8, nullptr},                {3, 4, nullptr},
                          {12, -1, nullptr},              {0, 0, nullptr},
                          {4, 0, nullptr},                {9, 0, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(GetHighScoreTable(c.kind, c.index), c.want) << c.kind << "/" << c.index;
    // Six of the requests above return null, but only three of them are logged.
    EXPECT_EQ(LogLines("GetHighScoreTable: Invalid table requested").size(), 3u);
    InitialiseHighScores();
    // HighScores lists the table starts in one row: checkpoint 0 to 7, trail blazer 8 to 15,
    // survival 16 to 19, dirt track 20 to 23, carnage 24 to 27, best laps 28 to 31.
    EXPECT_EQ(HighScores[0], &CheckpointScores[0]);
    EXPECT_EQ(HighScores[15], &TrailblazerScores[35]);
    EXPECT_EQ(HighScores[19], &SurvivalScores[15]);
    EXPECT_EQ(HighScores[20], &DirtTrackScores[0]);
    EXPECT_EQ(HighScores[27], &CarnageScores[15]);
    EXPECT_EQ(HighScores[31], &BestLapScores[3]);
}

TEST_F(ScoreTables, TheFirstValidResultOfAFreshInstallEntersFirst) {
    Result(2, 4, 0, Time(2, 0, 0));
    // Starts at a value no ranking gives, so the 0 below proves that the position was written.
    int position = -9;
    EXPECT_EQ(CheckForRecord(&position, 0), &CheckpointScores[20]);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(global_score.table, &CheckpointScores[20]);
    AddScore();
    EXPECT_STREQ(CheckpointScores[20].name, "default_use");   // no profile current: cut to 11
    EXPECT_EQ(CheckpointScores[20].time.minutes, 2);
    EXPECT_EQ(CheckpointScores[20].time.flags, 8u);
    // These two remember which table the last entered result went to.
    EXPECT_EQ(highscore_type, 2);
    EXPECT_EQ(highscore_index, 4);
}

// Where a result enters a table already holding A (better) and B.
TEST_F(ScoreTables, InsertionByKind) {
    struct Case {
        const char* name;
        int kind;
        HIGHSCORE_ENTRY a, b;
        int score;
        MISSION_TIMER time;
        std::vector<std::string> want;
    };
    // Score comes before time where both count: in "trail higher" 11 beats 10 even with a time of
    // one second. Time decides only between equal scores, so 1:05 goes above A's 1:00 while 0:55
    // goes below it.
    const std::vector<Case> cases = {
        // Checkpoint and time trial: lower time is better; an equal time enters below.
        {"checkpoint faster", 2, Entry("A", 0, Time(1, 0, 0)), Entry("B", 0, Time(1, 10, 0)), 0, Time(0, 59, 99),
         {"new", "A", "B", "", ""}},
        {"checkpoint equal", 2, Entry("A", 0, Time(1, 0, 0)), Entry("B", 0, Time(1, 10, 0)), 0, Time(1, 0, 0),
         {"A", "new", "B", "", ""}},
        {"checkpoint last", 2, Entry("A", 0, Time(1, 0, 0)), Entry("B", 0, Time(1, 10, 0)), 0, Time(9, 0, 0),
         {"A", "B", "new", "", ""}},
        {"time trial equal", 11, Entry("A", 0, Time(0, 40, 0)), Entry("B", 0, Time(0, 50, 0)), 0, Time(0, 50, 0),
         {"A", "B", "new", "", ""}},
        // Trail blazer and carnage: higher score; equal scores, the longer time enters above.
        {"trail equal score longer", 1, Entry("A", 10, Time(1, 0, 0)), Entry("B", 5, Time(1, 0, 0)), 10,
         Time(1, 5, 0), {"new", "A", "B", "", ""}},
        {"trail equal score equal time", 1, Entry("A", 10, Time(1, 0, 0)), Entry("B", 5, Time(1, 0, 0)), 10,
         Time(1, 0, 0), {"A", "new", "B", "", ""}},
        {"trail equal score shorter", 1, Entry("A", 10, Time(1, 0, 0)), Entry("B", 5, Time(1, 0, 0)), 10,
         Time(0, 55, 0), {"A", "new", "B", "", ""}},
        {"trail higher", 1, Entry("A", 10, Time(1, 0, 0)), Entry("B", 5, Time(1, 0, 0)), 11, Time(0, 1, 0),
         {"new", "A", "B", "", ""}},
        {"carnage between", 7, Entry("A", 900, Time(0, 0, 0)), Entry("B", 100, Time(0, 0, 0)), 500, Time(0, 0, 0),
         {"A", "new", "B", "", ""}},
        // Survival: the longer time is better.
        {"survival longer", 3, Entry("A", 0, Time(2, 0, 0)), Entry("B", 0, Time(1, 0, 0)), 0, Time(2, 30, 0),
         {"new", "A", "B", "", ""}},
        {"survival between", 3, Entry("A", 0, Time(2, 0, 0)), Entry("B", 0, Time(1, 0, 0)), 0, Time(1, 30, 0),
         {"A", "new", "B", "", ""}},
        {"survival equal", 3, Entry("A", 0, Time(2, 0, 0)), Entry("B", 0, Time(1, 0, 0)), 0, Time(1, 0, 0),
         {"A", "B", "new", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases use the same kind with index 1, so entries of the case before would
        // otherwise still be in the table.
        InitialiseHighScores();
        HIGHSCORE_ENTRY* table = GetHighScoreTable(c.kind, 1);
        ASSERT_NE(table, nullptr);
        table[0] = c.a;
        table[1] = c.b;
        Result(c.kind, 1, c.score, c.time);
        AddScore();
        std::vector<std::string> names = Names(table);
        // No profile is current, so the entered result carries the default name; it is renamed to
        // keep the expected lists readable.
        for (std::string& n : names)
            if (n == "default_use") n = "new";
        EXPECT_EQ(names, c.want);
    }
}

TEST_F(ScoreTables, AFullTableDropsItsFifthAndAWorseResultChangesNothing) {
    HIGHSCORE_ENTRY* table = GetHighScoreTable(2, 0);
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) table[i] = Entry(names[i], 0, Time(1, 10 * i, 0));   // 1:00 to 1:40
    Result(2, 0, 0, Time(1, 35, 0));   // between D and E: last place
    AddScore();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"A", "B", "C", "D", "default_use"}));
    // First place moves the other four down by one, which pushes out the 1:35 entered just before.
    Result(2, 0, 0, Time(0, 30, 0));
    AddScore();
    EXPECT_EQ(Names(table), (std::vector<std::string>{"default_use", "A", "B", "C", "D"}));
    EXPECT_EQ(table[4].time.seconds, 30);   // D (1:30) is fifth now, E and the 1:35 are gone
    // Set to a value that entering a result here would change to 2, so an untouched 5 proves that
    // nothing was entered.
    highscore_type = 5;
    Result(2, 0, 0, Time(5, 0, 0));
    int position = 0;
    EXPECT_EQ(CheckForRecord(&position, 0), nullptr);
    EXPECT_EQ(position, -1);
    AddScore();
    EXPECT_EQ(table[4].time.seconds, 30);
    EXPECT_EQ(highscore_type, 5);   // nothing entered: left as it was
}

TEST_F(ScoreTables, ResultsThatAreNotValidOrPracticeNeverEnter) {
    for (int kind : {1, 2, 3, 7, 11}) {
        // The tables are empty and would take any valid result, so the refusal can only come from
        // valid being 0.
        Result(kind, 0, 50, Time(1, 0, 0), 0);
        int position = 0;
        EXPECT_EQ(CheckForRecord(&position, 0), nullptr) << kind;
        EXPECT_EQ(position, -1);
    }
    // Kind 6 is valid here and shares its table with kind 11. That is why the table is read
    // through kind 11 below, to show that practice left no mark in it.
    Result(6, 2, 50, Time(1, 0, 0));
    global_score.best_lap = Time(0, 20, 0);
    global_score.best_lap.flags = 8;
    int position = 0;
    EXPECT_EQ(FindPlayerScorePosition(&global_score, 6, 2), -1);
    EXPECT_EQ(global_score.table, nullptr);
    EXPECT_EQ(CheckForRecord(&position, 1), nullptr);   // best laps are the time trial's
    AddScore();
    EXPECT_EQ(Names(GetHighScoreTable(11, 2)), (std::vector<std::string>(5, "")));
    // A best-lap table is a single entry. Reading five from index 2 would run past the array of
    // four.
    EXPECT_EQ(Names(GetHighScoreTable(12, 2), 1), (std::vector<std::string>{""}));
}

TEST_F(ScoreTables, ATimeTrialWithOnlyANewBestLapWritesOnlyTheBestLap) {
    HIGHSCORE_ENTRY* table = GetHighScoreTable(11, 3);
    // Times from 0:40 to 0:44 fill the table, so the 1:00 below finds no place and only the lap
    // can be recorded.
    for (int i = 0; i < 5; ++i) table[i] = Entry("X", 0, Time(0, 40 + i, 0));
    GetHighScoreTable(12, 3)[0] = Entry("Y", 0, Time(0, 12, 0));
    // Preset to another table, so the check below shows that a best lap alone also updates both
    // values. They then name the time trial, kind 11, and not kind 12.
    highscore_type = 1;
    highscore_index = 0;
    Result(11, 3, 0, Time(1, 0, 0));   // no place in the table
    global_score.best_lap = Time(0, 11, 50);
    // Assigning the lap cleared its flags, so the mark has to be set afterwards.
    global_score.best_lap.flags = 8;
    AddScore();
    EXPECT_EQ(table[4].time.seconds, 44);
    const HIGHSCORE_ENTRY& lap = GetHighScoreTable(12, 3)[0];
    EXPECT_STREQ(lap.name, "default_use");
    EXPECT_EQ(lap.score, 0);
    EXPECT_EQ(lap.time.seconds, 11);
    EXPECT_EQ(lap.time.hundredths, 50);
    EXPECT_EQ(highscore_type, 11);
    EXPECT_EQ(highscore_index, 3);

    // A best lap that is not faster, or not recorded, is not taken.
    global_score.best_lap = Time(0, 11, 50);
    // Marked as recorded, yet equal to the stored 0:11.50: a lap must be strictly faster to
    // replace the old one.
    global_score.best_lap.flags = 8;
    int position = 0;
    EXPECT_EQ(CheckForRecord(&position, 1), nullptr);
    // Much faster than the stored lap, but the new value has flags 0, so it counts as not
    // recorded.
    global_score.best_lap = Time(0, 1, 0);
    EXPECT_EQ(CheckForRecord(&position, 1), nullptr);
}

TEST_F(ScoreTables, ATimeTrialPlaceAndABestLapAreBothWritten) {
    // Both tables are empty, so a single AddScore call has to fill first place and the best lap
    // from the same result.
    Result(11, 0, 0, Time(1, 0, 0));
    global_score.best_lap = Time(0, 15, 0);
    global_score.best_lap.flags = 8;
    AddScore();
    EXPECT_EQ(Names(GetHighScoreTable(11, 0)), (std::vector<std::string>{"default_use", "", "", "", ""}));
    EXPECT_EQ(GetHighScoreTable(12, 0)[0].time.seconds, 15);
}

TEST_F(ScoreTables, CheatsThatBarRecords) {
    struct Case {
        int flag, kind;
        bool recorded;
    };
    // Flag 4 depends on the kind: it bars a checkpoint result (2) but lets carnage (7) through.
    // Flags 0 and 5 bar nothing in the kinds tried here.
    const Case cases[] = {{1, 2, false}, {2, 2, false}, {3, 7, false}, {6, 3, false}, {4, 2, false},
                          {4, 7, true},  {0, 2, true},  {5, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cheat " << c.flag << " kind " << c.kind);
        InitialiseHighScores();
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
        gCheatFlags[c.flag] = 1;
        // Has to come before CheckIfCheating, which takes no arguments and gives different answers
        // for flag 4 depending on the kind set here.
        Result(c.kind, 0, 10, Time(1, 0, 0));
        EXPECT_EQ(CheckIfCheating(), c.recorded ? 0 : 1);
        AddScore();
        EXPECT_EQ(GetHighScoreTable(c.kind, 0)[0].time.flags == 8, c.recorded);
    }
}

TEST_F(ScoreTables, TheNameIsTheCurrentProfilesCutToElevenCharacters) {
    Bytes list(92, 0);
    std::memcpy(&list[0], "Maximilianus Rex", 16);
    std::memcpy(&list[60], "Maximilian01", 12);
    WriteDoc("users_users.dat", list);
    ASSERT_EQ(CProfileManager::GetInstance().setCurrentProfile(1), 1);
    Result(3, 2, 0, Time(3, 0, 0));
    AddScore();
    // Twelve bytes are compared: the first eleven characters of the name and the zero that must
    // end it.
    EXPECT_EQ(0, std::memcmp(SurvivalScores[10].name, "Maximilianu\0", 12));
}

TEST_F(ScoreTables, TheTablesGoToTheirFileAndComeBack) {
    Result(7, 2, 777, Time(0, 0, 0));
    AddScore();
    UpdateSavedScores();
    EXPECT_EQ(ReadDoc("scores.hi").size(), 6352u);
    // Clears memory between saving and loading, so the 777 below can only come from the file.
    InitialiseHighScores();
    EXPECT_EQ(CarnageScores[10].score, 0);
    LoadSavedScores();
    EXPECT_EQ(CarnageScores[10].score, 777);
    EXPECT_STREQ(CarnageScores[10].name, "default_use");
    // A missing file leaves the tables cleared.
    std::remove(Doc("scores.hi").c_str());
    // The tables still hold the 777 at this point, so loading must clear them even when there is
    // no file. A missing file is not damage and is not logged.
    LoadSavedScores();
    EXPECT_EQ(CarnageScores[10].time.flags, 0u);
    EXPECT_TRUE(LogLines("SCORES.HI").empty());
}

TEST_F(ScoreTables, DamagedFilesAreRefusedKeptAsideAndTheTablesStayEmpty) {
    CheckpointScores[0] = Entry("ANN", 0, Time(1, 0, 0));
    const std::vector<uint8_t> serialised = SerialiseHighScores();
    const Bytes good(serialised.begin(), serialised.end());
    Bytes longer = good;
    longer.push_back(0);
    Bytes magic = good;
    // The first byte is the lowest of a little-endian word, so changing it to 0x46 gives the
    // 0x53435246 expected in the log line.
    magic[0] = 0x46;
    Bytes version = good;
    version[12] = 2;
    Bytes name = good;
    // Fills all 12 bytes of the first entry's name, leaving no room for the terminating zero. The
    // next copy does the same to entry 143, so a check that stops early would miss it.
    std::memset(&name[16 + 4], 'N', 12);
    Bytes far_name = good;
    std::memset(&far_name[6176 + 3 * 44 + 4], 'Z', 12);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        {"short", Bytes(good.begin(), good.end() - 1), "6351 bytes"},
        {"long", longer, "6353 bytes"},
        {"header only", Bytes(good.begin(), good.begin() + 16), "16 bytes"},
        {"foreign magic", magic, "magic 0x53435246"},
        {"version 2", version, "version 2"},
        {"unended name", name, "entry 0: the name has no end"},
        {"unended last name", far_name, "entry 143: the name has no end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLog();
        std::remove(Doc("scores.hi.damaged").c_str());
        WriteDoc("scores.hi", c.file);
        // An entry is left in memory so that the empty names below show a refused load clearing
        // the tables, not merely leaving them alone.
        CheckpointScores[1] = Entry("OLD", 0, Time(1, 0, 0));
        LoadSavedScores();
        EXPECT_EQ(Names(CheckpointScores), (std::vector<std::string>(5, "")));
        // The refused file is moved under the new name with its bytes unchanged, so nothing
        // remains under the old name for the next load to refuse again.
        EXPECT_EQ(ReadDoc("scores.hi.damaged"), c.file);
        EXPECT_FALSE(HasDoc("scores.hi"));
        const std::vector<std::string> lines = LogLines("SCORES.HI");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("the tables start empty"), std::string::npos) << lines[0];
    }
}

TEST_F(ScoreTables, ReadingFromAnOpenFileTakesOnlyAWholeValidRecord) {
    CheckpointScores[0] = Entry("ANN", 0, Time(1, 0, 0));
    const std::vector<uint8_t> good = SerialiseHighScores();
    Bytes old_version(good.begin(), good.end());
    old_version[12] = 2;
    // Three extra bytes put the record at a position other than 0, so going back to the record's
    // start can be told apart from rewinding the file.
    Bytes with_prefix = {9, 9, 9};
    with_prefix.insert(with_prefix.end(), old_version.begin(), old_version.end());
    WriteDoc("stream.bin", with_prefix);
    FILE* f = std::fopen(Doc("stream.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 3, SEEK_SET);
    InitialiseHighScores();
    EXPECT_EQ(LoadHighScores(f), 0);
    // A refused record returns 0 and leaves the stream where it stood, so the caller can still
    // read those bytes in another way.
    EXPECT_EQ(std::ftell(f), 3);
    EXPECT_EQ(CheckpointScores[0].time.flags, 0u);
    std::fclose(f);

    WriteDoc("stream.bin", Bytes(good.begin(), good.end()));
    f = std::fopen(Doc("stream.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LoadHighScores(f), 1);
    EXPECT_STREQ(CheckpointScores[0].name, "ANN");
    std::fclose(f);

    f = std::fopen(Doc("out.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(SaveHighScores(f), 1);
    std::fclose(f);
    // The tables still hold what was just loaded, so saving must give back the same bytes: load
    // and save are exact opposites.
    EXPECT_EQ(ReadDoc("out.bin"), Bytes(good.begin(), good.end()));
}

// The end of a game as the player reaches it: the pause flow ranks the result through its bridge
// to these tables and saves them.
TEST_F(ScoreTables, TheEndOfAGameRanksTheResultAndSavesTheTables) {
    Bytes list(92, 0);
    std::memcpy(&list[0], "Ann", 3);
    std::memcpy(&list[60], "Ann0101", 7);
    WriteDoc("users_users.dat", list);
    ASSERT_EQ(CProfileManager::GetInstance().setCurrentProfile(1), 1);

    // Only the menu, touch, sound and waiting hooks are replaced by empty ones. The rest keep
    // their defaults, so ranking and saving reach the real tables.
    PauseBridge bridge = DefaultPauseBridge();
    bridge.click_wait = [] {};
    bridge.init_in_game_menu = [](const char*, const PMENU*) {};
    bridge.render_menu = [] {};
    bridge.reset_all_touches = [] {};
    bridge.reset_pause_button = [] {};
    bridge.sound_pause = [] {};
    bridge.sound_resume = [] {};
    // The bridge is a global; the copy is put back after the run so that later tests do not
    // inherit the empty hooks.
    const PauseBridge keep = gPauseBridge;
    gPauseBridge = bridge;
    GamePaused = 0;
    Director = DIRECTOR_DATA{};
    FlyBy = 0;
    mission = MISSION_DATA{};
    MISSION_TIMER timer = Time(2, 7, 0);
    mission.timer = &timer;
    mission.objective = 0xFF0;   // a survival game ends when the player is caught
    // Only the kind and index are set here. The pause flow itself has to fill in the time from the
    // mission timer and mark the result as valid, or nothing would be ranked.
    global_score.type = 3;
    global_score.index = 1;
    PauseGame(1);
    CheckPause();
    gPauseBridge = keep;
    GamePaused = 0;
    curmenu = nullptr;

    EXPECT_STREQ(SurvivalScores[5].name, "Ann");
    EXPECT_EQ(SurvivalScores[5].time.minutes, 2);
    const Bytes file = ReadDoc("scores.hi");
    ASSERT_EQ(file.size(), 6352u);
    // The survival array starts at 3536, after 80 entries of 44 bytes and the header. Index 1
    // begins at its entry 5, so the record is at 3756.
    const size_t entry = 3536 + 5 * 44;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[entry + 4])), "Ann");
    EXPECT_EQ(Get32(file, entry + 24), 8u);
    EXPECT_EQ(Get32(file, entry + 40), 2u);
    EXPECT_EQ(Get32(file, entry + 36), 7u);
}

}  // namespace
