#include "Game/world/map_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <set>
#include <tuple>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Game/missions/mission.h"
#include "Game/replay/replay.h"
#include "Game/world/chairs.h"
#include "Game/world/lamps.h"
#include "Game/world/level_models.h"
#include "Game/world/region_loader.h"
#include "Game/world/scenery_counters.h"
#include "Game/world/streamed_city.h"
#include "Game/world/visibility.h"

// The route navigator's roads-only switch, as the tests set it.
namespace {
int g_roads_only = 0;
int RoadsOnly() { return g_roads_only; }
}  // namespace

namespace {

// The streaming city without its grass tiles, so that the cells away from the streets are empty,
// and with a building across the border of regions 3 and 4 (a straddler).
CityPlan StreamingCity(CellTablePacking packing) {
    CityLayout layout = StreamingCityLayout();
    layout.packing = packing;
    CityPlan plan = *PlanCity(layout);
    const int grass = plan.ModelIndex("GRASSTILE");
    std::erase_if(plan.objects, [&](const CityObject& o) { return o.model == grass; });
    plan.objects.push_back({uint16_t(plan.ModelIndex("BUILDING2")), -60000.0f, 0.0f, 1500.0f, 0, false, 2000.0f, 2000.0f});
    return plan;
}

// Every cell of every filled slot holds the objects the plan gives its region (none with code 0).
void ExpectSlotsMatchPlan(const CityPlan& plan, const CityRegions& packed) {
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        const int region = regions_unpacked[slot];
        if (region < 0) continue;
        for (int cell = 0; cell < region_size * region_size; ++cell) {
            const std::vector<CellObjectSummary> want = plan.layout.packing == CellTablePacking::kEmpty
                                                            ? std::vector<CellObjectSummary>{}
                                                            : PlannedCellObjects(packed, region, cell);
            ASSERT_EQ(SlotCellObjects(slot, cell), want) << "region " << region << " cell " << cell;
        }
    }
}

class MapStreamTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        SetMapStreamHooks({RoadsOnly});
    }
    void TearDown() override {
        g_roads_only = 0;
        SetMapStreamHooks({nullptr});
        gDoMotelRoom = 0;
        FlyBy = 0;
        gMissionRecording = gMissionReplaying = 0;
        gDoTraining = gTrainingMode = 0;
        StreamedCityTest::TearDown();
    }
};

TEST_F(MapStreamTest, WalkingThroughTheCityUnpacksTheNeighboursItNears) {
    struct Step {
        int cell_x, cell_z;
        std::set<int> want;
    };
    // Regions are 40 cells; region r = x + 3 z. Near a low border (cell 19 or less) or a high one
    // (cell 21 or more) the neighbour across it is unpacked, with the diagonal when both are near.
    const Step path[] = {{60, 60, {4}},       {45, 60, {3, 4}},     {45, 45, {0, 1, 3, 4}}, {75, 45, {1, 2, 4, 5}},
                         {75, 75, {4, 5, 7, 8}}, {85, 85, {4, 5, 7, 8}}, {115, 115, {4, 5, 7, 8}}};
    for (CellTablePacking packing : {CellTablePacking::kEmpty, CellTablePacking::kPlain, CellTablePacking::kMasked}) {
        SCOPED_TRACE(int(packing));
        const CityPlan plan = StreamingCity(packing);
        const CityRegions packed = PackCityRegions(plan);
        ASSERT_FALSE(packed.straddlers.empty());
        ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
        for (const Step& step : path) {
            SCOPED_TRACE(testing::Message() << "cell " << step.cell_x << ", " << step.cell_z);
            PlaceCarInCell(step.cell_x, step.cell_z);
            if (&step == &path[0])
                InitMap();
            else
                ControlMap(0);
            EXPECT_EQ(player.cell_x, step.cell_x);
            EXPECT_EQ(player.cell_z, step.cell_z);
            ASSERT_EQ(UnpackedRegions(), step.want);
            for (int slot = 0; slot < kRegionSlots; ++slot) {
                const int r = regions_unpacked[slot];
                if (r < 0) continue;
                EXPECT_EQ(slot, (r % 3 & 1) | ((r / 3 & 1) << 1)) << "region " << r;
                EXPECT_EQ(RoadMapRegions[slot], r);
            }
            ExpectSlotsMatchPlan(plan, packed);
        }
    }
}

