/*
 * Loads the level's city map into globals. ProcessMapLump clears the old map, reads and checks the
 * header, derives the sizes and the light from it, unpacks the straddlers to the front of
 * cell_objects and then only measures the region blocks, noting where each one lies. The cell
 * tables are allocated on the way, once region_size is known, and start out empty except for the
 * straddlers. CheckLevelModelReferences makes sense only when the map and the models are both
 * loaded.
 */
#include "Game/world/level_map.h"

#include <cmath>
#include <cstring>
#include <span>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/daylight.h"
#include "Core/shared/light_levels.h"
#include "Game/world/level_file_local.h"
#include "Game/world/level_models.h"
#include "Game/world/weather.h"

int32_t cells_across = 0, cells_down = 0;
int32_t cell_size = 0;
int32_t num_regions = 0;
int32_t region_size = 0;
int32_t num_cell_objects = 0, num_cell_data = 0;
int32_t view_dist = 0;
int32_t pvs_square = 0, pvs_square_sq = 0;
int32_t units_across_halved = 0, units_down_halved = 0;
int32_t cells_across_halved = 0, cells_down_halved = 0;
int32_t regions_across = 0, regions_down = 0;
int32_t road_region_size = 0;
float road_region_size_recip = 0.0f;
float road_recip = 1.0f / 1500.0f;
int32_t num_straddlers = 0;
int32_t* cell_ptrs = nullptr;
_OUT_CELL_OBJECT* cell_objects = nullptr;
CELL_DATA* cells = nullptr;
int32_t packed_region_offsets[kMaxRegions] = {};
int32_t packed_region_sizes[kMaxRegions] = {};
uint8_t gUsedTSets[kMaxRegions][kRegionTSetBytes] = {};

namespace {

constexpr size_t kMapHeaderBytes = 44;
constexpr size_t kStraddlerBytes = 20;
constexpr size_t kPackedObjectBytes = 20;
// Cell lists name objects with 16 bits: the straddlers and one slot's objects must fit.
constexpr int32_t kMaxStraddlers = 65536 - kSlotObjects;

struct MapHeader {
    int32_t cells_across, cells_down, cell_size, num_regions, region_size, num_cell_objects, num_cell_data;
    float ambient, light_x, light_y, light_z;
};

void SetLight(const VECTOR& direction, float ambient) {
    light_source = direction;
    ambient_light_level = ambient;
}

// The level's day light from the header, the night light derived from it, and the light the game
// starts with.
void SetLevelLight(const MapHeader& h) {
    gAmbientLightDay = h.ambient;
    SetLightVector(h.light_x, h.light_y, h.light_z);
    gLightSourceDay = light_source;
    gLightSourceNight = light_source;
    // Night is the day light scaled by k, for the ambient level and the direction vector alike.
    // With gNightBrightness 9 on level 0, k is 18 / 45 + 0.375 = 0.775, so an ambient of 0.4
    // becomes 0.31. Levels other than 0 and 1 start from 0.55.
    const float k = 2.0f * float(gNightBrightness) / 45.0f + (GameLevel == 0 || GameLevel == 1 ? 0.375f : 0.55f);
    gAmbientLightNight = k * h.ambient;
    gLightSourceNight.x *= k;
    gLightSourceNight.y *= k;
    gLightSourceNight.z *= k;
    // Dawn starts from the night light and dusk from the day light, both with the timer at zero.
    // Dawn wins if both flags are set, and either of them overrides gNight and the rain dimming.
    if (gDoDawn) {
        SetLight(gLightSourceNight, gAmbientLightNight);
        gDawnTimer = 0;
    } else if (gDoDusk) {
        SetLight(gLightSourceDay, gAmbientLightDay);
        gDawnTimer = 0;
    } else if (gNight) {
        SetLight(gLightSourceNight, gAmbientLightNight);
    } else {
        SetLight(gLightSourceDay, gAmbientLightDay);
        // Rain dims the live light only; gAmbientLightDay and gLightSourceDay keep the dry values.
        if (gDoRain) {
            ambient_light_level *= 0.5f;
            light_source.x *= 0.45f;
            light_source.y *= 0.45f;
            light_source.z *= 0.45f;
        }
    }
    ChangeLightLevel();
}

// Refuses a header before anything is derived from it, so the divisions by cell_size and
// region_size in ProcessMapLump cannot meet zero. The region limit is 120 / (3000 / 1500) = 60
// cells: 60 passes and gives 120 road units, 61 fails.
bool CheckHeader(const MapHeader& h) {
    if (h.cell_size != kMapCellSize)
        return LogFailure("Level file: map cell size %d is not supported (only %d)", h.cell_size, kMapCellSize);
    if (h.cells_across <= 0 || h.cells_down <= 0 || h.cells_across > 32768 || h.cells_down > 32768)
        return LogFailure("Level file: a map of %d x %d cells", h.cells_across, h.cells_down);
    // Divided rather than multiplied: a huge region size must not wrap round into the range.
    if (h.region_size <= 0 || h.region_size > kMaxRoadRegionUnits / (kMapCellSize / 1500))
        return LogFailure("Level file: region size %d (1 to %d cells)", h.region_size, kMaxRoadRegionUnits / 2);
    if (h.num_regions < 0 || h.num_regions > kMaxRegions)
        return LogFailure("Level file: %d regions, more than the %d the region tables hold", h.num_regions, kMaxRegions);
    // One test covers the three components, since a NaN or infinite one makes the length
    // non-finite too. A zero length is refused because it gives no direction.
    const float length = std::sqrt(h.light_x * h.light_x + h.light_y * h.light_y + h.light_z * h.light_z);
    if (!std::isfinite(h.ambient) || !std::isfinite(length) || length == 0.0f)
        return LogFailure("Level file: the map header's light is damaged");
    return true;
}

// Reads one region block's three counts, skipping the data; its size in bytes, or -1 (logged).
int64_t ScanRegion(LumpReader& lump, int region) {
    // A block is an entry count with 4 bytes per entry, a table size with that many bytes, then an
    // object count with 20 bytes per object. With 100 entries, a 400-byte table and 10 objects the
    // size is 12 + 400 + 400 + 200 = 1012, the 12 being the three counts.
    int32_t entries = 0, table = 0, objects = 0;
    if (!lump.S32(entries)) return -1;
    // Bounded before it becomes a skip length, where a negative count would turn into a huge
    // size_t. The upper limit is what one region slot holds.
    if (entries < 0 || entries > kSlotCellData) {
        LogFailure("Level file: region %d has %d cell-list entries (at most %d)", region, entries, kSlotCellData);
        return -1;
    }
    if (!lump.Skip(4 * size_t(entries)) || !lump.S32(table)) return -1;
    if (table < 1) {
        LogFailure("Level file: region %d has a cell table of %d bytes", region, table);
        return -1;
    }
    if (!lump.Skip(size_t(table)) || !lump.S32(objects)) return -1;
    if (objects < 0 || objects > kSlotObjects) {
        LogFailure("Level file: region %d has %d objects (at most %d)", region, objects, kSlotObjects);
        return -1;
    }
    if (!lump.Skip(kPackedObjectBytes * size_t(objects))) return -1;
    return 12 + 4 * int64_t(entries) + table + int64_t(kPackedObjectBytes) * objects;
}

}  // namespace

