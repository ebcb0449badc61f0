// Cities for the benchmarks: a planned city written under the names the game opens for its first
// city, with everything else the sample data has (sine table, texts, fonts, meshes), into a new
// temporary data root.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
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

// The sample data with `plan` as the first city.
inline bool WriteBenchData(const std::string& root, const CityPlan& plan) {
    return WriteSampleSineTable(root) && WriteSampleTexts(root) && WriteSampleFonts(root) && WriteSampleModels(root) &&
           WriteBenchCity(root, plan);
}
