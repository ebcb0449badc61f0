// Pad streams: run-length and touch streams written by hand decode to the expected bits; damaged
// streams (cut short, too many commands, counts past the bytes) end with the neutral pad and a log
// line; the recorder's file, trailer, settings file and director file hold the expected bytes; the
// checkpoint block keeps its layout; a chase ends the game only when both streams are used up.
#include "Game/replay/pad_streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Game/missions/mission.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "support/temp_root.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The hook lambdas capture nothing, so they report here. The order of the entries is part of what
// the tests check.
std::vector<std::string> g_calls;

// Keeps the low byte of each value, so callers can pass ints such as t & 0xFF without a cast.
void Append(Bytes& b, std::initializer_list<int> values) {
    for (int v : values) b.push_back(uint8_t(v));
}
Bytes FirstRecordState() { return Bytes(kInputStateBytes, 0); }

class PadStreams : public ::testing::Test {
protected:
    // These globals outlive a test and decide how a row is read: with gbPlayingDemo at 0, row 0 is
    // decoded as a touch stream, and a test that wants run-length there has to set the flag
    // itself.
    void SetUp() override {
        InitReplayGlobals();
        gbGameDemo = gbPlayingDemo = 0;
        gDoTraining = gTrainingMode = gDoInterview = 0;
        gMissionReplaying = gMissionRecording = 0;
        LeadCarFinished = LeadCarLost = LeadCarHit = 0;
        JoyAnalogue = JoyAnalogueX = JoyAnalogueY = 0;
        NumReplayPads = 0;
        game_frame = 0;
        std::memset(car_data, 0, sizeof car_data);
        g_calls.clear();
        PAD_STREAM_HOOKS hooks{};
        // Only the first byte is logged, so a test marks a state or a command by its byte 0: a
        // state that starts with 7 appears as "restore 7".
        hooks.restore_input_state = [](const uint8_t* in) { g_calls.push_back("restore " + std::to_string(in[0])); };
        hooks.replay_touch_command = [](const uint8_t* c) { g_calls.push_back("command " + std::to_string(c[0])); };
        hooks.derive_touch_steering = [] { g_calls.push_back("derive"); };
        SetPadStreamHooks(hooks);
        SIMULATION_SOUND_HOOKS sound{};   // the pause of the sounds at a replay's end
        sound.PauseSounds = [] { g_calls.push_back("pause"); };
        SetSimulationSoundHooks(sound);
    }
    void TearDown() override {
        // A recording or replay that a test leaves open is closed here, before the hooks are taken
        // away.
        DeInitPadPlayRec();
        SetPadStreamHooks({});
        SetSimulationSoundHooks({});
    }
    // Row `row` reads `bytes` as a whole stream of `count` records.
    static void LoadRow(int row, const Bytes& bytes, int32_t count) {
        PAD_STATE& d = PadStateRead[row];
        FreePadState(d);
        d.buffer = new uint8_t[bytes.size() + 1];
        if (!bytes.empty()) std::memcpy(d.buffer, bytes.data(), bytes.size());
        d.buffer_len = int32_t(bytes.size());
        // The whole stream is already in the buffer, so the end-of-file mark keeps the reader from
        // looking for more in a file.
        d.end_of_file = 1;
        CopyPadName(d.name, "test stream");
        ClearPadRow(row);
        FinalReplayRec[row] = count;
    }
    std::string Log() const { return ReadTextFile(root_.documents("debug.log")); }
    TempDataRoot root_;
};

