/*
 * Exercises the profile manager through its calls and the files behind them: the list of 92-byte
 * records, the number of the current profile, and each profile's options and difficulty. Tests add
 * profiles or write files by hand, call the manager, then check its answers and often the stored
 * bytes too. The manager is one shared instance, so a later run of the game is played by Reset
 * followed by CProfileManager_Init, which takes its state from the files again. Profile numbers
 * start at 1 and follow the list's order, so a delete lowers the numbers after it, while files are
 * named by the id, which a rename leaves alone.
 */
#include "saves/profiles.h"

#include <cctype>
#include <cstring>
#include <regex>

#include "Game/vehicles/car_externals.h"
#include "saves/store_test_env.h"

namespace {

// Copies at most one byte less than the field holds, so the zeroed record always keeps a closing
// NUL. The id stays empty.
_USER_PROFILE Named(const char* name) {
    _USER_PROFILE p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    return p;
}

// The hand-built record {"KOLVEX", "KOLVEX1234"} as the layout stores it.
Bytes KolvexRecordBytes() {
    // The name takes bytes 0 to 59 and the id bytes 60 to 91; the zero fill supplies both NULs and
    // the padding.
    Bytes b(92, 0);
    std::memcpy(&b[0], "KOLVEX", 6);
    std::memcpy(&b[60], "KOLVEX1234", 10);
    return b;
}

class Profiles : public StoreTest {
protected:
    // Bound to the single instance, so calls through m and the free CProfileManager_ functions act
    // on the same state.
    CProfileManager& m = CProfileManager::GetInstance();

