// Rows of the level file: the whole file parsed from memory, and each lump's handler on the lump's
// payload, as the level reader hands it a lump of that type. Lumps 0 (textures) and 6 (road
// information) have no row: their payload is skipped unread, and the whole-file row passes through
// both.
#include <algorithm>
#include <string>

#include "Core/FileSystem/ByteIO.h"
#include "Core/shared/daylight.h"
#include "Engine/3dfx/object.h"
#include "Game/world/chair_lump.h"
#include "Game/world/chairs.h"
#include "Game/world/lamp_chunk.h"
#include "Game/world/lamps.h"
#include "Game/world/level.h"
#include "Game/world/level_file.h"
#include "Game/world/level_file_local.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/level_roads.h"
#include "Game/world/level_textures.h"
#include "Game/world/roads.h"
#include "fixtures/city_writer.h"
#include "fixtures/level_writer.h"
#include "fixtures/model_writer.h"
#include "fixtures/road_writer.h"
#include "fuzz/fuzz_local.h"

namespace {

// The city's lumps as the surroundings a lump is read against.
void LoadCityModels() { ParseLevelLump(kLumpModels, CityModelsLump(FuzzCity())); }
void LoadCityMap() { ParseLevelLump(kLumpMap, CityMapLump(FuzzCity(), PackCityRegions(FuzzCity()))); }
void LoadCityRoadTables() {
    const CityPlan& plan = FuzzCity();
    ParseLevelLump(kLumpRoads, CityRoadsLump(plan));
    ParseLevelLump(kLumpJunctions, CityJunctionsLump(plan));
    ParseLevelLump(kLumpRoadBounds, CityRoadBoundsLump(plan));
    ParseLevelLump(kLumpJunctionPositions, CityJunctionPositionsLump(plan));
}

FuzzSeed Seed(std::string name, std::vector<uint8_t> bytes, bool accepted = true) {
    return {std::move(name), std::move(bytes), accepted};
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(std::min(bytes.size(), keep));
    return bytes;
}

// ---- The whole level file, parsed from memory; a level it takes has its models converted as
// the end of the load does (the one step of the upload that reads the parsed tables through).

void PrepareLevelFile() {
    PrepareFuzzDataRoot();
    ReleaseLevelTables();
}

// Inputs this row hands to the loader: at most two lumps of each type the loader reads, and 64
// lumps in all. The game's files hold one lump of each type; past that the loader repeats the same
// steps for every lump (a map lump makes its cell tables anew), and inputs of thousands of lumps,
// which the fuzzer keeps for their loop counts, take the row far below 1,000 inputs a second. The walk stops where the loader
// would reject the file, which then goes to the loader.
bool WithinLumpLimits(std::span<const uint8_t> input) {
    constexpr int kMaxLumps = 64, kMaxOfAType = 2, kHandledTypes = 21;
    int of_type[kHandledTypes] = {};
    ByteReader r(input);
    const int32_t count = r.s32le();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = r.s32le(), size = r.s32le();
        if (!r.ok() || size < 0 || !r.skip(size_t(size))) return true;
        if (i == kMaxLumps) return false;
        if (type >= 0 && type < kHandledTypes && ++of_type[type] > kMaxOfAType) return false;
    }
    return true;
}

bool RunLevelFile(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WithinLumpLimits(input)) return false;
    if (!ParseLevelBytes(input)) return false;
    ConvertLevelModels();
    ReleaseLevelTables();
    return true;
}

// The city's models up to the scenery's and the first player car's: the rest (114 models in all,
// most of them the same small box) take the conversion several times as long and reach nothing
// more of it.
std::vector<CityModel> SceneryModels() {
    constexpr size_t kSceneryAndFirstCar = 14;   // sky, buildings, tiles, bench, lamp post, PLAYERCAR1*
    const std::vector<CityModel>& all = FuzzCity().models;
    return std::vector<CityModel>(all.begin(), all.begin() + std::ptrdiff_t(std::min(all.size(), kSceneryAndFirstCar)));
}

// The city with the scenery models only (and only the objects of those models: the map's
// references are checked as it is parsed), and without the region texture-set lump (70 KB of
// zeros, read whole by its own row).
LevelFileWriter SceneryLevel(CityPlan plan) {
    plan.models = SceneryModels();
    std::erase_if(plan.objects, [&](const CityObject& o) { return o.model >= plan.models.size(); });
    LevelFileWriter w = CityLevelFile(plan);
    w.Remove(kLumpTextures).Remove(kLumpRegionTextureSets);
    return w;
}