TEST_F(PadStreams, RunLengthStreamsDecode) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t count;
        std::vector<int32_t> want;
        bool logs_end;   // the stream ends as damaged
    };
    // A record is five bytes: extra repeats, the bits with the low byte first, then the two
    // analogue values. {3, 0x21, 0x01, 0, 0} therefore yields 0x121 four times. The count is in
    // records, not ticks. Reaching it ends the stream quietly, even with bytes left over; running
    // out of bytes before it is damage and is logged.
    const Case cases[] = {
        {"repeat three gives four ticks", {0, 0x02, 0x00, 0, 0, 3, 0x21, 0x01, 0, 0}, 2, {2, 0x121, 0x121, 0x121, 0x121, 32, 32}, false},
        {"cut short", {0, 0x02, 0x00, 0, 0, 1, 0x08, 0x00}, 2, {2, 32, 32}, true},
        {"count past the bytes", {0, 0x04, 0x00, 0, 0}, 5, {4, 32, 32}, true},
        {"more records than the count", {0, 0x01, 0x00, 0, 0, 0, 0x02, 0x00, 0, 0}, 1, {1, 32, 32}, false},
        {"empty", {}, 0, {32, 32}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadRow(1, c.bytes, c.count);
        // The log grows over the cases, so the search starts at its old length and sees only what
        // this case wrote.
        const size_t log_before = Log().size();
        std::vector<int32_t> got;
        // The expected lists run past the last record, which also checks that an ended stream
        // keeps giving the neutral 32.
        for (size_t i = 0; i < c.want.size(); ++i) got.push_back(GetRecordedPad(1));
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(Log().find("Pad stream of row 1", log_before) != std::string::npos, c.logs_end);
    }
}

TEST_F(PadStreams, RunLengthAnalogueFeedsThePlayersSteeringOnly) {
    gbPlayingDemo = 1;   // the player's row is a run-length stream during an attract demo
    // The analogue bytes are signed: 0xF6 is -10. The leading 1 repeats the record once, so it
    // serves two ticks.
    LoadRow(0, {1, 0x02, 0x00, 0xF6, 0x05}, 1);
    EXPECT_EQ(GetRecordedPad(0), 2);
    EXPECT_EQ(JoyAnalogueX, -10);
    EXPECT_EQ(JoyAnalogueY, 5);
    // Cleared so that the second read has to write the values again for the check to pass.
    JoyAnalogueX = JoyAnalogueY = 0;
    EXPECT_EQ(GetRecordedPad(0), 2);   // the repeat copies the values again
    EXPECT_EQ(JoyAnalogueX, -10);
    // The same record on another row: its value is kept in LastJoyAnalogueX[1], but the player's
    // JoyAnalogueX must stay untouched.
    LoadRow(1, {0, 0x02, 0x00, 0xF6, 0x05}, 1);
    JoyAnalogueX = 0;
    EXPECT_EQ(GetRecordedPad(1), 2);
    EXPECT_EQ(JoyAnalogueX, 0);
    EXPECT_EQ(LastJoyAnalogueX[1], -10);
}

