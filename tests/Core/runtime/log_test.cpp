// A test program of its own: it replaces the global operators new and delete, for every test of
// its program.
#include "Core/runtime/log.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Game/shell/game_loop.h"
#include "fixtures/fixture_files.h"
#include "fixtures/trace_writer.h"
#include "support/temp_root.h"

// This program's memory is small: any single allocation above 256 MB fails, as it would on the
// phone, so a loader that sizes a buffer from a damaged count fails its test instead of paging.
constexpr size_t kLargestAllocation = size_t(256) << 20;
// Out of line, so that the compiler never pairs an inlined malloc or free with the other operator.
__attribute__((noinline)) void* operator new(size_t n) {
    void* p = n <= kLargestAllocation ? std::malloc(n ? n : 1) : nullptr;
    if (!p) throw std::bad_alloc();
    return p;
}
__attribute__((noinline)) void* operator new[](size_t n) { return operator new(n); }
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {
std::vector<std::string> LogLines(const TempDataRoot& root, const std::string& name = "debug.log") {
    std::string text = ReadTextFile(root.documents(name));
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

TEST(DebugLog, ALogOnceLineComesBackOnlyAfterAReset) {
    TempDataRoot root;
    LogOnce missing_sky, missing_table;
    EXPECT_TRUE(missing_sky("sky %d missing", 1));
    EXPECT_FALSE(missing_sky("sky %d missing", 2));
    EXPECT_TRUE(missing_table("no table"));   // each LogOnce has its own first time
    ResetLogOnce();
    EXPECT_TRUE(missing_sky("sky %d missing", 3));
    ResetLog();   // a new run: every LogOnce may log again
    EXPECT_TRUE(missing_table("no table"));
    std::vector<std::string> messages;
    for (const std::string& line : LogLines(root)) messages.push_back(Message(line));
    EXPECT_EQ(messages, (std::vector<std::string>{"no table"}));   // the new run started the file anew
}

TEST(DebugLog, ShownTextsAreLoggedOnceEachAndOnlyForAPlayTester) {
    TempDataRoot root;
    ResetLog();
    LogShownText("Options");   // the switch is off: nothing
    gDebugLogKeyPlayTest = 1;
    for (const char* text : {"Options", "Options", "", "[en 618]", "Options"}) LogShownText(text);
    LogShownText(nullptr);
    std::vector<std::string> messages;
    for (const std::string& line : LogLines(root)) messages.push_back(Message(line));
    EXPECT_EQ(messages, (std::vector<std::string>{"Play test: text \"Options\"", "Play test: text \"[en 618]\""}));
    // A new run logs each text again; the first 4096 distinct texts of a run are logged.
    ResetLog();
    for (int i = 0; i < 4100; ++i) LogShownText(("text " + std::to_string(i)).c_str());
    const std::vector<std::string> lines = LogLines(root);
    gDebugLogKeyPlayTest = 0;
    ASSERT_EQ(lines.size(), 4096u);
    EXPECT_EQ(Message(lines.front()), "Play test: text \"text 0\"");
    EXPECT_EQ(Message(lines.back()), "Play test: text \"text 4095\"");
}

namespace {
// Descriptors of this process open on `path`.
std::vector<std::string> DescriptorsOn(const std::string& path) {
    std::vector<std::string> found;
    const std::string want = std::filesystem::canonical(path).string();
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(fd.path(), ec);
        if (!ec && target == want) found.push_back(fd.path().filename().string());
    }
    return found;
}
}  // namespace

TEST(DebugLog, OneOpenFileServesEveryLineUntilTheRunEnds) {
    TempDataRoot root;
    LogText("one");
    const auto open_after_one = DescriptorsOn(root.documents("debug.log"));
    ASSERT_EQ(open_after_one.size(), 1u);
    LogText("two");
    LogText("three");
    EXPECT_EQ(DescriptorsOn(root.documents("debug.log")), open_after_one);
    EXPECT_EQ(LogLines(root).size(), 3u);   // every line is in the file at once

    ResetLog();
    EXPECT_TRUE(DescriptorsOn(root.documents("debug.log")).empty());
}

TEST(DebugLog, ANewDataRootGetsTheFollowingLines) {
    TempDataRoot first;
    LogText("in the first root");
    TempDataRoot second;                 // resets the log: a new run in the second root
    LogText("second run");
    ASSERT_TRUE(WriteFixtureText(first.path(), "Documents/debug.log", "kept\n"));
    // The root changes back within the run: the next line appends to that root's file.
    SetFSRootPath(first.path().c_str());
    LogText("back in the first root");
    std::vector<std::string> lines = LogLines(first);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "kept");
    EXPECT_EQ(Message(lines[1]), "back in the first root");
    lines = LogLines(second);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Message(lines[0]), "second run");
    EXPECT_TRUE(DescriptorsOn(second.documents("debug.log")).empty());
    ResetLog();
}