    std::string Id(int n) {
        _USER_PROFILE p{};
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(m.getUserProfile(n, &p), 1);
        return p.id;
    }
    std::string Name(int n) {
        _USER_PROFILE p{};
        EXPECT_EQ(m.getUserProfile(n, &p), 1);
        return p.name;
    }
    // The flat user-data name of a profile's file: "users_<id>_<name>", lower case.
    static std::string ProfileDoc(const std::string& id, const std::string& name) {
        std::string s = "users_" + id + "_" + name;
        // The cast matters: tolower is undefined for a negative char, which a name byte above 0x7F
        // can be.
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // Adds profiles with these names, in order.
    void Add(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            _USER_PROFILE p = Named(n);
            // A failure here leaves only this helper, not the calling test. The record is a local
            // copy because addUser may write to it.
            ASSERT_EQ(m.addUser(&p), 1) << n;
        }
    }
};

TEST_F(Profiles, HandBuiltListIsWrittenByTheLayoutAndReadBack) {
    _USER_PROFILE hand{};
    std::strcpy(hand.name, "KOLVEX");
    std::strcpy(hand.id, "KOLVEX1234");
    std::strcpy(hand.name + 7, "junk");   // after the NUL: not part of the name, stored as zeros
    const std::vector<uint8_t> bytes = SerialiseProfileList(std::span(&hand, 1));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), KolvexRecordBytes());

    std::vector<_USER_PROFILE> back;
    std::string why;
    ASSERT_TRUE(ParseProfileList(bytes, back, &why)) << why;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_STREQ(back[0].name, "KOLVEX");
    EXPECT_STREQ(back[0].id, "KOLVEX1234");

    // Number files hold one 32-bit integer, low byte first.
    EXPECT_EQ(SerialiseInt32File(1), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(Profiles, AFirstStartMakesTheDefaultProfileWithItsFiles) {
    CProfileManager_Init();
    const Bytes list = ReadDoc("users_users.dat");
    ASSERT_EQ(list.size(), 92u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.data())), "KOLVEX");
    const std::string id(reinterpret_cast<const char*>(&list[60]));
    // The digits vary from run to run, so the id is matched by its pattern: the name, then 4 to 20
    // digits.
    EXPECT_TRUE(std::regex_match(id, std::regex("KOLVEX[0-9]{4,20}"))) << id;
    EXPECT_EQ(ReadDoc("current_profile.bin"), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(ReadDoc(ProfileDoc(id, "config.dat")).size(), 356u);
    EXPECT_EQ(ReadDoc(ProfileDoc(id, "difficulty.bin")), (Bytes{1, 0, 0, 0}));   // easy
    EXPECT_EQ(m.getCurrentProfile(), 1);
    EXPECT_EQ(CProfileManager_getMissionDifficult(), 1);
    // The two difficulty values run opposite ways: mission difficulty 1 gives gDifficulty 0 here,
    // and 0 gives 1 in the next test.
    EXPECT_EQ(gDifficulty, 0);
    const char* folder = nullptr;
    CProfileManager_GetPath(0, &folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(std::string(folder), "USERS\\" + id);
}

TEST_F(Profiles, ANextStartTakesTheStoredProfileAndDifficulty) {
    Add({"Ann", "Bob"});
    m.setCurrentProfile(2);
    m.setMissionDifficult(0);
    // Without Reset the checks below could pass on what the manager still holds in memory, without
    // the files being read.
    m.Reset();
    CProfileManager_Init();
    EXPECT_EQ(m.getCurrentProfile(), 2);
    EXPECT_EQ(CProfileManager_getMissionDifficult(), 0);
    EXPECT_EQ(gDifficulty, 1);
    EXPECT_EQ(ReadDoc(ProfileDoc(Id(2), "difficulty.bin")), (Bytes{0, 0, 0, 0}));
}

TEST_F(Profiles, AStoredNumberWithoutItsProfileFallsBackToTheFirst) {
    Add({"Ann", "Bob"});
    // Four bytes are a well-formed number file, but 7 is above the two profiles in the list. The
    // manager takes profile 1 and writes that number back.
    WriteDoc("current_profile.bin", {7, 0, 0, 0});
    m.Reset();
    CProfileManager_Init();
    EXPECT_EQ(m.getCurrentProfile(), 1);
    EXPECT_EQ(ReadDoc("current_profile.bin"), (Bytes{1, 0, 0, 0}));
    EXPECT_TRUE(LogLines("current_profile.bin").empty());   // a number, not damage
}

TEST_F(Profiles, NamesTakeUnderscoresForPunctuation) {
    struct Case {
        const char* in;
        const char* want;
    };
    // The last row holds both ends of each replaced range: 0x21-0x2F, 0x3A-0x40, 0x5B-0x60 and
    // 0x7B-0x7E. The row with digits and letters holds the neighbours that must stay, and 0x7F and
    // the bytes above it pass unchanged too.
    const Case cases[] = {{"O'Neil.Jr", "O_Neil_Jr"},   {"!/:@[`{~", "________"},  {"A B", "A B"},
                          {"\x20\x30\x39\x41\x5a\x61\x7a", " 09AZaz"}, {"\x7f\xc3\xa9", "\x7f\xc3\xa9"},
                          {"\x21\x2f\x3a\x40\x5b\x60\x7b\x7e", "________"}};
    for (const Case& c : cases) {
        char name[60] = {};
        std::strcpy(name, c.in);
        ApplyProfileNameRules(name);
        EXPECT_STREQ(name, c.want) << c.in;
    }
    _USER_PROFILE p = Named("d'Arc");
    ASSERT_EQ(m.addUser(&p), 1);
    // addUser writes the cleaned name into the caller's record, and lookups need that form.
    EXPECT_STREQ(p.name, "d_Arc");
    EXPECT_EQ(m.findUserByName("d_Arc"), 1);
}

TEST_F(Profiles, RefusalsChangeNothing) {
    Add({"Ann"});
    const Bytes before = ReadDoc("users_users.dat");
    _USER_PROFILE empty = Named("");
    _USER_PROFILE taken = Named("Ann");
    _USER_PROFILE unended{};
    // Fills the whole field, so there is no NUL to end the name.
    std::memset(unended.name, 'x', sizeof unended.name);
    EXPECT_EQ(m.addUser(nullptr), 0);
    EXPECT_EQ(m.addUser(&empty), 0);
    EXPECT_EQ(m.addUser(&taken), 0);
    EXPECT_EQ(m.addUser(&unended), 0);
    _USER_PROFILE own = Named("Ann");
    EXPECT_EQ(m.changeUserProfile(1, &own), 0);   // its own current name
    _USER_PROFILE other = Named("Cid");
    // With one profile in the list, 2 is just above the valid numbers and 0 just below them.
    EXPECT_EQ(m.changeUserProfile(2, &other), 0);
    EXPECT_EQ(m.changeUserProfile(0, &other), 0);
    EXPECT_EQ(m.deleteUser(2), 0);
    EXPECT_EQ(m.deleteUser(0), 0);
    EXPECT_EQ(ReadDoc("users_users.dat"), before);
}

TEST_F(Profiles, NamesThatDifferOnlyInLetterCaseAreRefusedWithAMessage) {
    Add({"KOLVEX", "Ann"});
    _USER_PROFILE twin = Named("Kolvex");
    EXPECT_EQ(m.addUser(&twin), 0);
    // The log line must name both sides of the clash: the refused name and the profile that
    // already has it.
    const std::vector<std::string> lines = LogLines("\"Kolvex\" refused");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("profile 1 is \"KOLVEX\""), std::string::npos) << lines[0];
    // Profile 2 asks for a name that differs from profile 1's only in case, so a rename meets the
    // same rule as an add.
    _USER_PROFILE rename = Named("kolvex");
    EXPECT_EQ(m.changeUserProfile(2, &rename), 0);
    // The profile's own name in other letter case is a new spelling of the same player.
    _USER_PROFILE respell = Named("ANN");
    EXPECT_EQ(m.changeUserProfile(2, &respell), 1);
    EXPECT_EQ(Name(2), "ANN");
}

