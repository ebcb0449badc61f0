#include "Game/world/level_file.h"

#include <gtest/gtest.h>
#include <GLES/gl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include <unistd.h>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/level_names.h"
#include "Game/world/level_roads.h"
#include "Game/world/level_textures.h"
#include "Game/world/sky_textures.h"
#include "fixtures/model_writer.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/region_writer.h"
#include "fixtures/road_writer.h"
#include "fixtures/visibility_writer.h"
#include "support/gl_fixture.h"

namespace {

class LevelFileTest : public ::testing::Test {
protected:
    void SetUp() override { SelectFirstCity(); }
    void TearDown() override {
        gDebugLogKeyLoadMap = 0;
        SelectFirstCity();
    }

    int Load(const std::vector<uint8_t>& bytes) {
        EXPECT_TRUE(WriteLevelBytes(root_, bytes));
        return ReadLevelFile();
    }
    std::string Log() const { return DebugLogText(root_); }

    TempDataRoot root_;
};

void ExpectNothingLoaded() {
    EXPECT_EQ(num_level_models, 0);
    EXPECT_EQ(num_event_models, 0);
    EXPECT_EQ(NumRoads, 0);
    EXPECT_EQ(NumJunctions, 0);
    EXPECT_EQ(num_textures, 0);
    EXPECT_EQ(num_regions, 0);
    EXPECT_EQ(cell_objects, nullptr);
    EXPECT_EQ(MapData, nullptr);
    EXPECT_EQ(modelmem, nullptr);
    EXPECT_EQ(model_names, nullptr);
}

TEST_F(LevelFileTest, WrittenCityRoundTrips) {
    CityPlan plan = SmallCity();
    // A building across the middle of the map lies in all four regions: a straddler, after those of
    // the shore, the sea and the quay walls (each along a whole side of the map).
    const size_t shore_and_sea = PackCityRegions(plan).straddlers.size();
    ASSERT_EQ(shore_and_sea, 12u);
    plan.objects.push_back({uint16_t(plan.ModelIndex("BUILDING2")), 0.0f, 0.0f, 0.0f, 0, false, 2000.0f, 2000.0f});
    ASSERT_EQ(PackCityRegions(plan).straddlers.size(), shore_and_sea + 1);
    ASSERT_EQ(Load(CityLevelWithoutTextures(plan).Build()), 1);

    EXPECT_EQ(NumRoads, int32_t(plan.roads.size()));
    EXPECT_EQ(NumJunctions, int32_t(plan.junctions.size()));
    EXPECT_EQ(num_textures, int32_t(plan.texture_details.size()));
    ASSERT_EQ(num_level_models, int32_t(plan.models.size()));
    for (size_t i = 0; i < plan.models.size(); ++i) {
        SCOPED_TRACE(plan.models[i].name);
        EXPECT_EQ(FindModelWithName(plan.models[i].name.c_str()), int(i));
        EXPECT_EQ(FindModelPtrWithName(plan.models[i].name.c_str()), model_pointers[i]);
        ASSERT_NE(model_pointers[i], nullptr);
        // The tables hold header-only copies; the drawing data live in the geometry proxy.
        EXPECT_EQ(model_pointers[i]->vertices, nullptr);
        EXPECT_NE(CGeometryProxy::Instance().GetMdlDataByMODELPtr(model_pointers[i]), nullptr);
    }
    EXPECT_EQ(modelmem, nullptr);

    EXPECT_EQ(cells_across, plan.header.cells_across);
    EXPECT_EQ(cells_down, plan.header.cells_down);
    EXPECT_EQ(cell_size, 3000);
    EXPECT_EQ(num_regions, plan.header.num_regions);
    EXPECT_EQ(region_size, plan.header.region_size);
    EXPECT_EQ(RoadMapWidth, plan.grid.width);
    EXPECT_EQ(RoadMapHeight, plan.grid.height);
    ASSERT_EQ(num_straddlers, int32_t(shore_and_sea + 1));
    EXPECT_EQ(cell_objects[0].model, plan.ModelIndex("SHOREZ"));
    EXPECT_EQ(cell_objects[shore_and_sea].model, plan.ModelIndex("BUILDING2"));
}

TEST_F(LevelFileTest, PlayerCarDentingIsPreparedOutsideTheCarPark) {
    const std::vector<uint8_t> bytes = CityLevelWithoutTextures(SmallCity()).Build();
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/flat.lev", bytes));
    for (int motel = 0; motel < 2; ++motel) {
        SCOPED_TRACE(motel);
        gDoMotelRoom = motel;
        ASSERT_EQ(Load(bytes), 1);
        const MODEL* clean = FindModelPtrWithName("PLAYERCAR1CLEAN");
        ASSERT_NE(clean, nullptr);
        CModelData* data = CGeometryProxy::Instance().GetMdlDataByMODELPtr(clean);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetVertexesCopy(0) != nullptr, motel == 0);
    }
}