TEST_F(PadStreams, TouchStreamsDecode) {
    auto with_first = [](std::initializer_list<int> rest) {
        Bytes b = FirstRecordState();
        b[0] = 7;
        Append(b, rest);
        return b;
    };
    // A command takes ten bytes, with its kind in the first.
    auto command = [](Bytes& b, int kind) { Append(b, {kind, 0, 0, 0, 1, 0, 2, 0, 0, 0}); };
    // After the state block, a tick is either two bytes of bits or the mark 0xFFFF, a 16-bit
    // command count, the commands and then the bits. The mark and all that follows it up to the
    // bits count as one record, so this stream has two.
    Bytes three = with_first({0xFF, 0xFF, 3, 0});
    command(three, 5);
    command(three, 6);
    command(three, 9);
    Append(three, {0x0A, 0x00, 0x01, 0x00});
    // One command more than the limit of 128. All 129 are present, so it is the count that ends
    // the stream, not a lack of bytes.
    Bytes too_many = with_first({0x02, 0x00, 0xFF, 0xFF, 129, 0});
    for (int i = 0; i < 129; ++i) command(too_many, 1);
    Append(too_many, {0x01, 0x00});
    // Announces three commands but holds two. Neither of the two may reach the hook, so the list
    // has to be checked as a whole before any command is passed on.
    Bytes commands_cut = with_first({0xFF, 0xFF, 3, 0});
    command(commands_cut, 5);
    command(commands_cut, 6);
    Append(commands_cut, {0x01, 0x00});
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t count;
        std::vector<int32_t> want;
        std::vector<std::string> calls;
        bool logs_end;
    };
    // The state is restored once, before the first record. Steering is derived after each tick
    // that was decoded, and not for the neutral pads after the end. A first record of 100 bytes is
    // too short for the state, so nothing is restored.
    const Case cases[] = {
        {"bits only", with_first({0x02, 0x00, 0x01, 0x00}), 2, {2, 1, 32},
         {"restore 7", "derive", "derive"}, false},
        {"three commands then the bits", three, 2, {0x0A, 1, 32},
         {"restore 7", "command 5", "command 6", "command 9", "derive", "derive"}, false},
        {"more than 128 commands", too_many, 3, {2, 32, 32}, {"restore 7", "derive"}, true},
        {"commands cut short", commands_cut, 1, {32, 32}, {"restore 7"}, true},
        {"first record cut short", Bytes(100, 0), 1, {32}, {}, true},
        {"command mark at the end", with_first({0x02, 0x00, 0xFF, 0xFF}), 2, {2, 32}, {"restore 7", "derive"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadRow(0, c.bytes, c.count);
        g_calls.clear();
        const size_t log_before = Log().size();
        std::vector<int32_t> got;
        for (size_t i = 0; i < c.want.size(); ++i) got.push_back(GetRecordedPad(0));
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(Log().find("Pad stream of row 0", log_before) != std::string::npos, c.logs_end);
    }
}

TEST_F(PadStreams, RowsWithoutStreamsAndOutOfRangeReadNeutral) {
    // Rows 0, 1 and 4 exist but have no stream loaded; -1, 5 and 65 lie outside the rows. Both
    // kinds must read as neutral without touching memory beyond the arrays.
    for (int row : {0, 1, 4, -1, 5, 65}) EXPECT_EQ(GetRecordedPad(row), 32) << row;
}

TEST_F(PadStreams, RecordingWritesTheStreamTrailerSettingsAndDirectorFile) {
    // Four different bytes make the byte order visible in the director file, and -2 shows that the
    // sign is kept.
    car_data[0].world_pos[0] = 0x01020304;
    car_data[0].world_pos[2] = -2;
    PAD_STREAM_HOOKS hooks{};
    // Marking the first and last byte shows that the block is written at its full length.
    hooks.store_input_state = [](uint8_t* out) {
        std::memset(out, 0, kInputStateBytes);
        out[0] = 0xAB;
        out[kInputStateBytes - 1] = 0xCD;
    };
    // Commands come at tick 1 only, so ticks 0 and 2 show the plain two-byte form. Byte 10 starts
    // the second command.
    hooks.take_touch_commands = [](uint8_t* out) {
        if (game_frame != 1) return 0;
        std::memset(out, 0, 2 * kStreamTouchCommandBytes);
        out[0] = 4;
        out[10] = 8;
        return 2;
    };
    SetPadStreamHooks(hooks);
    ReplayMode = 1;
    ASSERT_EQ(InitPadRecording(0), 1);
    JoyAnalogue = 1;
    const int32_t bits[] = {0x02, 0x0A, 0x21};
    for (int t = 0; t < 3; ++t) {
        game_frame = t;
        controller_bits = bits[t];
        RecordCurrentPad(0);
    }
    // The director file takes its replay length, 3, from the frame at closing.
    game_frame = 3;
    DeInitPadPlayRec();
    EXPECT_EQ(ReplayMode, 0);
    EXPECT_EQ(RecordingPads, 0);

    Bytes want(kInputStateBytes, 0);
    want[0] = 0xAB;
    want[kInputStateBytes - 1] = 0xCD;
    Append(want, {0x02, 0x00});
    // Tick 1: the mark, a count of two, two ten-byte commands and then the bits 0x0A, the same
    // form the reader decodes.
    Append(want, {0xFF, 0xFF, 0x02, 0x00, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x00});
    Append(want, {0x21, 0x00});
    Append(want, {0x00, 0x00});                           // the closing record
    Append(want, {0, 0, 0, 0, 0x04, 0x00, 0x00, 0x80});   // trailer: ticks 0, four records, analogue
    EXPECT_EQ(ReadWholeFile(root_.documents("replaydata_user_temp.pads")), want);
    EXPECT_EQ(ReadWholeFile(root_.documents("replaydata_user_temp.cfg")).size(), 136u);

    // One waypoint (the first is taken at tick 2), the replay length 3.
    const Bytes director = {'Z', 'R', 'L', 'P', 56, 0, 0, 0, 1, 0, 0, 0,
                            'R', 'P', 'D', 'R', 16, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0,
                            'W', 'Y', 'P', 'T', 28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                            0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0};
    // Chunk sizes include their own headers: RPDR takes 16 bytes, WYPT 16 plus 12 for its one
    // waypoint, 28 in all, and the outer size is 12 + 16 + 28 = 56.
    EXPECT_EQ(ReadWholeFile(root_.documents("replaydata_user_temp.cams")), director);
}

TEST_F(PadStreams, RecordingFlushesBeforeTheWindowFillsAndKeepsEveryRecord) {
    ReplayMode = 1;
    ASSERT_EQ(InitPadRecording(0), 1);
    const int ticks = 64000;   // 2 bytes each: passes 127515 bytes once
    for (int t = 0; t < ticks; ++t) {
        game_frame = t;
        // Ten bits at most, so no tick can be mistaken for the 0xFFFF command mark.
        controller_bits = t & 0x3FF;
        RecordCurrentPad(0);
    }
    EXPECT_GT(PadStateRecord.file_pos, 0);   // flushed once already
    DeInitPadPlayRec();
    const Bytes file = ReadWholeFile(root_.documents("replaydata_user_temp.pads"));
    // The state block, two bytes for each tick and for the closing record, and the eight-byte
    // trailer.
    ASSERT_EQ(file.size(), kInputStateBytes + 2 * size_t(ticks + 1) + 8);
    for (int t = 0; t < ticks; ++t) {
        const size_t at = kInputStateBytes + 2 * size_t(t);
        ASSERT_EQ(file[at] | file[at + 1] << 8, t & 0x3FF) << t;
    }
    const size_t trailer = file.size() - 8;
    EXPECT_EQ(file[trailer + 4] | file[trailer + 5] << 8 | file[trailer + 6] << 16, ticks + 1);
}

TEST_F(PadStreams, ReplayedFileReadsBackAcrossWindows) {
    // A stream longer than one window: the refill moves the tail and reads on.
    Bytes file(kInputStateBytes, 0);
    const int ticks = 70000;
    for (int t = 0; t < ticks; ++t) Append(file, {t & 0xFF, (t >> 8) & 0x03});
    // The record count takes three bytes: 70000 is 0x11170, stored as 0x70, 0x11, 0x01. It does
    // not fit in 16 bits, so a reader that dropped the third byte would stop early.
    Append(file, {0, 0, 0, 0, ticks & 0xFF, (ticks >> 8) & 0xFF, ticks >> 16, 0});
    FILE* f = std::fopen(root_.documents("replaydata_user_long.pads").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    CopyPadName(PlayerPadName, "ReplayData\\User\\long.PADS");
    PlayerPadNameIsInAppDir = 0;
    ReplayMode = 2;
    InitReplayCars();
    // Equal to ticks with nothing added, because this hand-made file has no closing record.
    ASSERT_EQ(FinalReplayRec[0], ticks);
    for (int t = 0; t < ticks; ++t) ASSERT_EQ(GetRecordedPad(0), t & 0x3FF) << t;
    EXPECT_EQ(GetRecordedPad(0), 32);
}

TEST_F(PadStreams, CheckpointBlockLayout) {
    Bytes window(100, 0);
    LoadRow(1, window, 9);
    PadStateRead[1].file_pos = 0x11;
    PadStateRead[1].buffer_pos = 5;
    PadReplayNum[1] = 3;
    ReplayPadRepeat[1] = 2;
    LastJoyAnalogueY[4] = -7;
    uint8_t block[kReplayBlockBytes];
    ReplayStateSave(block);
    EXPECT_EQ(block[0], 0x11);                    // row 1 file_pos
    EXPECT_EQ(block[4], 5);                       // row 1 buffer_pos
    EXPECT_EQ(block[8], 100);                     // row 1 buffer_len
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block + 12)), "test stream");
    EXPECT_EQ(block[336], 3);                     // PadReplayNum row 1
    EXPECT_EQ(block[352], 9);                     // FinalReplayRec row 1
    // The arrays begin with row 1 and use four bytes a row, so row 4 lies 3 * 4 = 12 bytes after
    // the start at 416.
    EXPECT_EQ(int8_t(block[416 + 12]), -7);       // LastJoyAnalogueY row 4
    EXPECT_EQ(block[432], 2);                     // ReplayPadRepeat row 1

    // The block holds positions and counts, not the stream's bytes, so loading must leave the
    // row's own buffer in place.
    uint8_t* kept = PadStateRead[1].buffer;
    PadReplayNum[1] = ReplayPadRepeat[1] = 0;
    PadStateRead[1].buffer_pos = 0;
    ReplayStateLoad(block);
    EXPECT_EQ(PadStateRead[1].buffer, kept);
    EXPECT_EQ(PadStateRead[1].buffer_pos, 5);
    EXPECT_EQ(PadReplayNum[1], 3);
    EXPECT_EQ(ReplayPadRepeat[1], 2);

    // The window has 100 bytes, so position 200 cannot be used. The load must then empty the row
    // and mark it ended instead of reading past the buffer.
    block[4] = 200;   // a position beyond the row's window
    ReplayStateLoad(block);
    EXPECT_EQ(PadStateRead[1].buffer_len, 0);
    EXPECT_EQ(PadStateRead[1].end_of_file, 1);
    // The block has just restored a repeat of 2. Without this the read could serve the repeat
    // instead of trying the emptied stream.
    ReplayPadRepeat[1] = 0;
    EXPECT_EQ(GetRecordedPad(1), 32);
}

