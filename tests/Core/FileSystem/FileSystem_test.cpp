/*
 * Checks the file layer from name mapping up to whole-file loads and durable saves. A game path is
 * first mapped to a real path, either in the data root or flattened into its Documents folder, and
 * the opens, loads and saves then work on the result. Tests build a temporary data root, act
 * through game paths, and check the outcome on the real files and in debug.log. The root path, the
 * log switch, the progress hooks and the list of synced paths are global, so tests that change
 * them reset them.
 */
#include "Core/FileSystem/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/shell/loadingbar.h"
#include "fixtures/fixture_files.h"
#include "support/file_size_limit.h"
#include "support/temp_root.h"

// Every fsync of this program is recorded by the path it synced, then done.
namespace {
std::vector<std::string> SyncedPaths;
}
// Defined with C linkage under the library's own name, so the file layer's calls land here. The
// link in /proc/self/fd gives the path the descriptor has at that moment, which is how a temporary
// name can be told from the final one.
extern "C" int fsync(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    SyncedPaths.push_back(n > 0 ? std::string(target, size_t(n)) : "?");
    // The raw system call does the real sync; calling fsync here would call this function again
    // without end.
    return int(syscall(SYS_fsync, fd));
}

namespace {
// Names in the user-data folder other than the log.
std::vector<std::string> UserDataNames(const TempDataRoot& root) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root.documents("")))
        if (entry.path().filename() != "debug.log") names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns 0 when the file cannot be examined, so a missing file does not stop the test by itself.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}
}  // namespace

TEST(PathMapping, BothLocations) {
    struct Case {
        const char* in;
        int in_app_dir;
        const char* want;   // nullptr: refused
    };
    // Mapping lowers the case, drops "$" and accepts both slashes. Install paths keep their
    // folders, while user-data paths become one flat name with "_" for each slash. The parent
    // check must see the name after "$" is dropped, since ".$." turns into "..", and it goes by
    // whole components: "..x" and "..." are ordinary names.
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
    // Root and name together take kMappedPathBytes - 1 characters, which leaves one byte for the
    // terminating zero. One more letter must be refused, since a cut name could mean another file.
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
    // A refused root leaves the earlier one in force.
    EXPECT_EQ(std::string(GetFSRootPath()), root.path());
}

