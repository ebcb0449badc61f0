/*
 * Answers what road, junction or ground lies at a world point. Packed run-length grids are
 * expanded one region at a time; a query turns its point into a unit, finds the slot and index
 * that hold it, and reads the road value or information word there, and two of the queries walk on
 * from that unit. ROADS_InitRoadMapRegions has to run first, and a slot answers only while
 * RoadMapRegions names the region wanted. Results beyond the return value go into shared globals
 * such as RouteData and RoadBox, so a later call overwrites them.
 */
#include "Game/world/roads.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/car_data.h"
#include "Game/world/level_map.h"

int16_t CurrentRoad = -1;
int16_t CurrentJunction = -1;
int32_t RoadMapRegions[kRoadRegionSlots] = {-1, -1, -1, -1};
int16_t* RoadMapDataRegions[kRoadRegionSlots] = {};
uint32_t* RoadMapInfoRegions[kRoadRegionSlots] = {};
ROUTE_DATA RouteData = {};
ROAD_LANE_INFO RoadLaneInfo[kMaxRoads] = {};
ROAD_BOX RoadBox = {};
int32_t FoundRoad = -1;
uint8_t RoadBlockGap = 255;
int32_t gBotchRoads = 0;

namespace {

constexpr int kUnit = 1500;

// A road unit of the streamed grids.
struct Unit {
    int ux = 0, uz = 0;
    int slot = 0, index = 0;
};

// The unit of world point (x, z); false off the map.
bool UnitOf(int x, int z, Unit& u) {
    // Adding half a unit centres each unit on a multiple of 1500: with a middle of 0, x = 749
    // gives unit 0 and x = 750 gives unit 1. The sums are 64-bit so that a far-off coordinate
    // cannot overflow.
    const int64_t nx = int64_t(RoadMapUnitXMid) + x + kUnit / 2;
    const int64_t nz = int64_t(RoadMapUnitZMid) - z + kUnit / 2;
    // Deliberate: truncation toward zero, so the half unit beyond the low edges still counts as unit 0.
    const int64_t ux = nx / kUnit, uz = nz / kUnit;
    if (ux < 0 || uz < 0 || ux >= RoadMapWidth || uz >= RoadMapHeight) return false;
    u.ux = int(ux);
    u.uz = int(uz);
    return true;
}

// Finds the slot data of unit (u.ux, u.uz): false off the map or when the unit's region is not the
// one its slot holds (its data are not loaded).
bool Locate(Unit& u) {
    const int size = road_region_size;
    // Size is a divisor below, and a region larger than the slot arrays would index past their
    // end.
    if (size <= 0 || size * size > kRoadRegionUnits) return false;
    if (u.ux < 0 || u.uz < 0 || u.ux >= RoadMapWidth || u.uz >= RoadMapHeight) return false;
    const int column = u.ux / size, row = u.uz / size;
    if (column >= regions_across || row >= regions_down) return false;
    // Unit rows and region rows count from opposite edges: with 4 regions down, unit row 1 is map
    // row 2.
    const int map_row = regions_down - 1 - row;
    // The slot comes from the parity of column and map row, so the regions of any 2 x 2 block use
    // four different slots. Column 3, map row 2 gives slot 1.
    u.slot = (column & 1) | ((map_row & 1) << 1);
    // Regions two apart share a slot, so the number has to match before the data can be used. An
    // empty slot holds -1, which matches no region.
    if (RoadMapRegions[u.slot] != column + regions_across * map_row) return false;
    if (!RoadMapDataRegions[u.slot] || !RoadMapInfoRegions[u.slot]) return false;
    u.index = u.ux % size + size * (u.uz % size);
    return true;
}

// The order matters: UnitOf fills the ux and uz that Locate reads.
bool LocatePoint(int x, int z, Unit& u) { return UnitOf(x, z, u) && Locate(u); }

// Valid only after Locate has returned true for u; slot and index are not checked again here.
int16_t RoadValue(const Unit& u) { return RoadMapDataRegions[u.slot][u.index]; }
uint32_t InfoWord(const Unit& u) { return RoadMapInfoRegions[u.slot][u.index]; }

// The grid value of the unit (ux, uz) for a walk that started at unit `from`: false where no data
// are loaded and past the edge of `from`'s road region. Deliberate: a walk never continues into a
// neighbouring region's slot, so that its answer does not depend on which neighbours are streamed.
bool WalkValueAt(const Unit& from, int ux, int uz, int16_t& v) {
    Unit u;
    u.ux = ux;
    u.uz = uz;
    if (!Locate(u)) return false;
    const int size = road_region_size;
    // Locate has run first, so size is not 0 and neither coordinate is negative. Without that,
    // unit -1 would truncate to region 0 and pass as part of it.
    if (u.ux / size != from.ux / size || u.uz / size != from.uz / size) return false;
    v = RoadValue(u);
    return true;
}

bool IsRoad(int road) { return road >= 0 && road < NumRoads; }
bool IsJunction(int junction) { return junction >= 0 && junction < NumJunctions; }

// True when `road` leaves its first junction along z (exit 0 or 2).
bool RunsAlongZ(int road) {
    const int exit = ROADS_GetJunctionExit(Roads[road].junction[0], road);
    return exit == 0 || exit == 2;
}

// Lanes of a road as a mask of its lane count (0 to 8).
uint8_t LaneMask(const ROAD& road) { return uint8_t((1u << std::min<int>(road.lanes, 8)) - 1); }

// Expands one packed region of a grid block: runs of {count, value} of `Word` until `out` holds
// road_region_size^2 values. False (logged) when the data are damaged.
template <typename Word>
bool ExpandRegion(const uint8_t* block, size_t bytes, int road_region, Word* out, Word none, const char* what,
                  bool& has_data) {
    // Cleared before any return, so a true result with has_data still false means an intact region
    // that has no data.
    has_data = false;
    const int size = road_region_size;
    if (size <= 0 || size * size > kRoadRegionUnits) return false;
    // The whole slot is filled, not just size x size units: with size 100, entries 10000 to 14399
    // keep the empty value.
    std::fill(out, out + kRoadRegionUnits, none);
    if (!block) return true;
    const int regions = regions_across * regions_down;
    if (road_region < 0 || road_region >= regions)
        return LogFailure("Roads: %s region %d of %d", what, road_region, regions);
    ByteReader directory(block, bytes);
    // The offset table starts after 8 bytes with 4 bytes per region, so region 3's entry is at
    // byte 20. Offsets count from the start of the block.
    directory.skip(8 + 4 * size_t(road_region));
    const int32_t offset = directory.s32le();
    if (!directory.ok()) return LogFailure("Roads: the %s has no entry for region %d", what, road_region);
    if (offset == -1) return true;
    if (offset < 0 || size_t(offset) >= bytes)
        return LogFailure("Roads: the %s's region %d starts at %d of %zu bytes", what, road_region, offset, bytes);
    ByteReader runs(block + offset, bytes - size_t(offset));
    const size_t units = size_t(size) * size_t(size);
    size_t filled = 0;
    while (filled < units) {
        uint32_t count;
        Word value;
        // Count and value are both as wide as the grid's word: a run takes 4 bytes in the road
        // grid and 8 in the information grid.
        if constexpr (sizeof(Word) == 2) {
            count = runs.u16le();
            value = Word(runs.u16le());
        } else {
            count = runs.u32le();
            value = Word(runs.u32le());
        }
        // A run that could not be read in full discards the units already expanded, so no
        // half-filled region is left behind.
        if (!runs.ok()) {
            std::fill(out, out + kRoadRegionUnits, none);
            return LogFailure("Roads: the %s's region %d ends after %zu of %zu units", what, road_region, filled, units);
        }
        // The last run is clipped to the region: with 10 units left, a count of 50 writes 10. A
        // count of 0 writes nothing but still uses up input, so the loop ends.
        const size_t n = std::min<size_t>(count, units - filled);
        std::fill(out + filled, out + filled + n, value);
        filled += n;
    }
    has_data = true;
    return true;
}

}  // namespace

