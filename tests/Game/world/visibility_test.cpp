#include "Game/world/visibility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Game/world/pvs_loader.h"
#include "Game/world/streamed_city.h"
#include "fixtures/region_writer.h"

namespace {

constexpr uint8_t kSentinel = 0x5A;

// A level of 4 x 4 cells in regions of 2 (four regions) with the visibility file `pvs` beside it
// (none when empty).
class VisibilityTest : public StreamedCityTest {
protected:
    void LoadWith(const std::vector<uint8_t>& pvs) {
        SelectFirstCity();
        MapHeaderRecord h;
        h.cells_across = h.cells_down = 4;
        h.region_size = 2;
        h.num_regions = 4;
        const std::vector<uint8_t> empty = EncodeRegionBlock({}, 2);
        ASSERT_TRUE(WriteLevelBytes(root_, LevelFileWriter().Add(kLumpMap, MapLump(h, {}, {empty, empty, empty, empty})).Build()));
        std::remove(root_.install("levels/miami_01.lev.pvs").c_str());
        if (!pvs.empty()) {
            ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/miami_01.lev.pvs", pvs));
        }
        ASSERT_EQ(ReadLevelFile(), 1);
        std::memset(out_, kSentinel, sizeof out_);
    }
    void TearDown() override {
        CPVSLoader_Clear();
        StreamedCityTest::TearDown();
    }

    uint8_t out_[kPvsDecodeBytes + 8];
};

// A visibility file whose four regions share one cell table: `words` for its four cells, then
// `streams` back to back (a word's offset counts from the start of the cell table, 16 bytes before
// the first stream).
std::vector<uint8_t> HandMadePvs(const std::vector<uint32_t>& words, const std::vector<uint8_t>& streams,
                                 int32_t region1_table = 32) {
    ByteWriter w;
    w.zeros(16);
    w.s32le(32);
    w.s32le(region1_table);
    w.s32le(32);
    w.s32le(32);
    for (uint32_t word : words) w.u32le(word);
    w.bytes(streams.data(), streams.size());
    return w.take();
}

// The decode of a visibility file held in memory gives what the mapped file gives, cell by cell.
TEST_F(VisibilityTest, AFileInMemoryDecodesAsTheMappedFile) {
    const std::vector<uint8_t> streams = {1, 1, 0xA5, 118, 0, 0, 1, 0x02, 200, 0};
    const std::vector<uint8_t> pvs = HandMadePvs({16, 16 + 8, 0, 16 + 200}, streams);
    LoadWith(pvs);
    uint8_t from_memory[kPvsDecodeBytes + 8];
    for (int region = 0; region < 4; ++region)
        for (int cell = 0; cell < 4; ++cell) {
            SCOPED_TRACE(testing::Message() << "region " << region << " cell " << cell);
            std::memset(out_, kSentinel, sizeof out_);
            std::memset(from_memory, kSentinel, sizeof from_memory);
            GetPVSRegionCell(region, cell, out_);
            DecodePVSCell(pvs, region, cell, from_memory);
            ASSERT_EQ(std::memcmp(out_, from_memory, sizeof out_), 0);
        }
    // Cell 3's stream lies past the file: no cell of its square is visible.
    DecodePVSCell(pvs, 0, 3, from_memory);
    EXPECT_EQ(from_memory[0], 0);
    EXPECT_EQ(from_memory[961], 0);
    EXPECT_EQ(from_memory[962], kSentinel);
    // Nothing at all is a damaged file too.
    DecodePVSCell({}, 0, 0, from_memory);
    EXPECT_EQ(from_memory[0], 0);
}

TEST_F(VisibilityTest, AHandMadeStreamDecodesToItsFlagsAndStopsAtItsCount) {
    // Cell 0: eight ones, the bits of 0xA5, 944 ones, then two flags of 0x02 (the rest is ignored).
    // Cell 1: a run far longer than the square. Cells 2 and 3 start in the middle of cell 0's stream.
    const std::vector<uint8_t> streams = {1, 1, 0xA5, 118, 0, 0, 1, 0x02, 200, 0};
    LoadWith(HandMadePvs({16, 16 + 8, 16 + 3, 0xC0000000u | 16}, streams));

    GetPVSRegionCell(0, 0, out_);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out_[i], 1) << i;
    const uint8_t a5[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out_[8 + i], a5[i]) << 8 + i;
    for (int i = 16; i < 960; ++i) ASSERT_EQ(out_[i], 1) << i;
    EXPECT_EQ(out_[960], 0);
    EXPECT_EQ(out_[961], 1);
    EXPECT_EQ(out_[962], kSentinel);   // 962 flags and no more

