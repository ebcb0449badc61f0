// A test program of its own: it stands in for the story hub's bridges, which other tests link.
// The saved games: the slot file's bytes as the format gives them, slot numbers and profiles, the
// name cut at 105 characters, loading a slot (cities, ladder, car, difficulty, chapter), damaged
// slots refused whole and kept aside, the slot to continue (latest time read unsigned, lower slot
// on a tie, time 0 never), the captions and descriptors of the hub's screens.
#include <cstring>
#include <string>

#include "Core/runtime/string_engine.h"
#include "Game/missions/mission_ladder.h"
#include "Game/snapshot/game_snapshot.h"
#include "fixtures/bar_writer.h"
#include "menus/cheats.h"
#include "menus/story_hub.h"
#include "saves/checkpoints.h"
#include "saves/save_header.h"
#include "saves/saved_games.h"
#include "saves/store_test_env.h"

// The story hub stands in for the screen not built here: its chapter, and the chapters sent to it.
static int g_hub_chapter = 0;
static std::vector<int> g_chapters_sent;
int CSwfVavavovidoTemplate_GetCurrentChapter() { return g_hub_chapter; }
void CSwfVavavovidoTemplate_SetCurrentChapter(int chapter) { g_chapters_sent.push_back(chapter); }
void CSwfVavavovidoTemplate_SetVavavovidoState(int) {}
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA&, ROOM_CHUNK*) {}
int CSwfVavavovidoTemplate_GetDataFromRoom() { return -2; }
void CSwfVavavovidoTemplate_SaveGame(int) {}

namespace {

// The record of the hand-worked slot below.
GAME_DATA HandRecord() {
    GAME_DATA d{};
    std::memcpy(d.name, "Slot", 4);
    d.cities_open = 3;
    d.ladder_position = 7;
    d.city = 2;
    d.trigger_bits = 5;
    d.car_type = 4;
    d.difficulty = 1;
    d.save_time = 0x01020304;
    d.city_name_id = 113;
    d.chapter = 6;
    d.checkpoint_mark = 1;
    return d;
}

class SavedGames : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        g_StringEngine = InitStringEngine(0);
        CCheckpointManager::GetInstance().Reset();
        CProfileManager_Init();
        game_data = GAME_DATA{};
        std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
        mladder = MLADDER{};
        mladder.commands = commands_;
        mladder.current = commands_;
        g_hub_chapter = 0;
        g_chapters_sent.clear();
    }
    void TearDown() override {
        mladder = MLADDER{};
        DeinitStringMng();
        StoreTest::TearDown();
    }
    std::string SlotDoc(int number) const {
        _USER_PROFILE p{};
        CProfileManager_getCurrentProfile(&p);
        std::string s = std::string("users_") + p.id + "_saves_game" + std::to_string(number) + ".bin";
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    void WriteSlot(int slot, const GAME_DATA& d) { WriteDoc(SlotDoc(slot + 1), SerialiseSavedGame(d)); }
    static std::string Text(int id) { return SampleText(0, id); }

    LADDER_COMMAND commands_[kMaxLadderCommands] = {};
};

// The slot file as the format lays it out: the header (magic 0x57231356, the byte sum of the
// record), the 168-byte record field by field, then the 13 + 7 cheat words.
TEST_F(SavedGames, TheSlotFileHasTheFormatsBytes) {
    gCheatsAllowed[0] = 1;
    gCheatFlags[6] = 0x0201;
    const Bytes file = SerialiseSavedGame(HandRecord());
    ASSERT_EQ(file.size(), 256u);
    // "Slot" 83 + 108 + 111 + 116, the ints 3 + 7 + 2 + 5 + 4 + 1 + 6 + 1, the time's bytes
    // 4 + 3 + 2 + 1 and the city text 113: 570 = 0x23A.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x56, 0x13, 0x23, 0x57, 0x3A, 0x02, 0, 0}));
    Bytes record(168, 0);
    std::memcpy(&record[0], "Slot", 4);
    Put32(record, 108, 3);
    Put32(record, 112, 7);
    Put32(record, 116, 2);
    Put32(record, 120, 5);
    Put32(record, 124, 4);
    Put32(record, 148, 1);
    Put32(record, 152, 0x01020304);
    Put32(record, 156, 113);
    Put32(record, 160, 6);
    Put32(record, 164, 1);
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 176), record);
    EXPECT_EQ(Get32(file, 176), 1u);                  // gCheatsAllowed[0]
    EXPECT_EQ(Get32(file, 228 + 6 * 4), 0x0201u);     // gCheatFlags[6]
    GAME_DATA back{};
    std::string why;
    ASSERT_TRUE(ParseSavedGame(file, back, &why)) << why;
    EXPECT_EQ(SerialiseSavedGame(back), file);        // byte for byte
}