TEST(DebugLog, TextIsWrittenAsItStandsAndCutAt65535) {
    TempDataRoot root;
    LogText("100% sure %s");
    LogTextF("%s", std::string(70000, 'x').c_str());
    auto lines = LogLines(root);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Message(lines[0]), "100% sure %s");
    EXPECT_EQ(Message(lines[1]).size(), 65535u);
}

TEST(DebugLog, AMessagesOwnLineEndsLeaveNoBlankLine) {
    TempDataRoot root;
    LogText("slow draw: 57\n");
    LogTextF("%s\r\n", "from a text file");
    LogText("two\nlines");
    LogText("\n");
    auto lines = LogLines(root);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Message(lines[0]), "slow draw: 57");
    EXPECT_EQ(Message(lines[1]), "from a text file");
    EXPECT_EQ(Message(lines[2]), "two");   // a newline inside the text is kept
    EXPECT_EQ(lines[3], "lines");
    EXPECT_EQ(Message(lines[4]), "");
}

TEST(DebugLog, BeforeTheDataRootOnlyTheConsole) {
    ResetLog();
    testing::internal::CaptureStdout();
    LogText("early");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\tearly\n"), std::string::npos);
}

namespace {
std::vector<std::string> Messages(const TempDataRoot& root, const std::string& name) {
    std::vector<std::string> messages;
    for (const std::string& line : LogLines(root, name)) messages.push_back(Message(line));
    return messages;
}

// Another instance of the game: a child process of the same data root that writes its first line,
// says so on `ready`, waits for a byte on `go`, writes a second line and ends.
pid_t StartOtherInstance(int ready, int go) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    ResetLog();   // a run of its own
    LogText("other instance starts");
    char byte = 1;
    if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 1) _exit(1);
    LogText("other instance ends");
    _exit(0);
}
}  // namespace

TEST(DebugLog, ASecondInstanceWritesTheNextFreeLogAndLeavesTheFirstOnesAlone) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/debug-2.log", "an older second instance\n"));
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(stdout);
    const pid_t other = StartOtherInstance(ready[1], go[0]);
    ASSERT_GT(other, 0);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    // This process starts while the other runs: its run starts "debug-2.log" anew.
    LogText("this instance starts");
    LogText("this instance goes on");
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    LogText("this instance after the other ended");   // stays with its own file
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

    EXPECT_EQ(Messages(root, "debug.log"), (std::vector<std::string>{"other instance starts", "other instance ends"}));
    EXPECT_EQ(Messages(root, "debug-2.log"), (std::vector<std::string>{"this instance starts", "this instance goes on",
                                                                      "this instance after the other ended"}));
    EXPECT_FALSE(FileExists(root.documents("debug-3.log")));

    // Alone again, a new run has "debug.log" to itself and starts it anew.
    ResetLog();
    LogText("a later run");
    EXPECT_EQ(Messages(root, "debug.log"), (std::vector<std::string>{"a later run"}));
    EXPECT_EQ(Messages(root, "debug-2.log").size(), 3u);
    ResetLog();
}

