#include "Game/world/level_cosmetics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Game/shell/game_flags.h"
#include "Game/vehicles/car_level_data.h"
#include "Game/vehicles/denting.h"
#include "Game/world/city_test_files.h"
#include "fixtures/car_cosmetics_writer.h"

namespace {

class LevelCosmeticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectFirstCity();
        std::memset(car_cosmetics, 0, sizeof car_cosmetics);
        std::fill(std::begin(gDamageZoneVerts), std::end(gDamageZoneVerts), int16_t(1234));
        std::memset(gCarShinyPolyLookup, 0, sizeof gCarShinyPolyLookup);
        std::memset(gCarPolyDentRegionLookup, 0, sizeof gCarPolyDentRegionLookup);
        gDebugLogKeyLoadMap = 1;
    }
    void TearDown() override {
        gDebugLogKeyLoadMap = 0;
        SelectFirstCity();
    }

    TempDataRoot root_;
};

TEST_F(LevelCosmeticsTest, FilesOfEachLevelNumber) {
    struct Case {
        int level;
        const char* cosmetics;
        const char* denting;
    };
    const Case cases[] = {{0, "LEVELS\\MIAMI_01.COS", "LEVELS\\miami_01.DEN"}, {3, "LEVELS\\NY_01.COS", "LEVELS\\miami_01.DEN"},
                          {6, "LEVELS\\NC_01.COS", "LEVELS\\NC_01.DEN"},       {7, "LEVELS\\MIAMI_01.COS", "LEVELS\\miami_01.DEN"},
                          {-1, "LEVELS\\MIAMI_01.COS", "LEVELS\\miami_01.DEN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_STREQ(CosmeticsFileName(c.level), c.cosmetics);
        EXPECT_STREQ(DentingFileName(c.level), c.denting);
    }
}

TEST_F(LevelCosmeticsTest, RowsAndDentingTablesAreRead) {
    CarCosmeticsRow player = SampleCarCosmetics(), police = SampleCarCosmetics(2400, 900, 700);
    police.engine_power = 5000;
    DentingData dents;
    dents.zone_verts = {3, 4, -1};
    dents.shiny = {1, 1, 0, 1};
    dents.dent_regions = std::vector<uint8_t>(6000, 2);
    const std::vector<uint8_t> cosmetics = CosmeticsFile({player, police});
    GameLevel = 7;   // no file of its own: the first city's
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.cos", cosmetics));
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.den", DentingFile(dents)));
    LoadCosmeticsAndDentData();

    EXPECT_EQ(0, std::memcmp(car_cosmetics, cosmetics.data(), cosmetics.size()));
    int16_t power;
    std::memcpy(&power, car_cosmetics[1].bytes + 256, 2);
    EXPECT_EQ(power, 5000);
    EXPECT_EQ(gDamageZoneVerts[0], 3);
    EXPECT_EQ(gDamageZoneVerts[1], 4);
    EXPECT_EQ(gDamageZoneVerts[2], -1);
    EXPECT_EQ(gDamageZoneVerts[2879], -1);
    EXPECT_EQ(gDamageZoneVerts[2880], 1234);   // past the file's block: kept
    EXPECT_EQ(gCarShinyPolyLookup[3], 1);
    EXPECT_EQ(gCarShinyPolyLookup[2], 0);
    EXPECT_EQ(gCarPolyDentRegionLookup[5999], 2);
    const std::string log = DebugLogText(root_);
    EXPECT_NE(log.find("*** Cosmetics data loaded ***"), std::string::npos);
    EXPECT_NE(log.find("*** Dentings data loaded ***"), std::string::npos);
}

TEST_F(LevelCosmeticsTest, MissingOrShortFilesKeepTheTables) {
    std::vector<uint8_t> shorter = CosmeticsFile({SampleCarCosmetics()});
    shorter.pop_back();
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.cos", shorter));
    car_cosmetics[11].bytes[363] = 0x77;
    LoadCosmeticsAndDentData();
    EXPECT_EQ(car_cosmetics[0].bytes[0], 0);
    EXPECT_EQ(car_cosmetics[11].bytes[363], 0x77);
    EXPECT_EQ(gDamageZoneVerts[0], 1234);
    const std::string log = DebugLogText(root_);
    EXPECT_NE(log.find("XXX Cosmetics data failed to load!"), std::string::npos);
    EXPECT_NE(log.find("XXX Dentings data failed to load!"), std::string::npos);
}

}  // namespace