// A slot is built from the game: the ladder's cursor as a command index, cities, city, trigger
// bits, car, the hub's chapter, the city's name id, the difficulty and the time; only the
// checkpoint mark survives from the record before.
TEST_F(SavedGames, UpdateSavedGameBuildsTheRecordFromTheGame) {
    gNumCitiesOpen = 3;
    mladder.current = commands_ + 9;
    mladder.city = 3;
    mladder.trigger_mask = 0x11;
    gStoredPlayerCarType = 6;
    g_hub_chapter = 4;
    CProfileManager_setMissionDifficult(1);
    game_data.checkpoint_mark = 1;
    game_data.chapter = 99;
    const uint32_t before = uint32_t(time(nullptr));
    UpdateSavedGame(3, "My story");
    const uint32_t after = uint32_t(time(nullptr));
    EXPECT_FALSE(HasDoc(SlotDoc(3)));
    const Bytes file = ReadDoc(SlotDoc(4));   // slot 3 is file number 4
    ASSERT_EQ(file.size(), 256u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[8])), "My story");
    EXPECT_EQ(Get32(file, 8 + 108), 3u);
    EXPECT_EQ(Get32(file, 8 + 112), 9u);
    EXPECT_EQ(Get32(file, 8 + 116), 3u);
    EXPECT_EQ(Get32(file, 8 + 120), 0x11u);
    EXPECT_EQ(Get32(file, 8 + 124), 6u);
    EXPECT_EQ(Get32(file, 8 + 148), 1u);
    EXPECT_GE(Get32(file, 8 + 152), before);
    EXPECT_LE(Get32(file, 8 + 152), after);
    EXPECT_EQ(Get32(file, 8 + 156), 114u);   // FE_CITY_NEW_YORK
    EXPECT_EQ(Get32(file, 8 + 160), 4u);
    EXPECT_EQ(Get32(file, 8 + 164), 1u);
}

// Slots exist for 0 to 4 only; the same slot of another profile is another file.
TEST_F(SavedGames, SlotsBelongToTheirProfile) {
    UpdateSavedGame(3, "first");
    const std::string first = SlotDoc(4);
    _USER_PROFILE p{};
    std::strcpy(p.name, "Bob");
    ASSERT_EQ(CProfileManager_addUser(&p), 1);
    ASSERT_EQ(CProfileManager::GetInstance().setCurrentProfile(2), 1);
    EXPECT_EQ(LoadSavedGame(3), 0);          // the new profile has no slot 3
    UpdateSavedGame(3, "second");
    EXPECT_NE(SlotDoc(4), first);
    EXPECT_TRUE(HasDoc(first));
    EXPECT_TRUE(HasDoc(SlotDoc(4)));
    UpdateSavedGame(5, "none");
    UpdateSavedGame(-1, "none");
    EXPECT_FALSE(HasDoc(SlotDoc(6)));
    EXPECT_FALSE(HasDoc(SlotDoc(0)));
}

// A name of 120 characters keeps its first 105; the three zero bytes after them end it.
TEST_F(SavedGames, ALongNameIsCutAt105Characters) {
    const std::string name(120, 'n');
    UpdateSavedGame(1, name.c_str());
    const Bytes file = ReadDoc(SlotDoc(2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[8]), 105), std::string(105, 'n'));
    EXPECT_EQ(Bytes(file.begin() + 8 + 105, file.begin() + 8 + 108), (Bytes{0, 0, 0}));
    GAME_DATA back{};
    ASSERT_TRUE(ParseSavedGame(file, back, nullptr));
    EXPECT_EQ(std::strlen(back.name), 105u);
}

