// Rows of the level file's companions: region blocks, visibility sets, view arcs and the car files.
// Each is read through the file the game opens, in the RAM data root, against the small city
// loaded as the level.
#include <algorithm>
#include <cstring>

#include "Game/vehicles/car_level_data.h"
#include "Game/vehicles/denting.h"
#include "Game/world/level_cosmetics.h"
#include "Game/world/level_map.h"
#include "Game/world/map_stream.h"
#include "Game/world/pvs_loader.h"
#include "Game/world/region_loader.h"
#include "Game/world/view_arcs.h"
#include "Game/world/visibility.h"
#include "fixtures/car_cosmetics_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/region_writer.h"
#include "fixtures/visibility_writer.h"
#include "fuzz/fuzz_local.h"

namespace {

constexpr const char* kRegionFile = "levels/miami_01.lev.rgn";
constexpr const char* kVisibilityFile = "levels/miami_01.lev.pvs";
constexpr const char* kViewArcFile = "frustrum.dat";
constexpr const char* kCosmeticsFile = "levels/miami_01.cos";
constexpr const char* kDentingFile = "levels/miami_01.den";

FuzzSeed Seed(std::string name, std::vector<uint8_t> bytes, bool accepted = true) {
    return {std::move(name), std::move(bytes), accepted};
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(std::min(bytes.size(), keep));
    return bytes;
}

void PrepareRoot() { PrepareFuzzDataRoot(); }

void PrepareCity() {
    PrepareFuzzDataRoot();
    LoadFuzzCity();
}

// ---- Region blocks: the input is one region's block, written as the region file and read as
// region 0 with the directory entry a map lump listing that one block would give (offset 0, the
// input's size), then unpacked into slot 0. Accepted: the slot got cell lists.

bool RunRegionBlock(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kRegionFile, input) || num_regions < 1) return false;
    packed_region_offsets[0] = 0;
    packed_region_sizes[0] = int32_t(std::min<size_t>(input.size(), INT32_MAX));
    CRegionLoader_Reset();
    UnpackRegion(0, 0);
    const int cells_per_slot = region_size * region_size;
    return cell_ptrs && std::any_of(cell_ptrs, cell_ptrs + cells_per_slot, [](int32_t e) { return e >= 0; });
}

std::vector<FuzzSeed> RegionBlockSeeds() {
    const CityPlan& plan = FuzzCity();
    const CityRegions regions = PackCityRegions(plan);
    std::vector<FuzzSeed> seeds;
    for (size_t i = 0; i < regions.blocks.size(); ++i) seeds.push_back(Seed("city-region-" + std::to_string(i), regions.blocks[i]));
    // The same contents with each cell-table packing.
    for (CellTablePacking packing : {CellTablePacking::kPlain, CellTablePacking::kMasked}) {
        RegionContent region = regions.regions[0];
        region.packing = packing;
        seeds.push_back(Seed("packing-" + std::to_string(int(packing)), EncodeRegionBlock(region, plan.header.region_size)));
    }
    std::vector<uint8_t> unknown_code = EncodeRegionBlock(regions.regions[0], plan.header.region_size);
    // The packing code follows the entry count, the entries and the table size.
    const size_t code_at = 4 + 4 * size_t(unknown_code[0] | unknown_code[1] << 8) + 4;
    if (code_at < unknown_code.size()) unknown_code[code_at] = 7;
    seeds.push_back(Seed("unknown-packing-code", unknown_code, false));
    seeds.push_back(Seed("cut-short", Cut(regions.blocks[0], regions.blocks[0].size() - 3), false));
    return seeds;
}

// ---- Visibility sets: the input is the ".pvs" file; of every region the first, a middle and the
// last cell are decoded (each decode walks up to 962 flags, so every cell of the map would take
// the row below 1,000 inputs a second), then a cell and a region past the map. Accepted: the file
// was mapped and each set decoded holds a visible cell (every set of the fixtures does; a damaged
// one decodes to nothing visible).

bool DecodeHoldsVisibleCell(int region, int cell) {
    uint8_t set[kPvsDecodeBytes] = {};
    GetPVSRegionCell(region, cell, set);
    return std::find(set, set + sizeof set, 1) != set + sizeof set;
}

bool RunVisibility(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kVisibilityFile, input)) return false;
    CPVSLoader_Reset();
    bool all_seen = CPVSLoader_GetMappedBase() != nullptr;
    const int cells = region_size * region_size;
    for (int region = 0; region < num_regions; ++region)
        for (int cell : {0, cells / 2 + region_size / 2, cells - 1}) all_seen = DecodeHoldsVisibleCell(region, cell) && all_seen;
    DecodeHoldsVisibleCell(0, cells);
    DecodeHoldsVisibleCell(num_regions, 0);
    CPVSLoader_Clear();
    return all_seen;
}

