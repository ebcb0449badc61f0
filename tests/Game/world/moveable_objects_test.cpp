/*
 * Builds level files in memory with a moveable-objects lump and checks what the level reader
 * leaves in the global tables and counters. One test goes through a file on disk and compares
 * field by field; the other parses bytes directly and looks at the counts alone.
 */
#include "Game/world/moveable_objects.h"

#include <gtest/gtest.h>

#include "Game/world/city_test_files.h"
#include "Game/world/level.h"
#include "Game/world/level_file.h"

namespace {

TEST(MoveableObjects, RecordsAreWidenedIntoTheTables) {
    TempDataRoot root;
    SelectFirstCity();
    MoveableRecord a;
    a.x = 100;
    a.y = -20;
    a.z = 3000;
    a.angle[0] = 1;
    a.angle[1] = 1024;
    a.angle[2] = 4095;
    a.vx = 0.5f;
    a.vy = -1;
    a.vz = 2;
    a.spin[0] = 7;
    a.spin[2] = 9;
    a.model = 5;
    // With the top bit of 16 set, a sign-extending read would give -32768 instead of the 32768
    // expected below.
    a.rest = 0x8000;
    MoveableRecord b;
    b.model = 6;
    b.rest = 0;
    std::vector<uint8_t> lump = MoveablesLump({a, b});
    lump.resize(lump.size() + 20);   // a part record is left over
    ASSERT_TRUE(WriteLevelBytes(root, LevelWithMapOnly().Add(kLumpMoveables, lump).Build()));
    ASSERT_EQ(ReadLevelFile(), 1);
    ASSERT_EQ(num_moveable_objects, 2);
    ASSERT_NE(moveable_object_mem, nullptr);
    const MOVEABLE_OBJECT& o = MoveableOriginals()[0];
    EXPECT_EQ(o.position.x, 100.0f);
    EXPECT_EQ(o.position.y, -20.0f);
    EXPECT_EQ(o.position.z, 3000.0f);
    // The record sets no pad, so the 1 here and in velocity comes from the reader.
    EXPECT_EQ(o.position.pad, 1.0f);
    EXPECT_EQ(o.angle[1], 1024);
    EXPECT_EQ(o.angle[2], 4095);
    EXPECT_EQ(o.velocity.x, 0.5f);
    EXPECT_EQ(o.velocity.pad, 1.0f);
    EXPECT_EQ(o.spin[0], 7);
    EXPECT_EQ(o.spin[2], 9);
    EXPECT_EQ(o.model, 5);
    EXPECT_EQ(o.rest, 0x8000);
    EXPECT_EQ(MoveableOriginals()[1].model, 6);
    EXPECT_EQ(MoveableOriginals()[1].rest, 0);
}

// Reading the moveable-objects lump sets the car count to 1, also when the lump holds no record;
// a level without the lump leaves it alone.
TEST(MoveableObjects, TheLumpSetsTheCarCount) {
    struct Case {
        const char* name;
        bool lump;
        size_t records;
        int32_t want;
    };
    // Two records come first, so the later cases also show num_moveable_objects falling from 2
    // back to 0.
    const Case cases[] = {{"two records", true, 2, 1}, {"no record", true, 0, 1}, {"no lump", false, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 differs from the 1 the lump sets, so an untouched count can be told from a written
        // one.
        num_cars = 7;
        LevelFileWriter w = LevelWithMapOnly();
        if (c.lump) w.Add(kLumpMoveables, MoveablesLump(std::vector<MoveableRecord>(c.records)));
        ASSERT_TRUE(ParseLevelBytes(w.Build()));
        EXPECT_EQ(num_cars, c.want);
        EXPECT_EQ(num_moveable_objects, int32_t(c.records));
    }
    // The tables and num_cars are globals that outlive this test.
    ReleaseLevelTables();
    num_cars = 0;
}

}  // namespace