    std::memset(out_, kSentinel, sizeof out_);
    GetPVSRegionCell(0, 1, out_);
    for (int i = 0; i < 962; ++i) ASSERT_EQ(out_[i], 1) << i;
    EXPECT_EQ(out_[962], kSentinel);

    // The top two bits of a cell word are not part of its offset.
    std::memset(out_, kSentinel, sizeof out_);
    GetPVSRegionCell(3, 3, out_);
    EXPECT_EQ(out_[8], 1);
    EXPECT_EQ(out_[9], 0);
    EXPECT_EQ(out_[962], kSentinel);
    EXPECT_EQ(PackedPVSRegions, CPVSLoader_GetMappedBase());
}

TEST_F(VisibilityTest, AZeroCellWordMeansEverythingIsVisible) {
    for (uint32_t word : {0u, 0x40000000u, 0xC0000000u}) {
        SCOPED_TRACE(word);
        LoadWith(HandMadePvs({word, 0, 0, 0}, {0, 1, 0}));
        GetPVSRegionCell(2, 0, out_);
        for (int i = 0; i < 961; ++i) ASSERT_EQ(out_[i], 1) << i;
    }
}

TEST_F(VisibilityTest, WithoutAVisibilityFileEverythingIsVisible) {
    LoadWith({});
    EXPECT_EQ(CPVSLoader_GetMappedBase(), nullptr);
    GetPVSRegionCell(1, 2, out_);
    for (int i = 0; i < 961; ++i) ASSERT_EQ(out_[i], 1) << i;
    EXPECT_EQ(PackedPVSRegions, nullptr);
}

TEST_F(VisibilityTest, DamagedSetsLogALineAndShowNothing) {
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        std::vector<uint8_t> streams;
        int32_t region1_table;
        int region, cell;
    };
    const Case cases[] = {
        {"a stream that ends inside a group", {16, 0, 0, 0}, {3, 5, 0xFF}, 32, 0, 0},
        {"a stream that ends before its flags", {16, 0, 0, 0}, {100, 0}, 32, 0, 0},
        {"a stream past the file", {5000, 0, 0, 0}, {1, 0}, 32, 0, 0},
        {"a cell table past the file", {16, 0, 0, 0}, {1, 0}, 100000, 1, 0},
        {"a negative cell table", {16, 0, 0, 0}, {1, 0}, -8, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadWith(HandMadePvs(c.words, c.streams, c.region1_table));
        const size_t before = Log().size();
        GetPVSRegionCell(c.region, c.cell, out_);
        for (int i = 0; i < 962; ++i) ASSERT_EQ(out_[i], 0) << i;
        EXPECT_EQ(out_[962], kSentinel);
        EXPECT_GT(Log().size(), before);
        EXPECT_NE(Log().find("is damaged"), std::string::npos);
        // The same set again is not logged again.
        const size_t after = Log().size();
        GetPVSRegionCell(c.region, c.cell, out_);
        EXPECT_EQ(Log().size(), after);
    }
}