TEST_F(Profiles, IdsBeginWithTheFirstTenCharactersAndStayUnique) {
    // "Alexandrina" has eleven letters, so both long names shorten to "Alexandrin" and only the
    // digits can tell their ids apart. "Al" is shorter than ten and is used whole.
    Add({"Alexandrina Smith", "Alexandrina Jones", "Al"});
    const std::regex ten("Alexandrin[0-9]{4,20}");
    EXPECT_TRUE(std::regex_match(Id(1), ten)) << Id(1);
    EXPECT_TRUE(std::regex_match(Id(2), ten)) << Id(2);
    EXPECT_NE(Id(1), Id(2));
    EXPECT_TRUE(std::regex_match(Id(3), std::regex("Al[0-9]{4,20}"))) << Id(3);
}

TEST_F(Profiles, RenamingKeepsTheIdAndTheFiles) {
    Add({"Ann", "Bob"});
    ASSERT_EQ(m.setCurrentProfile(2), 1);
    m.setMissionDifficult(3);
    const std::string id = Id(2);
    _USER_PROFILE p = Named("Robert");
    ASSERT_EQ(m.changeUserProfile(2, &p), 1);
    // The rename hands the kept id back in the caller's record, which went in with an empty one.
    EXPECT_STREQ(p.id, id.c_str());
    EXPECT_EQ(Name(2), "Robert");
    EXPECT_EQ(Id(2), id);
    // Switching away and back makes the manager take up profile 2 afresh. Its difficulty is still
    // found because the file is named by the id, not by the new name.
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    ASSERT_EQ(m.setCurrentProfile(2), 1);
    EXPECT_EQ(m.getMissionDifficult(), 3);
}

