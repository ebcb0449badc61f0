// The fuzz rows in the normal build: every row's seeds and every stored crash input go through the
// row's loader again, so a mended fault stays mended (the sanitizer run of the suite watches the
// memory), and each seed still gets the answer it was written for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/crash_inputs.h"
#include "fuzz/fuzz_local.h"

namespace {

// The replay keeps its data root on disk (the temporary folder) rather than in RAM: speed does not
// matter here, and the disk's file system answers as the game's data folder does (a folder's size,
// for one, which RAM file systems do not report).
[[maybe_unused]] const bool kDataRootOnDisk = [] {
    std::error_code ec;
    setenv("FUZZ_DATA_DIR", std::filesystem::temp_directory_path(ec).c_str(), 1);
    return true;
}();

class FuzzCorpusReplay : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareFuzzDataRoot());
        row_ = FindFuzzTarget(GetParam());
        ASSERT_NE(row_, nullptr);
        row_->prepare();
    }
    const FuzzTarget* row_ = nullptr;
};

TEST_P(FuzzCorpusReplay, SeedsGiveTheirAnswers) {
    const std::vector<FuzzSeed> seeds = row_->seeds();
    ASSERT_FALSE(seeds.empty());
    bool some_accepted = false;
    for (const FuzzSeed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(row_->run(seed.bytes), seed.accepted);
        some_accepted = some_accepted || seed.accepted;
    }
    // Every row has a seed its loader takes whole: the fuzzing starts from deep inside the loader.
    EXPECT_TRUE(some_accepted);
}

std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (const FuzzTarget& row : FuzzTargets()) names.push_back(row.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Rows, FuzzCorpusReplay, ::testing::ValuesIn(RowNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzRows, EveryRowHasItsProgramAndEveryProgramItsRow) {
    std::set<std::string> programs;
    std::istringstream list(FUZZ_PROGRAM_NAMES);
    for (std::string name; std::getline(list, name, ',');) programs.insert(name);
    const std::vector<std::string> names = RowNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), programs);
    EXPECT_EQ(names.size(), std::set<std::string>(names.begin(), names.end()).size()) << "a row name repeats";
}

// Each stored input through its row's loader again: the answer of the mended loader, and the
// sanitizer run of the suite watches the memory.
TEST(FuzzCrashInputs, EachGoesThroughItsRowAgain) {
    ASSERT_TRUE(PrepareFuzzDataRoot());
    ASSERT_FALSE(FuzzCrashInputs().empty());
    for (const FuzzCrashInput& input : FuzzCrashInputs()) {
        SCOPED_TRACE(input.name);
        const FuzzTarget* row = FindFuzzTarget(input.row);
        ASSERT_NE(row, nullptr) << input.row;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(FromHex(input.hex, bytes));
        row->prepare();
        EXPECT_EQ(row->run(bytes), input.accepted);
    }
}

TEST(FuzzRows, HexRoundTrips) {
    const std::vector<uint8_t> bytes = {0x00, 0x7F, 0x80, 0xAB, 0xFF};
    EXPECT_EQ(ToHex(bytes), "007F80ABFF");
    std::vector<uint8_t> back;
    ASSERT_TRUE(FromHex("007f80ABff", back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(FromHex("ABC", back));
    EXPECT_FALSE(FromHex("0G", back));
}

}  // namespace