// A level is at least its map with one region: a file without one is refused, whatever else it
// holds, and leaves nothing loaded.
TEST_F(LevelFileTest, AFileWithoutAMapIsNotALevel) {
    MapHeaderRecord no_regions;
    no_regions.cells_across = no_regions.cells_down = no_regions.region_size = 20;
    no_regions.num_regions = 0;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;   // null: loads
    };
    const Case cases[] = {
        {"four bytes of zeros: no lumps", {0, 0, 0, 0}, "no map lump; a level needs its map"},
        {"roads and junctions only",
         LevelFileWriter().Add(kLumpRoads, CityRoadsLump(SmallCity())).Add(kLumpJunctions, CityJunctionsLump(SmallCity())).Build(),
         "no map lump"},
        {"a map of no regions", LevelFileWriter().Add(kLumpMap, EmptyMapLump(no_regions)).Build(),
         "the map has no regions; a level needs at least one"},
        {"a map of one empty region", LevelWithMapOnly().Build(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load(CityLevelWithoutTextures(SmallCity()).Build()), 1);
        const size_t before = Log().size();
        EXPECT_EQ(Load(c.bytes), c.log ? 0 : 1);
        if (!c.log) continue;
        EXPECT_NE(Log().find(c.log, before), std::string::npos) << Log().substr(before);
        ExpectNothingLoaded();
    }
}

TEST_F(LevelFileTest, MissingFileLoadsNothing) {
    EXPECT_EQ(ReadLevelFile(), 0);
    EXPECT_NE(Log().find("cannot open \"Levels\\Miami_01.lev\""), std::string::npos);
}

// A mission level name that is empty names the levels folder itself: nothing is read from it.
TEST_F(LevelFileTest, AFolderIsNoLevelFile) {
    ASSERT_TRUE(WriteLevelBytes(root_, LevelWithMapOnly().Build()));   // makes the folder
    char empty[] = "";
    mission.map_name = empty;
    const size_t before = Log().size();
    EXPECT_EQ(ReadLevelFile(), 0);
    EXPECT_NE(Log().find("Level file: \"Levels\\\" is not a regular file", before), std::string::npos)
        << Log().substr(before);
    ExpectNothingLoaded();
}

// A file longer than the largest level the tables can take is refused by its size before a byte
// of it is read: a valid level followed by a hole up to 512 MB and one byte (sparse: nothing is
// stored for it).
TEST_F(LevelFileTest, AFileLongerThanAnyLevelIsRefusedBeforeItIsRead) {
    ASSERT_TRUE(WriteLevelBytes(root_, LevelWithMapOnly().Build()));
    ASSERT_EQ(truncate(root_.install("levels/miami_01.lev").c_str(), (off_t(512) << 20) + 1), 0);
    const size_t before = Log().size();
    EXPECT_EQ(ReadLevelFile(), 0);
    EXPECT_NE(Log().find("Level file: \"Levels\\Miami_01.lev\" holds 536870913 bytes (at most 536870912)", before),
              std::string::npos)
        << Log().substr(before);
    ExpectNothingLoaded();
}

TEST_F(LevelFileTest, UnusedLumpTypesAreSkippedBySize) {
    const CityPlan& plan = SmallCity();
    LevelFileWriter w = LevelWithMapOnly();
    const std::vector<uint8_t> junk(37, 0xAB);
    for (int32_t type : {3, 14, 18, 21, 1000, -5, 6}) w.Add(type, junk);
    w.Add(kLumpRoads, CityRoadsLump(plan));
    w.Add(kLumpUnused14, {});
    w.Add(kLumpJunctions, CityJunctionsLump(plan));
    const size_t before = Log().size();
    ASSERT_EQ(Load(w.Build()), 1);
    EXPECT_EQ(NumRoads, int32_t(plan.roads.size()));
    EXPECT_EQ(NumJunctions, int32_t(plan.junctions.size()));
    EXPECT_EQ(Roads[1].junction[1], plan.roads[1].junction[1]);
    // Passed over by their size is what their handler does: nothing is said about them.
    EXPECT_EQ(Log().find("its handler read", before), std::string::npos) << Log().substr(before);
}