// Deleting someone else's profile keeps the player who is current.
TEST_F(Profiles, DeletingAnotherProfileKeepsTheCurrentPlayer) {
    Add({"Ann", "Bob", "Cid"});
    ASSERT_EQ(m.setCurrentProfile(3), 1);
    m.setMissionDifficult(2);
    ASSERT_EQ(m.deleteUser(1), 1);
    EXPECT_EQ(m.getUsersCount(), 2);
    // Cid moves from number 3 to 2 when Ann goes, so the current number has to follow, in memory
    // and in the file.
    EXPECT_EQ(m.getCurrentProfile(), 2);
    EXPECT_EQ(Name(2), "Cid");
    EXPECT_EQ(m.getMissionDifficult(), 2);
    EXPECT_EQ(ReadDoc("current_profile.bin"), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(m.getSelectedIndex(), 2);   // the current profile is highlighted again

    ASSERT_EQ(m.setCurrentProfile(1), 1);   // Bob
    ASSERT_EQ(m.deleteUser(2), 1);          // a later profile: nothing moves
    EXPECT_EQ(m.getCurrentProfile(), 1);
    EXPECT_EQ(Name(1), "Bob");
}

TEST_F(Profiles, DeletingTheCurrentProfileMakesTheNextOrTheFirstCurrent) {
    Add({"Ann", "Bob", "Cid"});
    // Read before the deletes, since the id cannot be looked up once the profile has left the
    // list.
    const std::string cid_id = Id(3);
    ASSERT_EQ(m.setCurrentProfile(2), 1);
    ASSERT_EQ(m.deleteUser(2), 1);
    // The number stays 2, but Cid has moved into that place. The next delete leaves no profile 2,
    // so the choice goes back to 1.
    EXPECT_EQ(m.getCurrentProfile(), 2);
    EXPECT_EQ(Name(2), "Cid");
    ASSERT_EQ(m.deleteUser(2), 1);   // the last one, current
    EXPECT_EQ(m.getCurrentProfile(), 1);
    EXPECT_EQ(Name(1), "Ann");
    // A deleted profile's files stay.
    EXPECT_TRUE(HasDoc(ProfileDoc(cid_id, "config.dat")));
}

TEST_F(Profiles, TheLastProfileDeletedGivesTheDefaultOne) {
    Add({"Ann"});
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    ASSERT_EQ(m.deleteUser(1), 1);
    // The list does not stay empty: removing its only profile brings in the default one, already
    // current.
    EXPECT_EQ(m.getUsersCount(), 1);
    EXPECT_EQ(Name(1), "KOLVEX");
    EXPECT_EQ(m.getCurrentProfile(), 1);
}

TEST_F(Profiles, CountsLookupsAndTheCurrentRecord) {
    // No list has been stored yet, so the count and the lookup give -1, which differs from the 0
    // of a name not found in a list.
    EXPECT_EQ(m.getUsersCount(), -1);
    EXPECT_EQ(m.findUserByName("Ann"), -1);
    _USER_PROFILE none{};
    CProfileManager_getCurrentProfile(&none);
    // Compares 14 bytes: the twelve letters, their NUL and one zero after it.
    EXPECT_EQ(0, std::memcmp(none.name, "default_user\0\0", 14));
    // Starts non-null to show that the call itself stores null when no profile is current.
    const char* folder = "untouched";
    CProfileManager_GetPath(0, &folder);
    EXPECT_EQ(folder, nullptr);

    Add({"Ann", "Bob"});
    EXPECT_EQ(m.getUsersCount(), 2);
    EXPECT_EQ(m.findUserByName("Bob"), 2);
    // Lookup is exact, unlike the check in addUser, which treats names differing only in case as
    // the same.
    EXPECT_EQ(m.findUserByName("bob"), 0);   // matched with case
    EXPECT_EQ(m.findUserByName(""), -1);
    EXPECT_EQ(m.findUserByName(nullptr), -1);
    _USER_PROFILE out{};
    EXPECT_EQ(m.getUserProfile(0, &out), 0);
    EXPECT_EQ(m.getUserProfile(3, &out), 0);
    EXPECT_EQ(m.getUserProfile(1, nullptr), 0);
    ASSERT_EQ(m.setCurrentProfile(2), 1);
    CProfileManager_getCurrentProfile(&out);
    EXPECT_STREQ(out.name, "Bob");
    // A refused number leaves the current profile as it was.
    EXPECT_EQ(m.setCurrentProfile(3), 0);
    EXPECT_EQ(m.getCurrentProfile(), 2);
}

// Names in the file are compared up to their NUL; what follows it is not part of the name.
TEST_F(Profiles, BytesAfterANamesEndAreNotPartOfIt) {
    Bytes list = KolvexRecordBytes();
    // The name's NUL is byte 6, so the junk starts at 7. The id's ten characters end at byte 69
    // with the NUL at 70, so its junk starts at 71.
    std::memcpy(&list[7], "garbage", 7);
    std::memcpy(&list[71], "more", 4);
    WriteDoc("users_users.dat", list);
    // Init was not called: the lookup loads the list by itself.
    EXPECT_EQ(m.findUserByName("KOLVEX"), 1);
    EXPECT_EQ(Id(1), "KOLVEX1234");
}

TEST_F(Profiles, PathsOfTheSixKinds) {
    WriteDoc("users_users.dat", KolvexRecordBytes());
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    // The index in this table is the kind passed to CProfileManager_GetPath.
    const char* want[] = {"USERS\\KOLVEX1234",
                          "USERS\\KOLVEX1234\\replaydata",
                          "USERS\\KOLVEX1234\\replaydata\\chase",
                          "USERS\\KOLVEX1234\\replaydata\\user",
                          "USERS\\KOLVEX1234\\saves",
                          "USERS\\KOLVEX1234\\saves\\checkpoints"};
    for (int kind = 0; kind < 6; ++kind) {
        const char* path = nullptr;
        CProfileManager_GetPath(kind, &path);
        ASSERT_NE(path, nullptr) << kind;
        EXPECT_STREQ(path, want[kind]);
    }
    // One below and one above the valid kinds 0 to 5; the path must be set to null, not left
    // alone.
    for (int kind : {-1, 6}) {
        const char* path = "untouched";
        CProfileManager_GetPath(kind, &path);
        EXPECT_EQ(path, nullptr);
    }
    EXPECT_EQ(ProfileFilePath("SAVES\\GAME1.BIN"), "USERS\\KOLVEX1234\\SAVES\\GAME1.BIN");
}

TEST_F(Profiles, ProfileFilesOpenInTheProfilesFolder) {
    WriteDoc("users_users.dat", KolvexRecordBytes());
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    // The stored name is the path in lower case with its separators turned into underscores, so
    // the mixed-case request below must reach it.
    WriteDoc("users_kolvex1234_replaydata_user_a.pads", {9, 8});
    FILE* f = nullptr;
    CProfileManager_InternalFOpenProfile("ReplayData\\User\\a.PADS", "rb", &f);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 9);
    std::fclose(f);
    // A non-null dummy, never used as a file, shows that a failed open stores null. With a null
    // file name, further down, the pointer is left alone.
    FILE* missing = reinterpret_cast<FILE*>(&f);
    CProfileManager_InternalFOpenProfile("nothing.bin", "rb", &missing);
    EXPECT_EQ(missing, nullptr);
    FILE* untouched = reinterpret_cast<FILE*>(&f);
    CProfileManager_InternalFOpenProfile(nullptr, "rb", &untouched);
    EXPECT_EQ(untouched, reinterpret_cast<FILE*>(&f));
}

