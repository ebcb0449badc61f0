#include "Game/world/map_stream.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <span>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/region_loader.h"
#include "Game/world/roads.h"
#include "Game/world/scenery_counters.h"
#include "Game/world/visibility.h"
#include "platform/hook_records.h"

int32_t regions_unpacked[kRegionSlots] = {-1, -1, -1, -1};

namespace {

constexpr uint16_t kListEnd = 0xFFFF;
constexpr size_t kPackedObjectBytes = 20;
constexpr int kChaseCar = 65;
// A neighbour is wanted from cell 19 of a region's low side (20 cells from the border) and from cell
// region_size - 19 of its high side (19 cells).
constexpr int kStreamCells = 19;
constexpr int kMaxRegionCells = (kMaxRoadRegionUnits / 2) * (kMaxRoadRegionUnits / 2);
constexpr int32_t kNoRegion = INT32_MIN;

// Where the parts of one region block lie, found and checked before anything is written.
struct RegionBlock {
    int32_t entry_count = 0;            // n entries {u16 object, u16 next}, decoded into the state
    std::span<const uint8_t> table;     // packing code, then the packed table
    std::span<const uint8_t> objects;   // m packed objects
    int32_t object_count = 0;
};

struct MapStreamState {
    // Scratch of the list check: 0 not seen, 1 on the list being walked, 2 known to end.
    uint8_t seen[kSlotCellData];
    uint16_t entry_object[kSlotCellData];   // the cell-list entries of one region block
    uint16_t entry_next[kSlotCellData];
    int32_t heads[kMaxRegionCells];   // the decoded cell table of one region
    // Per slot, the region outside the map last refused for it, so that a car standing or driving
    // off the map, which asks for the same regions every tick, gives one line per region and not
    // one per tick. Forgotten when the map starts again.
    int32_t refused[kRegionSlots] = {kNoRegion, kNoRegion, kNoRegion, kNoRegion};
} s;

// Decodes the cell table into s.heads (region_size^2 first entries, kListEnd for empty cells).
// False (logged) for an unknown packing code, a table that ends early or an entry past the lists.
bool DecodeCellTable(const RegionBlock& b, int region) {
    const int cells = region_size * region_size;
    ByteReader r(b.table);
    const uint8_t code = r.u8();
    switch (code) {
        case 0:
            std::fill(s.heads, s.heads + cells, kListEnd);
            break;
        case 1:
            for (int c = 0; c < cells; ++c) s.heads[c] = r.u16le();
            break;
        case 2: {
            uint16_t mask = 0;
            for (int c = 0; c < cells; ++c) {
                if (c % 16 == 0) mask = r.u16le();
                s.heads[c] = (mask & (0x8000 >> (c % 16))) ? r.u16le() : kListEnd;
            }
            break;
        }
        default:
            return LogFailure("Regions: region %d has the unknown packing code %u; its slot stays empty", region, code);
    }
    if (!r.ok()) return LogFailure("Regions: region %d's cell table (code %u) ends early; its slot stays empty", region, code);
    for (int c = 0; c < cells; ++c)
        if (s.heads[c] != kListEnd && s.heads[c] >= b.entry_count)
            return LogFailure("Regions: region %d's cell %d starts at entry %d of %d", region, c, s.heads[c], b.entry_count);
    return true;
}

// Finds the parts of a region block and checks every count, object number, list link and model
// against the block and the slot's capacity. False (logged) when the block cannot be used.
bool CheckRegionBlock(std::span<const uint8_t> block, int region, RegionBlock& b) {
    ByteReader r(block);
    b.entry_count = r.s32le();
    if (r.ok() && (b.entry_count < 0 || b.entry_count > kSlotCellData))
        return LogFailure("Regions: region %d has %d cell-list entries, more than a slot's %d", region, b.entry_count,
                          kSlotCellData);
    for (int32_t k = 0; k < b.entry_count && r.ok(); ++k) {
        s.entry_object[k] = r.u16le();
        s.entry_next[k] = r.u16le();
    }
    const int32_t table_bytes = r.s32le();
    if (r.ok() && (table_bytes < 1 || size_t(table_bytes) > r.remaining()))
        return LogFailure("Regions: region %d's cell table claims %d bytes", region, table_bytes);
    b.table = r.rest().first(std::min(size_t(std::max(table_bytes, 0)), r.remaining()));
    r.skip(b.table.size());
    // Deliberate: only the low 16 bits of the object count are read.
    b.object_count = int32_t(r.s32le() & 0xFFFF);
    if (r.ok() && b.object_count > kSlotObjects)
        return LogFailure("Regions: region %d has %d objects, more than a slot's %d", region, b.object_count, kSlotObjects);
    b.objects = r.rest().first(std::min(kPackedObjectBytes * size_t(b.object_count), r.remaining()));
    r.skip(kPackedObjectBytes * size_t(b.object_count));
    if (!r.ok()) return LogFailure("Regions: region %d's block of %zu bytes is cut short", region, block.size());

    for (int32_t k = 0; k < b.entry_count; ++k) {
        const uint16_t object = s.entry_object[k], next = s.entry_next[k];
        if (object >= num_straddlers && object - num_straddlers >= b.object_count)
            return LogFailure("Regions: region %d's list entry %d names object %u (%d straddlers, %d objects)", region,
                              k, object, num_straddlers, b.object_count);
        if (next != kListEnd && next >= b.entry_count)
            return LogFailure("Regions: region %d's list entry %d links to entry %u of %d", region, k, next,
                              b.entry_count);
    }
    ByteReader objects(b.objects);
    for (int32_t k = 0; k < b.object_count; ++k) {
        const int model = objects.u16le() & 0x7FFF;
        objects.skip(kPackedObjectBytes - 2);
        if (model >= num_level_models)
            return LogFailure("Regions: region %d's object %d names model %d of %d", region, k, model, num_level_models);
    }
    if (!DecodeCellTable(b, region)) return false;

    // Every list must end: a loop would keep the cell walk going forever.
    std::fill(s.seen, s.seen + b.entry_count, 0);
    for (int c = 0; c < region_size * region_size; ++c) {
        uint16_t e = uint16_t(s.heads[c]);
        while (e != kListEnd && s.seen[e] != 2) {
            if (s.seen[e] == 1) return LogFailure("Regions: region %d's cell %d has a list that loops", region, c);
            s.seen[e] = 1;
            e = s.entry_next[e];
        }
        for (e = uint16_t(s.heads[c]); e != kListEnd && s.seen[e] == 1; e = s.entry_next[e]) s.seen[e] = 2;
    }
    return true;
}

void ClearSlotCells(int slot) {
    if (!cell_ptrs) return;
    const int cells = region_size * region_size;
    std::fill(cell_ptrs + slot * cells, cell_ptrs + (slot + 1) * cells, -1);
}

// Writes a checked block into the slot's cells, lists and objects.
void FillSlot(const RegionBlock& b, int slot) {
    const int32_t entry_base = slot * kSlotCellData;
    const int32_t object_base = num_straddlers + slot * kSlotObjects;
    for (int32_t k = 0; k < b.entry_count; ++k) {
        const uint16_t object = s.entry_object[k], next = s.entry_next[k];
        CELL_DATA& d = cells[entry_base + k];
        // An object number below the straddler count names that straddler, whatever the slot.
        d.object = object < num_straddlers ? object : object + slot * kSlotObjects;
        d.next = next == kListEnd ? -1 : entry_base + next;
    }
    const int region_cells = region_size * region_size;
    for (int c = 0; c < region_cells; ++c)
        cell_ptrs[slot * region_cells + c] = s.heads[c] == kListEnd ? -1 : entry_base + s.heads[c];
    ByteReader r(b.objects);
    for (int32_t k = 0; k < b.object_count; ++k) {
        _OUT_CELL_OBJECT& o = cell_objects[object_base + k];
        const uint16_t model = r.u16le();
        r.skip(2);
        o.stamp = uint32_t(current_vertex_computed_value);
        o.model = model & 0x7FFF;
        o.x = r.f32le();
        o.y = r.f32le();
        o.z = r.f32le();
        o.angle = r.s16le();
        r.skip(2);
        o.hidden = (model & 0x8000) ? 1 : 0;
    }
}

// Reads and unpacks the region's scenery into the slot; the slot's cells stay empty when that fails.
void UnpackRegionCells(int region, int slot) {
    ClearSlotCells(slot);
    if (!cell_ptrs || !cells || !cell_objects) return;
    void* block = CRegionLoader_LoadRegion(region);
    if (!block) {
        LogFailure("Regions: region %d could not be read; its slot stays empty", region);
        return;
    }
    UnpackRegionBlock(std::span<const uint8_t>(static_cast<const uint8_t*>(block), size_t(packed_region_sizes[region])),
                      region, slot);
    CRegionLoader_UnLoadRegion(block);
}

void UnpackRoadData(int region, int slot) {
    RoadMapRegions[slot] = region;
    if (regions_across <= 0 || regions_down <= 0) return;
    const int column = region % regions_across, row = region / regions_across;
    const int road_region = column + regions_across * (regions_down - row - 1);
    ROADS_UnpackRoadRegion(road_region, RoadMapDataRegions[slot]);
    ROADS_UnpackRoadInfoRegion(road_region, RoadMapInfoRegions[slot]);
}

void EmptySlots() {
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        regions_unpacked[slot] = -1;
        ClearSlotCells(slot);
    }
}