// Logged whatever the level-loading log switch says.
TEST_F(LevelFileTest, HandlerReadingLessThanItsLumpIsLoggedAndTheNextLumpStillRead) {
    const CityPlan& plan = SmallCity();
    std::vector<uint8_t> roads = CityRoadsLump(plan);
    roads.insert(roads.end(), 10, 0xEE);
    LevelFileWriter w = LevelWithMapOnly();
    w.Add(kLumpRoads, roads).Add(kLumpJunctions, CityJunctionsLump(plan));
    for (unsigned char log_switch : {0, 1}) {
        SCOPED_TRACE(int(log_switch));
        gDebugLogKeyLoadMap = log_switch;
        const size_t before = Log().size();
        ASSERT_EQ(Load(w.Build()), 1);
        EXPECT_EQ(NumJunctions, int32_t(plan.junctions.size()));
        EXPECT_EQ(Junctions[0].exits[1].road, plan.junctions[0].exits[1].road);
        EXPECT_NE(Log().find("lump 1 (type 8) of " + std::to_string(roads.size()) + " bytes: its handler read " +
                                 std::to_string(roads.size() - 10),
                             before),
                  std::string::npos)
            << Log().substr(before);
    }
}

// Damaged files, each made from the small city with the writer's escape hatches: every one is
// rejected with a line in the log, and nothing of it stays loaded.
struct DamagedCase {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    const char* log;
};

std::vector<uint8_t> CityWith(const std::function<void(LevelFileWriter&)>& edit) {
    LevelFileWriter w = CityLevelWithoutTextures(SmallCity());
    edit(w);
    return w.Build();
}

std::vector<uint8_t> RoadsCount(int32_t count) {
    return RoadsLump(std::vector<RoadRecord>(size_t(std::min(count, 4))), count);
}

