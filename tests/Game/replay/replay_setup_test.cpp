// Replay set-up: the 136-byte settings record laid out by hand (the end position scattered over
// the spare bytes), loading settings from the user or demo folder with every value range-checked,
// the replay modes each type sets, and opening the player's stream from its trailer or header.
#include "Game/replay/replay_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/score_record.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/chase.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/pedestrians.h"
#include "Game/world/weather.h"
#include "support/temp_root.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first: 900 is 0x384, so the bytes are 0x84, 0x03, 0, 0. The cast to unsigned
// makes negative values come out as two's complement, -1 as four 0xFF bytes. There is no bounds
// check, so at + 3 must lie inside the buffer.
void Put32(Bytes& b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
}

// A settings file: type, game, level-independent defaults in range.
Bytes Settings(int32_t type, int32_t game) {
    // Fields not set below stay 0, so a test can change one value and leave the rest of the record
    // loadable.
    Bytes b(136, 0);
    Put32(b, 0, type);
    Put32(b, 4, game);
    Put32(b, 12, 3);     // car model
    Put32(b, 36, 900);   // frames
    Put32(b, 64, 20);    // pedestrians
    b[96] = 21;          // traffic density
    return b;
}

// The replay code keeps its state in globals, so the fixture resets them before a test and
// releases the pad streams after it. Files go through the temporary data root, which as a member
// outlives TearDown.
class ReplaySetup : public ::testing::Test {
protected:
    // Tests that loop over cases also call this by hand, because gtest runs it only once per test
    // and one row's globals would otherwise reach the next.
    void SetUp() override {
        InitReplayGlobals();
        ReplayMode = 0;
        // Mode 7 and level 1 are the starting values a refused load must leave alone; the unknown
        // type row below expects exactly these two back.
        GameMode = 7;
        GameLevel = 1;
        gbGameDemo = gbPlayingDemo = 0;
        gDoTraining = gDoInterview = 0;
        gMissionReplaying = gMissionRecording = 0;
        gChaseOverride = 0;
        ReplayAnalogue = 0;
        ResetDirector();
    }
    void TearDown() override {
        DeInitPadPlayRec();
        ResetDirector();
    }
    // The assertion ends only this helper, not the calling test, so after a failed save the test
    // still runs on and reports later failures too.
    void Save(const char* path, int in_app_dir, const Bytes& b) {
        std::filesystem::create_directories(root_.install("replaydata/user"));
        ASSERT_EQ(FileSave(path, in_app_dir, b.data(), b.size()), 1) << path;
    }
    // The replay's director file: a block holding only its replay length.
    void SaveDirector(const char* path, int in_app_dir, int32_t replay_length) {
        // The number after ZRLP is the size of the whole block, 28 bytes: a 12-byte head plus the
        // 16-byte RPDR part, which gives its own size the same way. The last four bytes, at offset
        // 24, are the replay length. A longer part would need both sizes changed.
        Bytes b = {'Z', 'R', 'L', 'P', 28, 0, 0, 0, 1, 0, 0, 0, 'R', 'P', 'D', 'R', 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        Put32(b, 24, replay_length);
        Save(path, in_app_dir, b);
    }
    TempDataRoot root_;
};

TEST_F(ReplaySetup, SettingsRecordLayout) {
    REPLAY_INFO i{};
    i.type = 1;
    i.game = 0x0102;
    i.night = 1;
    i.fog = 1;
    i.frames = 3000;
    i.chase_replay = 1;
    i.start_x = -5;
    i.max_pedestrians = 12;
    i.start_words[0] = 77;
    i.traffic_density = 40;
    i.difficulty = 2;
    i.autobrake = 1;
    i.cheat_flags[6] = 0x55;
    // Each coordinate is split, low byte first, around fields already in use: x takes bytes 21 to
    // 23 and 97, y takes 98, 99, 101 and 102, z takes 103 and 105 to 107. Bytes 100 and 104 are
    // skipped because they hold the difficulty and the autobrake flag.
    i.end_position[0] = -2;
    i.end_position[1] = 0x01020304;
    i.end_position[2] = -300;
    uint8_t out[kReplayInfoBytes];
    WriteReplayInfo(i, out);
    struct Byte {
        int at, want;
    };
    // Multi-byte values are low byte first: 3000 frames is 0x0BB8, so 0xB8 is at 36 and 0x0B at
    // 37. For z, -300 is 0xFFFFFED4, giving 0xD4, 0xFE, 0xFF, 0xFF. The cheat flags start at 108,
    // so flag 6 is at 108 + 6 * 4 = 132, the last word of the record.
    const Byte bytes[] = {{0, 1},     {4, 0x02},  {5, 0x01},  {16, 1},    {20, 1},    {36, 0xB8}, {37, 0x0B},
                          {42, 1},    {44, 0xFB}, {47, 0xFF}, {64, 12},   {68, 77},   {96, 40},   {100, 2},
                          {104, 1},   {132, 0x55}, {21, 0xFE}, {22, 0xFF}, {23, 0xFF}, {97, 0xFF}, {98, 0x04},
                          {99, 0x03}, {101, 0x02}, {102, 0x01}, {103, 0xD4}, {105, 0xFE}, {106, 0xFF}, {107, 0xFF},
                          {24, 0},    {35, 0}};
    for (const Byte& b : bytes) EXPECT_EQ(out[b.at], b.want) << "offset " << b.at;
    REPLAY_INFO back{};
    ASSERT_TRUE(ReadReplayInfo({out, sizeof out}, back));
    EXPECT_EQ(back.end_position[0], -2);
    EXPECT_EQ(back.end_position[1], 0x01020304);
    EXPECT_EQ(back.end_position[2], -300);
    EXPECT_EQ(back.start_x, -5);
    EXPECT_EQ(back.cheat_flags[6], 0x55);
    // A record one byte short is refused rather than read in part.
    EXPECT_FALSE(ReadReplayInfo({out, sizeof out - 1}, back));
}

TEST_F(ReplaySetup, FreeDriveSettingsStoreTheLevel) {
    // In game mode 0 the word at byte 4 carries the level instead of the game mode, which is why 2
    // is expected there.
    GameMode = 0;
    GameLevel = 2;
    gNight = 1;
    car_data[0].model = 5;
    // Dropping the fraction gives -12, whose low byte is 0xF4; rounding down would give -13 and
    // 0xF3.
    ReplayCarEndPosition[0] = -12.75f;
    SaveReplayConfig();
    const Bytes file = ReadWholeFile(root_.documents("replaydata_user_temp.cfg"));
    ASSERT_EQ(file.size(), 136u);
    EXPECT_EQ(file[0], 0);    // type free drive
    EXPECT_EQ(file[4], 2);    // the level
    EXPECT_EQ(file[12], 5);   // car model
    EXPECT_EQ(file[16], 1);   // night
    EXPECT_EQ(file[21], 0xF4);   // end x -12, truncated
    ReplayCarEndPosition[0] = 0;
}

// Types 0 and 1 both give replay mode 2 but use the game word differently: type 0 puts it in the
// level and sets game mode 0, type 1 puts it in the game mode and leaves the level at 1. The chase
// record gives mode 3.
TEST_F(ReplaySetup, LoadingSetsTheReplayModeByType) {
    struct Case {
        const char* name;
        Bytes settings;
        int in_demo_folder;
        int want_result;
        int want_mode;
        int32_t want_game_mode;
        int want_level;
        int want_editing;
    };
    Bytes chase = Settings(2, 31);
    // Byte 42 is the chase replay flag and the word at 8 the chase variant.
    chase[42] = 1;
    Put32(chase, 8, 3);
    const Case cases[] = {
        {"free drive", Settings(0, 3), 0, 1, 2, 0, 3, 0},
        {"game mode", Settings(1, 42), 0, 1, 2, 42, 1, 0},
        {"demo folder", Settings(1, 42), 1, 1, 2, 42, 1, 1},
        {"chase", chase, 0, 1, 3, 31, 1, 0},
        {"unknown type", Settings(7, 3), 0, 0, 0, 7, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Both copies go before the row's own file is saved; otherwise the demo folder row would
        // still find the user file left by the rows before it.
        InternalRemove("ReplayData\\User\\R.CFG", 0);
        InternalRemove("ReplayData\\Demo\\R.CFG", 0);
        Save(c.in_demo_folder ? "ReplayData\\Demo\\R.CFG" : "ReplayData\\User\\R.CFG", 0, c.settings);
        // The director file is in the user folder even for the row whose settings are in the demo
        // folder, and its length is expected for the refused row as well.
        SaveDirector("ReplayData\\User\\R.CAMS", 0, 345);
        EXPECT_EQ(InitReplay("R", 0), c.want_result);
        // The director file named after the replay was read.
        EXPECT_EQ(Director.replay_length, 345);
        EXPECT_EQ(ReplayMode, c.want_mode);
        EXPECT_EQ(GameMode, c.want_game_mode);
        EXPECT_EQ(GameLevel, c.want_level);
        EXPECT_EQ(AllowReplayEditing, c.want_editing);
    }
    EXPECT_EQ(std::string(PlayerPadName), "ReplayData\\User\\R.PADS");
}

// Until the director file or the stream gives the replay's length, it is the game's length the
// settings hold: a director file without it (or refused) does not end the replay before it starts.
TEST_F(ReplaySetup, TheReplaysLengthComesFromItsSettingsUntilTheDirectorFileGivesIt) {
    Save("ReplayData\\User\\L.CFG", 0, Settings(0, 1));   // 900 frames
    // Only the 12-byte head, with its size field saying 12: a well-formed block with no RPDR part
    // to give a length.
    Bytes empty_block = {'Z', 'R', 'L', 'P', 12, 0, 0, 0, 1, 0, 0, 0};
    Save("ReplayData\\User\\L.CAMS", 0, empty_block);
    // Starts from 0 so that the 900 expected below can only have come from the settings.
    Director.replay_length = 0;
    ASSERT_EQ(InitReplay("L", 0), 1);
    EXPECT_EQ(Director.replay_length, 900);
    SaveDirector("ReplayData\\User\\L.CAMS", 0, 640);
    ASSERT_EQ(InitReplay("L", 0), 1);
    EXPECT_EQ(Director.replay_length, 640);
}

TEST_F(ReplaySetup, ChaseReplayRestoresTheVariant) {
    Bytes chase = Settings(2, 31);
    chase[42] = 1;
    Put32(chase, 8, 3);
    // The flag 1 used for saving must match the one given to InitReplay, which passes it on to the
    // player's stream name, as the last check shows.
    Save("ReplayData\\User\\C.CFG", 1, chase);
    SaveDirector("ReplayData\\User\\C.CAMS", 1, 10);
    ASSERT_EQ(InitReplay("C", 1), 1);
    EXPECT_EQ(ChasePlayerReplay, 1);
    EXPECT_EQ(gMissionReplaying, 1);
    EXPECT_EQ(gChaseOverride, 3);
    EXPECT_EQ(PlayerPadNameIsInAppDir, 1);
}

TEST_F(ReplaySetup, SettingsAreRestored) {
    Bytes b = Settings(0, 2);
    b[16] = 1;                 // night
    b[17] = 1;                 // rain
    b[43] = 1;                 // start state
    Put32(b, 44, -1500);
    Put32(b, 68, 4000);        // zone damage 0
    Put32(b, 92, 900);         // total damage
    Put32(b, 60, 1024);        // heading
    b[100] = 2;
    Put32(b, 108, 9);
    // Only the lowest of the four scattered x bytes is set, so the whole number is 16, and it
    // comes back as the float 16.0.
    b[21] = 0x10;              // end x 16
    Save("ReplayData\\User\\S.CFG", 0, b);
    SaveDirector("ReplayData\\User\\S.CAMS", 0, 10);
    ASSERT_EQ(InitReplay("S", 0), 1);
    EXPECT_EQ(gNight, 1);
    EXPECT_EQ(gDoRain, 1);
    EXPECT_EQ(gDoLightFlare, 1);
    EXPECT_EQ(Reuse_player_data, 1);
    EXPECT_EQ(MStart.position[0], -1500);
    EXPECT_EQ(MStart.zone_damage[0], 4000);
    EXPECT_EQ(MStart.total_damage, 900);
    EXPECT_EQ(MStart.heading, 1024);
    EXPECT_EQ(gDifficulty, 2);
    EXPECT_EQ(gCheatFlags[0], 9);
    // Density 21, 20 pedestrians and 900 frames are the defaults from Settings, not values set in
    // this test.
    EXPECT_EQ(gTrafficDensity, 21);
    EXPECT_EQ(max_pedestrians, 20);
    EXPECT_EQ(num_replay_frames, 900);
    EXPECT_EQ(ReplayCarEndPosition[0], 16.0f);
    // SetUp does not assign these globals itself, so they are put back here to keep them from
    // later tests.
    gDifficulty = 0;
    gCheatFlags[0] = 0;
    ReplayCarEndPosition[0] = 0;
}

// The settings keep the score record's game type (byte 41); loading gives it back to the score
// record, unless the running game is a training run (type 10), which keeps its own.
TEST_F(ReplaySetup, TheScoreRecordsGameTypeIsKept) {
    global_score.type = 6;   // dirt track
    SaveReplayConfig();
    EXPECT_EQ(ReadWholeFile(root_.documents("replaydata_user_temp.cfg"))[41], 6);
    Bytes b = Settings(0, 2);
    b[41] = 11;
    Save("ReplayData\\User\\T.CFG", 0, b);
    SaveDirector("ReplayData\\User\\T.CAMS", 0, 900);
    struct Row {
        int32_t before, after;
    };
    // The first row starts at 3 and takes the file's 11; the second starts at 10 and must still be
    // 10 after the same file is loaded.
    for (const Row& row : {Row{3, 11}, Row{10, 10}}) {
        SCOPED_TRACE(row.before);
        global_score.type = row.before;
        ASSERT_EQ(InitReplay("T", 0), 1);
        EXPECT_EQ(global_score.type, row.after);
        DeInitPadPlayRec();
    }
    global_score = {};
}

// Each row puts one value out of range in an otherwise usable record. The night byte is set while
// gNight starts at 0, so a loader that applied values as it went, before finishing its checks,
// would leave gNight at 1.
TEST_F(ReplaySetup, BadSettingsAreRefusedWhole) {
    struct Case {
        const char* name;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {{"level 8", 4, 8},           {"level -1", 4, -1},       {"car model 18", 12, 18},
                          {"car model -3", 12, -3},    {"frames -1", 36, -1},     {"difficulty 3", 100, 3},
                          {"traffic 65", 96, 65},      {"pedestrians -1", 64, -1}, {"chase variant 300", 8, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        gNight = 0;
        Bytes b = Settings(0, 2);
        b[16] = 1;   // night: must not be applied
        // Density and difficulty are single bytes whose neighbours hold parts of the end position,
        // so a four-byte write would spill into another field.
        if (c.at == 96 || c.at == 100)
            b[c.at] = uint8_t(c.value);
        else
            Put32(b, c.at, c.value);
        Save("ReplayData\\User\\B.CFG", 0, b);
        EXPECT_EQ(InitReplay("B", 0), 0);
        EXPECT_EQ(gNight, 0);
        EXPECT_EQ(ReplayMode, 0);
    }
}

TEST_F(ReplaySetup, MissingOrDamagedSettingsFail) {
    EXPECT_EQ(InitReplay("nothing", 0), 0);
    // 135 and 137 bytes lie one on either side of the 136-byte record.
    Save("ReplayData\\User\\Short.CFG", 0, Bytes(135, 0));
    EXPECT_EQ(InitReplay("Short", 0), 0);
    Save("ReplayData\\User\\Long.CFG", 0, Bytes(137, 0));
    EXPECT_EQ(InitReplay("Long", 0), 0);
    Save("ReplayData\\User\\NoCams.CFG", 0, Settings(0, 1));
    EXPECT_EQ(InitReplay("NoCams", 0), 0);   // no director file
    // A name whose file names would not fit 64 bytes is refused, not cut.
    const std::string name(50, 'n');
    // The folder part, ReplayData\User\, is 16 characters, so with 50 more the path is already 66
    // long before its extension.
    EXPECT_EQ(InitReplay(name.c_str(), 0), 0);
    EXPECT_EQ(InitReplay(nullptr, 0), 0);
}

// The streams are opened by setting the pad name and replay mode directly, so no settings or
// director file is needed. A read gives 32 when there is no record to return: the stream is empty,
// missing or at its end.
TEST_F(ReplaySetup, PlayersStreamFromItsTrailer) {
    struct Case {
        const char* name;
        Bytes file;
        bool stream;
        int32_t count;
        int32_t analogue;
        std::vector<int32_t> bits;
    };
    Bytes two(kInputStateBytes, 0);
    // The last eight bytes are the trailer. Its final word is 0x80000002: the low part is the
    // record count, 2, and the top bit marks the stream as analogue.
    two.insert(two.end(), {0x02, 0x00, 0x00, 0x00, 20, 0, 0, 0, 2, 0, 0, 0x80});
    const Case cases[] = {
        {"trailer only", {0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 0, {32, 32}},
        {"shorter than a trailer", {1, 2, 3, 4, 5}, false, 0, 0, {32}},
        {"two records, analogue", two, true, 2, 1, {2, 0, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A value the stream cannot produce here, so a length that was never written would show.
        Director.replay_length = -99;
        Save("ReplayData\\User\\P.PADS", 0, c.file);
        CopyPadName(PlayerPadName, "ReplayData\\User\\P.PADS");
        PlayerPadNameIsInAppDir = 0;
        ReplayMode = 2;
        InitReplayCars();
        EXPECT_EQ(PadStateRead[0].buffer != nullptr, c.stream);
        if (c.stream) {
            EXPECT_EQ(FinalReplayRec[0], c.count);
            // The length is the trailer's count less 4 with no clamp at zero: 2 records give -2
            // and an empty stream gives -4.
            EXPECT_EQ(Director.replay_length, c.count - 4);
        }
        EXPECT_EQ(ReplayAnalogue, c.analogue);
        std::vector<int32_t> got;
        for (size_t k = 0; k < c.bits.size(); ++k) got.push_back(GetRecordedPad(0));
        EXPECT_EQ(got, c.bits);
        // The next row opens its own stream into the same pad slot, so this one's buffer is
        // released first.
        FreePadState(PadStateRead[0]);
    }
}

// Analogue steering set by one replay's stream ends with that game: the next game's replay globals
// clear it, so a digital stream that follows is steered by its bits.
TEST_F(ReplaySetup, AnalogueSteeringEndsWithItsGame) {
    Bytes analogue(kInputStateBytes, 0);
    analogue.insert(analogue.end(), {0x02, 0x00, 0x00, 0x00, 20, 0, 0, 0, 2, 0, 0, 0x80});
    Save("ReplayData\\User\\P.PADS", 0, analogue);
    CopyPadName(PlayerPadName, "ReplayData\\User\\P.PADS");
    PlayerPadNameIsInAppDir = 0;
    ReplayMode = 2;
    InitReplayCars();
    ASSERT_EQ(ReplayAnalogue, 1);
    DeInitPadPlayRec();
    // This call is what clears the flag. The digital stream loaded afterwards must then leave it
    // at 0.
    InitReplayGlobals();   // the next game starts
    EXPECT_EQ(ReplayAnalogue, 0);
    Save("ReplayData\\User\\P.PADS", 0, {0, 0, 0, 0, 0, 0, 0, 0});
    CopyPadName(PlayerPadName, "ReplayData\\User\\P.PADS");
    PlayerPadNameIsInAppDir = 0;
    ReplayMode = 2;
    InitReplayCars();
    EXPECT_EQ(ReplayAnalogue, 0);
}

TEST_F(ReplaySetup, TrainingDemonstrationStreamHasAHeader) {
    gbGameDemo = 1;
    // An eight-byte header comes first: 50, the pad count, then 2, the record count. Five-byte
    // records follow, a repeat byte and then the pad bits, low byte first.
    Save("ReplayData\\User\\T.PADS", 1, {50, 0, 0, 0, 2, 0, 0, 0, 1, 0x02, 0, 0, 0, 0, 0x08, 0, 0, 0});
    CopyPadName(PlayerPadName, "ReplayData\\User\\T.PADS");
    PlayerPadNameIsInAppDir = 1;
    Director.replay_length = 123;
    InitReplayCars();
    EXPECT_EQ(NumReplayPads, 50);
    EXPECT_EQ(FinalReplayRec[0], 2);
    EXPECT_EQ(Director.replay_length, 123);   // training demonstrations keep the director file's length
    // The repeat byte counts extra reads: 1 with bits 2 gives 2 twice, 0 with bits 8 gives 8 once,
    // and then the stream is at its end and gives 32.
    const std::vector<int32_t> want = {2, 2, 8, 32};
    std::vector<int32_t> got;
    for (size_t k = 0; k < want.size(); ++k) got.push_back(GetRecordedPad(0));
    EXPECT_EQ(got, want);
    gbGameDemo = 0;
}

TEST_F(ReplaySetup, ChaseFileNames) {
    CopyPadName(MissionName, "bank2");
    InitReplayFiles(3);
    EXPECT_EQ(std::string(MissionLeaderName), "ReplayData\\Chase\\bank2.LEADER");
    EXPECT_EQ(std::string(MissionPingName), "ReplayData\\Chase\\bank2.PINGS");
    EXPECT_EQ(std::string(rposname), "ReplayData\\StartPos.3");
    // The folder part, ReplayData\Chase\, is 17 characters, so 60 more make 77 before any
    // extension, past the 64-byte limit.
    CopyPadName(MissionName, std::string(60, 'x').c_str());
    InitReplayFiles(3);
    EXPECT_EQ(MissionPadName[0], 0);   // too long: no name rather than a cut one
    MissionName[0] = 0;
}

}  // namespace