TEST_F(Profiles, TheProfilesScreensHighlight) {
    Add({"Ann", "Bob", "Cid", "Dee", "Eve"});
    m.setSelectedIndex(5);
    const Bytes five = ReadDoc("users_users.dat");
    // Cuts the list to 276 bytes behind the manager's back, while the highlight is still 5.
    WriteDoc("users_users.dat", Bytes(five.begin(), five.begin() + 3 * 92));   // three profiles now
    m.setSelectedIndex(4);   // above the count, with the highlight above it too: back to 1
    EXPECT_EQ(m.getSelectedIndex(), 1);
    m.setSelectedIndex(9);   // above the count, the highlight in range: it stays
    EXPECT_EQ(m.getSelectedIndex(), 1);
    struct Step {
        int i, want;
    };
    // The count is 3 throughout. Values up to it are taken as given, even 0 and -4; the last step
    // asks for 4, which is refused, so the highlight stays at 2.
    const Step steps[] = {{3, 3}, {0, 0}, {-4, -4}, {2, 2}, {4, 2}};
    for (const Step& step : steps) {
        m.setSelectedIndex(step.i);
        EXPECT_EQ(m.getSelectedIndex(), step.want) << step.i;
    }
}

TEST_F(Profiles, ADeferredOptionChangeIsWrittenToItsOwnProfile) {
    Add({"Ann", "Bob"});
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    gMusicVolume = 0.3f;
    DeferSavedOptions();
    // The pending change must be written before the current profile switches, or 0.3 would be lost
    // or land in Bob's file.
    ASSERT_EQ(m.setCurrentProfile(2), 1);
    EXPECT_EQ(gMusicVolume, 1.0f);   // Bob's new options
    CONFIG_DATA ann{};
    ASSERT_TRUE(ParseOptionsFile(ReadDoc(ProfileDoc(Id(1), "config.dat")), ann, nullptr));
    EXPECT_EQ(ann.music_volume, 0.3f);
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    EXPECT_EQ(gMusicVolume, 0.3f);
}

// A new profile made in a later run, whose defaults are that run's first (which would take English),
// reads on in the language the game shows.
TEST_F(Profiles, ANewProfileKeepsTheLanguageTheGameIsReadIn) {
    Add({"Ann"});
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    gLanguage = 2;   // German chosen
    UpdateSavedOptions();
    ResetOptionsModule();   // the next run
    // Puts the language back to its starting value, so the 2 checked below can only come from
    // Ann's file.
    gLanguage = 0;
    ASSERT_EQ(m.setCurrentProfile(1), 1);
    ASSERT_EQ(gLanguage, 2);
    Add({"Bob"});
    ASSERT_EQ(m.setCurrentProfile(2), 1);
    EXPECT_EQ(gLanguage, 2);
    EXPECT_EQ(gMusicVolume, 1.0f);   // the other options are the defaults
    CONFIG_DATA bob{};   // written as the profile is made current: the next start reads it
    ASSERT_TRUE(ParseOptionsFile(ReadDoc(ProfileDoc(Id(2), "config.dat")), bob, nullptr));
    EXPECT_EQ(bob.language, 2);
}

