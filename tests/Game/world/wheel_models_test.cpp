/*
 * Checks which wheel model pointers a level load sets. Load builds a small level file in memory
 * from a list of model names, writes it under the temporary root and runs the loader on it. The
 * tests then compare the global wheel pointers with model_pointers, whose indexes follow the order
 * of the names.
 */
#include "Game/world/wheel_models.h"

#include <gtest/gtest.h>

#include "Core/shared/daylight.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "Game/world/level_models.h"
#include "fixtures/model_writer.h"
#include "fixtures/region_writer.h"

namespace {

std::vector<uint8_t> Triangle(float size) { return StoredTriangleModel(size, size, size); }

class WheelModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectFirstCity();
        gNight = 0;
    }

    int Load(const std::vector<std::string>& names) {
        std::vector<std::vector<uint8_t>> models;
        for (size_t i = 0; i < names.size(); ++i) models.push_back(Triangle(float(i + 1)));
        MapHeaderRecord map;   // a level needs its map: one empty region
        map.cells_across = map.cells_down = map.region_size = 20;
        map.num_regions = 1;
        LevelFileWriter w;
        w.Add(kLumpMap, EmptyMapLump(map));
        w.Add(kLumpModels, ModelsLump(models));
        w.Add(kLumpModelNames, ModelNamesLump(names));
        // EXPECT rather than ASSERT, because a fatal assertion returns no value and cannot be used
        // in a function returning int.
        EXPECT_TRUE(WriteLevelBytes(root_, w.Build()));
        return ReadLevelFile();
    }

    TempDataRoot root_;
};

// The level loader looks the four models up by their exact names once the models are loaded.
TEST_F(WheelModelsTest, TheLevelLoadFindsTheWheelModelsByExactName) {
    ASSERT_EQ(Load({"Hubcap", "HUBCAP", "DAMWHEEL", "CLEANWHEEL", "FASTWHEELS"}), 1);
    EXPECT_EQ(gHubcapModelPtr, model_pointers[1]);   // not the one named in other letter case
    EXPECT_EQ(gDamWheelModelPtr, model_pointers[2]);
    EXPECT_EQ(gCleanWheelModelPtr, model_pointers[3]);
    EXPECT_EQ(gFastWheelModelPtr, nullptr);          // "FASTWHEELS" is another name
    // Without this, the first comparison would also pass if both pointers were null.
    EXPECT_NE(gHubcapModelPtr, nullptr);
}

TEST_F(WheelModelsTest, ALevelWithoutThemLeavesNoPointerOfTheLevelBefore) {
    ASSERT_EQ(Load({"FASTWHEEL", "CLEANWHEEL"}), 1);
    EXPECT_EQ(gFastWheelModelPtr, model_pointers[0]);
    // The globals outlive the first load, so the clean and fast pointers are null below only if
    // this load clears them.
    ASSERT_EQ(Load({"BENCH"}), 1);
    EXPECT_EQ(gHubcapModelPtr, nullptr);
    EXPECT_EQ(gCleanWheelModelPtr, nullptr);
    EXPECT_EQ(gFastWheelModelPtr, nullptr);
    EXPECT_EQ(gDamWheelModelPtr, nullptr);
}

}  // namespace
