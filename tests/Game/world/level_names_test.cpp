/*
 * Checks which level file and which city name come out of the global game state. Each case sets
 * the level number, the motel, interview and training switches and the mission's map name, then
 * reads both answers through GetLumpFileName and GetLevelName, which take no arguments.
 */
#include "Game/world/level_names.h"

#include <gtest/gtest.h>

#include "Game/world/city_test_files.h"

namespace {

class LevelNamesTest : public ::testing::Test {
protected:
    void SetUp() override { SelectFirstCity(); }
    void TearDown() override { SelectFirstCity(); }

    TempDataRoot root_;
};

TEST_F(LevelNamesTest, LevelFileAndCityNames) {
    struct Case {
        int level, motel, interview, training;
        const char* mission_map;
        const char* file;
        const char* city;
    };
    char miami_02[] = "Miami_02.lev";
    // The rows also fix which setting wins when several apply: the motel beats the interview and
    // the mission map, and the interview beats the mission map. With the same Miami_02.lev, levels
    // 1, 6 and 9 still give different cities.
    const Case cases[] = {
        {0, 0, 0, 0, nullptr, "Levels\\Miami_01.lev", "miami"},
        {3, 1, 1, 0, miami_02, "Levels\\flat.lev", "flat"},
        {4, 0, 0, 0, nullptr, "Levels\\iview.lev", "iview"},
        {1, 0, 1, 0, miami_02, "Levels\\iview.lev", "iview"},
        {5, 0, 0, 0, nullptr, "Levels\\train.lev", "train"},
        {2, 0, 0, 1, nullptr, "Levels\\train.lev", "train"},
        {7, 0, 0, 0, miami_02, "Levels\\fake_miami_01.lev", "fake_miami"},
        {1, 0, 0, 0, miami_02, "Levels\\Miami_02.lev", "frisco"},
        {6, 0, 0, 0, miami_02, "Levels\\Miami_02.lev", "nc"},
        {9, 0, 0, 0, miami_02, "Levels\\Miami_02.lev", "miami"},
        {3, 0, 0, 0, nullptr, "Levels\\Miami_01.lev", "miami"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameLevel = c.level;
        gDoMotelRoom = c.motel;
        gDoInterview = c.interview;
        gRecordTraining = c.training;
        mission.map_name = const_cast<char*>(c.mission_map);
        EXPECT_STREQ(GetLumpFileName(), c.file);
        EXPECT_STREQ(GetLevelName(), c.city);
    }
}

}  // namespace