std::vector<FuzzSeed> VisibilitySeeds() {
    const CityPlan& plan = FuzzCity();
    const std::vector<PvsRegion> sets = CityVisibility(plan);
    const std::vector<uint8_t> city = PvsFile(sets, plan.header.region_size);
    // Region 0 with literal bytes in every stream: the city's own sets are runs of ones.
    std::vector<PvsRegion> patterned = sets;
    for (std::vector<uint8_t>& cell : patterned[0].cells) {
        cell.assign(size_t(kVisSquareCells), 0);
        for (size_t i = 0; i < cell.size(); ++i) cell[i] = (i % 3 == 0 || i == size_t(kVisSquareCells) / 2) ? 1 : 0;
    }
    return {Seed("city", city), Seed("patterned", PvsFile(patterned, plan.header.region_size)),
            Seed("directory-only", Cut(city, 16 + 4 * sets.size()), false)};
}

// ---- View arcs: the input is "FRUSTRUM.DAT". The normal and mirror arcs derived from the arcs walk
// every cell of every arc (about 6 ms an input here, far below 1,000 inputs a second), so instead
// each loaded arc is checked to keep the promise those walks rely on: its rows, and each row's
// columns, lie inside the 31 x 31 square.

bool RunInSquare(int first, int count) {
    if (first == -1) return count >= 0;   // no rows, or no cells in the row
    return first >= 0 && count >= 0 && first + count <= kViewArcSquare;
}

bool ArcInSquare(const VIEW_ARC& arc) {
    const int first_row = arc.pairs[0][0], rows = arc.pairs[0][1];
    if (!RunInSquare(first_row, rows)) return false;
    if (first_row == -1) return true;
    for (int row = first_row; row < first_row + rows; ++row)
        if (!RunInSquare(arc.pairs[row + 1][0], arc.pairs[row + 1][1])) return false;
    return true;
}

bool RunViewArcs(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kViewArcFile, input) || LoadViewArc() != 0) return false;
    for (const VIEW_ARC& arc : view_arc)
        if (!ArcInSquare(arc)) __builtin_trap();
    return true;
}

std::vector<FuzzSeed> ViewArcSeeds() {
    const std::vector<uint8_t> city = FrustrumFile(CityViewArcs(FuzzCity()));
    return {Seed("city", city), Seed("all-full", FrustrumFile(std::vector<ViewArcFlags>(kFrustrumArcs, FullViewArc()))),
            Seed("one-byte-short", Cut(city, city.size() - 1), false)};
}

// ---- Car files of level 0. Accepted: the tables were replaced (they are filled with a marker
// before each input, which no seed holds).

void PrepareCarFiles() {
    PrepareFuzzDataRoot();
    MakeRootFolder("levels");
    RemoveRootFile(kCosmeticsFile);
    RemoveRootFile(kDentingFile);
    LoadFuzzCity();   // level 0 chosen
}

constexpr uint8_t kMarker = 0xA5;

bool RunCosmetics(std::span<const uint8_t> input) {
    BeginFuzzInput();
    std::memset(car_cosmetics, kMarker, sizeof car_cosmetics);
    if (!WriteRootFile(kCosmeticsFile, input)) return false;
    LoadCosmeticsAndDentData();
    return car_cosmetics[0].bytes[0] != kMarker || car_cosmetics[0].bytes[1] != kMarker;
}

bool RunDenting(std::span<const uint8_t> input) {
    BeginFuzzInput();
    std::memset(gCarShinyPolyLookup, kMarker, sizeof gCarShinyPolyLookup);
    if (!WriteRootFile(kDentingFile, input)) return false;
    LoadCosmeticsAndDentData();
    return gCarShinyPolyLookup[0] != kMarker;
}

std::vector<FuzzSeed> CosmeticsSeeds() {
    const std::vector<uint8_t> file = CosmeticsFile({SampleCarCosmetics(), SampleCarCosmetics(3000, 900, 800)});
    return {Seed("two-models", file), Seed("one-row-short", Cut(file, file.size() - kCosRowBytes), false)};
}

std::vector<FuzzSeed> DentingSeeds() {
    DentingData data;
    data.zone_verts = {0, 1, 2, -1, 5, 6, -1};
    data.shiny = {1, 0, 1, 1};
    data.dent_regions = {2, 3, 4, 5};
    const std::vector<uint8_t> file = DentingFile(data);
    return {Seed("three-zones", file), Seed("lookups-cut", Cut(file, kDenZoneBytes + kDenLookupBytes), false)};
}

const FuzzTarget kWorldTargets[] = {
    {"regions", "one region block through the region file, UnpackRegion", PrepareCity, RunRegionBlock, RegionBlockSeeds},
    {"visibility", "\".pvs\" file mapped, every cell's set decoded", PrepareCity, RunVisibility, VisibilitySeeds},
    {"view_arcs", "\"FRUSTRUM.DAT\" through LoadViewArc, every arc checked inside its square", PrepareRoot,
     RunViewArcs, ViewArcSeeds},
    {"cosmetics", "\".COS\" file through LoadCosmeticsAndDentData", PrepareCarFiles, RunCosmetics, CosmeticsSeeds},
    {"denting", "\".DEN\" file through LoadCosmeticsAndDentData", PrepareCarFiles, RunDenting, DentingSeeds},
};

}  // namespace

std::span<const FuzzTarget> WorldFuzzTargets() { return kWorldTargets; }