const DamagedCase kDamagedCases[] = {
    {"truncated in a lump",
     [] {
         std::vector<uint8_t> b = CityLevelWithoutTextures(SmallCity()).Build();
         b.resize(b.size() / 2);
         return b;
     },
     "are left"},
    {"truncated before a lump header", [] { return LevelFileWriter().LumpCount(3).Build(); }, "the file ends before lump 0 of 3"},
    {"no lump count", [] { return std::vector<uint8_t>{1, 0}; }, "no lump count"},
    {"negative lump count", [] { return LevelFileWriter().LumpCount(-1).Build(); }, "lump count -1"},
    {"lump size past the end",
     [] { return CityWith([](LevelFileWriter& w) { w.AddDeclaring(kLumpUnused14, std::vector<uint8_t>(10), 1000); }); },
     "claims 1000 bytes; 10 are left"},
    {"negative lump size",
     [] { return CityWith([](LevelFileWriter& w) { w.AddDeclaring(kLumpRoads, {}, -4); }); }, "claims -4 bytes"},
    {"model count over capacity",
     [] { return LevelFileWriter().Add(kLumpModels, ModelsLump({}, 1153)).Build(); },
     "1153 models, more than the 1152"},
    {"model over the staging size",
     [] {
         return LevelFileWriter().Add(kLumpModels, ModelsLump({std::vector<uint8_t>(131073, 0)})).Build();
     },
     "model 0 has 131073 bytes"},
    {"damaged model",
     [] {
         StoredModelWriter m;
         m.Vertex(0, 0, 0);
         m.RawPolygon({9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
         return LevelFileWriter().Add(kLumpModels, ModelsLump({m.Build()})).Build();
     },
     "model 0 is damaged"},
    {"second model lump",
     [] { return CityWith([](LevelFileWriter& w) { w.Add(kLumpModels, CityModelsLump(SmallCity())); }); },
     "a second model lump"},
    {"event model count over capacity",
     [] { return LevelFileWriter().Add(kLumpEventModels, ModelsLump({}, 512)).Build(); },
     "num_models >= MAX_EVENT_MODELS!"},
    {"wrong-sized region texture-set lump",
     [] {
         std::vector<uint8_t> lump = RegionTextureSetsLump();
         lump.pop_back();
         return LevelFileWriter().Add(kLumpRegionTextureSets, lump).Build();
     },
     "region texture-set lump has 71679 bytes, not 71680"},
    {"roads over capacity", [] { return LevelFileWriter().Add(kLumpRoads, RoadsCount(2049)).Build(); },
     "2049 roads, more than the 2048"},
    {"roads past their lump", [] { return LevelFileWriter().Add(kLumpRoads, RoadsCount(5)).Build(); },
     "5 roads do not fit"},
    {"junctions over capacity",
     [] { return LevelFileWriter().Add(kLumpJunctions, JunctionsLump({}, 1025)).Build(); },
     "1025 junctions, more than the 1024"},
    {"regions over capacity",
     [] {
         MapHeaderRecord h = SmallCity().header;
         h.num_regions = 82;
         return LevelFileWriter().Add(kLumpMap, MapLump(h, {}, {})).Build();
     },
     "82 regions, more than the 81"},
    {"region size that wraps round when doubled",
     [] {
         MapHeaderRecord h = SmallCity().header;
         h.region_size = 0x40000030;
         return LevelFileWriter().Add(kLumpMap, MapLump(h, {}, {})).Build();
     },
     "region size 1073741872 (1 to 60 cells)"},
    {"unsupported cell size",
     [] {
         MapHeaderRecord h = SmallCity().header;
         h.cell_size = 0;
         return LevelFileWriter().Add(kLumpMap, MapLump(h, {}, {})).Build();
     },
     "map cell size 0 is not supported"},
    {"region with too many objects",
     [] {
         MapHeaderRecord h = SmallCity().header;
         h.num_regions = 1;
         RegionContent region;
         region.objects.resize(8193);
         return LevelFileWriter().Add(kLumpMap, MapLump(h, {}, {EncodeRegionBlock(region, h.region_size)})).Build();
     },
     "region 0 has 8193 objects"},
    {"texture details past their lump",
     [] { return LevelFileWriter().Add(kLumpTextureDetails, TextureDetailsLump({{}}, 2)).Build(); },
     "2 texture details do not fit"},
    {"road bounds disagree with the roads",
     [] {
         return CityWith([](LevelFileWriter& w) {
             std::vector<RoadBoundsRecord> bounds = SmallCity().road_bounds;
             bounds.pop_back();
             w.Find(kLumpRoadBounds)->payload = RoadBoundsLump(bounds);
         });
     },
     "road bounds for"},
    {"road names a missing junction",
     [] {
         return CityWith([](LevelFileWriter& w) {
             std::vector<RoadRecord> roads = SmallCity().roads;
             roads[2].junction[1] = int16_t(SmallCity().junctions.size());
             w.Find(kLumpRoads)->payload = RoadsLump(roads);
         });
     },
     "road 2 names junction"},
    {"straddler names a missing model",
     [] {
         MapHeaderRecord h = SmallCity().header;
         h.num_regions = 0;
         StraddlerRecord straddler;
         straddler.model = 5;
         return LevelFileWriter().Add(kLumpMap, MapLump(h, {straddler}, {})).Build();
     },
     "straddler 0 names model 5 of 0"},
    {"damaged road surfaces",
     [] {
         std::vector<uint8_t> lump = RoadSurfacesLump({{1, {FlatTilePolygon()}}});
         lump.resize(lump.size() - 1);
         return LevelFileWriter().Add(kLumpRoadSurfaces, lump).Build();
     },
     "polygons run past the lump"},
};

TEST_F(LevelFileTest, DamagedFilesAreRejectedWithALogLine) {
    for (const DamagedCase& c : kDamagedCases) {
        SCOPED_TRACE(c.name);
        // A good load first, so that a rejected file must also clear what was there.
        ASSERT_EQ(Load(CityLevelWithoutTextures(SmallCity()).Build()), 1);
        EXPECT_EQ(Load(c.make()), 0);
        EXPECT_NE(Log().find(c.log), std::string::npos) << Log().substr(Log().size() > 600 ? Log().size() - 600 : 0);
        ExpectNothingLoaded();
    }
}

// Where the container's counting words lie: byte 3 (the top byte) of the lump count and of each
// lump's size word, walking {s32 count, then per lump s32 type, s32 size, size bytes}.
std::vector<size_t> TopBytesOfCountAndSizes(const std::vector<uint8_t>& file) {
    auto s32 = [&](size_t at) {
        return int32_t(uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                       uint32_t(file[at + 3]) << 24);
    };
    std::vector<size_t> tops = {3};
    size_t at = 4;
    for (int32_t i = 0, n = s32(0); i < n && at + 8 <= file.size(); ++i) {
        tops.push_back(at + 7);
        at += 8 + size_t(s32(at + 4));
    }
    return tops;
}

// Cut short anywhere, the file is rejected; with a word overwritten anywhere it loads or is
// rejected, never takes the loader past its buffers (the sanitizer build watches) and, rejected,
// leaves nothing loaded. A top byte of 0x7F or 0xFF in the lump count or a lump's size claims more
// than the file holds (or a negative number): always rejected.
TEST_F(LevelFileTest, CutOrOverwrittenFilesNeverCrash) {
    const std::vector<uint8_t> good = CityLevelWithoutTextures(SmallCity()).Build();
    const std::vector<size_t> tops = TopBytesOfCountAndSizes(good);
    ASSERT_GT(tops.size(), 3u);
    std::vector<size_t> places;   // evenly spread, and on every counting word's top byte
    const size_t steps = 40;
    for (size_t i = 1; i <= steps; ++i) places.push_back(good.size() * i / (steps + 1));
    for (size_t top : tops) places.push_back(top - 1);   // the damage covers bytes 2 to 5 of the word
    int rejected_by_count = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const size_t at = places[i];
        SCOPED_TRACE(at);
        EXPECT_EQ(Load(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(at))), 0);
        ExpectNothingLoaded();
        std::vector<uint8_t> overwritten = good;
        for (size_t k = 0; k < 4 && at + k < overwritten.size(); ++k) overwritten[at + k] = i % 2 ? 0xFF : 0x7F;
        const int loaded = Load(overwritten);
        bool hits_a_count = false;
        for (size_t top : tops) hits_a_count = hits_a_count || (top >= at && top < at + 4);
        if (hits_a_count) {
            EXPECT_EQ(loaded, 0);
            ++rejected_by_count;
        }
        if (loaded == 0) ExpectNothingLoaded();
        else EXPECT_EQ(loaded, 1);
    }
    EXPECT_GE(rejected_by_count, int(tops.size()));
}