// The player's own region into its slot, then the neighbours it needs.
void UnpackAroundPlayer() {
    if (region_size <= 0) return;
    UnpackRegion(player.region, player.slot);
    CheckUnpackNewRegions();
}

int32_t CellFromEdge(int64_t from_edge) { return MapCellCoord(float(from_edge)); }

}  // namespace

void ControlMap(int draw) {
    if (draw != 0 || region_size <= 0) return;
    SetMapPosition(camera, MapCellCoord(float(units_across_halved) + camera_position.x),
                   MapCellCoord(float(units_down_halved) + camera_position.z));
    if (gDoMotelRoom) {
        player = camera;
    } else if (FlyBy) {
        const int32_t before = player.region;
        player = camera;
        player.previous_region = before;
    } else {
        const bool chase = (gMissionRecording || gMissionReplaying) && !(gDoTraining && gTrainingMode == 2);
        const _CAR_DATA& car = car_data[chase ? kChaseCar : 0];
        SetMapPosition(player, CellFromEdge(int64_t(units_across_halved) + car.world_pos[0]),
                       CellFromEdge(int64_t(units_down_halved) + car.world_pos[2]));
    }
    CheckUnpackNewRegions();
}

void CheckUnpackNewRegions() {
    if (region_size <= 0 || regions_across <= 0) return;
    const MAP_POSITION& p = player;
    // In regions under 40 cells both borders can be near at once; the low side then wins.
    int dx = 0, dz = 0;
    if (p.cell_in_region_x >= region_size - kStreamCells && p.region_x + 1 < regions_across) dx = 1;
    if (p.cell_in_region_x <= kStreamCells && p.region_x > 0) dx = -1;
    if (p.cell_in_region_z >= region_size - kStreamCells && p.region_z + 1 < regions_down) dz = 1;
    if (p.cell_in_region_z <= kStreamCells && p.region_z > 0) dz = -1;
    // East or west, then north or south, then the diagonal when both are wanted.
    const int wanted[3][2] = {{dx, 0}, {0, dz}, {dx && dz ? dx : 0, dx && dz ? dz : 0}};
    for (const auto& [ox, oz] : wanted) {
        if (ox == 0 && oz == 0) continue;
        const int region = p.region + ox + oz * regions_across;
        if (std::find(regions_unpacked, regions_unpacked + kRegionSlots, region) != regions_unpacked + kRegionSlots)
            continue;
        UnpackRegion(region, ((p.region_x + ox) & 1) | (((p.region_z + oz) & 1) << 1));
    }
}

