/*
 * Tests two outputs that share one data root and one tick counter: the debug log with its hex
 * printing, and the physics trace. PhysicsEngineCheckPoint writes points to physics.log during a
 * first game; once that game has passed tick 5, a return to tick 0 makes later points be compared
 * with the recording, and differences go to debug.log. The tests drive this through the global
 * game_frame, so the order of ticks decides whether a point is recorded or checked. ResetLog
 * stands for a new process and makes both start afresh.
 */
#include "Game/shell/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/shell/game_loop.h"
#include "fixtures/fixture_files.h"
#include "fixtures/trace_writer.h"
#include "support/temp_root.h"

namespace {
// Only text ended by a newline counts as a line, so an unfinished last line would be missing from
// the result.
std::vector<std::string> LogLines(const TempDataRoot& root) {
    std::string text = ReadTextFile(root.documents("debug.log"));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// The text after "ms\tframe\t".
std::string Message(const std::string& line) { return line.substr(line.find('\t', line.find('\t') + 1) + 1); }
}  // namespace

TEST(DebugLog, FirstLineOfARunStartsTheFileThenAppends) {
    TempDataRoot root;
    // The old text must be there before the first LogText: the count of two lines below then
    // proves it was replaced, not appended to.
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/debug.log", "previous run\n"));
    game_frame = 17;
    LogText("first");
    LogTextF("second %d%%", 2);
    game_frame = 0;
    auto lines = LogLines(root);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Message(lines[0]), "first");
    EXPECT_EQ(Message(lines[1]), "second 2%");
    EXPECT_NE(lines[0].find("\t17\t"), std::string::npos);

    ResetLog();   // a new run of the program
    LogText("new run");
    lines = LogLines(root);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Message(lines[0]), "new run");
}

TEST(DebugLog, TextIsWrittenAsItStandsAndCutAt65535) {
    TempDataRoot root;
    // LogText takes no format, so the percent signs must come out unchanged; LogTextF would read
    // "%s" as an argument.
    LogText("100% sure %s");
    LogTextF("%s", std::string(70000, 'x').c_str());
    auto lines = LogLines(root);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Message(lines[0]), "100% sure %s");
    EXPECT_EQ(Message(lines[1]).size(), 65535u);
}

TEST(DebugLog, BeforeTheDataRootOnlyTheConsole) {
    // No TempDataRoot is made in this test, so stdout is the only place to look for the line.
    ResetLog();
    testing::internal::CaptureStdout();
    LogText("early");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\tearly\n"), std::string::npos);
}

TEST(Hex, UpperCaseHighNibbleFirst) {
    const uint8_t bytes[] = {0x00, 0x9A, 0xF1};
    // Two digits for each of the 3 bytes and the terminator: 3 x 2 + 1 = 7.
    char out[7];
    PrintHex(bytes, 3, out);
    EXPECT_STREQ(out, "009AF1");
}

