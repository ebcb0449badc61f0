/*
 * Drives the whole-file store functions against the test documents folder: reads that end as
 * missing, read or refused, damaged files moved aside, and writes that replace a file. Calls use
 * game paths while disk checks use the mapped names, so SAVES\A.bin is looked up as saves_a.bin.
 */
#include "saves/store_files.h"

#include <filesystem>

#include "saves/store_test_env.h"

namespace {

class StoreFiles : public StoreTest {};

TEST_F(StoreFiles, WholeFilesAreReadUpToTheirLimit) {
    // The stale 7 shows that a missing file empties the output too.
    std::vector<uint8_t> out = {7};
    EXPECT_EQ(ReadStoreFile("Nothing.bin", 100, out), StoreRead::kMissing);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(LogLines("Nothing").empty());

    WriteDoc("saves_a.bin", {1, 2, 3});
    EXPECT_EQ(ReadStoreFile("SAVES\\A.bin", 3, out), StoreRead::kRead);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    // An empty file counts as read; only the result tells it from a missing one, since the output
    // is empty in both cases.
    WriteDoc("saves_empty.bin", {});
    EXPECT_EQ(ReadStoreFile("SAVES\\empty.bin", 3, out), StoreRead::kRead);
    EXPECT_TRUE(out.empty());

    // The limit is inclusive: these 3 bytes passed with a limit of 3 and are refused with 2, then
    // found whole under the aside name.
    EXPECT_EQ(ReadStoreFile("SAVES\\A.bin", 2, out), StoreRead::kRefused);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReadDoc("saves_a.bin.damaged"), (Bytes{1, 2, 3}));
    const std::vector<std::string> lines = LogLines("SAVES\\A.bin");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("3 bytes, more than the 2 it can hold"), std::string::npos) << lines[0];
}

TEST_F(StoreFiles, AFolderInAStoresPlaceIsMovedAside) {
    std::filesystem::create_directory(Doc("scores.hi"));
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadStoreFile("SCORES.HI", 6352, out), StoreRead::kRefused);
    EXPECT_TRUE(std::filesystem::is_directory(Doc("scores.hi.damaged")));
    EXPECT_FALSE(HasDoc("scores.hi"));
    ASSERT_EQ(LogLines("not a regular file").size(), 1u);
}

TEST_F(StoreFiles, AsideNamesCountUpAndEndAtNinetyNine) {
    EXPECT_EQ(DamagedStoreName("SCORES.HI"), "SCORES.HI.damaged");
    WriteDoc("scores.hi.damaged", {1});
    EXPECT_EQ(DamagedStoreName("SCORES.HI"), "SCORES.HI.damaged2");
    // Numbering starts at 2 because the plain name comes first; once 99 is taken too, the returned
    // name is empty.
    for (int n = 2; n <= 99; ++n) WriteDoc("scores.hi.damaged" + std::to_string(n), {1});
    EXPECT_EQ(DamagedStoreName("SCORES.HI"), "");
    WriteDoc("scores.hi", {5, 5});
    EXPECT_FALSE(RefuseStoreFile("SCORES.HI", "a test", "nothing"));
    EXPECT_EQ(ReadDoc("scores.hi"), (Bytes{5, 5}));   // left where it is, and said so
    const std::vector<std::string> lines = LogLines("SCORES.HI: a test");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("left in place"), std::string::npos) << lines[0];
}

TEST_F(StoreFiles, WritesReplaceTheWholeFileAndLeaveNoTemporaryFile) {
    const uint8_t first[] = {1, 2, 3, 4};
    const uint8_t second[] = {9};
    // Shorter than the first, so an overwrite in place would leave 2, 3, 4 behind it.
    ASSERT_TRUE(WriteStoreFile("USERS\\users.dat", first));
    ASSERT_TRUE(WriteStoreFile("USERS\\users.dat", second));
    EXPECT_EQ(ReadDoc("users_users.dat"), (Bytes{9}));
    for (const auto& entry : std::filesystem::directory_iterator(root.documents("")))
        EXPECT_EQ(entry.path().string().find(".SAVING"), std::string::npos) << entry.path();
    EXPECT_FALSE(WriteStoreFile("..\\escape.dat", first));   // a name the file layer refuses
}

}  // namespace