std::vector<FuzzSeed> LevelFileSeeds() {
    CityPlan extended = FuzzCity();
    extended.event_models.push_back(SmallStoredModel());
    extended.moveables.push_back({100.0f, 0.0f, 200.0f, {0, 1024, 0}, 0.0f, 0.0f, 0.0f, {0, 0, 0}, 1, 0x8000});
    LevelFileWriter with_textures = SceneryLevel(FuzzCity());
    with_textures.lumps().insert(with_textures.lumps().begin(), LevelLump{kLumpTextures, {}, {}});
    const std::vector<uint8_t> city = SceneryLevel(FuzzCity()).Build();
    return {Seed("city", city),
            Seed("city-with-texture-lump", with_textures.Build()),
            Seed("city-with-event-models-and-moveables", SceneryLevel(extended).Build()),
            Seed("no-lumps", LevelFileWriter().Build(), false),   // a level needs its map
            Seed("cut-in-half", Cut(city, city.size() / 2), false),
            Seed("negative-lump-count", LevelFileWriter().LumpCount(-1).Build(), false)};
}

// ---- One row per lump: the handler, then what the game runs on the table once the file is read.

void PrepareLumps() {
    PrepareFuzzDataRoot();
    ReleaseLevelTables();
}

void PrepareLumpsWithCityModels() {
    PrepareLumps();
    LoadCityModels();
}

void PrepareLumpsWithCityMap() {
    PrepareLumps();
    LoadCityMap();
    ROADS_InitRoadMapRegions();
}

void PrepareLumpsWithCityRoads() {
    PrepareLumps();
    LoadCityMap();
    LoadCityRoadTables();
}

bool RunModelsLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    ReleaseLevelModels();
    if (!ParseLevelLump(kLumpModels, input) || !CheckLevelModelReferences()) return false;
    // The geometry proxy's conversion and the fakes, as at the end of the level load.
    ConvertLevelModels();
    return true;
}

bool RunEventModelsLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return ParseLevelLump(kLumpEventModels, input);
}

bool RunModelNamesLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!ParseLevelLump(kLumpModelNames, input)) return false;
    // The look-ups walk every name: one that is there, one that is not.
    FindModelWithName("PLAYERCAR1CLEAN");
    FindModelPtrWithName("NO SUCH MODEL");
    return true;
}

bool RunMapLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return ParseLevelLump(kLumpMap, input) && CheckLevelModelReferences();
}

bool RunMoveablesLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return ParseLevelLump(kLumpMoveables, input);
}

bool RunTextureDetailsLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!ParseLevelLump(kLumpTextureDetails, input)) return false;
    InitWater();   // the look-up of the level's water texture by name
    return true;
}

// The road map and road heights grids: checked against the map's regions, then every road region
// unpacked as the streaming does.
bool RunRoadGridLump(int32_t type, std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!ParseLevelLump(type, input) || !CheckLevelRoadTables()) return false;
    for (int region = 0; region < regions_across * regions_down; ++region) {
        ROADS_UnpackRoadRegion(region, RoadMapDataRegions[0]);
        ROADS_UnpackRoadInfoRegion(region, RoadMapInfoRegions[0]);
    }
    return true;
}

bool RunRoadMapLump(std::span<const uint8_t> input) { return RunRoadGridLump(kLumpRoadMap, input); }
bool RunRoadHeightsLump(std::span<const uint8_t> input) {
    return RunRoadGridLump(kLumpRoadHeights, input);
}

// A road table: checked against the city's other road tables, then the derivations the traffic
// set-up runs on a loaded level.
bool RunRoadTableLump(int32_t type, std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!ParseLevelLump(type, input) || !CheckLevelRoadTables()) return false;
    ROADS_CalculateBends();
    ROADS_InitOneWayRoads();
    ROADS_InitLaneLookup();
    return true;
}

bool RunRoadsLump(std::span<const uint8_t> input) { return RunRoadTableLump(kLumpRoads, input); }
bool RunJunctionsLump(std::span<const uint8_t> input) {
    return RunRoadTableLump(kLumpJunctions, input);
}
bool RunRoadBoundsLump(std::span<const uint8_t> input) {
    return RunRoadTableLump(kLumpRoadBounds, input);
}
bool RunJunctionPositionsLump(std::span<const uint8_t> input) {
    return RunRoadTableLump(kLumpJunctionPositions, input);
}

bool RunRoadSurfacesLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return ParseLevelLump(kLumpRoadSurfaces, input);
}

bool RunRegionTextureSetsLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return ParseLevelLump(kLumpRegionTextureSets, input);
}

