// Rows of the level file's companions: region blocks, visibility sets, view arcs and the car files;
// and of the pedestrians' inputs: the motion-capture clips and the checkpoint block. Each input goes
// to the loader's entry point for bytes in memory where it has one (the clips are read through a
// file of the RAM data root); the region and visibility rows work against the small city parsed as
// the level.
#include <algorithm>
#include <cstring>

#include "Game/world/level_cosmetics.h"
#include "Game/world/level_map.h"
#include "Game/world/map_stream.h"
#include "Game/world/motion_capture.h"
#include "Game/world/pedestrians.h"
#include "Game/world/view_arcs.h"
#include "Game/world/visibility.h"
#include "fixtures/car_cosmetics_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/mcd_writer.h"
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

// ---- Motion-capture clips: the input is "WALK.MCD", read by LoadMCDFile into a clip buffer of
// exactly its size (so a record written past it is reported), then the first two records stored are
// blended as the renderer does. Accepted: frames were stored. A refused clip must leave the buffer,
// the bone count and the skeleton as they were.

constexpr const char* kClipFile = "walk.mcd";
constexpr uint8_t kUntouched = 0xAB;

bool RunMotionClip(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile(kClipFile, input)) return false;
    static std::vector<uint8_t> buffer(kMotionClipBytes);
    std::fill(buffer.begin(), buffer.end(), kUntouched);
    const int frames = LoadMCDFile("WALK.MCD", buffer.data(), 0, 0);
    if (frames <= 0) {
        // Refused, or a clip without frames (its bone count and skeleton are taken): no record stored.
        if (buffer[0] != kUntouched) __builtin_trap();
        return false;
    }
    if (num_objects < 1 || num_objects > kMaxBones || size_t(frames) * MotionFrameBytes(num_objects) > kMotionClipBytes)
        __builtin_trap();
    const uint8_t* second = frames > 1 ? buffer.data() + MotionFrameBytes(num_objects) : buffer.data();
    LerpObjects(buffer.data(), second, 0.5f);
    return true;
}

std::vector<FuzzSeed> MotionClipSeeds() {
    const McdClip two_bones = SampleMcdClip(2, 3, 5.0f);
    const std::vector<uint8_t> good = McdBytes(two_bones);
    McdClip stray_bone = two_bones;
    stray_bone.nodes[1].bone = 2;   // bones 0 and 1 only
    // One bone: records of 16 + 20 bytes, and 22,936 / 36 leaves room for 637 of them.
    return {Seed("two-bones-three-frames", good),
            Seed("figure-walk", McdBytes(FigureClip(FigureMotion::kWalk, 32, -25.0f))),
            Seed("cut-in-a-frame", Cut(good, good.size() - 5), false),
            Seed("node-names-bone-2-of-2", McdBytes(stray_bone), false),
            Seed("638-frames-of-one-bone", McdBytes(SampleMcdClip(1, 638, 1.0f)), false)};
}

// ---- The pedestrians' checkpoint block: the input stands for the block the checkpoint reader hands
// PedStateLoad, which is always kPedStateBytes long (other lengths never reach the loader). Accepted:
// the pedestrians were replaced. A refused block must change nothing; an accepted one must leave
// the counts and slot numbers the pool is indexed by inside it.

int32_t g_ped_spawn_points = 0;

void PreparePedestrians() {
    PrepareFuzzDataRoot();
    PEDESTRIAN_HOOKS hooks{};
    hooks.num_path_ping_points = &g_ped_spawn_points;
    SetPedestrianHooks(hooks);
}

struct PedState {
    std::vector<uint8_t> records = std::vector<uint8_t>(sizeof pedestrians);
    std::vector<int32_t> list = std::vector<int32_t>(kMaxPedestrians);
    int32_t counts[7] = {};
};

PedState CurrentPedState() {
    PedState s;
    std::memcpy(s.records.data(), pedestrians, sizeof pedestrians);
    std::memcpy(s.list.data(), pedestrian_list, sizeof pedestrian_list);
    const int32_t counts[7] = {pedestrian_count, pedestrian_ping_extra, g_ped_spawn_points, pedestrian_frame_counter,
                               sitter_count, max_pedestrians, max_sitters};
    std::memcpy(s.counts, counts, sizeof counts);
    return s;
}

bool SamePedState(const PedState& a, const PedState& b) {
    return a.records == b.records && a.list == b.list && std::memcmp(a.counts, b.counts, sizeof a.counts) == 0;
}

