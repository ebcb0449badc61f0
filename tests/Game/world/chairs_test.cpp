#include "Game/world/chairs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/memory.h"
#include "Core/runtime/random.h"
#include "Game/world/streamed_city.h"
#include "fixtures/region_writer.h"

namespace {

// A map of 40 x 40 cells in regions of 20 (cell of (x, z): x / 3000 + 20 + 40 (z / 3000 + 20)).
class ChairsTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        LoadEmptyMap40();
        if (HasFatalFailure()) return;
        InitialiseChairs();
        for (int32_t& r : regions_unpacked) r = -1;
        RandomInit(1, 2);
    }
    void TearDown() override {
        ShutdownChairs();
        for (int32_t& r : regions_unpacked) r = -1;
        StreamedCityTest::TearDown();
    }
    // Chairs at whole-number positions, listed under `cell`, the cell of the first worked by hand
    // at the call (divisions toward zero).
    static int AddChairs(int cell, const std::vector<std::pair<int32_t, int32_t>>& at) {
        _CHAIR* chairs = static_cast<_CHAIR*>(DebugMalloc(at.size() * sizeof(_CHAIR)));
        for (size_t i = 0; i < at.size(); ++i) chairs[i] = {at[i].first, at[i].second, 0, 0, 0, 0, 0};
        EXPECT_TRUE(AddChairListToGame(cell, chairs, int(at.size())));
        return cell;
    }
    static std::vector<uint8_t> Snapshot() {
        std::vector<uint8_t> block(kChairsStateBytes, 0xEE);
        ChairsStateSave(block.data());
        return block;
    }
};

TEST_F(ChairsTest, ASmashedChairIsNotOfferedAndStandsSmashedAtItsPoint) {
    const int cell = AddChairs(820, {{1000, 2000}});   // (0 + 20) + 40 (0 + 20)
    _CHAIR* chair = GetRandomChair(cell);
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->x, 1000);
    EXPECT_EQ(GetRandomChair(cell + 1), nullptr);

    // Only the exact whole-number position counts.
    EXPECT_EQ(SmashChair(1001.0f, 2000.0f), 0);
    EXPECT_EQ(SmashChair(-1000.0f, 2000.0f), 0);
    EXPECT_EQ(CheckForSmashedChair(1000, 2000), 0);
    EXPECT_EQ(SmashChair(1000.7f, 2000.2f), 1);
    EXPECT_EQ(chair->flags & 1, 1);
    EXPECT_EQ(GetRandomChair(cell), nullptr);
    EXPECT_EQ(CheckForSmashedChair(1000, 2000), 1);
    EXPECT_EQ(CheckForSmashedChair(1000, 2001), 0);
    EXPECT_EQ(SmashedChairIndex, 1);
    EXPECT_EQ(SmashedChairs[0].cell, cell);
    EXPECT_EQ(SmashedChairs[0].index, 0);
    EXPECT_EQ(SmashedChairs[0].x, 1000);
    EXPECT_EQ(SmashedChairs[0].z, 2000);
    EXPECT_EQ(SmashedChairs[0].flags, 1);
}

TEST_F(ChairsTest, AFullPoolMarksNoMoreChairs) {
    std::vector<std::pair<int32_t, int32_t>> at(101, {4500, -4500});
    const int cell = AddChairs(781, at);   // 4500 / 3000 = 1, -4500 / 3000 = -1: 21 + 40 x 19
    EXPECT_EQ(SmashChair(4500.0f, -4500.0f), 1);
    EXPECT_EQ(SmashedChairIndex, kSmashedChairs);
    const _CHAIR_LIST* list = CChairMap_GetChairList(cell);
    EXPECT_EQ(list->chairs[99].flags & 1, 1);
    EXPECT_EQ(list->chairs[100].flags & 1, 0);
    EXPECT_EQ(SmashChair(4500.0f, -4500.0f), 0);
    EXPECT_EQ(AllocateSmashedChair(cell, 0, 0, 0), -1);
}

TEST_F(ChairsTest, SmashedChairsComeBackOnceTheirRegionIsGone) {
    // Region 0 holds cell (5, 5); region 3 cell (30, 30).
    const int near_cell = AddChairs(205, {{-45000, -45000}});   // (-15 + 20) + 40 (-15 + 20)
    const int far_cell = AddChairs(1230, {{30000, 30000}});   // 30 + 40 x 30
    ASSERT_EQ(SmashChair(-45000.0f, -45000.0f), 1);
    ASSERT_EQ(SmashChair(30000.0f, 30000.0f), 1);
    regions_unpacked[0] = 0;
    regions_unpacked[1] = 1;
    HandleChairs();
    EXPECT_EQ(GetRandomChair(near_cell), nullptr);
    EXPECT_EQ(CheckForSmashedChair(-45000, -45000), 1);
    EXPECT_NE(GetRandomChair(far_cell), nullptr);
    EXPECT_EQ(CheckForSmashedChair(30000, 30000), 0);
    EXPECT_EQ(SmashedChairIndex, 1);
    // The freed slot is the next one given out.
    EXPECT_EQ(AllocateSmashedChair(far_cell, 0, 1, 1), 1);
}

