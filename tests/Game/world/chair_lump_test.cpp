/*
 * Checks how a level file's chair lump becomes lists of chairs keyed by map cell. Lump bytes come
 * from the fixture writer or are spelt out by hand, go through ProcessChairLump, and the results
 * are read back from the chair map, chair_count and the debug log. A newly read lump replaces the
 * lists of the one before it, and a damaged lump or one of another version leaves none. The chair
 * store is global, so the fixture starts it before each test and shuts it down afterwards.
 */
#include "Game/world/chair_lump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "Core/runtime/log.h"
#include "Game/world/chairs.h"
#include "Game/world/city_test_files.h"
#include "fixtures/level_writer.h"

namespace {

class ChairLumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitialiseChairs();
        // The success line is looked for in the log with this switch on. The notice about another
        // version is written with it off as well.
        gDebugLogKeyChairs = 1;
    }
    void TearDown() override {
        gDebugLogKeyChairs = 0;
        ShutdownChairs();
    }
    // The first `size` bytes of the lump as a level file's lump payload.
    static void Read(const std::vector<uint8_t>& lump, size_t size) {
        // The length is held to the vector's own size, so a caller's larger size cannot make the
        // span run past the bytes.
        ProcessChairLump(std::span<const uint8_t>(lump.data(), std::min(size, lump.size())));
    }
    static void Read(const std::vector<uint8_t>& lump) { Read(lump, lump.size()); }
    static int Lists() {
        int n = 0;
        CChairMap_ForEach([&](_CHAIR_LIST*) { ++n; });
        return n;
    }
    std::string Log() const { return DebugLogText(root_); }

    TempDataRoot root_;
};

ChairRecord Chair(int32_t x, int32_t z, int16_t heading = 0) {
    ChairRecord c;
    c.x = x;
    c.z = z;
    c.heading = heading;
    // The two tilts differ from each other and from zero, so a reader that swaps or drops one of
    // them is caught when the list is checked.
    c.rotation_x = 5;
    c.rotation_z = -6;
    return c;
}

TEST_F(ChairLumpTest, ListsAreReadByCellAndALaterHeadReplacesAnEarlierOne) {
    // Cell 40 appears twice, with two chairs and then with one. The later head must win whole:
    // count 1 and x 500, with nothing merged from the first.
    const std::vector<ChairList> lists = {{40, {Chair(100, 200, 1024), Chair(-300, 400)}},
                                          {7, {Chair(1, 2)}},
                                          {40, {Chair(500, 600, 3072)}},
                                          {9, {}}};
    const std::vector<uint8_t> lump = ChairsLump(lists);
    Read(lump);
    EXPECT_EQ(Lists(), 3);
    const _CHAIR_LIST* list = CChairMap_GetChairList(40);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cell, 40);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->chairs[0].x, 500);
    EXPECT_EQ(list->chairs[0].z, 600);
    EXPECT_EQ(list->chairs[0].heading, 3072);
    EXPECT_EQ(list->chairs[0].rotation_x, 5);
    EXPECT_EQ(list->chairs[0].rotation_z, -6);
    EXPECT_EQ(list->chairs[0].flags, 0);
    // A head with no chairs still makes a list, so cell 9 gives a list of count 0 while cell 8,
    // which is not in the lump, gives null.
    ASSERT_NE(CChairMap_GetChairList(9), nullptr);
    EXPECT_EQ(CChairMap_GetChairList(9)->count, 0);
    EXPECT_EQ(CChairMap_GetChairList(8), nullptr);
    // The total counts chairs as they are read, those of the replaced list included: 2 + 1 + 1 + 0
    // = 4, though just two are left in the map.
    EXPECT_EQ(chair_count, 4);
    EXPECT_NE(Log().find("ProcessChairLump completed successfully (4 chairs retrieved), routine terminated."),
              std::string::npos);
    // Lists are visited in cell order.
    std::vector<int> order;
    CChairMap_ForEach([&](_CHAIR_LIST* l) { order.push_back(l->cell); });
    EXPECT_EQ(order, (std::vector<int>{7, 9, 40}));

    // The next level's lump replaces every list.
    Read(ChairsLump({{12, {Chair(3, 3)}}}));
    EXPECT_EQ(Lists(), 1);
    EXPECT_EQ(CChairMap_GetChairList(40), nullptr);
}

