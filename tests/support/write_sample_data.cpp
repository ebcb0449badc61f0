// CTest's set-up test of a run's integration tests: writes the sample data set once into the folder
// it is given (GAME_TEST_SAMPLE_DATA of those tests), whole or not at all.
//   write_test_sample_data FOLDER
#include <cstdio>
#include <string>

#include "Core/runtime/log.h"
#include "support/sample_data_copy.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: write_test_sample_data FOLDER\n");
        return 2;
    }
    SetLogConsole(LogConsole::kOff);
    std::string error;
    if (!WriteSampleDataFolder(argv[1], &error)) {
        std::fprintf(stderr, "write_test_sample_data: %s\n", error.c_str());
        return 1;
    }
    std::printf("Sample data set written to %s\n", argv[1]);
    return 0;
}