TEST_F(PadStreams, ChaseEndsTheGameOnlyWhenBothStreamsAreUsedUp) {
    for (int editing : {0, 1}) {
        SCOPED_TRACE(editing);
        gMissionReplaying = 1;
        LeadCarFinished = 0;
        AllowReplayEditing = editing;
        quit = 1;
        exit_code = 0;
        g_calls.clear();
        LoadRow(1, {0, 0x02, 0x00, 0, 0}, 1);
        // The state block and a single two-byte record, matching the count of 1.
        LoadRow(0, Bytes(kInputStateBytes + 2, 0), 1);
        EXPECT_EQ(GetRecordedPad(1), 2);
        // Marks the player's stream as not yet used up, so the end of row 1 may only finish the
        // chase and must leave quit alone.
        PadReplayNum[0] = 0;
        EXPECT_EQ(GetRecordedPad(1), 32);   // the chase car's stream ends: the chase is finished
        EXPECT_EQ(LeadCarFinished, 1);
        EXPECT_EQ(quit, 1);
        LeadCarFinished = 0;
        PadReplayNum[0] = 1;                // the player's stream has ended too
        // With both streams used up, the outcome depends on editing. Without it the read returns
        // 0, quit goes to 0 and exit_code to 100. With it the game keeps running, the pad is
        // neutral and the sounds are paused once.
        EXPECT_EQ(GetRecordedPad(1), editing ? 32 : 0);
        EXPECT_EQ(quit, editing ? 1 : 0);
        EXPECT_EQ(exit_code, editing ? 0 : 100);
        EXPECT_EQ(g_calls, editing ? std::vector<std::string>{"pause"} : std::vector<std::string>{});
        EXPECT_EQ(GetRecordedPad(1), 32);   // after the end both read neutral
    }
    // SetUp does not reset exit_code, so it is put back here for the tests that follow.
    exit_code = 0;
    gMissionReplaying = 0;
}

}  // namespace