void ROADS_InitRoadMapRegions() {
    for (int s = 0; s < kRoadRegionSlots; ++s) {
        // Existing grids are kept, so a repeated call only empties them again.
        if (!RoadMapDataRegions[s])
            RoadMapDataRegions[s] = static_cast<int16_t*>(DebugMalloc(kRoadRegionUnits * sizeof(int16_t)));
        if (!RoadMapInfoRegions[s])
            RoadMapInfoRegions[s] = static_cast<uint32_t*>(DebugMalloc(kRoadRegionUnits * sizeof(uint32_t)));
        if (!RoadMapDataRegions[s] || !RoadMapInfoRegions[s]) {
            LogFailure("Roads: no memory for the road grids");
            // Frees what was allocated so far, so that no slot is left with only one of its two
            // grids.
            ROADS_DeInitRoadMapRegions();
            return;
        }
        std::fill(RoadMapDataRegions[s], RoadMapDataRegions[s] + kRoadRegionUnits, kRoadNone);
        std::fill(RoadMapInfoRegions[s], RoadMapInfoRegions[s] + kRoadRegionUnits, 0u);
        // Locate refuses the slot until a region number is stored here, even though its grids now
        // exist.
        RoadMapRegions[s] = -1;
    }
}

void ROADS_DeInitRoadMapRegions() {
    for (int s = 0; s < kRoadRegionSlots; ++s) {
        DebugFree(RoadMapDataRegions[s]);
        DebugFree(RoadMapInfoRegions[s]);
        RoadMapDataRegions[s] = nullptr;
        RoadMapInfoRegions[s] = nullptr;
        RoadMapRegions[s] = -1;
    }
}

