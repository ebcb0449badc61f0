/*
 * Checks what reading a level file leaves in the map globals: sizes derived from the header,
 * straddling objects, the region directory, daylight and per-region texture sets. Most tests build
 * a level in memory with LevelFileWriter, write it under a temporary data root, call
 * ReadLevelFile, where 1 means success, and then inspect the globals. Weather flags feed into the
 * load, so a test has to set them first. Two tests skip the loader and decode region blocks with
 * UnpackCells, a second reader whose result is compared with what the encoder was given.
 */
#include "Game/world/level_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/daylight.h"
#include "Core/shared/light_levels.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "Game/world/weather.h"

namespace {

class LevelMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectFirstCity();
        ResetWeather();
    }
    void TearDown() override { ResetWeather(); }
    // Runs both before and after a test because these are globals: a leftover night or rain would
    // change the light computed by the next load.
    static void ResetWeather() {
        gNight = gDoRain = gDoDawn = gDoDusk = 0;
        gNightBrightness = 0;
    }

    // A failed write is recorded with EXPECT_TRUE because gtest's ASSERT macros need a function
    // returning void. The read is attempted regardless, and callers assert that its result is 1.
    int Load(const LevelFileWriter& w) {
        EXPECT_TRUE(WriteLevelBytes(root_, w.Build()));
        return ReadLevelFile();
    }

    TempDataRoot root_;
};

// The header gives 40 by 20 cells in regions of 20, hence 2 by 1 regions. The view square is 2 *
// 15 + 1 = 31 cells wide, 961 in all. Half the width is 60000 units for 20 cells, so a cell
// measures 3000 units; road units are half that, 1500, which makes a region 40 of them wide.
TEST_F(LevelMapTest, HeaderAndDerivedValues) {
    MapHeaderRecord h;
    h.cells_across = 40;
    h.cells_down = 20;
    h.num_regions = 2;
    h.region_size = 20;
    h.num_cell_objects = 77;
    h.num_cell_data = 99;
    RegionContent empty;
    ASSERT_EQ(Load(LevelFileWriter().Add(kLumpMap, MapLump(h, {}, {EncodeRegionBlock(empty, 20), EncodeRegionBlock(empty, 20)}))), 1);
    EXPECT_EQ(cells_across, 40);
    EXPECT_EQ(cells_down, 20);
    EXPECT_EQ(num_cell_objects, 77);
    EXPECT_EQ(num_cell_data, 99);
    EXPECT_EQ(view_dist, 15);
    EXPECT_EQ(pvs_square, 31);
    EXPECT_EQ(pvs_square_sq, 961);
    EXPECT_EQ(units_across_halved, 60000);
    EXPECT_EQ(units_down_halved, 30000);
    EXPECT_EQ(cells_across_halved, 20);
    EXPECT_EQ(cells_down_halved, 10);
    EXPECT_EQ(regions_across, 2);
    EXPECT_EQ(regions_down, 1);
    EXPECT_EQ(road_region_size, 40);
    EXPECT_FLOAT_EQ(road_region_size_recip, 1.0f / 40);
    EXPECT_FLOAT_EQ(road_recip, 1.0f / 1500);
    // Every cell of the four slots starts empty.
    for (int i = 0; i < 4 * 20 * 20; ++i) ASSERT_EQ(cell_ptrs[i], -1) << i;
}

// Straddlers land at the front of cell_objects in file order, with stamp 0 and spare 1.0 supplied
// by the loader. The models lump goes in first because the records refer to models 3 and 7.
TEST_F(LevelMapTest, StraddlersAreLoadedAsCellObjects) {
    const MapHeaderRecord h = SmallCity().header;
    const std::vector<std::vector<uint8_t>> empty_regions(size_t(h.num_regions), EncodeRegionBlock({}, h.region_size));
    StraddlerRecord a{3, 100.5f, -20.0f, 3000.0f, 1024};
    StraddlerRecord b{7, -1.0f, 0.0f, 2.0f, 4095};
    LevelFileWriter w;
    w.Add(kLumpModels, CityModelsLump(SmallCity()));
    w.Add(kLumpMap, MapLump(h, {a, b}, empty_regions));
    ASSERT_EQ(Load(w), 1);
    ASSERT_EQ(num_straddlers, 2);
    const _OUT_CELL_OBJECT& o = cell_objects[0];
    EXPECT_EQ(o.stamp, 0u);
    EXPECT_EQ(o.model, 3);
    EXPECT_EQ(o.x, 100.5f);
    EXPECT_EQ(o.y, -20.0f);
    EXPECT_EQ(o.z, 3000.0f);
    EXPECT_EQ(o.spare, 1.0f);
    EXPECT_EQ(o.angle, 1024);
    EXPECT_EQ(cell_objects[1].model, 7);
    EXPECT_EQ(cell_objects[1].angle, 4095);
}

