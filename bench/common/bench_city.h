// Cities for the benchmarks: the sample data set as the sample-data program writes it, into a new
// temporary data root, with a planned city written over the first city's files. The benchmark's
// program is built with SAMPLE_DATA_PROGRAM naming that program.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/loading_screen_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/texture_set_writer.h"

// The city's files as WriteSampleCity writes the sample city's. False when a file cannot be written.
inline bool WriteBenchCity(const std::string& root, const CityPlan& plan) {
    const CityFiles files = BuildCityFiles(plan);
    if (!WriteCityFiles(root, files, "Levels\\Miami_01.lev", "LEVELS\\MIAMI_01.COS", "LEVELS\\miami_01.DEN"))
        return false;
    for (const char* cos : {"LEVELS\\FRISCO_01.COS", "LEVELS\\LA_01.COS", "LEVELS\\NY_01.COS", "LEVELS\\IVIEW.COS",
                            "LEVELS\\TRAIN.COS", "LEVELS\\NC_01.COS"})
        if (!WriteFixtureFile(root, InstallFileName(cos), files.cosmetics)) return false;
    if (!WriteFixtureFile(root, InstallFileName("LEVELS\\NC_01.DEN"), files.denting)) return false;
    return WriteSkyDomes(root) && WriteLevelTextureSet(root, "miami");
}

// A new temporary directory ending with '/', or "" when none can be made.
inline std::string NewBenchRoot(const char* name) {
    std::string root = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(root.data())) return "";
    return root + "/";
}

// Runs the sample-data program on `root` (its report kept off the terminal; its errors shown),
// without the loading screen's pictures: a benchmark's loads then end without the tap-to-continue
// screen, which would wait for a finger. False when it fails.
inline bool WriteSampleDataSet(const std::string& root) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0) _exit(127);
        execl(SAMPLE_DATA_PROGRAM, SAMPLE_DATA_PROGRAM, root.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (!(pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)) return false;
    RemoveSampleLoadingScreen(root);
    return true;
}

// The sample data with `plan` as the first city.
inline bool WriteBenchData(const std::string& root, const CityPlan& plan) {
    return WriteSampleDataSet(root) && WriteBenchCity(root, plan);
}

// Where the game's log lines of a benchmark run on `root` are found: the benchmarks print only
// their figures, the game's lines go to its log file alone.
inline std::string GameLogOf(const std::string& root) { return root + "Documents/debug.log"; }