TEST_F(MapStreamTest, ResetMapUnpacksThePlayersRegionAndOnlyTheNeighboursOnTheMap) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    struct Case {
        int cell_x, cell_z;
        std::set<int> want;
    };
    const Case cases[] = {
        {40, 40, {0, 1, 3, 4}},   // north-west corner cell of an interior region: west, north, diagonal
        {60, 60, {4}},            // the middle of a region: none
        {0, 0, {0}},              // the map's corner: nothing beyond the west or north edge
        {119, 119, {8}},          // nor beyond the east or south edge
        {119, 60, {5}},
        {100, 20, {2}},           // cell 20 of a region wants no neighbour on either side
        {99, 19, {1, 2}},         // cell 19 of a region wants its low neighbour
        {81, 21, {1, 2, 4, 5}},   // cell 21 wants its high one, and cell 1 the low one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell_x << ", " << c.cell_z);
        PlaceCarInCell(c.cell_x, c.cell_z);
        ControlMap(0);
        ResetMap();
        EXPECT_EQ(UnpackedRegions(), c.want);
        EXPECT_EQ(player.previous_region, -1);
    }
}

TEST_F(MapStreamTest, ARegionAlreadyInASlotIsNotReadAgain) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    PlaceCarInCell(45, 60);
    InitMap();
    ASSERT_EQ(UnpackedRegions(), (std::set<int>{3, 4}));
    // Region 3 sits in slot 2; mark one of its objects, then come near it again.
    _OUT_CELL_OBJECT& marked = cell_objects[num_straddlers + 2 * kSlotObjects];
    marked.x = 12345.0f;
    PlaceCarInCell(50, 60);
    ControlMap(0);
    PlaceCarInCell(41, 60);
    ControlMap(0);
    EXPECT_EQ(UnpackedRegions(), (std::set<int>{3, 4}));
    EXPECT_EQ(marked.x, 12345.0f);
}

TEST_F(MapStreamTest, UnpackedObjectsKeepTheirRecordAndStraddlersStayShared) {
    CityPlan plan = StreamingCity(CellTablePacking::kSmallest);
    // A hidden object with a negative angle in region 4.
    plan.objects.push_back({uint16_t(plan.ModelIndex("BENCH")), 1500.0f, -20.0f, 4500.0f, -1000, true, 0, 0});
    const CityRegions packed = PackCityRegions(plan);
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
    current_vertex_computed_value = 777;
    PlaceCarInCell(60, 60);
    InitMap();
    const int slot = 3;   // region 4 = (1, 1)
    ASSERT_EQ(regions_unpacked[slot], 4);
    const RegionContent& region = packed.regions[4];
    const _OUT_CELL_OBJECT& last = cell_objects[num_straddlers + slot * kSlotObjects + int(region.objects.size()) - 1];
    EXPECT_EQ(last.stamp, 777u);
    EXPECT_EQ(last.model, plan.ModelIndex("BENCH"));
    EXPECT_EQ(last.x, 1500.0f);
    EXPECT_EQ(last.y, -20.0f);
    EXPECT_EQ(last.z, 4500.0f);
    EXPECT_EQ(last.angle, -1000);
    EXPECT_EQ(last.hidden, 1);
    // The straddler is listed by region 4's cells under its own number, whatever the slot.
    bool found = false;
    for (int cell = 0; cell < region_size * region_size; ++cell)
        for (int32_t e = cell_ptrs[slot * region_size * region_size + cell]; e >= 0; e = cells[e].next)
            if (cells[e].object < num_straddlers) found = true;
    EXPECT_TRUE(found);
}

TEST_F(MapStreamTest, ThePositionThatDrivesStreamingFollowsTheGameMode) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    enum Source { kCamera, kCar0, kChaseCar };
    struct Case {
        const char* name;
        int motel, fly_by, recording, replaying, training, training_mode;
        Source want;
    };
    const Case cases[] = {{"plain game", 0, 0, 0, 0, 0, 0, kCar0},
                          {"car park", 1, 0, 0, 0, 0, 0, kCamera},
                          {"fly-by", 0, 1, 0, 0, 0, 0, kCamera},
                          {"chase recorded", 0, 0, 1, 0, 0, 0, kChaseCar},
                          {"chase replayed", 0, 0, 0, 1, 0, 0, kChaseCar},
                          {"replayed in training mode 1", 0, 0, 0, 1, 1, 1, kChaseCar},
                          {"replayed in training mode 2", 0, 0, 0, 1, 1, 2, kCar0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera_position = {CellCentre(10, 120), -500.0f, CellCentre(20, 120), 0.0f};
        PlaceCarInCell(30, 40);
        car_data[65] = {};
        car_data[65].world_pos[0] = int32_t(CellCentre(50, 120));
        car_data[65].world_pos[2] = int32_t(CellCentre(60, 120));
        gDoMotelRoom = c.motel;
        FlyBy = c.fly_by;
        gMissionRecording = c.recording;
        gMissionReplaying = c.replaying;
        gDoTraining = c.training;
        gTrainingMode = c.training_mode;
        ControlMap(0);
        EXPECT_EQ(camera.cell_x, 10);
        EXPECT_EQ(camera.cell_z, 20);
        const int want_x[] = {10, 30, 50}, want_z[] = {20, 40, 60};
        EXPECT_EQ(player.cell_x, want_x[c.want]);
        EXPECT_EQ(player.cell_z, want_z[c.want]);
        EXPECT_EQ(player.cell, player.cell_x + 120 * player.cell_z);
    }
    // Any other argument does nothing.
    PlaceCarInCell(70, 70);
    gDoMotelRoom = FlyBy = gMissionRecording = gMissionReplaying = 0;
    const MAP_POSITION before = player;
    ControlMap(1);
    EXPECT_EQ(player.cell_x, before.cell_x);
}

