#include "Core/FileSystem/FileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/shell/loadingbar.h"
#include "Game/shell/log.h"
#include "Game/shell/memory.h"
#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

TEST(PathMapping, BothLocations) {
    struct Case {
        const char* in;
        int in_app_dir;
        const char* want;   // nullptr: refused
    };
    const Case cases[] = {
        {"Levels\\Miami_01.lev", 1, "/r/levels/miami_01.lev"},
        {"Levels/Miami_01.lev", 1, "/r/levels/miami_01.lev"},
        {"Sounds\\$Horn.WAV", 1, "/r/sounds/horn.wav"},
        {"", 1, "/r/"},
        {"Scripts\\Waypoint.tmp", 0, "/r/Documents/scripts_waypoint.tmp"},
        {"ReplayData\\User\\$TEMP$.CFG", 0, "/r/Documents/replaydata_user_temp.cfg"},
        {"GAME1.bin", 0, "/r/Documents/game1.bin"},
        {"a/b\\c", 0, "/r/Documents/a_b_c"},
        {"...", 0, "/r/Documents/..."},
        {"..x\\y", 1, "/r/..x/y"},
        // Refused: parent components, absolute names, user-data names that name the folder.
        {"..\\etc\\passwd", 1, nullptr},
        {"levels/../../x", 1, nullptr},
        {"a\\..", 0, nullptr},
        {".$.", 1, nullptr},
        {"/etc/passwd", 1, nullptr},
        {"\\etc\\passwd", 0, nullptr},
        {"C:\\data\\x", 1, nullptr},
        {"", 0, nullptr},
        {".", 0, nullptr},
        {"..", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + (c.in_app_dir ? " (install)" : " (user)"));
        auto got = MapGamePath("/r/", c.in, c.in_app_dir);
        if (!c.want) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.want);
    }
}

TEST(PathMapping, OverlongNameIsRefusedNotTruncated) {
    std::string root = "/r/";
    std::string name(kMappedPathBytes - root.size() - 1, 'a');
    EXPECT_TRUE(MapGamePath(root, name, 1));
    EXPECT_FALSE(MapGamePath(root, name + "a", 1));
    EXPECT_FALSE(MapGamePath(root, std::string(100000, 'b'), 0));
}

TEST(PathMapping, CorrectFileNameUsesRootAndRefusesWithLog) {
    TempDataRoot root;
    ASSERT_NE(CorrectFileName("Levels\\Miami_01.lev", 1), nullptr);
    EXPECT_EQ(std::string(CorrectFileName("Levels\\Miami_01.lev", 1)), root.path() + "levels/miami_01.lev");
    EXPECT_EQ(CorrectFileName("..\\secret", 0), nullptr);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("Refused file name: ..\\secret"), std::string::npos);
    EXPECT_EQ(InternalFOpen("..\\secret", 1, "rb"), nullptr);
}

TEST(DataRoot, TooLongIsRefusedAndDocumentsIsCreated) {
    TempDataRoot root;
    EXPECT_TRUE(FileExists(root.path() + "Documents"));
    std::string huge(kRootPathBytes, 'x');
    EXPECT_FALSE(SetFSRootPath(huge.c_str()));
    EXPECT_EQ(std::string(GetFSRootPath()), root.path());
}

TEST(FileLoad, ReadsWholeFilesWithinCapacity) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureText(root.path(), "data/seven.bin", "1234567"));
    char buffer[8] = {};
    EXPECT_EQ(FileLoad("DATA\\Seven.BIN", 1, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "1234567");

    char small[6];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(FileLoad("data\\seven.bin", 1, small, 4), 0);   // longer than the buffer: refused
    EXPECT_EQ(small[0], '#');
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("do not fit a buffer of 4"), std::string::npos);
    EXPECT_EQ(FileLoad("data\\missing.bin", 1, buffer, sizeof buffer), 0);
}