TEST_F(LevelFileTest, OverlongMissionLevelNameOpensNothing) {
    std::string name(300, 'a');
    mission.map_name = name.data();
    EXPECT_STREQ(GetLumpFileName(), "");
    EXPECT_EQ(ReadLevelFile(), 0);
    EXPECT_NE(Log().find("mission's level name is too long"), std::string::npos);
}

TEST_F(LevelFileTest, MissionLevelFileIsOpenedByItsName) {
    char name[] = "Custom_01.lev";
    mission.map_name = name;
    GameLevel = 1;
    ASSERT_TRUE(WriteFixtureFile(root_.path(), "levels/custom_01.lev", CityLevelWithoutTextures(SmallCity()).Build()));
    EXPECT_EQ(ReadLevelFile(), 1);
    EXPECT_EQ(NumRoads, int32_t(SmallCity().roads.size()));
}

TEST_F(LevelFileTest, SampleCityCompanionsAreWrittenWhereTheGameOpensThem) {
    ASSERT_TRUE(WriteSampleCity(root_.path()));
    for (const char* file : {"levels/miami_01.lev", "levels/miami_01.lev.rgn", "levels/miami_01.lev.pvs",
                             "frustrum.dat", "levels/miami_01.cos", "levels/nc_01.cos", "levels/miami_01.den",
                             "levels/nc_01.den", "data/tex/skydom.pvr", "data/tex/skydom_w.pvr",
                             "levels/miami/info.txt"})
        EXPECT_TRUE(FileExists(root_.install(file))) << file;
    EXPECT_EQ(ReadWholeFile(root_.install("frustrum.dat")).size(), kFrustrumFileBytes);
    // Without a GL context the texture lump is the only part that cannot be read: drop it.
    std::vector<uint8_t> level = ReadWholeFile(root_.install("levels/miami_01.lev"));
    ASSERT_GE(level.size(), 12u);
    int32_t type = 0, size = 0;
    std::memcpy(&type, level.data() + 4, 4);
    std::memcpy(&size, level.data() + 8, 4);
    ASSERT_EQ(type, kLumpTextures);
    level.erase(level.begin() + 4, level.begin() + 12 + size);
    int32_t count = 0;
    std::memcpy(&count, level.data(), 4);
    --count;
    std::memcpy(level.data(), &count, 4);
    ASSERT_EQ(Load(level), 1);
    EXPECT_GT(NumRoads, 0);
    EXPECT_NE(GetTextureDetails("SEA"), nullptr);
}