TEST_F(MapStreamTest, FirstStreamingActivatesEveryModelAndResetsTheDrawersCounts) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    ModelActive[5] = 0;
    ModelActive[kMaxLevelModels - 1] = 0;
    gAlleyCount = 33;
    gTreeCount = 7;
    ground_debris_ptr = ground_debris + 3;
    PlaceCarInCell(60, 60);
    InitMap();
    EXPECT_NE(ModelActive[5], 0);
    EXPECT_NE(ModelActive[kMaxLevelModels - 1], 0);
    EXPECT_EQ(gAlleyCount, 0);
    EXPECT_EQ(gTreeCount, 0);
    EXPECT_EQ(ground_debris_ptr, ground_debris);
}

TEST_F(MapStreamTest, RoadsOnlyLeavesTheScenerySlotsAlone) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    PlaceCarInCell(60, 60);
    InitMap();
    // Region 8 has the slot of region 4 (3); the navigator asks for its roads only.
    const std::vector<CellObjectSummary> before = SlotCellObjects(3, 5);
    ASSERT_FALSE(before.empty());
    g_roads_only = 1;
    UnpackRegion(8, 3);
    EXPECT_EQ(regions_unpacked[3], 4);
    EXPECT_EQ(SlotCellObjects(3, 5), before);
    EXPECT_EQ(RoadMapRegions[3], 8);
}

TEST_F(MapStreamTest, ARegionOffTheMapWritesALineAndChangesNothing) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    PlaceCarInCell(60, 60);
    InitMap();
    for (const auto& [region, slot] : {std::pair{9, 0}, std::pair{-1, 0}, std::pair{2, 4}}) {
        testing::internal::CaptureStdout();
        UnpackRegion(region, slot);
        EXPECT_NE(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(UnpackedRegions(), (std::set<int>{4}));
        EXPECT_EQ(RoadMapRegions[0], -1);
    }
}

// A car off the map asks for the same regions off the map on every tick: each is written once,
// not once a tick, and written again when it is asked for after another.
TEST_F(MapStreamTest, ACarOffTheMapWritesItsRegionsOnceNotEveryTick) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    PlaceCarInCell(60, 60);
    InitMap();
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    testing::internal::CaptureStdout();
    for (int tick = 0; tick < 5; ++tick) UnpackRegion(9, 0);
    EXPECT_EQ(lines(testing::internal::GetCapturedStdout()), 1);
    testing::internal::CaptureStdout();
    UnpackRegion(13, 0);
    UnpackRegion(9, 0);
    UnpackRegion(9, 0);
    UnpackRegion(11, 2);
    EXPECT_EQ(lines(testing::internal::GetCapturedStdout()), 3);

    // Past the map's far edge: the streaming asks for the neighbour behind, itself beyond the edge.
    car_data[0].world_pos[0] = int32_t(CellCentre(cells_across / 2, cells_across));
    car_data[0].world_pos[2] = int32_t(CellCentre(cells_down + 2 * region_size + 5, cells_down));
    testing::internal::CaptureStdout();
    ControlMap(0);
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_NE(first, "");
    testing::internal::CaptureStdout();
    for (int tick = 0; tick < 10; ++tick) ControlMap(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "after a first tick of\n" << first;

    // A new map start forgets what was said.
    PlaceCarInCell(60, 60);
    InitMap();
    testing::internal::CaptureStdout();
    UnpackRegion(9, 0);
    EXPECT_EQ(lines(testing::internal::GetCapturedStdout()), 1);
}

