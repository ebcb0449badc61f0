/*
 * Checks how a game start ties table rows to a level's models by name, for animated objects and
 * smashables, and how the neon colours in palette 19 turn. The level tests write a small level
 * file into a temporary folder, read it back with ReadLevelFile, call InitAnimatingObjects and
 * then look at row indices, model flags and pointers. The neon tests need no level, only the
 * palette and the frame counter. The tables and settings are globals that outlive a test, so the
 * fixture resets some and the tests clear others themselves.
 */
#include "Game/world/animated_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "Game/world/level_models.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"
#include "fixtures/model_writer.h"

namespace {

// The models of a test level share these bytes, so they differ only in index and name.
std::vector<uint8_t> Triangle() { return StoredTriangleModel(10, 10, 10); }

class AnimatedObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectFirstCity();
        gNight = 0;
        // DoNeonColourCycle needs an unpaused game and light flares switched on; one test leaves
        // the flares off.
        GamePaused = 0;
        gDoLightFlare = 1;
    }
    void TearDown() override {
        // Also runs after tests that have already freed their models, so a repeated call must do
        // no harm.
        KillFakeModelMem();
        GameLevel = 0;
        game_frame = 0;
    }
    // A name's position in the list becomes its model index: the third name is model 2.
    void LoadLevel(const std::vector<std::string>& names) {
        std::vector<std::vector<uint8_t>> models(names.size(), Triangle());
        LevelFileWriter w = LevelWithMapOnly();
        w.Add(kLumpModels, ModelsLump(models));
        w.Add(kLumpModelNames, ModelNamesLump(names));
        ASSERT_TRUE(WriteLevelBytes(root_, w.Build()));
        ASSERT_EQ(ReadLevelFile(), 1);
    }
    static bool Animated(int m) { return (model_pointers[m]->flags & 0x4) != 0; }

    TempDataRoot root_;
};

TEST_F(AnimatedObjectsTest, TheCitysNamedModelsAndTheirInstancesAreMarked) {
    LoadLevel({"BOX", "LAMP", "TLIGHT02", "LAMPCOPY", "YACHT"});
    // Has to be set after loading and before InitAnimatingObjects, which carries the mark over
    // from model 1.
    model_pointers[3]->instance_of = 1;   // an instance of the lamp
    InitAnimatingObjects();
    EXPECT_EQ(num_anim_objects, 11);
    EXPECT_FALSE(Animated(0));
    EXPECT_TRUE(Animated(1));
    EXPECT_TRUE(Animated(2));
    EXPECT_TRUE(Animated(3));
    EXPECT_TRUE(Animated(4));
    const ANIMATED_OBJECT* rows = Level_AnimatingObjectPtrs[0];
    EXPECT_EQ(rows[1].model, 2);     // TLIGHT02
    EXPECT_EQ(rows[3].model, 1);     // LAMP
    EXPECT_EQ(rows[10].model, 4);    // YACHT
    EXPECT_EQ(rows[0].model, -1);    // TLIGHT01 is not in this level
    EXPECT_EQ(rows[7].model, -1);    // YELLOW: named, so its preset index is not used
}

// The smashable table's first two rows name "CONE" and "CONE1"; the level has only the second,
// under a name that differs in letter case from the first (the lookup is case-sensitive).
TEST_F(AnimatedObjectsTest, TheGameStartResolvesTheSmashableModelsByName) {
    ASSERT_STREQ(smashable[0].name, "CONE");
    ASSERT_STREQ(smashable[1].name, "CONE1");
    LoadLevel({"BOX", "cone", "CONE1"});
    // A stale pointer, to show that a row without a match is cleared and not just skipped.
    smashable[0].model = model_pointers[0];
    smashable[1].model = nullptr;
    InitAnimatingObjects();
    EXPECT_EQ(smashable[0].model, nullptr);
    EXPECT_EQ(smashable[1].model, model_pointers[2]);
    // The same resolution on its own.
    smashable[1].model = nullptr;
    FindSmashableObjects();
    EXPECT_EQ(smashable[1].model, model_pointers[2]);
    // The table outlives the test, while TearDown frees the model this points to.
    smashable[1].model = nullptr;
}

std::vector<int> lamp_looks;
void RecordLampLook(int night) { lamp_looks.push_back(night); }

// The game start gives the street lamps the look of the time of day, once.
TEST_F(AnimatedObjectsTest, TheGameStartSetsTheStreetLampsByNight) {
    LoadLevel({"BOX"});
    SetWeatherHooks({nullptr, RecordLampLook});
    for (int night : {1, 0}) {
        lamp_looks.clear();
        gNight = night;
        InitAnimatingObjects();
        // Comparing the whole list proves one call as well as its value.
        EXPECT_EQ(lamp_looks, std::vector<int>{night});
    }
    SetWeatherHooks({});
}