int ROADS_UnpackRoadRegion(int road_region, int16_t* grid) {
    if (!grid) return 0;
    bool has_data = false;
    if (!ExpandRegion<int16_t>(MapData, MapDataBytes, road_region, grid, kRoadNone, "road map", has_data)) {
        // ExpandRegion can fail on the region size before it has filled anything, so the grid is
        // emptied here as well.
        std::fill(grid, grid + kRoadRegionUnits, kRoadNone);
        return 0;
    }
    return has_data ? 1 : 0;
}

int ROADS_UnpackRoadInfoRegion(int road_region, uint32_t* grid) {
    if (!grid) return 0;
    bool has_data = false;
    // The filler is not 0, so a grid holding it reads as having an information word, unlike the
    // zeros ROADS_InitRoadMapRegions writes.
    if (!ExpandRegion<uint32_t>(MapInfo, MapInfoBytes, road_region, grid, 0xFFFFFFFFu, "road heights", has_data)) {
        std::fill(grid, grid + kRoadRegionUnits, 0xFFFFFFFFu);
        return 0;
    }
    return has_data ? 1 : 0;
}

int16_t ROADS_GetRoadOrJunction(int x, int z) {
    Unit u;
    return LocatePoint(x, z, u) ? RoadValue(u) : kRoadNone;
}

bool ROADS_IsOnMap(int x, int z) {
    Unit u;
    return UnitOf(x, z, u);
}

uint32_t ROADS_GetMapInfo(int x, int z) {
    Unit u;
    return LocatePoint(x, z, u) ? InfoWord(u) : 0u;
}

int ROADS_GetRoadInfo(int x, int z) {
    // Only the height is reset up front; after a return of 0, info and heading still hold an
    // earlier query's values.
    RouteData.height = 0;
    Unit u;
    if (!LocatePoint(x, z, u)) return 0;
    const uint32_t w = InfoWord(u);
    if (w == 0) return 0;
    RouteData.info = uint16_t((w >> 16) & 0x3FF);
    // The cast makes the height signed: low bits 0xFFF6 give -10.
    RouteData.height = int16_t(w & 0xFFFF);
    RouteData.heading = hdg[w >> 30];
    return 1;
}

