/*
 * Checks how a level's car cosmetics and denting tables are chosen, loaded and refused. Fixture
 * writers build the file bytes, which are put under a temporary data root, and
 * LoadCosmeticsAndDentData picks the files by GameLevel and fills global tables. The tests then
 * read those tables and the debug log. One test skips the disk and hands bytes straight to the two
 * parse functions. Because the tables are globals that outlive a test, each test relies on SetUp
 * having put known values in them first.
 */
#include "Game/world/level_cosmetics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <span>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/denting.h"
#include "Game/world/city_test_files.h"
#include "fixtures/car_cosmetics_writer.h"

namespace {

class LevelCosmeticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectFirstCity();
        std::memset(car_cosmetics, 0, sizeof car_cosmetics);
        // 1234 is neither zero nor the -1 that fills unused entries, so an entry still holding it
        // was not written by a load.
        std::fill(std::begin(gDamageZoneVerts), std::end(gDamageZoneVerts), int16_t(1234));
        std::memset(gCarShinyPolyLookup, 0, sizeof gCarShinyPolyLookup);
        std::memset(gCarPolyDentRegionLookup, 0, sizeof gCarPolyDentRegionLookup);
        // On by default here; the cut-file test turns it off itself to show that its errors do not
        // depend on it.
        gDebugLogKeyLoadMap = 1;
    }
    // The switch and the selected city are globals too, so they are put back for whatever test
    // runs next in this process.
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
    // Level 3 has cosmetics of its own but shares the first city's denting file, so the two names
    // are chosen independently. Numbers without a city, 7 and -1, fall back to the first city for
    // both.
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
    // The second row differs from the first, so reading its power back also proves that rows land
    // at their own index.
    CarCosmeticsRow player = SampleCarCosmetics(), police = SampleCarCosmetics(2400, 900, 700);
    police.engine_power = 5000;
    DentingData dents;
    dents.zone_verts = {3, 4, -1};
    dents.shiny = {1, 1, 0, 1};
    dents.dent_regions = std::vector<uint8_t>(6000, 2);
    const std::vector<uint8_t> cosmetics = CosmeticsFile({player, police});
    GameLevel = 7;   // no file of its own: the first city's
    // Written in lower case with a forward slash, while the game asks for LEVELS\MIAMI_01.COS: the
    // load also depends on the file lookup bridging that difference.
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.cos", cosmetics));
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.den", DentingFile(dents)));
    LoadCosmeticsAndDentData();

    // The rows are kept in memory exactly as they lie in the file, so one compare covers the whole
    // table.
    EXPECT_EQ(0, std::memcmp(car_cosmetics, cosmetics.data(), cosmetics.size()));
    int16_t power;
    // Engine power is a 16-bit value at byte 256 of a row; copying it out avoids reading an
    // int16_t through a raw byte pointer.
    std::memcpy(&power, car_cosmetics[1].bytes + 256, 2);
    EXPECT_EQ(power, 5000);
    EXPECT_EQ(gDamageZoneVerts[0], 3);
    EXPECT_EQ(gDamageZoneVerts[1], 4);
    EXPECT_EQ(gDamageZoneVerts[2], -1);
    // Only three entries were given; the writer pads the block with -1 up to its 2880 entries.
    EXPECT_EQ(gDamageZoneVerts[2879], -1);
    EXPECT_EQ(gDamageZoneVerts[2880], 1234);   // past the file's block: kept
    EXPECT_EQ(gCarShinyPolyLookup[3], 1);
    EXPECT_EQ(gCarShinyPolyLookup[2], 0);
    EXPECT_EQ(gCarPolyDentRegionLookup[5999], 2);
    const std::string log = DebugLogText(root_);
    EXPECT_NE(log.find("*** Cosmetics data loaded ***"), std::string::npos);
    EXPECT_NE(log.find("*** Dentings data loaded ***"), std::string::npos);
}