// A camera past the map's edge (a region or a cell that the map does not have) sees nothing: that
// is no damage of the data, so its line says where the camera is in plain words.
TEST_F(VisibilityTest, ACameraOutsideTheMapSeesNothingAndIsNotCalledDamage) {
    struct Case {
        const char* name;
        int region, cell;
        const char* logged;
    };
    // The hand-made map: regions 0 to 3, each 2 x 2 cells.
    const Case cases[] = {
        {"a cell outside the region", 0, 4, "Visibility: the camera is outside the map (cell 4 of region 0): no cell is in view"},
        {"a region outside the map", 4, 0, "Visibility: the camera is outside the map (cell 0 of region 4): no cell is in view"},
        {"a region before the first", -1, 0, "Visibility: the camera is outside the map (cell 0 of region -1): no cell is in view"},
        {"a cell before the first", 1, -5, "Visibility: the camera is outside the map (cell -5 of region 1): no cell is in view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadWith(HandMadePvs({16, 0, 0, 0}, {200, 0}));
        GetPVSRegionCell(c.region, c.cell, out_);
        for (int i = 0; i < 962; ++i) ASSERT_EQ(out_[i], 0) << i;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
    for (const char* word : {"damaged", "rror", "missing", "not found"})
        EXPECT_EQ(Log().find(word), std::string::npos) << word << "\n" << Log();
}

// A camera that has driven off the map asks for a new cell outside it every few ticks: one line
// while it stays off, and one again when it leaves a second time.
TEST_F(VisibilityTest, LeavingTheMapLogsOneLineUntilTheCameraIsBack) {
    LoadWith(HandMadePvs({16, 0, 0, 0}, {200, 0}));
    auto outside_lines = [&] {
        size_t count = 0;
        for (size_t at = Log().find("outside the map"); at != std::string::npos; at = Log().find("outside the map", at + 1))
            ++count;
        return count;
    };
    const size_t before = outside_lines();
    const int off_the_map[][2] = {{4, 0}, {4, 1}, {6, 0}, {6, 3}, {8, 2}, {-1, 0}, {0, 4}};
    for (const auto& [region, cell] : off_the_map) {
        GetPVSRegionCell(region, cell, out_);
        for (int i = 0; i < 962; ++i) ASSERT_EQ(out_[i], 0) << i;
    }
    EXPECT_EQ(outside_lines(), before + 1) << Log();
    EXPECT_NE(Log().find("the camera is outside the map (cell 0 of region 4)"), std::string::npos) << Log();

    GetPVSRegionCell(0, 1, out_);   // back on the map
    EXPECT_EQ(out_[0], 1);
    GetPVSRegionCell(5, 0, out_);
    GetPVSRegionCell(5, 1, out_);
    EXPECT_EQ(outside_lines(), before + 2) << Log();
    EXPECT_EQ(Log().find("is damaged"), std::string::npos) << Log();
}

// Two cameras each frame, the player's on the map and the director's beyond its edge (or on a
// damaged set): each region is named once, not once a frame.
TEST_F(VisibilityTest, ACameraOffTheMapBesideOneOnItLogsItsRegionOnce) {
    LoadWith(HandMadePvs({16, 5000, 0, 0}, {200, 0}));
    auto damaged_lines = [&] {
        size_t count = 0;
        for (size_t at = Log().find("is damaged"); at != std::string::npos; at = Log().find("is damaged", at + 1)) ++count;
        return count;
    };
    auto outside_lines = [&] {
        size_t count = 0;
        for (size_t at = Log().find("outside the map"); at != std::string::npos; at = Log().find("outside the map", at + 1))
            ++count;
        return count;
    };
    const size_t before = damaged_lines(), outside_before = outside_lines();
    for (int frame = 0; frame < 100; ++frame) {
        GetPVSRegionCell(0, 0, out_);   // the player's camera: on the map
        EXPECT_EQ(out_[0], 1);
        GetPVSRegionCell(4, 2, out_);   // the director's: off it
        EXPECT_EQ(out_[0], 0);
        GetPVSRegionCell(0, 1, out_);   // a damaged set (its stream lies past the file)
        EXPECT_EQ(out_[0], 0);
    }
    EXPECT_EQ(damaged_lines(), before + 1) << Log();
    EXPECT_EQ(outside_lines(), outside_before + 1) << Log();
    EXPECT_NE(Log().find("the camera is outside the map (cell 2 of region 4)"), std::string::npos) << Log();
    EXPECT_NE(Log().find("the set of cell 1 of region 0 is damaged (its stream lies outside the file)"), std::string::npos)
        << Log();
    // Another region off the map is named too.
    GetPVSRegionCell(0, 0, out_);
    GetPVSRegionCell(7, 0, out_);
    EXPECT_EQ(outside_lines(), outside_before + 2) << Log();
    EXPECT_EQ(damaged_lines(), before + 1) << Log();
}

TEST_F(VisibilityTest, TheLoadNamesAVisibilityFileThatIsMissingOrCutShort) {
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        std::vector<uint8_t> streams;
        int32_t region1_table;
        const char* logged;   // nullptr: nothing about the file
    };
    const Case cases[] = {
        {"a whole file", {16, 0, 0, 0}, {1, 0}, 32, nullptr},
        {"a stream past the end", {16, 0, 0, 5000}, {1, 0}, 32, "Levels\\Miami_01.lev.pvs\" is cut short from region 0 on"},
        {"a second cell table past the end", {16, 0, 0, 0}, {1, 0}, 100000, "Levels\\Miami_01.lev.pvs\" is cut short from region 1 on"},
        {"a second cell table cut in its middle", {16, 0, 0, 0}, {1, 0}, 40, "Levels\\Miami_01.lev.pvs\" is cut short from region 1 on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Log().size();
        LoadWith(HandMadePvs(c.words, c.streams, c.region1_table));
        const std::string lines = Log().substr(before);
        if (c.logged) {
            EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
        } else {
            EXPECT_EQ(lines.find(".pvs"), std::string::npos) << lines;
        }
        // The file stays mapped: the decoder judges each set.
        EXPECT_NE(CPVSLoader_GetMappedBase(), nullptr);
    }
    const size_t before = Log().size();
    LoadWith({});
    EXPECT_NE(Log().substr(before).find("Levels\\Miami_01.lev.pvs\" cannot be mapped"), std::string::npos) << Log();
}

TEST_F(VisibilityTest, TheCitysSetsDecodeAtAPosition) {
    CityLayout layout = SmallCityLayout();
    layout.visible_cells = 3;
    const CityPlan plan = *PlanCity(layout);
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
    std::memset(CurrentPVS, kSentinel, sizeof CurrentPVS);
    const VECTOR p = {CellCentre(7, 12), -300.0f, CellCentre(4, 12), 0.0f};
    int cell_x = -1, cell_z = -1;
    GetVisSetAtPosition(&p, CurrentPVS, &cell_x, &cell_z);
    EXPECT_EQ(cell_x, 7);
    EXPECT_EQ(cell_z, 4);
    for (int row = 0; row < 31; ++row)
        for (int col = 0; col < 31; ++col)
            ASSERT_EQ(CurrentPVS[row * 31 + col], std::abs(row - 15) <= 3 && std::abs(col - 15) <= 3 ? 1 : 0)
                << row << ", " << col;
    EXPECT_EQ(CurrentPVS[962], kSentinel);

    // Off the map there is no set: everything counts as visible.
    const VECTOR off = {CellCentre(13, 12), 0.0f, CellCentre(4, 12), 0.0f};
    GetVisSetAtPosition(&off, CurrentPVS, &cell_x, &cell_z);
    EXPECT_EQ(cell_x, 13);
    for (int i = 0; i < 961; ++i) ASSERT_EQ(CurrentPVS[i], 1) << i;
}

}  // namespace