int ROADS_IsOffRoadMap(int x, int z) {
    if (RoadMapWidth <= 0 || RoadMapHeight <= 0) return 0;
    Unit u;
    if (!UnitOf(x, z, u)) return 1;
    // This must precede the word test: an unloaded unit has no word to read, and it must not be
    // reported as off the map.
    if (!Locate(u)) return 0;
    return InfoWord(u) == 0 ? 1 : 0;
}

int ROADS_GetNextJunction(int x, int z, int direction) {
    RouteData.junction = -1;
    RouteData.road = -1;
    RouteData.exit_info = 0;
    RouteData.cleared = 0;
    Unit u;
    if (!LocatePoint(x, z, u)) return -1;
    const int16_t v = RoadValue(u);
    const uint32_t w = InfoWord(u);
    // Set only once the unit is found, so an earlier return of -1 leaves the old distances. On a
    // junction both stay at this maximum.
    RouteData.distance_ahead = 0x7FFFFFFF;
    RouteData.distance_behind = 0x7FFFFFFF;
    // A path or an empty unit is off the road network.
    if (v < 0) return -1;
    // Negative values have to be gone by now, because -1 also has bit 0x4000 set and would pass as
    // a junction. 0x4005 gives junction 5.
    if (v & kRoadJunctionBit) {
        RouteData.junction = int16_t(v & 0x3FFF);
        return 1;
    }
    if (!IsRoad(v)) return -1;
    const ROAD& road = Roads[v];
    RouteData.road = v;
    // Not sign-extended as in ROADS_GetRoadInfo: low bits 0xFFF6 give 65526 here and -10 there.
    RouteData.height = int32_t(w & 0xFFFF);
    // Deliberate: the solid-quarter bits go, the heading quadrant stays.
    RouteData.info = uint16_t((w >> 16) & ~(0xFu << 10));
    // A road reaches the junction ahead through the exit facing back along the travel: going +z
    // (0) it arrives on exit 2. If the first junction does not hold the road there, the second is
    // taken without a check.
    const int back = (direction + 2) & 3;
    const int first = road.junction[0];
    const int ahead = IsJunction(first) && Junctions[first].exits[back].road == v ? first : road.junction[1];
    RouteData.junction = int16_t(ahead);
    if (IsJunction(ahead))
        RouteData.exit_info = Junctions[ahead].kind == 1 ? 4 : Junctions[ahead].exits[back].flags;
    const ROAD_BOUNDS& b = RoadBounds[v];
    int64_t distance = 0;
    // Distance to the road's edge in the travel direction, which lies half a unit past the last
    // unit's centre. With x1 = 4 the +x edge is at 6750, so x = 5000 gives 1750. Any other
    // direction leaves 0, and the whole length counts as behind.
    switch (direction) {
        case 0: distance = 750 - int64_t(kUnit) * b.z0 - z; break;
        case 1: distance = (int64_t(b.x1) + 1) * kUnit - 750 - x; break;
        case 2: distance = (int64_t(b.z1) + 1) * kUnit - 750 + z; break;
        case 3: distance = int64_t(x) - int64_t(kUnit) * b.x0 + 750; break;
        default: break;
    }
    RouteData.distance_ahead = int32_t(distance);
    RouteData.distance_behind = int32_t(int64_t(road.length) * kUnit - distance);
    return 0;
}

int ROADS_GetCurrentRoad(int car) {
    if (car < 0 || car >= kCarDataRecords) return -1;
    const _CAR_DATA& c = car_data[car];
    GetCarHeading(c.heading);
    const int16_t v = ROADS_GetRoadOrJunction(c.world_pos[0], c.world_pos[2]);
    return v >= 0 && !(v & kRoadJunctionBit) ? v : -1;
}