// Damaged profile lists: refused whole (the file kept aside), the default profile made, one log line.
TEST_F(Profiles, DamagedListsAreRefusedKeptAsideAndLogged) {
    const Bytes good = KolvexRecordBytes();
    // Overwrites bytes of a good record from the given offset; the list keeps its length.
    auto changed = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        for (uint8_t v : bytes) b[at++] = v;
        return b;
    };
    Bytes longer = good;
    longer.push_back(0);
    // Two whole records and one byte more, 2 x 92 + 1 = 185, so the length alone must refuse a
    // list whose records are good.
    Bytes two_and_a_bit(185, 0);
    std::copy(good.begin(), good.end(), two_and_a_bit.begin());
    std::copy(good.begin(), good.end(), two_and_a_bit.begin() + 92);
    two_and_a_bit[184] = 1;
    Bytes unended_name = good;
    std::memset(&unended_name[0], 'N', 60);
    Bytes unended_id = good;
    std::memset(&unended_id[60], '7', 32);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // Byte 66 is the id's first digit. The id becomes a folder name, so "KOLVEX\134" would add a
    // folder level, and "KOLVEX..34" is refused for its dots.
    const Case cases[] = {
        {"short", Bytes(good.begin(), good.end() - 1), "91 bytes"},
        {"long", longer, "93 bytes"},
        {"two and a bit", two_and_a_bit, "185 bytes"},
        {"name without its end", unended_name, "profile 1: the name has no end"},
        {"id without its end", unended_id, "profile 1: the id has no end"},
        {"no id", changed(60, {0}), "profile 1: no id"},
        {"id with a separator", changed(66, {'\\', '1'}), "the id holds '\\'"},
        {"id with a dot", changed(66, {'.', '.'}), "the id holds '.'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.Reset();
        ResetLog();
        // Each case needs a clear start: the kept copy must get the plain ".damaged" name, and no
        // profile number may carry over.
        for (const char* name : {"users_users.dat.damaged", "current_profile.bin"}) std::remove(Doc(name).c_str());
        WriteDoc("users_users.dat", c.file);
        CProfileManager_Init();
        EXPECT_EQ(ReadDoc("users_users.dat.damaged"), c.file);
        const std::vector<std::string> lines = LogLines("users.dat");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("kept as USERS\\users.dat.damaged"), std::string::npos) << lines[0];
        EXPECT_EQ(m.getUsersCount(), 1);
        EXPECT_EQ(Name(1), "KOLVEX");
        // A different id shows that the default profile was made new, not rescued from the damaged
        // record.
        EXPECT_NE(Id(1), "KOLVEX1234");
        EXPECT_EQ(m.getCurrentProfile(), 1);
    }
}

TEST_F(Profiles, DamagedNumberFilesAreRefusedKeptAsideAndLogged) {
    WriteDoc("users_users.dat", KolvexRecordBytes());
    struct Case {
        const char* file;
        Bytes bytes;
        const char* reason;
    };
    // Four 0xFF bytes read as a signed -1, so the range is checked at both ends, with 4 just above
    // the highest difficulty, 3.
    const Case cases[] = {
        {"current_profile.bin", {1, 0, 0}, "3 bytes"},
        {"current_profile.bin", {1, 0, 0, 0, 0}, "5 bytes"},
        {"users_kolvex1234_difficulty.bin", {0, 0}, "2 bytes"},
        {"users_kolvex1234_difficulty.bin", {4, 0, 0, 0}, "difficulty 4 out of range"},
        {"users_kolvex1234_difficulty.bin", {0xFF, 0xFF, 0xFF, 0xFF}, "difficulty -1 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        m.Reset();
        ResetLog();
        for (const std::string& name : {std::string("current_profile.bin"), std::string("users_kolvex1234_difficulty.bin")})
            std::remove(Doc(name + ".damaged").c_str());
        WriteDoc(c.file, c.bytes);
        CProfileManager_Init();
        EXPECT_EQ(m.getCurrentProfile(), 1);
        EXPECT_EQ(ReadDoc(std::string(c.file) + ".damaged"), c.bytes);
        // Searches by the end of the name only, since the log uses the game's paths and not the
        // flat stored names.
        const std::vector<std::string> lines = LogLines(std::string(c.file).find("difficulty") != std::string::npos
                                                            ? "difficulty.bin"
                                                            : "current_profile.bin");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        if (std::string(c.file).find("difficulty") != std::string::npos) {
            EXPECT_EQ(m.getMissionDifficult(), 1);
            // The damaged file is moved aside and a fresh one holding the default 1 takes its
            // place.
            EXPECT_EQ(ReadDoc(c.file), (Bytes{1, 0, 0, 0}));
        }
    }
}

}  // namespace