bool RunPedSnapshot(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (input.size() != kPedStateBytes) return false;
    // The state before: a pool whose count (-1) no sound block holds, so a load shows.
    max_pedestrians = 32;
    InitPedestrians();
    pedestrian_count = -1;
    g_ped_spawn_points = 5;
    const PedState before = CurrentPedState();
    PedStateLoad(input.data());
    if (pedestrian_count == -1) {
        if (!SamePedState(before, CurrentPedState())) __builtin_trap();
        return false;
    }
    if (pedestrian_count < 0 || pedestrian_count > kMaxPedestrians || max_pedestrians < 0 ||
        max_pedestrians > kMaxPedestrians || g_ped_spawn_points < 0 || g_ped_spawn_points > kMaxPathPingPoints)
        __builtin_trap();
    int active = 0;
    for (int i = 0; i < kMaxPedestrians; ++i) {
        if (pedestrian_list[i] < 0 || pedestrian_list[i] >= kMaxPedestrians || pedestrians[i].slot != i) __builtin_trap();
        active += (pedestrians[i].flags & kPedActive) ? 1 : 0;
    }
    // The free part of the list hands out free records only, each once.
    if (active != pedestrian_count) __builtin_trap();
    bool listed[kMaxPedestrians] = {};
    for (int i = pedestrian_count; i < kMaxPedestrians; ++i) {
        const int32_t slot = pedestrian_list[i];
        if (listed[slot] || (pedestrians[slot].flags & kPedActive)) __builtin_trap();
        listed[slot] = true;
    }
    return true;
}

void PutS32(std::vector<uint8_t>& block, size_t at, int32_t value) {
    for (int k = 0; k < 4; ++k) block[at + size_t(k)] = uint8_t(uint32_t(value) >> (8 * k));
}

// A pool with three pedestrians in it (a walker, a jogger, a sitter), taken from the free list as
// the game takes them, saved as a checkpoint block.
std::vector<uint8_t> LivePedestrianBlock() {
    max_pedestrians = 12;
    InitPedestrians();
    const int16_t types[3] = {1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        PEDESTRIAN& p = pedestrians[pedestrian_list[pedestrian_count++]];
        p.flags = kPedActive;
        p.type = types[k];
        p.clip = types[k] == 3 ? 4 : types[k];
        p.frame_count = 8;
        p.frame_step = 1;
        p.frame = k;
        p.direction = 1 << k;
        p.palette = k + 1;
        p.position = {1500.0f * float(k), 0.0f, -3000.0f, 0.0f};
        p.target = {1500.0f * float(k) + 750.0f, 0.0f, -3000.0f, 0.0f};
        p.last_path_position = p.position;
    }
    sitter_count = 1;
    pedestrian_frame_counter = 400;
    pedestrian_ping_extra = 3000;
    g_ped_spawn_points = 17;
    std::vector<uint8_t> block(kPedStateBytes);
    PedStateSave(block.data());
    return block;
}

std::vector<FuzzSeed> PedSnapshotSeeds() {
    PreparePedestrians();
    const std::vector<uint8_t> live = LivePedestrianBlock();
    max_pedestrians = 0;
    InitPedestrians();
    std::vector<uint8_t> empty(kPedStateBytes);
    PedStateSave(empty.data());
    // The free list starts at 5,760 (32 records of 180 bytes) and the counts at 5,888 (after 32 list
    // entries): pedestrians in use, ping extra, spawn points, frame counter, sitters, the most
    // pedestrians and the most sitters.
    std::vector<uint8_t> count_33 = live, most_40 = live, spawns_241 = live, free_slot_32 = live, record_slot = live;
    PutS32(count_33, 5888, 33);
    PutS32(most_40, 5908, 40);
    PutS32(spawns_241, 5896, 241);
    PutS32(free_slot_32, 5760 + 4 * 5, 32);
    record_slot[2 * 180 + 2] = 5;   // record 2 calls itself slot 5
    std::vector<uint8_t> listed_twice = live, active_listed = live;
    PutS32(listed_twice, 5760 + 4 * 9, 5);    // free slot 5 at entries 5 and 9
    PutS32(active_listed, 5760 + 4 * 31, 1);  // slot 1, in use, handed out again
    return {Seed("three-live", live), Seed("none-live", empty), Seed("in-use-33", count_33, false),
            Seed("most-pedestrians-40", most_40, false), Seed("spawn-points-241", spawns_241, false),
            Seed("free-slot-32", free_slot_32, false), Seed("record-2-names-slot-5", record_slot, false),
            Seed("free-slot-5-listed-twice", listed_twice, false), Seed("slot-in-use-listed-free", active_listed, false),
            Seed("one-count-short", Cut(live, kPedStateBytes - 4), false)};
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
    {"motion_clip", "\".MCD\" clips through LoadMCDFile, then LerpObjects", PrepareRoot, RunMotionClip,
     MotionClipSeeds},
    {"ped_snapshot", "the pedestrians' checkpoint block through PedStateLoad", PreparePedestrians, RunPedSnapshot,
     PedSnapshotSeeds},
};

}  // namespace

std::span<const FuzzTarget> WorldFuzzTargets() { return kWorldTargets; }