TEST_F(AnimatedObjectsTest, ARowMatchedInAnEarlierGameIsUnmatchedWhenTheModelIsGone) {
    LoadLevel({"LAMP"});
    InitAnimatingObjects();
    ASSERT_EQ(Level_AnimatingObjectPtrs[0][3].model, 0);
    KillFakeModelMem();
    LoadLevel({"BOX", "POST"});
    InitAnimatingObjects();
    // Row 3 still held index 0 from the first level, which would now mark BOX as animated.
    EXPECT_EQ(Level_AnimatingObjectPtrs[0][3].model, -1);
    EXPECT_FALSE(Animated(0));
    EXPECT_FALSE(Animated(1));
}

TEST_F(AnimatedObjectsTest, LevelsFromFourOnHaveNoAnimatedModels) {
    for (int level : {4, 5, 7}) {
        SCOPED_TRACE(level);
        // The level is loaded as number 0 and renumbered afterwards, so only InitAnimatingObjects
        // sees the high number.
        GameLevel = 0;
        LoadLevel({"LAMP", "TLIGHT01"});
        GameLevel = level;
        // A leftover count, so that the zero below must have been written.
        num_anim_objects = 9;
        InitAnimatingObjects();
        EXPECT_EQ(num_anim_objects, 0);
        EXPECT_FALSE(Animated(0));
        EXPECT_FALSE(Animated(1));
        KillFakeModelMem();
    }
}

TEST_F(AnimatedObjectsTest, CityCountsFollowTheirTables) {
    const int counts[] = {11, 9, 7, 13};
    for (int level = 0; level < 4; ++level) {
        GameLevel = 0;
        LoadLevel({"BOX"});
        GameLevel = level;
        InitAnimatingObjects();
        EXPECT_EQ(num_anim_objects, counts[level]);
        KillFakeModelMem();
    }
    EXPECT_STREQ(Level_AnimatingObjectPtrs[3][12].name, "TUGBOAT");
    EXPECT_EQ(Level_AnimatingObjectPtrs[3][12].kind, 9);
    EXPECT_EQ(Level_AnimatingObjectPtrs[2][5].a, -1520);
}

// Palette 19's first byte of entry i set to i.
void NumberNeon() {
    // Numbered entries show after a turn where each colour came from.
    for (int i = 0; i < 256; ++i) gPalette[19][i][0] = uint8_t(i);
}

TEST_F(AnimatedObjectsTest, NeonRunsTurnByOneOnTheirTicks) {
    // In a turn each colour moves up one entry and the last wraps to the first: in the run 1 to 7,
    // entry 1 receives 7 and entry 2 receives 1. Entry 8 receives 11, so that run ends at 11.
    // Entries 0 and 128 must keep their colours.
    struct Case {
        int frame;
        int entry1, entry2, entry7, entry8, entry9, entry48, entry49, entry120, entry127;
    };
    // frame 0: every run turns; frame 2: only mask 1; frame 4: masks 1 and 3; frame 1: none.
    const Case cases[] = {
        {0, 7, 1, 6, 11, 8, 55, 48, 127, 126},
        {2, 7, 1, 6, 8, 9, 48, 49, 120, 127},
        {4, 7, 1, 6, 8, 9, 55, 48, 127, 126},
        {1, 1, 2, 7, 8, 9, 48, 49, 120, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        NumberNeon();
        game_frame = c.frame;
        DoNeonColourCycle();
        const uint8_t(*p)[4] = gPalette[19];
        EXPECT_EQ(p[0][0], 0);
        EXPECT_EQ(p[1][0], c.entry1);
        EXPECT_EQ(p[2][0], c.entry2);
        EXPECT_EQ(p[7][0], c.entry7);
        EXPECT_EQ(p[8][0], c.entry8);
        EXPECT_EQ(p[9][0], c.entry9);
        EXPECT_EQ(p[48][0], c.entry48);
        EXPECT_EQ(p[49][0], c.entry49);
        EXPECT_EQ(p[120][0], c.entry120);
        EXPECT_EQ(p[127][0], c.entry127);
        EXPECT_EQ(p[128][0], 128);
    }
}

TEST_F(AnimatedObjectsTest, NeonStandsStillWhilePausedOrWithoutLightFlares) {
    // On frame 0 all the runs checked above would turn, so standing still can't be due to the
    // tick.
    game_frame = 0;
    for (int pass = 0; pass < 2; ++pass) {
        NumberNeon();
        // Pass 0 pauses with flares on, pass 1 runs with flares off, so each condition is tested
        // alone.
        GamePaused = pass == 0;
        gDoLightFlare = pass == 0 ? 1 : 0;
        DoNeonColourCycle();
        for (int i = 0; i < 128; ++i) EXPECT_EQ(gPalette[19][i][0], i);
    }
}

}  // namespace