int ROADS_FindAdjacentRoad(int x, int z, int flags) {
    // Reset before the lookup, so that each return of -1 leaves 255.
    RoadBlockGap = 255;
    Unit u;
    if (!LocatePoint(x, z, u)) return -1;
    const int16_t start = RoadValue(u);
    if (start == kRoadNone) return -1;
    const int limit = gBotchRoads ? 0x3FFF : NumRoads;
    // Walks from the unit while the value stays the same, skips the first unit that differs and
    // reads the one after it; -1 where the region's data end first.
    auto probe = [&](int dx, int dz) -> int {
        // Along the values 5, 5, -32768, 7 a walk from the first 5 stops at -32768 and returns 7.
        // The loop ends at the latest at the region's edge, where WalkValueAt fails.
        int ux = u.ux, uz = u.uz;
        int16_t v = start;
        while (v == start) {
            ux += dx;
            uz += dz;
            if (!WalkValueAt(u, ux, uz, v)) return -1;
        }
        if (!WalkValueAt(u, ux + dx, uz + dz, v)) return -1;
        // Junction values start at 0x4000, so they fail the limit even with gBotchRoads set.
        return v >= 0 && v < limit ? v : -1;
    };
    const int dx = (flags & 1) ? 0 : -1, dz = (flags & 1) ? 1 : 0;
    int road = probe(dx, dz);
    if (road >= 0) {
        RoadBlockGap = 1;
        return road;
    }
    // The opposite side is tried only when the first finds nothing, so with roads on both sides
    // the first wins.
    road = probe(-dx, -dz);
    if (road >= 0) RoadBlockGap = 0;
    return road;
}

int ROADS_GetRoadHeading(float x, float z) {
    if (NumRoads <= 0) return -1;
    Unit u;
    if (!LocatePoint(WholeUnits(x), WholeUnits(z), u)) return -1;
    const int16_t v = RoadValue(u);
    if (v < 0 || (v & kRoadJunctionBit) || !IsRoad(v)) return -1;
    // Written only once a plain road is found; after -1 it still names the road of an earlier
    // call.
    FoundRoad = v;
    const int exit = ROADS_GetJunctionExit(Roads[v].junction[0], v);
    const int axis = exit == 1 || exit == 3 ? 1 : 0;
    // Units of this road from the point onward, up to the edge of its region: in +x across a road
    // along z, in the row direction across a road along x. Deliberate: the count and the lane are
    // 8-bit values.
    uint8_t count = 0;
    int ux = u.ux, uz = u.uz;
    int16_t w = v;
    while (w == v) {
        ++count;
        if (axis == 0)
            ++ux;
        else
            ++uz;
        if (!WalkValueAt(u, ux, uz, w)) break;
    }
    // Lanes number from the low side, and count includes the point's own unit: in the second unit
    // of a 4-lane road count is 3 and the lane 1. If count exceeds lanes the result wraps, as 2 -
    // 3 gives 255, and the lane < 8 test then yields the negative direction.
    const uint8_t lane = uint8_t(Roads[v].lanes - count);
    const bool positive = lane < 8 && ((Roads[v].lane_bits >> lane) & 1);
    return positive ? axis : axis + 2;
}

int ROADS_GetJunctionExit(int junction, int road) {
    if (!IsJunction(junction)) return -1;
    for (int d = 0; d < 4; ++d)
        if (Junctions[junction].exits[d].road == road) return d;
    return -1;
}

int ROADS_GetRoadDirection(int road) {
    if (!IsRoad(road)) return 1;
    return RunsAlongZ(road) ? 0 : 1;
}

