/*
 * Feeds street lamp chunks built in memory to ProcessLampsLump and looks the lamps up again by
 * sector key through LampSectorsFind. The lamps are global state, so TearDown destroys them after
 * each test. A chunk refused at its header leaves the earlier lamps in place, while one found
 * damaged further on leaves none. The last test reads a whole level file and compares its lamps
 * with the city plan it was built from.
 */
#include "Game/world/lamp_chunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Game/world/chairs.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "Game/world/lamps.h"
#include "fixtures/level_writer.h"

namespace {

// The chunk as a level file's lump payload.
class LampChunkTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyLamps(); }

    static int Read(const std::vector<uint8_t>& chunk) { return ProcessLampsLump(chunk); }
    static int Count(int key) {
        STREET_LAMP* lamps = nullptr;
        // Starting at -1 makes a lookup that does not write the count differ from one that finds
        // no lamps.
        int count = -1;
        LampSectorsFind(key, &lamps, &count);
        return count;
    }
    std::string Log() const { return DebugLogText(root_); }

    TempDataRoot root_;
};

TEST_F(LampChunkTest, SectorsAndTheirLampsAreRead) {
    LampRecord a;
    a.kind = 1;
    a.radius = 4500.5f;
    a.x = 100.0f;
    a.y = -1200.0f;
    a.z = -300.0f;
    a.red = 10;
    a.green = 20;
    a.blue = 30;
    LampRecord b = a;
    b.kind = 2;
    const std::vector<LampSector> sectors = {{17, {a, b}}, {4, {}}, {-2, {b}}};
    const std::vector<uint8_t> chunk = LampsLump(60, sectors);
    ASSERT_EQ(Read(chunk), 1);
    EXPECT_EQ(lamp_header.grid_width, 60);
    EXPECT_EQ(lamp_header.sectors, 3);
    EXPECT_EQ(LampSectorsIsEmpty(), 0);
    STREET_LAMP* lamps = nullptr;
    int count = 0;
    LampSectorsFind(17, &lamps, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(lamps[0].kind, 1);
    EXPECT_EQ(lamps[0].radius, 4500.5f);
    EXPECT_EQ(lamps[0].x, 100.0f);
    EXPECT_EQ(lamps[0].y, -1200.0f);
    EXPECT_EQ(lamps[0].z, -300.0f);
    EXPECT_EQ(lamps[0].red, 10);
    EXPECT_EQ(lamps[0].green, 20);
    EXPECT_EQ(lamps[0].blue, 30);
    EXPECT_EQ(lamps[1].kind, 2);
    LampSectorsFind(4, &lamps, &count);
    EXPECT_EQ(count, 0);
    // The pointer was last set to sector 17's lamps, so null here shows that the lookup overwrites
    // it for an empty sector.
    EXPECT_EQ(lamps, nullptr);
    EXPECT_EQ(Count(-2), 1);
    EXPECT_EQ(Count(5), 0);

    // No sectors at all is a chunk too.
    EXPECT_EQ(Read(LampsLump(60, {})), 1);
    EXPECT_EQ(LampSectorsIsEmpty(), 1);
}

TEST_F(LampChunkTest, AWrongMagicKeepsThePreviousLamps) {
    ASSERT_EQ(Read(LampsLump(60, {{8, {LampRecord{}}}})), 1);
    EXPECT_EQ(Read(LampsLump(60, {{9, {LampRecord{}}}}, 0x504D4C48)), 0);
    EXPECT_EQ(Count(8), 1);
    EXPECT_EQ(Count(9), 0);
    EXPECT_NE(Log().find("GLMP"), std::string::npos);
    // A chunk shorter than its header likewise.
    EXPECT_EQ(Read({0x47, 0x4C, 0x4D}), 0);
    EXPECT_EQ(Count(8), 1);
}

TEST_F(LampChunkTest, DamagedSectorsLeaveNoLamps) {
    struct Case {
        const char* name;
        std::vector<uint8_t> chunk;
        const char* want_log;
    };
    std::vector<uint8_t> too_many = LampsLump(60, {{1, {LampRecord{}}}, {2, {LampRecord{}}}});
    // The header takes 20 bytes with the sector count at 16 to 19, and a sector starts with a
    // four-byte key and a four-byte lamp count, low byte first. Byte 20 + 4 is thus the low byte
    // of the first lamp count.
    too_many[20 + 4] = 5;   // the first sector claims 5 lamps
    std::vector<uint8_t> negative = LampsLump(60, {{1, {LampRecord{}}}});
    // This is the top byte of the count: 1 becomes 0x80000001, which is negative.
    negative[20 + 7] = 0x80;
    std::vector<uint8_t> more_sectors = LampsLump(60, {{1, {LampRecord{}}}});
    more_sectors[16] = 2;   // the header claims two sectors
    std::vector<uint8_t> negative_sectors = LampsLump(60, {});
    negative_sectors[19] = 0xFF;
    // A radius is made a whole number when the lamp is lit: one that is no number, or past the int
    // range, is damage.
    LampRecord no_number;
    no_number.radius = std::nanf("");
    LampRecord too_wide;
    too_wide.radius = 3.0e9f;
    std::vector<LampSector> full;
    // The loop makes one sector more than kLampSectors, all without lamps, so their number is the
    // only thing wrong.
    for (int k = 0; k <= kLampSectors; ++k) full.push_back({k, {}});
    // The messages count from zero, so the second lamp of the first sector is lamp 1 of sector 0.
    // A good lamp comes before it and must not be kept either.
    const Case cases[] = {
        {"lamps past the chunk", too_many, "claims 5 lamps"},
        {"a negative lamp count", negative, "lamps"},
        {"sectors past the chunk", more_sectors, "ends in sector 1 of 2"},
        {"a negative sector count", negative_sectors, "sectors"},
        {"more sectors than the map holds", LampsLump(60, full), "more than 4096 lamp sectors"},
        {"a radius that is no number", LampsLump(60, {{3, {LampRecord{}, no_number}}}),
         "Lamps: lamp 1 of sector 0 (key 3) has a radius of"},
        {"a radius past the int range", LampsLump(60, {{3, {too_wide}}}),
         "Lamps: lamp 0 of sector 0 (key 3) has a radius of 3e+09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good chunk goes in first each time, so the empty map afterwards is the damaged chunk's
        // doing and not left over from the case before.
        ASSERT_EQ(Read(LampsLump(60, {{8, {LampRecord{}}}})), 1);
        EXPECT_EQ(Read(c.chunk), 0);
        EXPECT_EQ(LampSectorsIsEmpty(), 1);
        EXPECT_NE(Log().find(c.want_log), std::string::npos) << Log();
    }
}

TEST_F(LampChunkTest, TheLevelReaderHandsTheChunkOverAndMovesOn) {
    SelectFirstCity();
    const CityPlan& plan = SmallCity();
    LevelFileWriter w = CityLevelWithoutTextures(plan);
    ASSERT_TRUE(WriteLevelBytes(root_, w.Build()));
    ASSERT_EQ(ReadLevelFile(), 1);
    size_t lamps = 0;
    for (const LampSector& s : plan.lamps) {
        EXPECT_EQ(Count(s.key), int(s.lamps.size()));
        lamps += s.lamps.size();
    }
    // A lamp at every junction, and one halfway along the block beyond it toward -z unless the
    // junction is on the city's last row.
    float lowest = 1e30f;
    // z is stored negated, so the last row has the smallest -z_negated. With rows at z_negated 0
    // and 8000, a junction on the first adds 2 lamps and one on the second, at -8000, adds 1.
    for (const JunctionPositionRecord& j : plan.junction_positions) lowest = std::min(lowest, -float(j.z_negated));
    size_t expected = 0;
    for (const JunctionPositionRecord& j : plan.junction_positions) expected += -float(j.z_negated) > lowest ? 2 : 1;
    EXPECT_EQ(lamps, expected);
    // A chunk with a wrong magic is passed over, counted as not read; the chairs after it are still read.
    w.Find(kLumpLamps)->payload[0] ^= 1;
    ASSERT_TRUE(WriteLevelBytes(root_, w.Build()));
    EXPECT_EQ(ReadLevelFile(), 1);
    EXPECT_NE(Log().find("(type 19) of " + std::to_string(w.Find(kLumpLamps)->payload.size()) +
                         " bytes: its handler read 0"),
              std::string::npos);
    ASSERT_FALSE(plan.chairs.empty());
    EXPECT_NE(CChairMap_GetChairList(plan.chairs[0].cell), nullptr);
}

}  // namespace