TEST_F(ChairsTest, TheSnapshotRoundTripsByteForByte) {
    const int a = AddChairs(820, {{1000, 2000}, {1000, 2000}});
    const int b = AddChairs(938, {{-7000, 9000}});   // -7000 / 3000 = -2: 18 + 40 x 23
    AddChairs(1230, {{30000, 30000}});   // 30 + 40 x 30
    ASSERT_EQ(SmashChair(1000.0f, 2000.0f), 1);
    ASSERT_EQ(SmashChair(-7000.0f, 9000.0f), 1);
    ASSERT_EQ(SmashChair(30000.0f, 30000.0f), 1);
    ReleaseSmashedChair(1);   // leaves an entry below the stack's top that is never read
    chair_count = 42;
    const std::vector<uint8_t> saved = Snapshot();
    ASSERT_EQ(saved.size(), kChairsStateBytes);
    // Field by field: the pool's slot 2 record, chair_count, the slot stack, the slot count.
    auto s32 = [&](size_t at) {
        return int32_t(uint32_t(saved[at]) | uint32_t(saved[at + 1]) << 8 | uint32_t(saved[at + 2]) << 16 |
                       uint32_t(saved[at + 3]) << 24);
    };
    EXPECT_EQ(s32(2 * 24 + 0), 2);
    EXPECT_EQ(s32(2 * 24 + 4), b);
    EXPECT_EQ(s32(2 * 24 + 12), -7000);
    EXPECT_EQ(s32(2 * 24 + 16), 9000);
    EXPECT_EQ(s32(2 * 24 + 20), 1);
    EXPECT_EQ(s32(1 * 24 + 20), 0);
    EXPECT_EQ(s32(2400), 42);
    EXPECT_EQ(s32(2404 + 4 * 3), 1);   // slot 1 is the next free one
    EXPECT_EQ(s32(2804), 3);

    // Everything whole again, then the snapshot back.
    for (int slot = 0; slot < 4; ++slot) ReleaseSmashedChair(slot);
    CChairMap_ForEach([](_CHAIR_LIST* list) {
        for (int i = 0; i < list->count; ++i) list->chairs[i].flags = 0;
    });
    chair_count = 0;
    ASSERT_TRUE(ChairsStateLoad(saved.data()));
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(chair_count, 42);
    // The chairs' smashed bits follow the restored pool.
    EXPECT_EQ(CChairMap_GetChairList(a)->chairs[0].flags & 1, 1);
    EXPECT_EQ(CChairMap_GetChairList(a)->chairs[1].flags & 1, 0);   // its slot (1) was released
    EXPECT_EQ(CChairMap_GetChairList(b)->chairs[0].flags & 1, 1);
    EXPECT_EQ(CheckForSmashedChair(30000, 30000), 1);
}

TEST_F(ChairsTest, ADamagedSnapshotIsRefused) {
    AddChairs(820, {{1000, 2000}});   // (0 + 20) + 40 (0 + 20)
    ASSERT_EQ(SmashChair(1000.0f, 2000.0f), 1);
    const std::vector<uint8_t> good = Snapshot();
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
    const Case cases[] = {
        {"a slot count past the pool", 2804, 101},
        {"a slot count that disagrees with the slots in use", 2804, 2},
        {"a free slot listed twice", 2404 + 4 * 5, 6},
        {"a free slot out of range", 2404 + 4 * 5, 100},
        {"a slot number that is not its own", 24 * 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        SmashedChairs[50].x = 777;
        EXPECT_FALSE(ChairsStateLoad(bad.data()));
        EXPECT_EQ(SmashedChairs[50].x, 777);
        EXPECT_EQ(SmashedChairIndex, 1);
    }
    EXPECT_NE(DebugLogText(root_).find("damaged"), std::string::npos);
}

TEST_F(ChairsTest, ASmashedChairIsWholeAgainAfterItsRegionStreamsOutAndIn) {
    const CityPlan plan = *PlanCity(StreamingCityLayout());
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
    // The chair lump was read with the level: find a chair outside the middle region (4).
    const ChairRecord* chair = nullptr;
    int cell_x = 0, cell_z = 0;
    for (const ChairList& list : plan.chairs)
        for (const ChairRecord& c : list.chairs) {
            const int cx = c.x / 3000 + 60, cz = c.z / 3000 + 60;
            if (!chair && cx / 40 != 1) {
                chair = &c;
                cell_x = cx;
                cell_z = cz;
            }
        }
    ASSERT_NE(chair, nullptr);
    const int cell = cell_x + 120 * cell_z;
    const int region = cell_x / 40 + 3 * (cell_z / 40);
    // The region of the same parity across the middle column, and the way there and back.
    const int toward = cell_x / 40 == 0 ? 1 : -1;
    const int middle_far = toward > 0 ? 75 : 44, middle_near = toward > 0 ? 44 : 75;

    PlaceCarInCell(cell_x, cell_z);
    InitMap();
    ASSERT_TRUE(UnpackedRegions().count(region));
    ASSERT_NE(GetRandomChair(cell), nullptr);
    ASSERT_EQ(SmashChair(float(chair->x), float(chair->z)), 1);
    HandleChairs();
    EXPECT_EQ(GetRandomChair(cell), nullptr);

    // Across the middle column to the far side: the far region takes the chair's slot.
    PlaceCarInCell(middle_near, cell_z);
    ControlMap(0);
    PlaceCarInCell(middle_far, cell_z);
    ControlMap(0);
    ASSERT_FALSE(UnpackedRegions().count(region));
    HandleChairs();
    EXPECT_EQ(SmashedChairIndex, 0);
    EXPECT_NE(GetRandomChair(cell), nullptr);

    // And back: the chair's region streams in again with the chair whole.
    PlaceCarInCell(middle_near, cell_z);
    ControlMap(0);
    ASSERT_TRUE(UnpackedRegions().count(region));
    HandleChairs();
    EXPECT_NE(GetRandomChair(cell), nullptr);
    EXPECT_EQ(CheckForSmashedChair(chair->x, chair->z), 0);
}

}  // namespace
