// The integration tests' sample data set: written once for a run into a folder whole or not at all,
// copied from the run's folder when GAME_TEST_SAMPLE_DATA names one, written by the process itself
// when it names none or a folder that is not there.
#include "support/sample_data_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_root.h"

namespace {
namespace fs = std::filesystem;

// A file every written set holds: the sine table the game reads at start-up.
constexpr char kSetFile[] = "fsin.dat";

void WriteText(const fs::path& path, const char* text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class SampleDataCopy : public testing::Test {
protected:
    void SetUp() override {
        ResetSampleDataCopy();
        unsetenv(kSampleDataVariable);
    }
    void TearDown() override {
        ResetSampleDataCopy();
        unsetenv(kSampleDataVariable);
    }
    TempDataRoot scratch;   // folders of the run's set
    TempDataRoot root;      // the test's data root the set is copied into
};

TEST_F(SampleDataCopy, CopiesTheRunsSetWhenTheVariableNamesIt) {
    const std::string run_set = scratch.install("run_set");
    WriteText(fs::path(run_set) / "marker.txt", "the run's set");
    WriteText(fs::path(run_set) / "levels" / "inner.txt", "inner");
    setenv(kSampleDataVariable, run_set.c_str(), 1);

    EXPECT_EQ(CopySampleDataSet(root.path()), nullptr);
    EXPECT_EQ(ReadTextFile(root.install("marker.txt")), "the run's set");
    EXPECT_EQ(ReadTextFile(root.install("levels/inner.txt")), "inner");
    // Copied, not written: the writers' files are not there.
    EXPECT_FALSE(FileExists(root.install(kSetFile)));
    // The run's set is not this process's to remove.
    ResetSampleDataCopy();
    EXPECT_TRUE(FileExists(run_set + "/marker.txt"));
}

TEST_F(SampleDataCopy, WritesItsOwnSetWhenTheRunsFolderIsNotThere) {
    setenv(kSampleDataVariable, scratch.install("never_written").c_str(), 1);
    EXPECT_EQ(CopySampleDataSet(root.path()), nullptr);
    EXPECT_TRUE(FileExists(root.install(kSetFile)));
    // A second test's root gets the same set from the copy kept aside.
    TempDataRoot second;
    EXPECT_EQ(CopySampleDataSet(second.path()), nullptr);
    EXPECT_EQ(ReadWholeFile(second.install(kSetFile)), ReadWholeFile(root.install(kSetFile)));
}

TEST_F(SampleDataCopy, TheRunsSetIsWrittenWholeAndReplacesAnOlderOne) {
    const std::string folder = scratch.install("sample_data");
    WriteText(fs::path(folder) / "stale.txt", "from an older run");
    std::string error;
    ASSERT_TRUE(WriteSampleDataFolder(folder, &error)) << error;
    EXPECT_TRUE(FileExists(folder + "/" + kSetFile));
    EXPECT_FALSE(FileExists(folder + "/stale.txt"));
    EXPECT_FALSE(fs::exists(folder + ".partial"));

    // The tests of the run copy it.
    setenv(kSampleDataVariable, folder.c_str(), 1);
    EXPECT_EQ(CopySampleDataSet(root.path()), nullptr);
    EXPECT_EQ(ReadWholeFile(root.install(kSetFile)), ReadWholeFile(folder + "/" + kSetFile));
}

TEST_F(SampleDataCopy, ASetThatCannotBeWrittenLeavesNoFolderAndSaysWhy) {
    // A folder under a plain file cannot be made.
    WriteText(scratch.install("plain_file"), "not a folder");
    const std::string folder = scratch.install("plain_file/sample_data");
    std::string error;
    EXPECT_FALSE(WriteSampleDataFolder(folder, &error));
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder));
}
}  // namespace