TEST_F(MapStreamTest, GetCellNumbersTheCellOfAPosition) {
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(StreamingCity(CellTablePacking::kSmallest))));
    const VECTOR p = {CellCentre(7, 120), 0.0f, CellCentre(9, 120), 0.0f};
    EXPECT_EQ(GetCell(&p), 7 + 120 * 9);
}

TEST_F(MapStreamTest, TheSampleCityStreamsWithItsVisibilityArcsLampsAndChairs) {
    const CityPlan plan = *PlanCity(CityLayout{});
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
    PlaceCarInCell(cells_across / 2, cells_down / 2);
    camera_position = {float(car_data[0].world_pos[0]), -1000.0f, float(car_data[0].world_pos[2]), 0.0f};
    InitMap();
    EXPECT_EQ(UnpackedRegions(), (std::set<int>{0, 1, 2, 3}));
    const CityRegions packed = PackCityRegions(plan);
    ExpectSlotsMatchPlan(plan, packed);
    // The camera cell's set is the square of 12 cells each way; the arcs are half-turn wedges.
    GetPVSRegionCell(camera.region, camera.cell_in_region_x + region_size * camera.cell_in_region_z, CurrentPVS);
    int visible = 0;
    for (int i = 0; i < 31 * 31; ++i) visible += CurrentPVS[i];
    EXPECT_EQ(visible, 25 * 25);
    EXPECT_EQ(view_arc[0].pairs[0][0], 14);
    EXPECT_EQ(view_arc[0].pairs[0][1], 17);
    int lamps = 0;
    for (const LampSector& sector : plan.lamps) {
        STREET_LAMP* found = nullptr;
        int count = 0;
        LampSectorsFind(sector.key, &found, &count);
        EXPECT_EQ(count, int(sector.lamps.size()));
        for (int i = 0; i < count; ++i) lamps += found[i].kind != 0;
    }
    EXPECT_GT(lamps, 0);   // some flicker or blink
    EXPECT_FALSE(plan.chairs.empty());
    for (const ChairList& list : plan.chairs) EXPECT_NE(CChairMap_GetChairList(list.cell), nullptr);
    EXPECT_EQ(Log().find("damaged"), std::string::npos);
}

// A block of the small city's region file, with the offsets of its parts.
struct BlockLayout {
    size_t start, entries, table, code, objects;
    int32_t entry_count;
};
BlockLayout LayoutOf(const std::vector<std::vector<uint8_t>>& blocks, int region) {
    BlockLayout b{};
    for (int r = 0; r < region; ++r) b.start += blocks[size_t(r)].size();
    const std::vector<uint8_t>& block = blocks[size_t(region)];
    ByteReader r(block);
    b.entry_count = r.s32le();
    b.entries = b.start + 4;
    b.table = b.entries + 4 * size_t(b.entry_count);
    r.skip(4 * size_t(b.entry_count));
    const int32_t table_bytes = r.s32le();
    b.code = b.table + 4;
    b.objects = b.code + size_t(table_bytes);
    return b;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}

