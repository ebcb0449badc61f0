#include "Game/world/visibility.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Game/world/level_map.h"
#include "Game/world/map_position.h"
#include "Game/world/pvs_loader.h"

uint8_t CurrentPVS[kCurrentPVSBytes] = {};

namespace {

constexpr size_t kRegionTableAt = 16;            // the per-region offsets follow 16 bytes not read
constexpr uint32_t kStreamOffsetMask = 0x3FFFFFFF;

constexpr size_t kMostRegionsNamed = 256;         // regions logged per mapping at most

struct VisibilityState {
    // The regions already named in the log for the mapping `named_mapping`: a region is named once
    // however often a camera asks for it (with two cameras, one off the map, that is every frame).
    uint32_t named_mapping = 0;
    std::vector<int> named_regions;
    // A camera is off the map and no cell on the map was asked for since: its line is logged.
    bool off_map = false;
} s;

// Flags a decode produces: the square, plus one when that is not a whole number of bytes.
size_t DecodeCount() {
    const size_t square = size_t(std::max(pvs_square_sq, 0));
    return std::min(square + (square % 8 ? 1 : 0), kPvsDecodeBytes);
}

// True the first time `region` is asked to be named in the current mapping.
bool FirstNaming(int region) {
    const uint32_t mapping = CPVSLoader_GetMappingNumber();
    if (mapping != s.named_mapping) {
        s.named_mapping = mapping;
        s.named_regions.clear();
    }
    if (std::find(s.named_regions.begin(), s.named_regions.end(), region) != s.named_regions.end()) return false;
    if (s.named_regions.size() >= kMostRegionsNamed) return false;
    s.named_regions.push_back(region);
    return true;
}

// Damaged data: no cell is visible; one log line per region.
void Damaged(int region, int cell, const char* what, uint8_t* out) {
    std::memset(out, 0, DecodeCount());
    if (FirstNaming(region)) LogFailure("Visibility: the set of cell %d of region %d is damaged (%s)", cell, region, what);
}

// A region or cell outside the map: the camera has left it (a car drove off the edge, or the
// director's camera stands beyond it) and asks for a new cell every few ticks. That is no fault of
// the data: a plain line when it leaves for a region not named yet; nothing more while it stays off.
void OffTheMap(int region, int cell, uint8_t* out) {
    std::memset(out, 0, DecodeCount());
    if (s.off_map && s.named_mapping == CPVSLoader_GetMappingNumber()) return;
    s.off_map = true;
    if (FirstNaming(region))
        LogTextF("Visibility: the camera is outside the map (cell %d of region %d): no cell is in view", cell, region);
}

}  // namespace

void SendFullCell(uint8_t* out) {
    if (out) std::memset(out, 1, std::min(size_t(std::max(pvs_square_sq, 0)), kPvsDecodeBytes));
}

void DecodePVSCell(std::span<const uint8_t> pvs, int region, int cell, uint8_t* out) {
    if (!out) return;
    if (region < 0 || region >= num_regions || cell < 0 || cell >= region_size * region_size)
        return OffTheMap(region, cell, out);
    s.off_map = false;
    const size_t length = pvs.size();
    ByteReader directory(pvs);
    directory.skip(kRegionTableAt + 4 * size_t(region));
    const int32_t table = directory.s32le();
    if (!directory.ok() || table < 0 || size_t(table) + 4 * size_t(cell) + 4 > length)
        return Damaged(region, cell, "its region's cell table lies outside the file", out);
    ByteReader word_reader(pvs.subspan(size_t(table) + 4 * size_t(cell), 4));
    const uint32_t offset = word_reader.u32le() & kStreamOffsetMask;
    if (offset == 0) {
        SendFullCell(out);
        return;
    }
    if (size_t(table) + offset >= length) return Damaged(region, cell, "its stream lies outside the file", out);

    // Deliberate: the decode stops at n flags, also inside a literal byte, and at the end of the file.
    const size_t n = DecodeCount();
    ByteReader r(pvs.subspan(size_t(table) + offset));
    size_t i = 0;
    while (i < n) {
        const uint8_t ones = r.u8(), literals = r.u8();
        if (!r.ok()) return Damaged(region, cell, "its stream ends early", out);
        for (size_t k = 0; k < 8 * size_t(ones) && i < n; ++k) out[i++] = 1;
        for (int k = 0; k < literals && i < n; ++k) {
            const uint8_t bits = r.u8();
            if (!r.ok()) return Damaged(region, cell, "its stream ends early", out);
            for (int bit = 0; bit < 8 && i < n; ++bit) out[i++] = (bits >> bit) & 1;
        }
    }
}

int FirstPVSRegionOutside(std::span<const uint8_t> pvs) {
    if (region_size <= 0) return -1;
    const size_t cells = size_t(region_size) * size_t(region_size);
    for (int region = 0; region < num_regions; ++region) {
        ByteReader directory(pvs);
        directory.skip(kRegionTableAt + 4 * size_t(region));
        const int32_t table = directory.s32le();
        if (!directory.ok() || table < 0 || size_t(table) + 4 * cells > pvs.size()) return region;
        ByteReader words(pvs.subspan(size_t(table), 4 * cells));
        for (size_t cell = 0; cell < cells; ++cell) {
            const uint32_t offset = words.u32le() & kStreamOffsetMask;
            if (offset != 0 && size_t(table) + offset >= pvs.size()) return region;
        }
    }
    return -1;
}

void GetPVSRegionCell(int region, int cell, uint8_t* out) {
    if (!out) return;
    const uint8_t* base = CPVSLoader_GetMappedBase();
    PackedPVSRegions = base;
    if (!base) {
        SendFullCell(out);
        return;
    }
    DecodePVSCell(std::span<const uint8_t>(base, CPVSLoader_GetMappedLength()), region, cell, out);
}

void GetVisSetAtPosition(const VECTOR* position, uint8_t* out, int* cell_x, int* cell_z) {
    if (!position || !out) return;
    const int32_t cx = MapCellCoord(float(units_across_halved) + position->x);
    const int32_t cz = MapCellCoord(float(units_down_halved) + position->z);
    if (cell_x) *cell_x = cx;
    if (cell_z) *cell_z = cz;
    if (region_size <= 0 || cx < 0 || cz < 0 || cx / region_size >= regions_across || cz / region_size >= regions_down) {
        SendFullCell(out);
        return;
    }
    GetPVSRegionCell(cx / region_size + regions_across * (cz / region_size),
                     cx % region_size + region_size * (cz % region_size), out);
}