// A cut file is an error worth saying whatever the log switch: one line names the file, and every
// table keeps its previous contents (none is half replaced).
TEST_F(LevelCosmeticsTest, ACutFileIsLoggedAsAnErrorAndKeepsItsTables) {
    gDebugLogKeyLoadMap = 0;
    DentingData dents;
    dents.dent_regions = std::vector<uint8_t>(6000, 2);
    std::vector<uint8_t> cosmetics = CosmeticsFile({SampleCarCosmetics()}), denting = DentingFile(dents);
    ASSERT_EQ(cosmetics.size(), 4368u);
    // 2880 zone entries of two bytes take 5760 bytes, which leaves 12000 for the two lookup
    // tables.
    ASSERT_EQ(denting.size(), 17760u);
    // At 364 bytes a row, 4000 bytes hold ten whole rows and 360 bytes of the eleventh, so a
    // row-by-row copy would have plenty to write before running out.
    cosmetics.resize(4000);
    denting.resize(17759);
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.cos", cosmetics));
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.den", denting));
    car_cosmetics[0].bytes[0] = 0x77;
    LoadCosmeticsAndDentData();
    EXPECT_EQ(car_cosmetics[0].bytes[0], 0x77);
    EXPECT_EQ(gDamageZoneVerts[0], 1234);
    EXPECT_EQ(gCarPolyDentRegionLookup[0], 0);
    const std::string log = DebugLogText(root_);
    EXPECT_NE(log.find("Cosmetics: \"LEVELS\\MIAMI_01.COS\" holds 4000 bytes, not 4368; the car cosmetics stay as "
                       "they were"),
              std::string::npos)
        << log;
    // Both messages come from a single load: a refused cosmetics file does not stop the denting
    // file from being tried.
    EXPECT_NE(log.find("Denting: \"LEVELS\\miami_01.DEN\" holds 17759 bytes, not 17760; the denting tables stay as "
                       "they were"),
              std::string::npos);
    // A missing file is said with the switch off too, naming the file.
    const size_t before = log.size();
    std::remove(root_.install("levels/miami_01.cos").c_str());
    LoadCosmeticsAndDentData();
    EXPECT_EQ(car_cosmetics[0].bytes[0], 0x77);
    // The search starts at the log's length before the file was removed, so lines from the earlier
    // load cannot satisfy it.
    EXPECT_NE(DebugLogText(root_).find("Cosmetics: \"LEVELS\\MIAMI_01.COS\" could not be opened; the car cosmetics "
                                       "stay as they were",
                                       before),
              std::string::npos)
        << DebugLogText(root_);
    std::remove(root_.install("levels/miami_01.den").c_str());
    LoadCosmeticsAndDentData();
    EXPECT_EQ(gDamageZoneVerts[0], 1234);
    EXPECT_NE(DebugLogText(root_).find("Denting: \"LEVELS\\miami_01.DEN\" could not be opened; the denting tables "
                                       "stay as they were",
                                       before),
              std::string::npos)
        << DebugLogText(root_);
}

// The parses from memory: whole data replace the tables (bytes past them are not read), a byte
// short changes nothing.
TEST_F(LevelCosmeticsTest, ParsesFromMemory) {
    CarCosmeticsRow police = SampleCarCosmetics(2400, 900, 700);
    police.engine_power = 5000;
    std::vector<uint8_t> cosmetics = CosmeticsFile({SampleCarCosmetics(), police});
    cosmetics.push_back(0xEE);
    ASSERT_TRUE(ParseCosmeticsBytes(cosmetics));
    int16_t power;
    std::memcpy(&power, car_cosmetics[1].bytes + 256, 2);
    EXPECT_EQ(power, 5000);
    std::memset(car_cosmetics, 0, sizeof car_cosmetics);
    // 4367 is one byte less than 12 rows of 364.
    EXPECT_FALSE(ParseCosmeticsBytes(std::span<const uint8_t>(cosmetics.data(), 4367)));
    // The table was cleared just above, so a partial copy would show here: 5000 is 0x1388, whose
    // low byte 0x88 is nonzero.
    EXPECT_EQ(car_cosmetics[1].bytes[256], 0);

    DentingData dents;
    dents.zone_verts = {3, -4};
    dents.shiny = {0, 1};
    dents.dent_regions = {0, 0, 9};
    const std::vector<uint8_t> denting = DentingFile(dents);
    // The short parse has to come before the whole one, while entry 1 still holds 1234; afterwards
    // it holds -4.
    EXPECT_FALSE(ParseDentingBytes(std::span<const uint8_t>(denting.data(), denting.size() - 1)));
    EXPECT_EQ(gDamageZoneVerts[1], 1234);
    ASSERT_TRUE(ParseDentingBytes(denting));
    EXPECT_EQ(gDamageZoneVerts[0], 3);
    EXPECT_EQ(gDamageZoneVerts[1], -4);
    EXPECT_EQ(gCarShinyPolyLookup[1], 1);
    EXPECT_EQ(gCarPolyDentRegionLookup[2], 9);
    EXPECT_FALSE(ParseDentingBytes({}));
}

TEST_F(LevelCosmeticsTest, MissingOrShortFilesKeepTheTables) {
    std::vector<uint8_t> shorter = CosmeticsFile({SampleCarCosmetics()});
    shorter.pop_back();
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.cos", shorter));
    // The very last byte of the table, which a 4367-byte file does not reach. A failed load that
    // cleared the table would wipe this mark.
    car_cosmetics[11].bytes[363] = 0x77;
    LoadCosmeticsAndDentData();
    EXPECT_EQ(car_cosmetics[0].bytes[0], 0);
    EXPECT_EQ(car_cosmetics[11].bytes[363], 0x77);
    // No denting file was written in this test, so this covers the missing file while the
    // cosmetics cover the short one.
    EXPECT_EQ(gDamageZoneVerts[0], 1234);
    const std::string log = DebugLogText(root_);
    EXPECT_NE(log.find("XXX Cosmetics data failed to load!"), std::string::npos);
    EXPECT_NE(log.find("XXX Dentings data failed to load!"), std::string::npos);
}

}  // namespace