namespace {
MAP_STREAM_HOOKS stream_hooks{};
constexpr const char* kMapStreamHookSlots[] = {"roads_only"};
}  // namespace

int LampPositionVisible(const VECTOR* position) {
    return PositionVisible(position, CurrentPVS, camera.cell_x, camera.cell_z);
}

void UnpackRegion(int region, int slot) {
    if (region < 0 || region >= num_regions || slot < 0 || slot >= kRegionSlots) {
        const bool said = slot >= 0 && slot < kRegionSlots && s.refused[slot] == region;
        if (slot >= 0 && slot < kRegionSlots) s.refused[slot] = region;
        if (!said) std::printf("UnpackRegion: region %d (slot %d) is not on the map of %d regions\n", region, slot, num_regions);
        return;
    }
    if (!(stream_hooks.roads_only && stream_hooks.roads_only())) {
        regions_unpacked[slot] = region;
        UnpackRegionCells(region, slot);
    }
    UnpackRoadData(region, slot);
}

void SetMapStreamHooks(const MAP_STREAM_HOOKS& hooks) {
    stream_hooks = hooks;
    InstallHookRecord("MAP_STREAM_HOOKS", stream_hooks, kMapStreamHookSlots);
}

void InitMap() {
    std::fill(s.refused, s.refused + kRegionSlots, kNoRegion);
    gTreeCount = 0;
    gAlleyCount = 0;
    ground_debris_ptr = ground_debris;
    camera.previous_region = -1;
    player.previous_region = -1;
    std::fill(ModelActive, ModelActive + kMaxLevelModels, 1);
    ControlMap(0);
    EmptySlots();
    UnpackAroundPlayer();
}

void ResetMap() {
    std::fill(s.refused, s.refused + kRegionSlots, kNoRegion);
    EmptySlots();
    camera.previous_region = -1;
    player.previous_region = -1;
    UnpackAroundPlayer();
}

bool UnpackRegionBlock(std::span<const uint8_t> block, int region, int slot) {
    if (slot < 0 || slot >= kRegionSlots || !cell_ptrs || !cells || !cell_objects) return false;
    ClearSlotCells(slot);
    if (region_size * region_size > kMaxRegionCells) return false;
    RegionBlock b;
    if (!CheckRegionBlock(block, region, b)) return false;
    FillSlot(b, slot);
    return true;
}

int GetCell(const VECTOR* position) {
    if (!position) return -1;
    MAP_POSITION p = {};
    SetMapPosition(p, MapCellCoord(float(units_across_halved) + position->x),
                   MapCellCoord(float(units_down_halved) + position->z));
    return p.cell;
}
