// The sample data set for the tests that play the sample city, written once: by CTest's set-up test
// for the whole run (write_test_sample_data, into the folder GAME_TEST_SAMPLE_DATA names), else by
// the first test of the process (WriteSampleDataSet), a copy kept aside. Every test gets a copy of
// the written set, the same files without writing them again.
#pragma once
#include <string>

// The variable naming the folder that holds the run's written set.
inline constexpr char kSampleDataVariable[] = "GAME_TEST_SAMPLE_DATA";

// Puts the sample data set into `root` (ending with '/'); null when done, else what failed (the
// `what` of the writer's step, or "copy").
const char* CopySampleDataSet(const std::string& root);

// Forgets the set found or written (one this process wrote is removed): the next copy looks again.
void ResetSampleDataCopy();

// Writes the set into `folder` whole or not at all (written beside it, then renamed; a set already
// there is replaced); false with the reason in `error` when it could not.
bool WriteSampleDataFolder(const std::string& folder, std::string* error);