// The parse needs no GL context: the sample city's whole level file, its texture lump included,
// fills every table from its bytes; textures and the renderer's geometry wait for UploadLevel.
TEST_F(LevelFileTest, TheSampleCityParsesFromItsBytesWithoutGL) {
    ASSERT_TRUE(WriteSampleCity(root_.path()));
    const std::vector<uint8_t> level = ReadWholeFile(root_.install("levels/miami_01.lev"));
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    LevelFileWriter city = CityLevelFile(*plan);
    ASSERT_NE(city.Find(kLumpTextures), nullptr);
    CTexturesLoader_FreeTextures();

    ASSERT_TRUE(ParseLevelBytes(level));
    EXPECT_EQ(NumRoads, int32_t(plan->roads.size()));
    EXPECT_EQ(NumJunctions, int32_t(plan->junctions.size()));
    EXPECT_EQ(num_regions, plan->header.num_regions);
    EXPECT_EQ(num_straddlers, int32_t(PackCityRegions(*plan).straddlers.size()));
    EXPECT_NE(GetTextureDetails("SEA"), nullptr);
    EXPECT_EQ(FindModelWithName("BUILDING2"), plan->ModelIndex("BUILDING2"));
    ASSERT_EQ(num_level_models, int32_t(plan->models.size()));
    // Not handed on yet: no texture set loaded, the models still in the model memory.
    EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 0);
    EXPECT_NE(modelmem, nullptr);
    EXPECT_NE(model_pointers[0]->vertices, nullptr);

    ReleaseLevelTables();
    ExpectNothingLoaded();
}

// ReadLevelFile is read, parse, upload: the bytes go through the loading bar, the same tables come
// out, and the models are handed to the renderer.
TEST_F(LevelFileTest, ReadingTheFileIsParsingItsBytes) {
    const std::vector<uint8_t> bytes = CityLevelWithoutTextures(SmallCity()).Build();
    ASSERT_TRUE(ParseLevelBytes(bytes));
    const int32_t roads = NumRoads, models = num_level_models, regions = num_regions;
    const int32_t offsets[2] = {packed_region_offsets[0], packed_region_offsets[1]};
    ReleaseLevelTables();

    static size_t reported;
    reported = 0;
    SetLoadProgressHooks({[](size_t read) { reported += read; }, nullptr});
    ASSERT_EQ(Load(bytes), 1);
    SetLoadProgressHooks({});
    EXPECT_EQ(reported, bytes.size());   // every byte of the file went through the progress report
    EXPECT_EQ(NumRoads, roads);
    EXPECT_EQ(num_level_models, models);
    EXPECT_EQ(num_regions, regions);
    EXPECT_EQ(packed_region_offsets[0], offsets[0]);
    EXPECT_EQ(packed_region_offsets[1], offsets[1]);
    EXPECT_EQ(modelmem, nullptr);
    EXPECT_EQ(model_pointers[0]->vertices, nullptr);
}

// One lump on its own, as the parse meets it in a file.
TEST_F(LevelFileTest, SingleLumpsParseOnTopOfWhatIsLoaded) {
    const CityPlan& plan = SmallCity();
    ReleaseLevelTables();
    EXPECT_TRUE(ParseLevelLump(kLumpRoads, CityRoadsLump(plan)));
    EXPECT_EQ(NumRoads, int32_t(plan.roads.size()));
    EXPECT_TRUE(ParseLevelLump(kLumpModels, CityModelsLump(plan)));
    EXPECT_EQ(num_level_models, int32_t(plan.models.size()));
    EXPECT_FALSE(ParseLevelLump(kLumpModels, CityModelsLump(plan)));   // a second model lump
    EXPECT_TRUE(ParseLevelLump(kLumpUnused14, std::vector<uint8_t>(9, 0xAB)));
    EXPECT_TRUE(ParseLevelLump(1000, {}));
    std::vector<uint8_t> roads = CityRoadsLump(plan);
    roads.resize(roads.size() - 1);
    EXPECT_FALSE(ParseLevelLump(kLumpRoads, roads));
    EXPECT_FALSE(ParseLevelLump(kLumpMap, std::vector<uint8_t>{1, 2, 3}));
    EXPECT_NE(Log().find("lump of type 2 (3 bytes): reading past its end: 44 bytes at byte 0"), std::string::npos);
    ReleaseLevelTables();
    ExpectNothingLoaded();
}