TEST(FileLoad, ReadsWholeFilesWithinCapacity) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureText(root.path(), "data/seven.bin", "1234567"));
    // The zeroed eighth byte ends the string after the seven loaded ones; FileLoad is not relied
    // on to add a terminator.
    char buffer[8] = {};
    EXPECT_EQ(FileLoad("DATA\\Seven.BIN", 1, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "1234567");

    char small[6];
    // The fill shows that a refused load leaves the start of the buffer untouched.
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
    // A nonzero start value proves that the size is really written, here and again as 0 for the
    // empty file.
    size_t size = 99;
    void* block = FileLoadAllocWithSize("X.DAT", 0, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
    DebugFree(block);
    // An empty file gives no block, just as a missing one does, so a caller cannot tell the two
    // apart by the pointer.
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
    // The hooks are cleared before the checks, so that loads in later tests are not recorded.
    SetLoadProgressHooks({});
    EXPECT_EQ(g_reported_reads, (std::vector<size_t>{200000}));
    EXPECT_EQ(into, bytes);
}

TEST(FileSave, UserDataIsReplacedByRenameNotRewrittenInPlace) {
    TempDataRoot root;
    ASSERT_EQ(FileSave("Config.dat", 0, "old", 3), 1);
    const std::string real = root.documents("config.dat");
    const ino_t first = Inode(real);
    // Holding the old file open also keeps its inode in use, so the new file cannot be given the
    // same number and the comparison below is reliable.
    FILE* reader = std::fopen(real.c_str(), "rb");   // a reader that opened the old file
    ASSERT_NE(reader, nullptr);

    ASSERT_EQ(FileSave("Config.dat", 0, "newer", 5), 1);
    EXPECT_EQ(ReadTextFile(real), "newer");
    // The old file was replaced by another one, not rewritten: the open reader still sees the
    // old content whole, and the name now belongs to a new inode.
    char seen[8] = {};
    EXPECT_EQ(std::fread(seen, 1, sizeof seen, reader), 3u);
    EXPECT_STREQ(seen, "old");
    std::fclose(reader);
    EXPECT_NE(Inode(real), first);
    EXPECT_EQ(UserDataNames(root), std::vector<std::string>{"config.dat"});   // nothing else left

    // A file that cannot be created reports failure and writes nothing.
    EXPECT_EQ(FileSave("..\\escape.dat", 0, "x", 1), 0);
    EXPECT_FALSE(FileExists(root.path() + "escape.dat"));
}

TEST(FileSave, TheNewFileAndThenItsFolderReachTheDisk) {
    TempDataRoot root;
    // Drops syncs recorded by earlier tests or by the set-up, so that the count of two belongs to
    // this save.
    SyncedPaths.clear();
    ASSERT_EQ(FileSave("Profile.dat", 0, "abc", 3), 1);
    // The data is synced under its temporary name, before the rename; the folder after it.
    ASSERT_EQ(SyncedPaths.size(), 2u);
    // rfind from position 0 is a prefix test: the synced name starts with the final name, and the
    // next check shows that it is not the final name itself.
    EXPECT_EQ(SyncedPaths[0].rfind(root.documents("profile.dat"), 0), 0u) << SyncedPaths[0];
    EXPECT_NE(SyncedPaths[0], root.documents("profile.dat"));
    // parent_path removes the trailing slash, as the link target of a folder has none.
    EXPECT_EQ(std::filesystem::path(SyncedPaths[1]), std::filesystem::path(root.documents("")).parent_path());
}

TEST(FileSave, AFailedWriteKeepsTheOldFileWhole) {
    TempDataRoot root;
    ASSERT_EQ(FileSave("keep.dat", 0, "old", 3), 1);
    const std::vector<char> big(64 * 1024, 'n');
    {
        // 64 KB against a limit of 16 KB makes the write fail, while the short log line about it
        // still fits. The block keeps the limit to this one save.
        FileSizeLimit full_disk(16 * 1024);
        EXPECT_EQ(FileSave("keep.dat", 0, big.data(), big.size()), 0);
    }
    EXPECT_EQ(ReadTextFile(root.documents("keep.dat")), "old");
    EXPECT_EQ(UserDataNames(root), std::vector<std::string>{"keep.dat"});
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("Could not write keep.dat"), std::string::npos);
}

TEST(UserDataDirectory, StartUpClearsTheTemporaryFilesOfSavesCutShort) {
    TempDataRoot root;
    const std::string stale = "options.dat" + std::string(kSaveTempSuffix);
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/options.dat", "whole"));
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/" + stale, "half"));
    // A game file may end in ".tmp" too, so the clean-up must go by kSaveTempSuffix and leave this
    // one alone.
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents/scripts_waypoint.tmp", "game file"));
    std::string why = "unchanged";
    ASSERT_TRUE(PrepareUserDataDirectory(&why));
    EXPECT_EQ(why, "unchanged");
    EXPECT_EQ(UserDataNames(root), (std::vector<std::string>{"options.dat", "scripts_waypoint.tmp"}));
    EXPECT_EQ(ReadTextFile(root.documents("options.dat")), "whole");
}

TEST(UserDataDirectory, AFolderThatCannotHoldFilesIsReported) {
    TempDataRoot root;
    // "Documents" taken by a plain file: the folder cannot be made.
    std::filesystem::remove_all(root.documents(""));
    ASSERT_TRUE(WriteFixtureText(root.path(), "Documents", "not a folder"));
    std::string why;
    EXPECT_FALSE(PrepareUserDataDirectory(&why));
    EXPECT_EQ(why, "it is not a folder");
    // A missing data root: the folder cannot be created.
    const std::string gone = root.path() + "gone/";
    // Setting a root does not require the folder to exist; the failure shows up when Documents has
    // to be made inside it.
    ASSERT_TRUE(SetFSRootPath(gone.c_str()));
    EXPECT_FALSE(PrepareUserDataDirectory(&why));
    EXPECT_EQ(why, std::strerror(ENOENT));
    ASSERT_TRUE(SetFSRootPath(root.path().c_str()));
}