// Loading applies the slot: the cities open (also fewer than now: the cities lock again), the
// ladder's trigger bits, cursor and city, the stored car, the difficulty (rewriting
// "difficulty.bin") and the chapter, which goes to the hub.
TEST_F(SavedGames, LoadingASlotAppliesItsRecord) {
    CProfileManager_setMissionDifficult(0);
    WriteSlot(2, HandRecord());
    gNumCitiesOpen = 4;
    ASSERT_EQ(LoadSavedGame(2), 1);
    EXPECT_EQ(gNumCitiesOpen, 3);
    EXPECT_EQ(mladder.trigger_mask, 5u);
    EXPECT_EQ(mladder.current, commands_ + 7);
    EXPECT_EQ(mladder.city, 2);
    EXPECT_EQ(gStoredPlayerCarType, 4);
    EXPECT_EQ(CProfileManager_getMissionDifficult(), 1);
    _USER_PROFILE p{};
    CProfileManager_getCurrentProfile(&p);
    std::string difficulty = std::string("users_") + p.id + "_difficulty.bin";
    for (char& c : difficulty) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(ReadDoc(difficulty), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(g_chapters_sent, (std::vector<int>{6}));
    EXPECT_EQ(std::string(game_data.name), "Slot");
}

// Damaged slots are refused whole: nothing is applied, game_data keeps what it held, the file is
// kept aside as "<name>.damaged" with a log line, and the slot is empty in every listing.
TEST_F(SavedGames, DamagedSlotsAreRefusedWholeAndKeptAside) {
    struct Case {
        const char* name;
        void (*damage)(Bytes&);
        bool reseal;   // the sum matches the damaged record (only its values are wrong)
    };
    const Case cases[] = {
        {"one byte short", [](Bytes& b) { b.pop_back(); }, false},
        {"one byte long", [](Bytes& b) { b.push_back(0); }, false},
        {"a header only", [](Bytes& b) { b.resize(8); }, false},
        {"foreign magic", [](Bytes& b) { b[0] = 0x57; }, false},
        {"wrong sum", [](Bytes& b) { b[8 + 112] ^= 1; }, false},
        {"a name without its end", [](Bytes& b) { std::memset(&b[8], 'x', 108); }, true},
        {"five cities open", [](Bytes& b) { Put32(b, 8 + 108, 5); }, true},
        {"ladder position 256", [](Bytes& b) { Put32(b, 8 + 112, 256); }, true},
        {"ladder position -1", [](Bytes& b) { Put32(b, 8 + 112, 0xFFFFFFFF); }, true},
        {"city 4", [](Bytes& b) { Put32(b, 8 + 116, 4); }, true},
        {"car type 18", [](Bytes& b) { Put32(b, 8 + 124, 18); }, true},
        {"difficulty 4", [](Bytes& b) { Put32(b, 8 + 148, 4); }, true},
        {"checkpoint mark 2", [](Bytes& b) { Put32(b, 8 + 164, 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = SerialiseSavedGame(HandRecord());
        c.damage(file);
        if (c.reseal && file.size() >= 176) {
            uint32_t sum = 0;
            for (size_t i = 8; i < 176; ++i) sum += file[i];
            Put32(file, 4, sum);
        }
        WriteDoc(SlotDoc(2), file);
        game_data = GAME_DATA{};
        game_data.chapter = 42;
        gNumCitiesOpen = 2;
        char caption[256] = "unchanged";
        EXPECT_EQ(LoadSavedGame(1), 0);
        EXPECT_EQ(game_data.chapter, 42);
        EXPECT_EQ(gNumCitiesOpen, 2);
        EXPECT_FALSE(HasDoc(SlotDoc(2)));
        EXPECT_TRUE(HasDoc(SlotDoc(2) + ".damaged"));
        EXPECT_FALSE(LogLines("GAME2.BIN").empty());
        WriteDoc(SlotDoc(2), file);
        EXPECT_EQ(CheckSaveGame(1, caption), 0);
        EXPECT_STREQ(caption, "unchanged");
        std::remove(Doc(SlotDoc(2) + ".damaged").c_str());
        std::remove(Doc(SlotDoc(2) + ".damaged2").c_str());
    }
}

// The slot to continue: the valid slot saved last, times read unsigned (a save after January
// 2038 is later than one before it), the lower slot when two have the same time, never a slot
// whose time is 0; -1 when there is none.
TEST_F(SavedGames, TheSlotToContinueIsTheLatest) {
    CProfileManager& m = CProfileManager::GetInstance();
    EXPECT_EQ(m.ExContinueGame(), -1);
    struct Case {
        std::vector<std::pair<int, uint32_t>> slots;   // slot, time
        int want;
    };
    const Case cases[] = {
        {{{1, 100}, {3, 200}, {4, 150}}, 3},
        {{{2, 500}, {4, 500}}, 2},
        {{{1, 0}}, -1},
        {{{1, 0}, {2, 7}}, 2},
        {{{0, 0x7FFFFFFF}, {3, 0x80000000u}}, 3},
        {{{0, 10}}, 0},
    };
    for (const Case& c : cases) {
        for (int slot = 0; slot < 5; ++slot) std::remove(Doc(SlotDoc(slot + 1)).c_str());
        for (auto [slot, time] : c.slots) {
            GAME_DATA d = HandRecord();
            d.checkpoint_mark = 0;
            d.save_time = int32_t(time);
            WriteSlot(slot, d);
        }
        EXPECT_EQ(m.ExContinueGame(), c.want) << c.slots.size() << " slots";
    }
}

// The hub's descriptors: slot 0 written by the room autosave lists with its fields (difficulty,
// autosave, city, chapter); written by a checkpoint it lists with the checkpoint's caption
// (difficulty, the city's checkpoint text, the mission's label), or as an empty checkpoint when the
// checkpoint file is gone; empty slots 1 to 4 say so.
TEST_F(SavedGames, TheHubsSlotDescriptors) {
    GAME_DATA autosave = HandRecord();
    autosave.checkpoint_mark = 0;
    autosave.difficulty = 0;
    autosave.city = 0;
    autosave.chapter = 2;
    WriteSlot(0, autosave);
    GAME_DATA saved = HandRecord();
    saved.checkpoint_mark = 0;
    WriteSlot(3, saved);
    _LOADSAVES_SLOTS slots[5];
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    EXPECT_EQ(std::string(slots[0].caption),
              " ( " + Text(295) + " ) " + Text(373) + " " + Text(111) + " " + Text(304) + " 2");
    EXPECT_EQ(slots[0].kind, 1);
    EXPECT_EQ(slots[0].valid, 1);
    EXPECT_EQ(slots[0].time, 0x01020304);
    EXPECT_EQ(std::string(slots[3].caption), " ( " + Text(9) + " )  " + Text(410) + " " + Text(304) + " 6");
    EXPECT_EQ(slots[3].kind, 1);
    EXPECT_EQ(slots[3].valid, 1);
    for (int i : {1, 2, 4}) {
        EXPECT_EQ(std::string(slots[i].caption), Text(13)) << i;
        EXPECT_EQ(slots[i].valid, 0);
        EXPECT_EQ(slots[i].kind, 1);
        EXPECT_EQ(slots[i].time, 0);
    }

    // Slot 0 marked by a checkpoint of mission 53 in San Francisco, taken on easy.
    GAME_DATA marked = autosave;
    marked.checkpoint_mark = 1;
    WriteSlot(0, marked);
    const int level = GameLevel, mode = GameMode;
    GameLevel = 1;
    GameMode = 53;
    SnapshotUpperState upper;
    upper.mission_difficulty = 1;
    Bytes image(kSnapshotBytes);
    BuildGameSnapshot(upper, image.data());
    GameLevel = level, GameMode = mode;
    _USER_PROFILE p{};
    CProfileManager_getCurrentProfile(&p);
    std::string chp = std::string("users_") + p.id + "_saves_checkpoints_checkpoint.chp";
    for (char& c : chp) c = char(std::tolower(static_cast<unsigned char>(c)));
    WriteDoc(chp, image);
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    EXPECT_EQ(std::string(slots[0].caption), "( " + Text(9) + " ) " + Text(404) + " 5-1");
    EXPECT_EQ(slots[0].kind, 0);
    EXPECT_EQ(slots[0].valid, 1);
    char caption[256];
    EXPECT_EQ(CProfileManager::GetInstance().CheckCheckpoint(caption), 1);
    std::remove(Doc(chp).c_str());
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    EXPECT_EQ(std::string(slots[0].caption), Text(13) + " " + Text(190));
    EXPECT_EQ(slots[0].valid, 0);
    EXPECT_EQ(slots[0].kind, 0);
    EXPECT_EQ(CProfileManager::GetInstance().CheckCheckpoint(caption), 0);
}

// saveGame clears the checkpoint mark before it writes.
TEST_F(SavedGames, SavingFromTheHubClearsTheCheckpointMark) {
    game_data.checkpoint_mark = 1;
    CProfileManager::GetInstance().saveGame(2, "hub");
    const Bytes file = ReadDoc(SlotDoc(3));
    ASSERT_EQ(file.size(), 256u);
    EXPECT_EQ(Get32(file, 8 + 164), 0u);
}

}  // namespace