// The whole load of the generated sample city on a headless GL screen: sky domes and texture sets
// included.
TEST_F(LevelFileTest, SampleCityLoadsWithItsTextures) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    ASSERT_TRUE(WriteSampleCity(root_.path()));
    // The city has skies of its own (32 x 32) but for the wet weather: the common one (64 x 64).
    for (const char* name : {"skydom", "skydom_e", "skydom_n"}) {
        PvrWriter pvr(kPvrType565, 32, 32);
        pvr.AddLevel(std::vector<uint8_t>(pvr.LevelBytes(0), 0x40));
        ASSERT_TRUE(WriteFixtureFile(root_.path(), std::string("data/tex/miami/") + name + ".pvr", pvr.Build()));
    }

    ASSERT_EQ(ReadLevelFile(), 1);
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    EXPECT_EQ(NumRoads, int32_t(plan->roads.size()));
    EXPECT_EQ(num_level_models, int32_t(plan->models.size()));
    EXPECT_EQ(num_straddlers, int32_t(PackCityRegions(*plan).straddlers.size()));
    EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 136);   // up to the player car paint sets
    EXPECT_NE(CTexturesLoader_GetGLTextureByTSet(0), 0u);
    EXPECT_EQ(LastPaletteNo, 1);
    const _tag_ImageTexture_GL* skies[] = {&s_SkyBoxTexture, &s_SkyBoxTexture_e, &s_SkyBoxTexture_n, &s_SkyBoxTexture_w};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(skies[i]->texture, 0u);
        EXPECT_EQ(skies[i]->width, i < 3 ? 32 : 64);
    }
    EXPECT_NE(gWaterTexture, nullptr);

    CheckForFreeTextures();
    EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 0);
    // The game's end releases the sky domes with the level's textures: their GL names are deleted
    // and forgotten, so that no later load deletes them again as its own.
    std::vector<GLuint> names;
    for (const _tag_ImageTexture_GL* sky : skies) names.push_back(sky->texture);
    ReleaseSkyDomes();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skies[i]->texture, 0u);
        EXPECT_FALSE(glIsTexture(names[size_t(i)]));
    }
    ReleaseSkyDomes();   // twice: nothing left to delete
}

// The companions that the streaming, visibility, lamp and chair code read later, decoded here by
// their layouts.
std::vector<uint8_t> DecodePvsStream(const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> flags;
    ByteReader r(stream);
    while (flags.size() < size_t(kPvsStreamFlags) && r.remaining() >= 2) {
        const uint8_t ones = r.u8(), literal = r.u8();
        for (int i = 0; i < 8 * ones && flags.size() < size_t(kPvsStreamFlags); ++i) flags.push_back(1);
        for (int k = 0; k < literal; ++k) {
            const uint8_t b = r.u8();
            for (int bit = 0; bit < 8 && flags.size() < size_t(kPvsStreamFlags); ++bit) flags.push_back((b >> bit) & 1);
        }
    }
    return flags;
}

TEST(LevelCompanions, VisibilityStreamsDecodeToTheirFlags) {
    std::vector<uint8_t> flags(kPvsStreamFlags, 0);
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = (i < 300 || (i % 7 == 0) || i > 900) ? 1 : 0;
    const std::vector<uint8_t> stream = EncodePvsStream(flags);
    EXPECT_EQ(DecodePvsStream(stream), flags);
    // Runs of visible cells take two bytes per up to 255 x 8 cells.
    EXPECT_EQ(EncodePvsStream(std::vector<uint8_t>(kPvsStreamFlags, 1)).size(), 2u);

    PvsRegion region;
    region.cells.resize(4);
    region.cells[3] = flags;
    const std::vector<uint8_t> file = PvsFile({PvsRegion{}, region}, 2);
    ByteReader r(file);
    r.skip(16);
    const int32_t table0 = r.s32le(), table1 = r.s32le();
    EXPECT_EQ(table0, 24);
    ByteReader cells(file.data() + table1, 16);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(cells.s32le(), 0);
    const int32_t offset = cells.s32le() & 0x3FFFFFFF;
    EXPECT_EQ(DecodePvsStream(std::vector<uint8_t>(file.begin() + table1 + offset, file.end())), flags);
}

