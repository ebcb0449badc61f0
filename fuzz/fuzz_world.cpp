// Rows of the level file's companions: region blocks, visibility sets, view arcs and the car files.
// Each input goes to the loader's entry point for bytes in memory; the region and visibility rows
// work against the small city parsed as the level.
#include <algorithm>

#include "Game/world/level_cosmetics.h"
#include "Game/world/level_map.h"
#include "Game/world/map_stream.h"
#include "Game/world/view_arcs.h"
#include "Game/world/visibility.h"
#include "fixtures/car_cosmetics_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/region_writer.h"
#include "fixtures/visibility_writer.h"
#include "fuzz/fuzz_local.h"

namespace {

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

// ---- Region blocks: the input is one region's block, unpacked as region 0 into slot 0.
// Accepted: the block was unpacked.

bool RunRegionBlock(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return UnpackRegionBlock(input, 0, 0);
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

// ---- Visibility sets: the input is the ".pvs" file, held in memory; of every region the first, a
// middle and the last cell are decoded (each decode walks up to 962 flags, so every cell of the map
// would take the row below 1,000 inputs a second), then a cell and a region past the map.
// Accepted: each set decoded holds a visible cell (every set of the fixtures does; a damaged one
// decodes to nothing visible).

bool DecodeHoldsVisibleCell(std::span<const uint8_t> pvs, int region, int cell) {
    uint8_t set[kPvsDecodeBytes] = {};
    DecodePVSCell(pvs, region, cell, set);
    return std::find(set, set + sizeof set, 1) != set + sizeof set;
}

bool RunVisibility(std::span<const uint8_t> input) {
    BeginFuzzInput();
    bool all_seen = num_regions > 0;
    const int cells = region_size * region_size;
    for (int region = 0; region < num_regions; ++region)
        for (int cell : {0, cells / 2 + region_size / 2, cells - 1})
            all_seen = DecodeHoldsVisibleCell(input, region, cell) && all_seen;
    DecodeHoldsVisibleCell(input, 0, cells);
    DecodeHoldsVisibleCell(input, num_regions, 0);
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

// ---- View arcs: the input is "FRUSTRUM.DAT", held in memory. The normal and mirror arcs derived
// from the arcs walk every cell of every arc (about 6 ms an input here, far below 1,000 inputs a
// second), so instead each loaded arc is checked to keep the promise those walks rely on: its rows,
// and each row's columns, lie inside the 31 x 31 square.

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
    if (ParseViewArcBytes(input) != 0) return false;
    for (const VIEW_ARC& arc : view_arc)
        if (!ArcInSquare(arc)) __builtin_trap();
    return true;
}

std::vector<FuzzSeed> ViewArcSeeds() {
    const std::vector<uint8_t> city = FrustrumFile(CityViewArcs(FuzzCity()));
    return {Seed("city", city), Seed("all-full", FrustrumFile(std::vector<ViewArcFlags>(kFrustrumArcs, FullViewArc()))),
            Seed("one-byte-short", Cut(city, city.size() - 1), false)};
}

// ---- Car files: the ".COS" and ".DEN" bytes. Accepted: the tables were replaced.

bool RunCosmetics(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return ParseCosmeticsBytes(input);
}

bool RunDenting(std::span<const uint8_t> input) {
    BeginFuzzInput();
    return ParseDentingBytes(input);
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
    {"regions", "one region block through UnpackRegionBlock, in the parsed city", PrepareCity, RunRegionBlock,
     RegionBlockSeeds},
    {"visibility", "\".pvs\" bytes through DecodePVSCell, cells of every region", PrepareCity, RunVisibility,
     VisibilitySeeds},
    {"view_arcs", "\"FRUSTRUM.DAT\" through ParseViewArcBytes, every arc checked inside its square", PrepareRoot,
     RunViewArcs, ViewArcSeeds},
    {"cosmetics", "\".COS\" bytes through ParseCosmeticsBytes", PrepareRoot, RunCosmetics, CosmeticsSeeds},
    {"denting", "\".DEN\" bytes through ParseDentingBytes", PrepareRoot, RunDenting, DentingSeeds},
};

}  // namespace

std::span<const FuzzTarget> WorldFuzzTargets() { return kWorldTargets; }