// The directory found while reading the map lump addresses each region's block in the region file.
TEST_F(LevelMapTest, RegionDirectoryAddressesTheRegionFile) {
    const CityPlan& plan = SmallCity();
    const CityFiles files = BuildCityFiles(plan);
    const CityRegions regions = PackCityRegions(plan);
    ASSERT_TRUE(WriteLevelBytes(root_, CityLevelWithoutTextures(plan).Build()));
    ASSERT_EQ(ReadLevelFile(), 1);
    ASSERT_EQ(num_regions, int32_t(regions.blocks.size()));
    for (int32_t r = 0; r < num_regions; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(packed_region_sizes[r], int32_t(regions.blocks[size_t(r)].size()));
        // This has to be an ASSERT: a wrong offset or size must end the test before memcmp reads
        // past the end of the region file's bytes.
        ASSERT_LE(size_t(packed_region_offsets[r] + packed_region_sizes[r]), files.regions.size());
        EXPECT_EQ(0, std::memcmp(files.regions.data() + packed_region_offsets[r], regions.blocks[size_t(r)].data(),
                                 size_t(packed_region_sizes[r])));
    }
}

// A region block unpacked as the streaming does: per cell the object numbers of its list.
std::vector<std::vector<uint16_t>> UnpackCells(const std::vector<uint8_t>& block, int region_size) {
    // The block holds a count n, n pairs of object number and next entry, the byte size of the
    // cell table, the table itself, then an object count followed by 20-byte records.
    ByteReader r(block);
    const int32_t n = r.s32le();
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    // Braced initialisers are evaluated left to right, so the object number is read before the
    // link.
    for (int32_t k = 0; k < n; ++k) entries.push_back({r.u16le(), r.u16le()});
    const int32_t size = r.s32le();
    // The table gets its own reader, limited to the stated size, so the cell loop cannot run on
    // into the object records; r steps over the same bytes separately.
    ByteReader t(r.rest().subspan(0, size_t(size)));
    r.skip(size_t(size));
    const int cells = region_size * region_size;
    std::vector<int> first(size_t(cells), -1);
    // Code 1 stores a first entry for every cell, 0xFFFF meaning none. Code 2 stores one just for
    // cells flagged in a mask. With another code the cells keep -1 and stay empty.
    const uint8_t code = t.u8();
    uint16_t mask = 0;
    for (int c = 0; c < cells; ++c) {
        if (code == 1) {
            const uint16_t v = t.u16le();
            first[size_t(c)] = v == 0xFFFF ? -1 : v;
        } else if (code == 2) {
            // A mask word precedes each group of 16 cells, its highest bit standing for the first
            // cell. Cell 17 therefore tests 0x8000 >> 1 = 0x4000 in the second word.
            if (c % 16 == 0) mask = t.u16le();
            if (mask & (0x8000 >> (c % 16))) first[size_t(c)] = t.u16le();
        }
    }
    EXPECT_TRUE(t.ok());
    std::vector<std::vector<uint16_t>> out(static_cast<size_t>(cells));
    // Follows the links from the cell's first entry. 0xFFFF ends a list, and an index of n or more
    // stops the walk before entries is read out of range.
    for (int c = 0; c < cells; ++c)
        for (int e = first[size_t(c)]; e >= 0 && e < n; e = entries[size_t(e)].second == 0xFFFF ? -1 : entries[size_t(e)].second)
            out[size_t(c)].push_back(entries[size_t(e)].first);
    // Just the low 16 bits are taken as the record count. Nothing may remain after the records,
    // which shows that the sizes in the block add up to its length.
    const int32_t objects = r.s32le();
    EXPECT_TRUE(r.skip(20 * size_t(objects & 0xFFFF)));
    EXPECT_EQ(r.remaining(), 0u);
    return out;
}

// Cells 0, 17 and 35 of the 6 by 6 region fall under three different mask words, and the list of
// three checks that the links keep its order.
TEST_F(LevelMapTest, RegionBlocksUnpackToTheirCellListsWithEachPacking) {
    RegionContent region;
    region.cells.resize(36);
    region.cells[0] = {5};
    region.cells[17] = {2, 9, 4};
    region.cells[35] = {1};
    region.objects.resize(10);
    for (CellTablePacking packing : {CellTablePacking::kPlain, CellTablePacking::kMasked}) {
        SCOPED_TRACE(int(packing));
        region.packing = packing;
        const std::vector<uint8_t> block = EncodeRegionBlock(region, 6);
        // The packing code is the table's first byte, at offset 28: a 4-byte count, five 4-byte
        // entries (1 + 3 + 1 listed objects) and the 4-byte table size come before it.
        EXPECT_EQ(block[4 + 4 * 5 + 4], uint8_t(packing));
        EXPECT_EQ(UnpackCells(block, 6), region.cells);
    }
    RegionContent empty;
    empty.packing = CellTablePacking::kEmpty;
    EXPECT_EQ(UnpackCells(EncodeRegionBlock(empty, 6), 6), std::vector<std::vector<uint16_t>>(36));
}