// The shore and the sea beyond the map's edges are objects of the edge cells: every cell of the
// high-z row lists the high-z pieces, every cell of the low-x column the low-x ones, and no inner
// cell lists any; the sea is drawn in the water pass.
TEST_F(MapStreamTest, TheShoreAndTheSeaAreListedInTheEdgeCells) {
    const CityPlan& plan = SmallCity();
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
    PlaceCarInCell(6, 6);
    InitMap();
    ASSERT_EQ(UnpackedRegions(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(draw_type[plan.ModelIndex("SEAZ")], kDrawWater);
    EXPECT_EQ(draw_type[plan.ModelIndex("SEAX")], kDrawWater);
    EXPECT_EQ(draw_type[plan.ModelIndex("SHOREZ")], kDrawAtOnce);
    // The pieces listed by map cell (cx, cz), as (model, x, z).
    auto pieces = [&](int cx, int cz) {
        std::set<std::tuple<int, float, float>> out;
        const int slot = ((cx / region_size) & 1) | (((cz / region_size) & 1) << 1);
        for (const CellObjectSummary& o : SlotCellObjects(slot, cx % region_size + region_size * (cz % region_size)))
            if (plan.models[size_t(o.model)].name.rfind("SEA", 0) == 0 || plan.models[size_t(o.model)].name.rfind("SHORE", 0) == 0)
                out.insert({o.model, o.x, o.z});
        return out;
    };
    const int last = cells_across - 1;
    const float high_z = float(cells_down / 2 * 3000 + 750), low_x = float(-cells_across / 2 * 3000 - 750);
    for (int c = 0; c < cells_across; ++c) {
        SCOPED_TRACE(c);
        const auto top = pieces(c, last), left = pieces(0, c), inner = pieces(c % (last - 1) + 1, c % (last - 1) + 1);
        EXPECT_TRUE(top.count({plan.ModelIndex("SHOREZ"), -750.0f, high_z}));
        EXPECT_TRUE(top.count({plan.ModelIndex("SEAZ"), -750.0f, high_z}));
        EXPECT_TRUE(left.count({plan.ModelIndex("SHOREX"), low_x, 750.0f}));
        EXPECT_TRUE(left.count({plan.ModelIndex("SEAX"), low_x, 750.0f}));
        EXPECT_TRUE(inner.empty());
    }
}

// A region block held in memory unpacks into any slot as the region file's block does; a damaged
// one leaves that slot empty; without a map nothing is done.
TEST_F(MapStreamTest, ARegionBlockUnpacksFromMemory) {
    const CityPlan& plan = SmallCity();
    const CityRegions packed = PackCityRegions(plan);
    ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan)));
    ASSERT_TRUE(UnpackRegionBlock(packed.blocks[2], 2, 1));
    for (int cell = 0; cell < region_size * region_size; ++cell)
        ASSERT_EQ(SlotCellObjects(1, cell), PlannedCellObjects(packed, 2, cell)) << cell;

    std::vector<uint8_t> cut = packed.blocks[2];
    cut.resize(cut.size() - 3);
    EXPECT_FALSE(UnpackRegionBlock(cut, 2, 1));
    for (int cell = 0; cell < region_size * region_size; ++cell) ASSERT_EQ(cell_ptrs[region_size * region_size + cell], -1);
    EXPECT_NE(Log().find("region 2's block of " + std::to_string(cut.size()) + " bytes is cut short"), std::string::npos);
    EXPECT_FALSE(UnpackRegionBlock({}, 0, 0));
    EXPECT_FALSE(UnpackRegionBlock(packed.blocks[0], 0, 4));   // no such slot

    ReleaseLevelTables();
    EXPECT_FALSE(UnpackRegionBlock(packed.blocks[0], 0, 0));
}

TEST_F(MapStreamTest, DamagedRegionDataLeaveTheSlotEmptyWithALogLine) {
    const CityPlan& plan = SmallCity();
    const CityRegions packed = PackCityRegions(plan);
    const BlockLayout b = LayoutOf(packed.blocks, 3);
    ASSERT_GT(b.entry_count, 0);
    struct Case {
        const char* name;
        std::function<void(CityFiles&)> damage;
        const char* want_log;
        bool others_whole = true;
    };
    const Case cases[] = {
        {"no region file", [](CityFiles&) {}, "could not be read", false},
        {"unknown packing code", [&](CityFiles& f) { f.regions[b.code] = 7; }, "unknown packing code 7"},
        {"objects over a slot's capacity", [&](CityFiles& f) { PutU32(f.regions, b.objects, 9000); }, "more than a slot's 8192"},
        {"cell-list entries over a slot's capacity", [&](CityFiles& f) { PutU32(f.regions, b.start, 20481); },
         "more than a slot's 20480"},
        {"a list that loops", [&](CityFiles& f) { PutU16(f.regions, b.entries + 2, 0); }, "loops"},
        {"a link past the lists", [&](CityFiles& f) { PutU16(f.regions, b.entries + 2, 0x7000); }, "links to entry"},
        {"an object number past the objects", [&](CityFiles& f) { PutU16(f.regions, b.entries, 0x7000); }, "names object"},
        {"a cut-short region file", [&](CityFiles& f) { f.regions.resize(b.start + 10); }, "ends inside region 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityFiles files = TestCityFiles(plan);
        c.damage(files);
        ASSERT_TRUE(LoadCityFiles(root_, files));
        if (std::string(c.name) == "no region file") {
            std::remove(root_.install("levels/miami_01.lev.rgn").c_str());
            CRegionLoader_Reset();
        }
        PlaceCarInCell(1, 1);
        InitMap();
        ASSERT_EQ(regions_unpacked[3], 3);   // counted as unpacked, so not read again every tick
        EXPECT_EQ(RoadMapRegions[3], 3);     // its road data came from the level file
        for (int cell = 0; cell < region_size * region_size; ++cell)
            ASSERT_EQ(cell_ptrs[3 * region_size * region_size + cell], -1) << cell;
        // The other regions are whole.
        if (c.others_whole) {
            EXPECT_EQ(SlotCellObjects(0, 0), PlannedCellObjects(packed, 0, 0));
        }
        EXPECT_NE(Log().find(c.want_log), std::string::npos) << Log();
    }
}

}  // namespace