bool InitCellData(int32_t straddlers) {
    KillCellData();
    if (region_size <= 0 || straddlers < 0 || straddlers > kMaxStraddlers) return false;
    const size_t cells_per_slot = size_t(region_size) * size_t(region_size);
    cell_ptrs = static_cast<int32_t*>(DebugMalloc(cells_per_slot * kRegionSlots * sizeof(int32_t)));
    cell_objects = static_cast<_OUT_CELL_OBJECT*>(
        DebugMalloc((size_t(straddlers) + size_t(kRegionSlots) * kSlotObjects) * sizeof(_OUT_CELL_OBJECT)));
    cells = static_cast<CELL_DATA*>(DebugMalloc(size_t(kRegionSlots) * kSlotCellData * sizeof(CELL_DATA)));
    // If one allocation fails the others are given up too, so the three tables exist together or
    // not at all.
    if (!cell_ptrs || !cell_objects || !cells) {
        KillCellData();
        return false;
    }
    // Entry 0 is a valid index, so an empty cell has to be marked with -1 rather than zeroed.
    for (size_t i = 0; i < cells_per_slot * kRegionSlots; ++i) cell_ptrs[i] = -1;
    std::memset(static_cast<void*>(cell_objects), 0,
                (size_t(straddlers) + size_t(kRegionSlots) * kSlotObjects) * sizeof(_OUT_CELL_OBJECT));
    for (size_t i = 0; i < size_t(kRegionSlots) * kSlotCellData; ++i) cells[i] = {-1, -1};
    return true;
}

void KillCellData() {
    DebugFree(cell_ptrs);
    DebugFree(cell_objects);
    DebugFree(cells);
    cell_ptrs = nullptr;
    cell_objects = nullptr;
    cells = nullptr;
}

namespace {
// The header, its derived values, the straddlers and the region directory back to "no map".
void ResetMapHeader() {
    KillCellData();
    cells_across = cells_down = cell_size = num_regions = region_size = 0;
    num_cell_objects = num_cell_data = 0;
    view_dist = pvs_square = pvs_square_sq = 0;
    units_across_halved = units_down_halved = cells_across_halved = cells_down_halved = 0;
    regions_across = regions_down = road_region_size = 0;
    road_region_size_recip = 0.0f;
    num_straddlers = 0;
    std::memset(packed_region_offsets, 0, sizeof packed_region_offsets);
    std::memset(packed_region_sizes, 0, sizeof packed_region_sizes);
}
}  // namespace