bool RunLampsLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (ProcessLampsLump(input) != 1) return false;
    // The lamps as a night frame offers them: the sectors around car 0 at the map's centre, keyed
    // by the chunk's grid width, each lamp lit with its radius.
    const int night = gNight;
    gNight = 1;
    FlushLamps();
    ProcessLamps();
    FlushLamps();
    gNight = night;
    return true;
}

// Accepted: chairs were kept.
bool RunChairsLump(std::span<const uint8_t> input) {
    BeginFuzzInput();
    ProcessChairLump(input);
    int lists = 0;
    CChairMap_ForEach([&](_CHAIR_LIST*) { ++lists; });
    return lists > 0;
}

// ---- Seeds

std::vector<FuzzSeed> ModelsLumpSeeds() {
    CityPlan scenery = FuzzCity();
    scenery.models = SceneryModels();
    return {Seed("city-scenery", CityModelsLump(scenery)), Seed("one-model", ModelsLump({SmallStoredModel()})),
            Seed("no-models", ModelsLump({})), Seed("count-over-capacity", ModelsLump({}, 1153), false),
            Seed("empty", {}, false)};
}

std::vector<FuzzSeed> EventModelsLumpSeeds() {
    StoredModelWriter instance;
    instance.InstanceOf(kCitySkyModels);   // the first building
    instance.Vertex(0, 0, 0);
    StoredPolygon tri;
    tri.vertices[1] = 0;
    instance.Polygon(tri);
    return {Seed("one-model", ModelsLump({SmallStoredModel()})),
            Seed("own-and-instance", ModelsLump({SmallStoredModel(), instance.Build()})),
            Seed("count-over-capacity", ModelsLump({}, 512), false)};
}

std::vector<FuzzSeed> ModelNamesLumpSeeds() {
    return {Seed("city", CityModelNamesLump(FuzzCity())), Seed("no-final-nul", {'A', 0, 'B', 'C'}),
            Seed("empty", {})};
}

std::vector<FuzzSeed> MapLumpSeeds() {
    const CityPlan& plan = FuzzCity();
    MapHeaderRecord bad = plan.header;
    bad.cell_size = 0;
    return {Seed("city", CityMapLump(plan, PackCityRegions(plan))), Seed("cell-size-0", MapLump(bad, {}, {}), false)};
}

std::vector<FuzzSeed> MoveablesLumpSeeds() {
    const MoveableRecord a{100.0f, 0.0f, 200.0f, {0, 1024, 0}, 1.0f, 0.0f, 0.0f, {0, 8, 0}, 3, 0x8000};
    return {Seed("two-objects", MoveablesLump({a, a})), Seed("empty", {})};
}

std::vector<FuzzSeed> TextureDetailsLumpSeeds() {
    return {Seed("city", CityTextureDetailsLump(FuzzCity())),
            Seed("count-past-lump", TextureDetailsLump({{}}, 2), false)};
}

std::vector<FuzzSeed> RoadMapLumpSeeds() {
    return {Seed("city", CityRoadMapLump(FuzzCity())), Seed("no-size", RoadGridLump(0, 0, {}), false)};
}

std::vector<FuzzSeed> RoadHeightsLumpSeeds() {
    return {Seed("city", CityRoadHeightsLump(FuzzCity())), Seed("no-size", RoadGridLump(0, 0, {}), false)};
}

std::vector<FuzzSeed> RoadsLumpSeeds() {
    const CityPlan& plan = FuzzCity();
    return {Seed("city", CityRoadsLump(plan)),
            Seed("count-past-lump", RoadsLump(plan.roads, int32_t(plan.roads.size()) + 1), false)};
}

std::vector<FuzzSeed> JunctionsLumpSeeds() {
    const CityPlan& plan = FuzzCity();
    return {Seed("city", CityJunctionsLump(plan)), Seed("count-over-capacity", JunctionsLump({}, 1025), false)};
}

std::vector<FuzzSeed> RoadBoundsLumpSeeds() {
    const CityPlan& plan = FuzzCity();
    std::vector<RoadBoundsRecord> fewer = plan.road_bounds;
    fewer.pop_back();
    return {Seed("city", CityRoadBoundsLump(plan)), Seed("one-road-short", RoadBoundsLump(fewer), false)};
}

std::vector<FuzzSeed> JunctionPositionsLumpSeeds() {
    const CityPlan& plan = FuzzCity();
    return {Seed("city", CityJunctionPositionsLump(plan)),
            Seed("count-past-lump", JunctionPositionsLump(plan.junction_positions, 1000), false)};
}