TEST(FileLoad, AllocGivesBlockAndSize) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/x.dat", "abc"));
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/empty.dat", ""));
    size_t size = 99;
    void* block = FileLoadAllocWithSize("X.DAT", 0, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
    DebugFree(block);
    EXPECT_EQ(FileLoadAllocWithSize("empty.dat", 0, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(FileLoadAlloc("none.dat", 0), nullptr);
}

namespace {
std::vector<size_t> g_reported_reads;
void RecordRead(size_t bytes) { g_reported_reads.push_back(bytes); }
}  // namespace

TEST(FileLoad, ReportsTheBytesOfEachReadOnceToTheProgressHook) {
    TempDataRoot root;
    std::vector<uint8_t> bytes(200000, 7);
    ASSERT_TRUE(WriteFixtureFile(root.path(), "big.bin", bytes));
    g_reported_reads.clear();
    SetLoadProgressHooks({RecordRead, nullptr});
    std::vector<uint8_t> into(bytes.size());
    EXPECT_EQ(FileLoad("big.bin", 1, into.data(), into.size()), long(bytes.size()));
    SetLoadProgressHooks({});
    EXPECT_EQ(g_reported_reads, (std::vector<size_t>{200000}));
    EXPECT_EQ(into, bytes);
}

TEST(FileSave, UserDataIsReplacedWholeThroughATemporaryFile) {
    TempDataRoot root;
    ASSERT_EQ(FileSave("Config.dat", 0, "old", 3), 1);
    ASSERT_EQ(FileSave("Config.dat", 0, "newer", 5), 1);
    EXPECT_EQ(ReadTextFile(root.documents("config.dat")), "newer");
    EXPECT_FALSE(FileExists(root.documents("config.dat.tmp")));
    // A file that cannot be created reports failure and leaves the old content.
    EXPECT_EQ(FileSave("..\\escape.dat", 0, "x", 1), 0);
    EXPECT_FALSE(FileExists(root.path() + "escape.dat"));
}

TEST(FileSave, FailedWriteKeepsOldFile) {
    TempDataRoot root;
    ASSERT_EQ(FileSave("keep.dat", 0, "old", 3), 1);
    // A directory in the way of the temporary file makes the write fail.
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/keep.dat.tmp/blocker", ""));
    EXPECT_EQ(FileSave("keep.dat", 0, "new", 3), 0);
    EXPECT_EQ(ReadTextFile(root.documents("keep.dat")), "old");
}

TEST(FileLayer, RemoveRenameSizeAndMapping) {
    TempDataRoot root;
    ASSERT_EQ(FileSave("a.dat", 0, "12345", 5), 1);
    EXPECT_EQ(InternalRename("b.dat", "a.dat", 0), 0);
    EXPECT_FALSE(FileExists(root.documents("a.dat")));
    FILE* f = InternalFOpen("B.DAT", 0, "rb");
    ASSERT_NE(f, nullptr);
    std::fgetc(f);
    EXPECT_EQ(FileSize(f), 5);
    EXPECT_EQ(std::ftell(f), 1);
    std::fclose(f);
    EXPECT_EQ(InternalRemove("b.dat", 0), 0);
    EXPECT_FALSE(FileExists(root.documents("b.dat")));
    EXPECT_EQ(InternalRemove("b.dat", 0), 0);   // missing: still 0

    ASSERT_TRUE(WriteFixtureText(root.path(), "levels/city.pvs", "PVSDATA"));
    size_t size = 0;
    void* view = InternalMapViewOfFile("Levels\\City.pvs", 0, &size);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(std::memcmp(view, "PVSDATA", 7), 0);
    InternalUnmapViewOfFile(view, size);
    size = 42;
    EXPECT_EQ(InternalMapViewOfFile("levels\\none.pvs", 0, &size), nullptr);
    EXPECT_EQ(size, 42u);
}

TEST(FileLayer, GzipOpener) {
    TempDataRoot root;
    gzFile out = InternalGZFOpen("packed.gz", 0, "wb");
    ASSERT_NE(out, nullptr);
    gzputs(out, "inflated text");
    gzclose(out);
    gzFile in = InternalGZFOpen("PACKED.gz", 0, "rb");
    ASSERT_NE(in, nullptr);
    char text[32] = {};
    gzgets(in, text, sizeof text);
    gzclose(in);
    EXPECT_STREQ(text, "inflated text");
    EXPECT_EQ(InternalGZFOpen("missing.gz", 0, "rb"), nullptr);
}

TEST(FileLayer, OpenLogLineExceptForDebugLog) {
    TempDataRoot root;
    gDebugLogKeyFileOperations = 1;
    FILE* f = InternalFOpen("Missing.txt", 1, "rb");
    FILE* g = InternalFOpen("DEBUG.LOG", 0, "rb");
    gDebugLogKeyFileOperations = 0;
    EXPECT_EQ(f, nullptr);
    if (g) std::fclose(g);
    std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("Try Open file Missing.txt (corrected name: " + root.path() +
                       "missing.txt) in App dir; mode: rb. Result: Failure"),
              std::string::npos);
    EXPECT_EQ(log.find("DEBUG.LOG"), std::string::npos);
}

TEST(LineCompare, LineEndsAndCase) {
    EXPECT_EQ(stricmp_internal("WORD\n", "word"), 0);
    EXPECT_EQ(stricmp_internal("Word\r\n", "wORD\n"), 0);
    EXPECT_NE(strcmp_internal("WORD\n", "word"), 0);
    EXPECT_LT(strcmp_internal("text", "texts"), 0);
    EXPECT_GT(strcmp_internal("texts", "text\n"), 0);
    EXPECT_LT(stricmp_internal("abc", "abd"), 0);
    EXPECT_EQ(strcmp_internal("", "\n"), 0);
}