// gUsedTSets is cleared here and not in ResetMapHeader, because it comes from a lump of its own
// and has to survive a reading of the map lump.
void ReleaseLevelMap() {
    ResetMapHeader();
    std::memset(gUsedTSets, 0, sizeof gUsedTSets);
}

bool ProcessMapLump(LumpReader& lump) {
    ResetMapHeader();
    std::span<const uint8_t> bytes;
    if (!lump.Take(kMapHeaderBytes, bytes)) return false;
    ByteReader r(bytes);
    MapHeader h{};
    h.cells_across = r.s32le();
    h.cells_down = r.s32le();
    h.cell_size = r.s32le();
    h.num_regions = r.s32le();
    h.region_size = r.s32le();
    h.num_cell_objects = r.s32le();
    h.num_cell_data = r.s32le();
    h.ambient = r.f32le();
    h.light_x = r.f32le();
    h.light_y = r.f32le();
    h.light_z = r.f32le();
    if (!CheckHeader(h)) return false;

    cells_across = h.cells_across;
    cells_down = h.cells_down;
    cell_size = h.cell_size;
    num_regions = h.num_regions;
    region_size = h.region_size;
    num_cell_objects = h.num_cell_objects;
    num_cell_data = h.num_cell_data;
    view_dist = 45000 / cell_size;
    pvs_square = 2 * view_dist + 1;
    pvs_square_sq = pvs_square * pvs_square;
    // The cell count is halved before the multiplication, so an odd map is rounded down to whole
    // cells: 101 across gives 50 cells and 150000 units.
    units_across_halved = cell_size * (cells_across / 2);
    units_down_halved = cell_size * (cells_down / 2);
    cells_across_halved = cells_across / 2;
    cells_down_halved = cells_down / 2;
    regions_across = cells_across / region_size;
    regions_down = cells_down / region_size;
    road_region_size = region_size * (cell_size / 1500);
    road_region_size_recip = 1.0f / float(road_region_size);
    road_recip = 1.0f / 1500.0f;
    SetLevelLight(h);

    int32_t straddlers = 0;
    if (!lump.S32(straddlers)) return false;
    if (straddlers < 0 || straddlers > kMaxStraddlers)
        return LogFailure("Level file: %d straddlers (at most %d)", straddlers, kMaxStraddlers);
    std::span<const uint8_t> records;
    if (!lump.Take(kStraddlerBytes * size_t(straddlers), records)) return false;
    if (!InitCellData(straddlers)) return LogFailure("Level file: no memory for the cell tables");
    num_straddlers = straddlers;
    ByteReader sr(records);
    for (int32_t i = 0; i < straddlers; ++i) {
        _OUT_CELL_OBJECT& o = cell_objects[i];
        // A record is 20 bytes: two skipped, a 16-bit model number, three floats and a 32-bit
        // angle. The fields are set one by one because the 32-byte object in memory is laid out
        // differently.
        sr.skip(2);
        o.stamp = 0;
        o.model = sr.u16le();
        o.x = sr.f32le();
        o.y = sr.f32le();
        o.z = sr.f32le();
        o.spare = 1.0f;
        o.angle = sr.s32le();
        o.hidden = 0;
    }

    // The offsets are running sums, so the blocks must lie in the region file in this order
    // without gaps: sizes 1012 and 2000 put regions 0, 1 and 2 at 0, 1012 and 3012.
    int64_t offset = 0;
    for (int32_t region = 0; region < num_regions; ++region) {
        const int64_t size = ScanRegion(lump, region);
        if (size < 0) return false;
        packed_region_offsets[region] = int32_t(offset);
        packed_region_sizes[region] = int32_t(size);
        offset += size;
    }
    return true;
}

bool ProcessRegionTSets(LumpReader& lump) {
    if (lump.size() != kRegionTSetsLumpBytes)
        return LogFailure("Level file: the region texture-set lump has %zu bytes, not %zu", lump.size(),
                          kRegionTSetsLumpBytes);
    // The table takes 81 x 70 = 5670 bytes; the other 66010 are skipped so that the lump is used
    // up.
    return lump.Read(gUsedTSets, sizeof gUsedTSets) && lump.Skip(kRegionTSetsLumpBytes - sizeof gUsedTSets);
}

bool CheckLevelModelReferences() {
    // Has to follow both lumps: num_level_models is zero until the models are loaded, and every
    // straddler would then fail. Only the upper limit needs a test, as the number was read as 16
    // unsigned bits.
    for (int32_t i = 0; i < num_straddlers; ++i)
        if (cell_objects[i].model >= num_level_models)
            return LogFailure("Level file: straddler %d names model %d of %d", i, cell_objects[i].model,
                              num_level_models);
    return true;
}