void ROADS_GetRoadBounds(int road, int direction) {
    if (!IsRoad(road)) return;
    const ROAD& r = Roads[road];
    const ROAD_BOUNDS& b = RoadBounds[road];
    const int n = std::min<int>(r.lanes, 8);
    // Counts the lanes whose bit is set, those ROADS_GetRoadHeading reports as +z or +x. Bits
    // beyond the lane count are masked off.
    const int s = std::popcount(unsigned(r.lane_bits & LaneMask(r)));
    const int axis = b.axis;
    // A direction across the road's axis keeps the previous extent.
    if ((axis == 1 && (direction == 0 || direction == 2)) || (axis == 0 && (direction == 1 || direction == 3)))
        return;
    RoadBox = {b.x0, b.z0, b.x1, b.z1};
    // Only the number of set lanes counts, and they are taken to lie on the high side. With x0 =
    // 10, x1 = 13 and two of four bits set, direction 0 keeps 12 to 13 and direction 2 keeps 10 to
    // 11.
    switch (direction) {
        case 0:
            if (axis == 0) RoadBox.x0 += n - s;
            else if (axis == 2) RoadBox.z0 += n - s;
            break;
        case 1:
            if (axis == 1 || axis == 2) RoadBox.z0 += n - s;
            break;
        case 2:
            if (axis == 0) RoadBox.x1 -= s;
            else if (axis == 2) RoadBox.z0 += n - s;
            break;
        case 3:
            if (axis == 1 || axis == 2) RoadBox.z1 -= s;
            break;
        default: break;
    }
}

void ROADS_CalculateBends() {
    for (int j = 0; j < NumJunctions; ++j) {
        int connected = 0;
        // The comparison binds first, adding 1 for each exit with a road. Which exits they are
        // does not matter, so two opposite ones also make a bend.
        for (const JUNCTION_EXIT& e : Junctions[j].exits) connected += e.road >= 0;
        Junctions[j].bend = connected == 2 ? 1 : 0;
    }
}

void ROADS_InitOneWayRoads() {
    for (int r = 0; r < NumRoads; ++r) {
        ROAD& road = Roads[r];
        const uint8_t all = LaneMask(road);
        const uint8_t m = all & road.lane_bits;
        const bool along_z = RunsAlongZ(r);
        // A road with no lanes has both masks 0, and this first test gives it the negative
        // direction's code.
        if (m == 0)
            road.one_way = along_z ? 130 : 131;
        else if (m == all)
            road.one_way = along_z ? 128 : 129;
        else
            road.one_way = 0;
    }
}

void ROADS_InitLaneLookup() {
    for (int r = 0; r < NumRoads; ++r) {
        const bool along_z = RunsAlongZ(r);
        const int axis = RoadBounds[r].axis;
        ROAD_LANE_INFO& info = RoadLaneInfo[r];
        for (int d = 0; d < 4; ++d) {
            const bool across = (axis == 1 && (d == 0 || d == 2)) || (axis == 0 && (d == 1 || d == 3));
            // Leaves its result in RoadBox, which must be read before the next pass.
            ROADS_GetRoadBounds(r, d);
            int count = 0;
            if (!across) {
                // A road of axis 2 is never across, so along_z alone decides which pair of
                // directions gets its lanes. The extent is inclusive: x0 = 12, x1 = 13 makes 2.
                if (d == 0 || d == 2)
                    count = along_z ? RoadBox.x1 + 1 - RoadBox.x0 : 0;
                else
                    count = along_z ? 0 : RoadBox.z1 + 1 - RoadBox.z0;
            }
            info.lanes[d] = uint8_t(std::clamp(count, 0, 255));
            // The corner is at the end where travel in d begins; z1 is the low-z end because world
            // z is -1500 x unit z. For an across direction RoadBox is left from an earlier call,
            // so the corner has meaning only where lanes[d] is not 0.
            const int32_t cx = d == 0 || d == 1 ? RoadBox.x0 : RoadBox.x1;
            const int32_t cz = d == 1 || d == 2 ? RoadBox.z0 : RoadBox.z1;
            info.corner[d].x = int32_t(int64_t(kUnit) * cx);
            info.corner[d].z = int32_t(-int64_t(kUnit) * cz);
        }
    }
}