class TraceTest : public testing::Test {
protected:
    void SetUp() override { game_frame = 0; }
    void TearDown() override { game_frame = 0; }
    void Point(int tick, unsigned line, std::vector<uint8_t> data) {
        game_frame = tick;
        PhysicsEngineCheckPoint("car.cpp", line, data.data(), uint32_t(data.size()));
    }
    // Records ticks 0..6 as a first game would, one point per tick.
    void RecordGame() {
        // Ticks must run past 5, or the next tick 0 would still be recorded. The first of the 8
        // data bytes is the tick, so each record differs.
        for (int t = 0; t <= 6; ++t) Point(t, 10, {uint8_t(t), 1, 2, 3, 4, 5, 6, 7});
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
    TempDataRoot root;
};

TEST_F(TraceTest, RecordsMatchHandBuiltBytes) {
    Point(0, 42, {1, 2, 3});
    Point(1, 43, {9});
    std::vector<uint8_t> want = WriteTraceRecords({{0, "car.cpp", 42, {1, 2, 3}}, {1, "car.cpp", 43, {9}}});
    // Byte for byte: tick, sizes, "0:car.cpp:42\0", data.
    const uint8_t first[] = {0, 0, 0, 0, 3, 0, 0, 0, 13, 0, 0, 0, '0', ':', 'c', 'a', 'r', '.', 'c', 'p', 'p', ':', '4', '2', 0, 1, 2, 3};
    // Guards the range taken below: 12 bytes of header, 13 of tag with its terminator and 3 of
    // data make 28.
    ASSERT_GE(want.size(), sizeof first);
    EXPECT_EQ(std::vector<uint8_t>(want.begin(), want.begin() + sizeof first), std::vector<uint8_t>(first, first + sizeof first));
    EXPECT_EQ(ReadWholeFile(root.documents("physics.log")), want);
}

TEST_F(TraceTest, SecondGameFromTickZeroChecksAndMatches) {
    RecordGame();
    const auto recorded = ReadWholeFile(root.documents("physics.log"));
    RecordGame();   // the same game again: checked, not recorded
    EXPECT_EQ(ReadWholeFile(root.documents("physics.log")), recorded);
    EXPECT_EQ(Log().find("Check Physics Engine Data Failed"), std::string::npos);
}

TEST_F(TraceTest, ByteMismatchReportsOffsetAndBothBytesOnce) {
    RecordGame();
    Point(0, 10, {0, 1, 2, 3, 4, 5, 6, 7});
    Point(1, 10, {1, 1, 2, 3, 4, 5, 6, 0x99});   // differs first in byte 7
    Point(2, 10, {0xFF, 0, 0, 0, 0, 0, 0, 0});   // after the first difference nothing is checked
    std::string log = Log();
    // Source is the recording, Dest the game being checked. Offsets count from 0, and the broken
    // byte is printed without a leading zero (0x7) while the dump keeps two digits (07).
    EXPECT_NE(log.find("Check Physics Engine Data Failed. Place 1:car.cpp:10.\nOn offset 7\n"
                       "Source (size = 8; broken byte = 0x7):\n0101020304050607\n"
                       "Dest (size = 8; broken byte = 0x99):\n0101020304050699"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Place 2:car.cpp"), std::string::npos);
}

TEST_F(TraceTest, TagAndSizeMismatches) {
    RecordGame();
    // The data equals the recorded data, so only the line number in the tag, 11 for 10, can cause
    // the report.
    Point(0, 11, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_NE(Log().find("Original source: 0:car.cpp:10; Current source: 0:car.cpp:11"), std::string::npos);

    ResetLog();   // a new process: a new recording
    RecordGame();
    // The tag matches and both bytes equal the start of the recorded 8, which leaves the size as
    // the only difference.
    Point(0, 10, {0, 1});
    EXPECT_NE(Log().find("Place 0:car.cpp:10.\nSource (size = 8):\n0001020304050607\nDest (size = 2):\n0001"),
              std::string::npos);
}

TEST_F(TraceTest, NoCheckingUnlessTheFirstGamePassedTickFive) {
    for (int t = 0; t <= 3; ++t) Point(t, 10, {uint8_t(t)});
    Point(0, 10, {0x55});   // still recording: appended
    // Ticks 0 to 3 and the repeated 0 give five records of equal length, 12 + 13 + 1 = 26 bytes
    // each.
    EXPECT_EQ(ReadWholeFile(root.documents("physics.log")).size(),
              WriteTraceRecords({{0, "car.cpp", 10, {0}}}).size() * 5);
}

TEST_F(TraceTest, ShorterRecordingEndsSilently) {
    RecordGame();
    // This second game uses up the whole recording, so ticks 7 and 8 have nothing to be compared
    // with.
    RecordGame();
    Point(7, 10, {1});   // past the recording
    Point(8, 10, {1});
    EXPECT_EQ(Log().find("Physics engine check"), std::string::npos);
    EXPECT_EQ(Log().find("Failed"), std::string::npos);
}

TEST_F(TraceTest, DamagedRecordingEndsTheCheckWithOneLine) {
    struct Case {
        const char* name;
        size_t keep;          // bytes of the good recording kept
        std::vector<uint8_t> tail;
    };
    const std::vector<uint8_t> good = WriteTraceRecords({{0, "car.cpp", 10, {0}}, {1, "car.cpp", 10, {1}}});
    // Both records are 26 bytes long (one-digit ticks, one data byte), so half of the 52 is
    // exactly the first record.
    const size_t one = good.size() / 2;
    const Case cases[] = {
        {"half header", one, {1, 0, 0, 0, 1, 0}},
        {"tag too long", one, {1, 0, 0, 0, 1, 0, 0, 0, 0x01, 0x10, 0, 0}},
        {"zero tag size", one, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"data runs past the end", good.size() - 1, {}},
        // Refused before anything is allocated for the data.
        {"data size of 4 GB", one, {1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 13, 0, 0, 0, '1', ':', 'c', 'a', 'r', '.', 'c', 'p', 'p', ':', '1', '0', 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the RecordGame below would be taken as a game to check, not as a new
        // recording.
        ResetLog();
        game_frame = 0;
        // Record a game past tick 5 so the next game at tick 0 checks, then damage the file.
        RecordGame();
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(c.keep));
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        ASSERT_TRUE(WriteFixtureFile(root.path(), "Documents/physics.log", bytes));
        // Tick 0 meets the intact record, tick 1 the damaged one; tick 2 shows that the check has
        // ended and adds no second line.
        Point(0, 10, {0});
        Point(1, 10, {1});
        Point(2, 10, {2});
        std::string log = Log();
        size_t first = log.find("damaged record in physics.log");
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find("damaged record", first + 1), std::string::npos);
    }
}