TEST_F(ChairLumpTest, AnotherVersionLeavesNoChairs) {
    Read(ChairsLump({{40, {Chair(1, 1)}}}));
    const std::vector<uint8_t> lump = ChairsLump({{41, {Chair(1, 1)}}}, 3);
    Read(lump);
    // Neither cell 41 from the refused lump nor cell 40 from the good one before it may remain.
    EXPECT_EQ(Lists(), 0);
    EXPECT_NE(Log().find("Chair chunk is an incompatible version, ignoring.  Sitting pedestrians will not be available "
                         "during game."),
              std::string::npos);
}

// The layout spelt out byte by byte, apart from the fixture writer: header (4 spare bytes,
// version 2, 8 spare bytes, one list), the list head (cell 300, one chair, 4 spare bytes) and the
// chair (x -2, z 70000, flags 1, rotations 2048, 1024, -1, spare 7).
TEST_F(ChairLumpTest, TheStoredLayoutIsReadFieldByField) {
    // Numbers are stored low byte first: 0x2C, 0x01 is 44 + 256 = 300, and 0x70, 0x11, 0x01 is
    // 4464 + 65536 = 70000.
    const std::vector<uint8_t> lump = {
        0xAA, 0xAA, 0xAA, 0xAA, 2, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 1, 0, 0, 0,
        0x2C, 0x01, 0, 0, 1, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC,
        0xFE, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 1, 0, 0, 0, 0x00, 0x08, 0x00, 0x04, 0xFF, 0xFF, 7, 0,
    };
    Read(lump);
    const _CHAIR_LIST* list = CChairMap_GetChairList(300);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1);
    const _CHAIR& c = list->chairs[0];
    EXPECT_EQ(c.x, -2);
    EXPECT_EQ(c.z, 70000);
    EXPECT_EQ(c.flags, 1);   // kept as stored: the chair starts smashed
    EXPECT_EQ(c.rotation_x, 2048);
    EXPECT_EQ(c.heading, 1024);
    EXPECT_EQ(c.rotation_z, -1);
    EXPECT_EQ(c.spare, 7);
    EXPECT_EQ(chair_count, 1);
}

// A lump of another version switches the sitters off with a line in the log even with the chairs'
// switch off.
TEST_F(ChairLumpTest, AnotherVersionIsLoggedWithTheSwitchOff) {
    gDebugLogKeyChairs = 0;
    Read(ChairsLump({{40, {Chair(1, 1)}}}));
    // Measured after the good lump is read, so growth in the log can come only from the second
    // one.
    const size_t before = Log().size();
    Read(ChairsLump({{41, {Chair(1, 1)}}}, 3));
    EXPECT_EQ(Lists(), 0);
    EXPECT_GT(Log().size(), before);
}

TEST_F(ChairLumpTest, DamagedLumpsLeaveNoChairs) {
    std::vector<uint8_t> too_many = ChairsLump({{40, {Chair(1, 1)}}, {41, {Chair(2, 2)}}});
    too_many[20 + 4] = 3;   // the first list claims 3 chairs
    std::vector<uint8_t> more_lists = ChairsLump({{40, {Chair(1, 1)}}});
    // Byte 16 is the low byte of the list count. The lump ends after its one list, so a second
    // head would start past the end.
    more_lists[16] = 2;
    std::vector<uint8_t> negative_lists = ChairsLump({});
    // Byte 19 is the top byte of the same count, and 0x80 there sets the sign bit.
    negative_lists[19] = 0x80;
    struct Case {
        const char* name;
        std::vector<uint8_t> lump;
        size_t size;
    };
    const Case cases[] = {
        {"chairs past the lump", too_many, too_many.size()},
        {"lists past the lump", more_lists, more_lists.size()},
        {"a negative list count", negative_lists, negative_lists.size()},
        {"shorter than its header", ChairsLump({}), 12},
        {"cut inside its chairs", too_many, too_many.size() - 5},
        {"no bytes at all", ChairsLump({}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good lump goes in first. Without it, zero lists would also be the result if the
        // damaged lump were ignored and the old lists kept.
        Read(ChairsLump({{40, {Chair(1, 1)}}}));
        const size_t before = Log().size();
        Read(c.lump, c.size);
        EXPECT_EQ(Lists(), 0);
        EXPECT_GT(Log().size(), before);
    }
}

}  // namespace
