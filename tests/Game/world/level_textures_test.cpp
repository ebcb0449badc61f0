/*
 * Tests how the texture entries of a level are loaded and found by name. LoadDetails writes a
 * small level holding just the given entries and reads it back, which refills tinfo_block,
 * num_textures and gWaterTexture; the tests then look at these.
 */
#include "Game/world/level_textures.h"

#include <gtest/gtest.h>

#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"

namespace {

class LevelTexturesTest : public ::testing::Test {
protected:
    void SetUp() override { SelectFirstCity(); }

    int LoadDetails(const std::vector<TextureDetailRecord>& entries) {
        // EXPECT is used because gtest's ASSERT macros return without a value, which a function
        // returning int does not allow.
        EXPECT_TRUE(WriteLevelBytes(root_, LevelWithMapOnly().Add(kLumpTextureDetails, TextureDetailsLump(entries)).Build()));
        return ReadLevelFile();
    }

    TempDataRoot root_;
};

TEST_F(LevelTexturesTest, EntriesAreReadFieldByField) {
    TextureDetailRecord e;
    e.name = "SMOKE";
    e.texture_page = 6;
    e.x = 32;
    e.y = 64;
    e.width = 16;
    e.height = 256;
    ASSERT_EQ(LoadDetails({e}), 1);
    ASSERT_EQ(num_textures, 1);
    const TEXTURE_DETAILS* t = GetTextureDetails("SMOKE");
    ASSERT_EQ(t, &tinfo_block[0]);
    EXPECT_EQ(t->tpage, 6);
    EXPECT_EQ(t->x, 32);
    EXPECT_EQ(t->y, 64);
    EXPECT_EQ(t->width, 15);     // stored as width - 1
    EXPECT_EQ(t->height, 255);
}

TEST_F(LevelTexturesTest, NameMatching) {
    ASSERT_EQ(LoadDetails({{"SEA"}, {"CARSHINE"}, {"SEAWEED"}, {"SEA"}, {"SPLASH"}}), 1);
    struct Case {
        const char* query;
        int want;   // entry index, -1 none
    };
    // Of the two SEA entries the first is found. CARSHINE12 still finds CARSHINE, whereas SEAW
    // finds neither SEA nor SEAWEED, and case matters.
    const Case cases[] = {
        {"SEA", 0},          {"SEAWEED", 2},     {"SEAW", -1},    {"SE", -1},
        {"CARSHINE", 1},     {"CARSHINE12", 1},  {"CARSHIN", -1}, {"sea", -1},
        {"", -1},            {"SPLASH", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const TEXTURE_DETAILS* t = GetTextureDetails(c.query);
        if (c.want < 0)
            EXPECT_EQ(t, nullptr);
        else
            EXPECT_EQ(t, &tinfo_block[c.want]);
    }
    EXPECT_EQ(GetTextureDetails(nullptr), nullptr);
}

TEST_F(LevelTexturesTest, NothingIsFoundWithoutEntries) {
    ASSERT_EQ(LoadDetails({}), 1);
    EXPECT_EQ(num_textures, 0);
    EXPECT_EQ(GetTextureDetails("SEA"), nullptr);
}

TEST_F(LevelTexturesTest, WaterTextureIsTheSeaEntryOfTheLevel) {
    ASSERT_EQ(LoadDetails({{"SKID"}, {"SEA"}}), 1);
    EXPECT_EQ(gWaterTexture, &tinfo_block[1]);
    // The second load has no SEA entry, so the pointer must become null rather than keep its place
    // in the old table.
    ASSERT_EQ(LoadDetails({{"SKID"}}), 1);
    EXPECT_EQ(gWaterTexture, nullptr);
}

}  // namespace