TEST(DebugLog, EveryLogHeldByOthersLeavesTheConsoleOnly) {
    TempDataRoot root;
    // Other instances hold "debug.log" and "debug-2.log" .. "debug-9.log" (locks of other open
    // files count as another process's).
    std::vector<int> held;
    for (int n = 1; n <= 9; ++n) {
        const std::string name = n == 1 ? "debug.log" : "debug-" + std::to_string(n) + ".log";
        ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/" + name, "held\n"));
        const int fd = open(root.documents(name).c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        held.push_back(fd);
    }
    testing::internal::CaptureStdout();
    LogText("nowhere to write");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\tnowhere to write\n"), std::string::npos);
    EXPECT_FALSE(FileExists(root.documents("debug-10.log")));
    for (int n = 1; n <= 9; ++n) {
        const std::string name = n == 1 ? "debug.log" : "debug-" + std::to_string(n) + ".log";
        EXPECT_EQ(LogLines(root, name), (std::vector<std::string>{"held"})) << name;
    }
    // The ninth is given up: the next run writes it.
    close(held.back());
    ResetLog();
    LogText("ninth free");
    EXPECT_EQ(Messages(root, "debug-9.log"), (std::vector<std::string>{"ninth free"}));
    ResetLog();
    for (size_t i = 0; i + 1 < held.size(); ++i) close(held[i]);
}

TEST(DebugLog, TheConsoleLineGoesToTheChosenStreamOrNowhere) {
    TempDataRoot root;
    struct Case {
        LogConsole where;
        bool on_stdout, on_stderr;
    };
    const Case cases[] = {
        {LogConsole::kStderr, false, true},
        {LogConsole::kOff, false, false},
        {LogConsole::kStdout, true, false},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string text = "line " + std::to_string(k++);
        SetLogConsole(c.where);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        LogText(text.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        SetLogConsole(LogConsole::kStdout);
        EXPECT_EQ(out.find("\t" + text + "\n") != std::string::npos, c.on_stdout) << text;
        EXPECT_EQ(err.find("\t" + text + "\n") != std::string::npos, c.on_stderr) << text;
    }
    // The file has every line whatever the console.
    EXPECT_EQ(Messages(root, "debug.log"), (std::vector<std::string>{"line 0", "line 1", "line 2"}));
    ResetLog();
}

TEST(Hex, UpperCaseHighNibbleFirst) {
    const uint8_t bytes[] = {0x00, 0x9A, 0xF1};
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
    EXPECT_NE(log.find("Check Physics Engine Data Failed. Place 1:car.cpp:10.\nOn offset 7\n"
                       "Source (size = 8; broken byte = 0x7):\n0101020304050607\n"
                       "Dest (size = 8; broken byte = 0x99):\n0101020304050699"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Place 2:car.cpp"), std::string::npos);
}

TEST_F(TraceTest, TagAndSizeMismatches) {
    RecordGame();
    Point(0, 11, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_NE(Log().find("Original source: 0:car.cpp:10; Current source: 0:car.cpp:11"), std::string::npos);

    ResetLog();   // a new process: a new recording
    RecordGame();
    Point(0, 10, {0, 1});
    EXPECT_NE(Log().find("Place 0:car.cpp:10.\nSource (size = 8):\n0001020304050607\nDest (size = 2):\n0001"),
              std::string::npos);
}

TEST_F(TraceTest, NoCheckingUnlessTheFirstGamePassedTickFive) {
    for (int t = 0; t <= 3; ++t) Point(t, 10, {uint8_t(t)});
    Point(0, 10, {0x55});   // still recording: appended
    EXPECT_EQ(ReadWholeFile(root.documents("physics.log")).size(),
              WriteTraceRecords({{0, "car.cpp", 10, {0}}}).size() * 5);
}

TEST_F(TraceTest, ShorterRecordingEndsSilently) {
    RecordGame();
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
    const size_t one = good.size() / 2;
    const Case cases[] = {
        {"half header", one, {1, 0, 0, 0, 1, 0}},
        {"tag too long", one, {1, 0, 0, 0, 1, 0, 0, 0, 0x01, 0x10, 0, 0}},
        {"zero tag size", one, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"data runs past the end", good.size() - 1, {}},
        // Tick 1, 4 GB of data, a 13-byte tag: more than the file holds, refused before reading.
        {"data size of 4 GB", one, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 13, 0, 0, 0, '1', ':', 'c', 'a', 'r', '.', 'c',
                                    'p', 'p', ':', '1', '0', 0, 1}},
        // The first record announces 2 GB of data.
        {"first record of 2 GB", 0, {0, 0, 0, 0, 0, 0, 0, 0x80, 13, 0, 0, 0, '0', ':', 'c', 'a', 'r', '.', 'c', 'p', 'p',
                                  ':', '9', '9', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLog();
        game_frame = 0;
        // Record a game past tick 5 so the next game at tick 0 checks, then damage the file.
        RecordGame();
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(c.keep));
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        ASSERT_TRUE(WriteFixtureFile(root.path(), "Documents/physics.log", bytes));
        Point(0, 10, {0});
        Point(1, 10, {1});
        Point(2, 10, {2});
        std::string log = Log();
        size_t first = log.find("damaged record in physics.log");
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find("damaged record", first + 1), std::string::npos);
    }
}

// A game that ran to the end of the recording leaves the position at the end of the file; one
// that quit early leaves it before a record of a later tick. Either way the next game from tick
// 0 is checked from the start of the recording.
TEST_F(TraceTest, ALaterGameIsCheckedFromTheStartAgain) {
    struct Case {
        const char* name;
        int second_game_last_tick;
    };
    const Case cases[] = {{"second game longer than the recording", 9}, {"second game quit at tick 3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLog();
        ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/debug.log", ""));
        RecordGame();
        for (int t = 0; t <= c.second_game_last_tick; ++t) Point(t, 10, {uint8_t(t), 1, 2, 3, 4, 5, 6, 7});
        ASSERT_EQ(Log().find("Failed"), std::string::npos) << Log();
        // The third game differs at tick 1, byte 2.
        Point(0, 10, {0, 1, 2, 3, 4, 5, 6, 7});
        Point(1, 10, {1, 1, 0x42, 3, 4, 5, 6, 7});
        EXPECT_NE(Log().find("Check Physics Engine Data Failed. Place 1:car.cpp:10.\nOn offset 2\n"
                             "Source (size = 8; broken byte = 0x2):\n0101020304050607\n"
                             "Dest (size = 8; broken byte = 0x42):\n0101420304050607"),
                  std::string::npos)
            << Log();
    }
}