std::vector<FuzzSeed> RoadSurfacesLumpSeeds() {
    const std::vector<uint8_t> two = RoadSurfacesLump({{1, {FlatTilePolygon()}}, {7, {FlatTilePolygon(), FlatTilePolygon()}}});
    return {Seed("city", CityRoadSurfacesLump(FuzzCity())), Seed("two-surfaces", two),
            Seed("cut-short", Cut(two, two.size() - 1), false)};
}

std::vector<FuzzSeed> RegionTextureSetsLumpSeeds() {
    const std::vector<uint8_t> lump = RegionTextureSetsLump({{1, 2, 3}, {4}});
    return {Seed("two-regions", lump), Seed("one-byte-short", Cut(lump, lump.size() - 1), false)};
}

std::vector<FuzzSeed> LampsLumpSeeds() {
    LampRecord lamp;
    lamp.kind = 1;
    lamp.radius = 400.0f;
    return {Seed("city", CityLampsLump(FuzzCity())), Seed("two-sectors", LampsLump(4, {{0, {lamp}}, {5, {lamp, lamp}}})),
            Seed("wrong-magic", LampsLump(4, {{0, {lamp}}}, 0x12345678), false)};
}

std::vector<FuzzSeed> ChairsLumpSeeds() {
    ChairRecord chair;
    chair.x = 1500;
    chair.heading = 1024;
    return {Seed("two-lists", ChairsLump({{3, {chair}}, {7, {chair, chair}}})),
            Seed("version-1", ChairsLump({{3, {chair}}}, 1), false), Seed("empty", {}, false)};
}

const FuzzTarget kLevelTargets[] = {
    {"level_file", "ParseLevelBytes, then ConvertLevelModels", PrepareLevelFile, RunLevelFile, LevelFileSeeds},
    {"lump_models", "model lump (1), then ConvertLevelModels", PrepareLumps, RunModelsLump, ModelsLumpSeeds},
    {"lump_map", "map lump (2) against the city's models", PrepareLumpsWithCityModels, RunMapLump, MapLumpSeeds},
    {"lump_moveables", "moveable-object lump (4)", PrepareLumps, RunMoveablesLump, MoveablesLumpSeeds},
    {"lump_texture_details", "texture-details lump (5), then InitWater", PrepareLumps, RunTextureDetailsLump,
     TextureDetailsLumpSeeds},
    {"lump_road_map", "road-map lump (7) against the city's map, every road region unpacked",
     PrepareLumpsWithCityMap, RunRoadMapLump, RoadMapLumpSeeds},
    {"lump_roads", "roads lump (8) against the city's road tables, then the road derivations",
     PrepareLumpsWithCityRoads, RunRoadsLump, RoadsLumpSeeds},
    {"lump_junctions", "junctions lump (9) against the city's road tables, then the road derivations",
     PrepareLumpsWithCityRoads, RunJunctionsLump, JunctionsLumpSeeds},
    {"lump_road_surfaces", "road-surfaces lump (10)", PrepareLumps, RunRoadSurfacesLump, RoadSurfacesLumpSeeds},
    {"lump_road_heights", "road-heights lump (11) against the city's map, every road region unpacked",
     PrepareLumpsWithCityMap, RunRoadHeightsLump, RoadHeightsLumpSeeds},
    {"lump_model_names", "model-names lump (12) with the city's models, then the name look-ups",
     PrepareLumpsWithCityModels, RunModelNamesLump, ModelNamesLumpSeeds},
    {"lump_event_models", "event-model lump (13) with the city's models", PrepareLumpsWithCityModels,
     RunEventModelsLump, EventModelsLumpSeeds},
    {"lump_region_texture_sets", "region texture-set lump (15)", PrepareLumps, RunRegionTextureSetsLump,
     RegionTextureSetsLumpSeeds},
    {"lump_road_bounds", "road-bounds lump (16) against the city's road tables, then the road derivations",
     PrepareLumpsWithCityRoads, RunRoadBoundsLump, RoadBoundsLumpSeeds},
    {"lump_junction_positions", "junction-positions lump (17) against the city's road tables",
     PrepareLumpsWithCityRoads, RunJunctionPositionsLump, JunctionPositionsLumpSeeds},
    {"lump_lamps", "lamp chunk (19), then one night frame's lamps", PrepareLumpsWithCityMap, RunLampsLump,
     LampsLumpSeeds},
    {"lump_chairs", "chair lump (20)", PrepareLumps, RunChairsLump, ChairsLumpSeeds},
};

}  // namespace

std::span<const FuzzTarget> LevelFuzzTargets() { return kLevelTargets; }