TEST_F(LevelMapTest, CityObjectsAreListedInTheCellsTheyCover) {
    const CityPlan& plan = SmallCity();
    const CityRegions regions = PackCityRegions(plan);
    size_t listed_objects = 0, tiles = 0;
    for (size_t r = 0; r < regions.blocks.size(); ++r) {
        const auto cells = UnpackCells(regions.blocks[r], plan.header.region_size);
        EXPECT_EQ(cells, regions.regions[r].cells);
        for (const auto& list : cells)
            for (uint16_t object : list) {
                // Object numbers run over the straddlers and the region's own objects together, so
                // the limit is the sum of both.
                EXPECT_LT(object, regions.straddlers.size() + regions.regions[r].objects.size());
                ++listed_objects;
            }
        for (const PackedObjectRecord& o : regions.regions[r].objects) tiles += o.model == plan.ModelIndex("ROADTILE");
    }
    // Not an equality, because an object that covers several cells is listed more than once.
    EXPECT_GE(listed_objects, plan.objects.size());
    // A road map entry of zero or more stands for one ROADTILE object; negative entries have none.
    size_t road_units = 0;
    for (int16_t v : plan.road_map) road_units += v >= 0;
    EXPECT_EQ(tiles, road_units);
}

// The stored light direction has length 2 and must come out with length 1, so plain daylight
// expects y = -1.
TEST_F(LevelMapTest, LightOfDayNightRainDawnAndDusk) {
    MapHeaderRecord h = SmallCity().header;
    h.ambient = 0.6f;
    h.light_x = 0.0f;
    h.light_y = -2.0f;
    h.light_z = 0.0f;
    const LevelFileWriter w = LevelFileWriter().Add(kLumpMap, EmptyMapLump(h));
    struct Case {
        const char* name;
        int night, rain, dawn, dusk, brightness, level;
        float ambient, light_y;
    };
    // The night factor scales both ambient and direct light. It is 0.375 in level 0; in level 3 a
    // brightness of 3 gives 6 / 45 + 0.55, about 0.683.
    const float night0 = 0.375f, night_other = 2.0f * 3 / 45 + 0.55f;
    // Rain alone halves the ambient light and sets the direct light to 0.45, but has no effect in
    // the rows that also set night, dawn or dusk. Dawn begins at the 0.375 night even in level 1,
    // and dusk begins at full daylight although gNight is set.
    const Case cases[] = {
        {"day", 0, 0, 0, 0, 0, 0, 0.6f, -1.0f},
        {"rain", 0, 1, 0, 0, 0, 0, 0.3f, -0.45f},
        {"night", 1, 1, 0, 0, 0, 0, 0.6f * night0, -night0},
        {"bright night elsewhere", 1, 0, 0, 0, 3, 3, 0.6f * night_other, -night_other},
        {"dawn", 0, 1, 1, 0, 0, 1, 0.6f * night0, -night0},
        {"dusk", 1, 1, 0, 1, 0, 1, 0.6f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gNight = c.night;
        gDoRain = c.rain;
        gDoDawn = c.dawn;
        gDoDusk = c.dusk;
        gNightBrightness = c.brightness;
        GameLevel = c.level;
        // A marker value: dawn and dusk must restart the timer at 0, while the other cases must
        // leave 77 untouched.
        gDawnTimer = 77;
        ASSERT_EQ(Load(w), 1);
        EXPECT_FLOAT_EQ(ambient_light_level, c.ambient);
        EXPECT_FLOAT_EQ(light_source.y, c.light_y);
        EXPECT_FLOAT_EQ(light_source.x, 0.0f);
        // The Day values keep the unscaled daylight in all the cases, whatever was done to the
        // current light.
        EXPECT_FLOAT_EQ(gAmbientLightDay, 0.6f);
        EXPECT_FLOAT_EQ(gLightSourceDay.y, -1.0f);
        EXPECT_EQ(gDawnTimer, c.dawn || c.dusk ? 0 : 77);
    }
}

// Fills the first and last of 81 sets. Set 0 has three bytes, so its byte 3 must read 0; set 80
// has 70, so byte 69 is its last.
TEST_F(LevelMapTest, RegionTextureSetsAreKeptPerRegion) {
    std::vector<std::vector<uint8_t>> used(81);
    used[0] = {1, 2, 3};
    used[80] = std::vector<uint8_t>(70, 0x5A);
    // Given before the map: the map lump leaves them alone.
    LevelFileWriter w;
    w.Add(kLumpRegionTextureSets, RegionTextureSetsLump(used));
    w.Add(kLumpModels, CityModelsLump(SmallCity()));   // the map's straddlers name models
    w.Add(kLumpMap, CityMapLump(SmallCity(), PackCityRegions(SmallCity())));
    ASSERT_EQ(Load(w), 1);
    EXPECT_EQ(gUsedTSets[0][2], 3);
    EXPECT_EQ(gUsedTSets[0][3], 0);
    EXPECT_EQ(gUsedTSets[80][69], 0x5A);
}

}  // namespace