TEST(FileLayer, RemoveRenameSizeAndMapping) {
    TempDataRoot root;
    ASSERT_EQ(FileSave("a.dat", 0, "12345", 5), 1);
    // The new name comes first and the old name second, the reverse of std::rename.
    EXPECT_EQ(InternalRename("b.dat", "a.dat", 0), 0);
    EXPECT_FALSE(FileExists(root.documents("a.dat")));
    FILE* f = InternalFOpen("B.DAT", 0, "rb");
    ASSERT_NE(f, nullptr);
    std::fgetc(f);
    EXPECT_EQ(FileSize(f), 5);
    // FileSize puts the position back: one byte was read before it, and the position is still 1.
    EXPECT_EQ(std::ftell(f), 1);
    std::fclose(f);
    EXPECT_EQ(InternalRemove("b.dat", 0), 0);
    EXPECT_FALSE(FileExists(root.documents("b.dat")));
    EXPECT_EQ(InternalRemove("b.dat", 0), 0);   // missing: still 0

    ASSERT_TRUE(WriteFixtureText(root.path(), "levels/city.pvs", "PVSDATA"));
    size_t size = 0;
    // The 0 does not select user data here: the file is found under levels/ in the data root.
    void* view = InternalMapViewOfFile("Levels\\City.pvs", 0, &size);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(std::memcmp(view, "PVSDATA", 7), 0);
    InternalUnmapViewOfFile(view, size);
    size = 42;
    EXPECT_EQ(InternalMapViewOfFile("levels\\none.pvs", 0, &size), nullptr);
    // A failed mapping leaves the size alone, unlike FileLoadAllocWithSize, which sets it to 0.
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
    // Whether this open succeeds does not matter, only that it leaves no line in the log.
    if (g) std::fclose(g);
    std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("Try Open file Missing.txt (corrected name: " + root.path() +
                       "missing.txt) in App dir; mode: rb. Result: Failure"),
              std::string::npos);
    EXPECT_EQ(log.find("DEBUG.LOG"), std::string::npos);
}

TEST(FileLayer, NoNameOpensNothing) {
    TempDataRoot root;
    gDebugLogKeyFileOperations = 1;
    EXPECT_EQ(InternalFOpen(nullptr, 1, "rb"), nullptr);
    EXPECT_EQ(InternalFOpen(nullptr, 0, "rb"), nullptr);
    EXPECT_EQ(InternalGZFOpen(nullptr, 1, "rb"), nullptr);
    gDebugLogKeyFileOperations = 0;
    EXPECT_EQ(CorrectFileName(nullptr, 1), nullptr);
    EXPECT_EQ(FileSave(nullptr, 0, "x", 1), 0);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("Try Open file (null)"), std::string::npos);
}

TEST(FileLayer, FoldersAreNotFiles) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureText(root.path(), "data/inner/x.bin", "x"));
    FILE* folder = InternalFOpen("data\\inner", 1, "rb");   // a folder opens for reading on Linux
    ASSERT_NE(folder, nullptr);
    // Opening succeeded, so a caller must check for -1 before it uses the size for a buffer.
    EXPECT_EQ(FileSize(folder), -1);
    std::fclose(folder);
    char buffer[16];
    EXPECT_EQ(FileLoad("data\\inner", 1, buffer, sizeof buffer), 0);
    size_t size = 5;
    EXPECT_EQ(FileLoadAllocWithSize("", 1, &size), nullptr);   // the empty name is the data root
    EXPECT_EQ(size, 0u);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("data\\inner: not a regular file"), std::string::npos);
}

TEST(LineCompare, LineEndsAndCase) {
    EXPECT_EQ(stricmp_internal("WORD\n", "word"), 0);
    // The line end is ignored on both sides, whether "\r\n" or "\n", so lines from files with
    // different endings compare equal. Only stricmp_internal ignores case as well.
    EXPECT_EQ(stricmp_internal("Word\r\n", "wORD\n"), 0);
    EXPECT_NE(strcmp_internal("WORD\n", "word"), 0);
    EXPECT_LT(strcmp_internal("text", "texts"), 0);
    EXPECT_GT(strcmp_internal("texts", "text\n"), 0);
    EXPECT_LT(stricmp_internal("abc", "abd"), 0);
    EXPECT_EQ(strcmp_internal("", "\n"), 0);
}