TEST(LevelCompanions, ViewArcsListEachRowOfTheirCells) {
    const std::vector<uint8_t> full = EncodeViewArc(FullViewArc());
    ByteReader r(full);
    EXPECT_EQ(r.s16le(), 0);
    EXPECT_EQ(r.s16le(), 31);
    for (int row = 0; row < 31; ++row) {
        EXPECT_EQ(r.s16le(), 0);
        EXPECT_EQ(r.s16le(), 31);
    }
    // Looking along +z (heading 0) the arc holds the rows from the centre on, widening ahead.
    const std::vector<uint8_t> cone = EncodeViewArc(ConeViewArc(0, 512));
    ByteReader a(cone);
    EXPECT_EQ(a.s16le(), 14);
    EXPECT_EQ(a.s16le(), 17);
    for (int row = 0; row < 31; ++row) {
        const int16_t first = a.s16le(), count = a.s16le();
        if (row < 14) {
            EXPECT_EQ(first, -1);
            EXPECT_EQ(count, 0);
        } else {
            EXPECT_EQ(first, 15 - std::max(1, row - 15));
            EXPECT_EQ(count, 2 * std::max(1, row - 15) + 1);
        }
    }
    EXPECT_EQ(FrustrumFile({}).size(), kFrustrumFileBytes);
}

TEST(LevelCompanions, LampsAndChairsSitInTheSectorsOfTheirPositions) {
    const CityPlan& plan = SmallCity();
    const MapHeaderRecord& h = plan.header;
    auto sector = [&](int32_t x, int32_t z) {
        return (x / h.cell_size + h.cells_across / 2) + h.cells_across * (z / h.cell_size + h.cells_down / 2);
    };
    const std::vector<uint8_t> lamps = CityLampsLump(plan);
    ByteReader r(lamps);
    EXPECT_EQ(r.u32le(), kLampMagic);
    r.skip(4);
    EXPECT_EQ(r.s32le(), h.cells_across);
    r.skip(4);
    const int32_t sectors = r.s32le();
    int32_t lamp_count = 0;
    for (int32_t s = 0; s < sectors; ++s) {
        const int32_t key = r.s32le(), n = r.s32le();
        for (int32_t i = 0; i < n; ++i, ++lamp_count) {
            r.skip(8);
            const float x = r.f32le();
            r.skip(4);
            const float z = r.f32le();
            r.skip(20);
            EXPECT_EQ(key, sector(int32_t(x), int32_t(z)));
        }
    }
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
    // A lamp at every junction, and one halfway along the block beyond it toward -z unless the
    // junction is on the city's last row.
    float lowest = 1e30f;
    for (const JunctionPositionRecord& j : plan.junction_positions) lowest = std::min(lowest, -float(j.z_negated));
    int32_t expected = 0;
    for (const JunctionPositionRecord& j : plan.junction_positions) expected += -float(j.z_negated) > lowest ? 2 : 1;
    EXPECT_EQ(lamp_count, expected);

    const std::vector<uint8_t> chairs = CityChairsLump(plan);
    ByteReader c(chairs);
    c.skip(4);
    EXPECT_EQ(c.s32le(), 2);
    c.skip(8);
    const int32_t lists = c.s32le();
    int32_t chair_count = 0;
    for (int32_t l = 0; l < lists; ++l) {
        const int32_t cell = c.s32le(), n = c.s32le();
        c.skip(4);
        for (int32_t i = 0; i < n; ++i, ++chair_count) {
            const int32_t x = c.s32le(), z = c.s32le();
            c.skip(12);
            EXPECT_EQ(cell, sector(x, z));
            // A chair stands on the pavement.
            const int ux = (x + plan.grid.width * 1500 / 2 + 750) / 1500, uz = (plan.grid.height * 1500 / 2 - z + 750) / 1500;
            EXPECT_EQ(plan.RoadAt(ux, uz), kRoadMapPath);
        }
    }
    EXPECT_EQ(c.remaining(), 0u);
    EXPECT_EQ(chair_count, plan.layout.blocks_across * plan.layout.blocks_down);
}

}  // namespace
