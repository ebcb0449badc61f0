/*
 * Decodes the road network's lumps into fixed global tables and heap blocks. Each table reader
 * checks its record count against the table and the payload before decoding, and notes it in `s`,
 * because tables that must agree arrive in separate lumps. CheckLevelRoadTables compares those
 * counts and the cross-references, so it has to run after the lumps are read. Damaged data returns
 * false, while a failed allocation is logged and returns true with the block left null.
 * ReleaseLevelRoads puts everything back to the empty state.
 */
#include "Game/world/level_roads.h"

#include <cstring>
#include <span>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/world/level.h"
#include "Game/world/level_file_local.h"
#include "Game/world/level_map.h"

ROAD Roads[kMaxRoads] = {};
ROAD_BOUNDS RoadBounds[kMaxRoads] = {};
int32_t NumRoads = 0;
JUNCTION Junctions[kMaxJunctions] = {};
JUNCTION_POSITION JunctionPositions[kMaxJunctions] = {};
int32_t NumJunctions = 0;
int32_t RoadMapWidth = 0, RoadMapHeight = 0;
int32_t RoadMapUnitWidth = 0, RoadMapUnitHeight = 0;
int32_t RoadMapUnitXMid = 0, RoadMapUnitZMid = 0;
int32_t RoadMapXMid = 0, RoadMapZMid = 0;
uint8_t* MapData = nullptr;
uint8_t* MapInfo = nullptr;
size_t MapDataBytes = 0, MapInfoBytes = 0;
uint8_t* SurfaceData = nullptr;
uint8_t* OrigSurfaceData = nullptr;
size_t SurfaceDataBytes = 0;
uint8_t* SurfacePtrs[kSurfaceLookupEntries] = {};

namespace {

// Record sizes as stored in the file; the fields each reader decodes must add up to these. A
// junction is 2 + 1 + 1 + 6 + 4 * 8 + 2 = 44 bytes.
constexpr size_t kRoadBytes = 66, kJunctionBytes = 44, kBoundsBytes = 20, kPositionBytes = 8;
// Keeps the world size within int32_t: 32767 * 1500 = 49,150,500.
constexpr int32_t kMaxRoadMapUnits = 32767;

// Counts given by each lump that describes a table, -1 when the lump was not in the file.
struct RoadsState {
    // Zero is a legal count, so it cannot stand for a lump that was not there.
    int32_t roads = -1, bounds = -1, junctions = -1, positions = -1;
} s;

// Reads the s32 count of a table lump and checks it against the table and the payload.
bool ReadCount(LumpReader& lump, const char* what, int32_t capacity, size_t record_bytes, int32_t& count) {
    if (!lump.S32(count)) return false;
    // The range check comes first, so the cast to size_t below never sees a negative count.
    if (count < 0 || count > capacity)
        return LogFailure("Level file: %d %s, more than the %d the table holds", count, what, capacity);
    // The count itself is already consumed here: 100 roads need 6600 bytes after it.
    if (size_t(count) * record_bytes > lump.remaining())
        return LogFailure("Level file: %d %s do not fit a lump of %zu bytes", count, what, lump.size());
    return true;
}

// The two kinds of middle differ for an odd size: a width of 5 gives RoadMapUnitXMid 3750 but
// RoadMapXMid 2, which is only 3000 world units.
void SetRoadMapSize(int32_t width, int32_t height) {
    RoadMapWidth = width;
    RoadMapHeight = height;
    RoadMapUnitWidth = width * 1500;
    RoadMapUnitHeight = height * 1500;
    RoadMapUnitXMid = (width * 1500) >> 1;
    RoadMapUnitZMid = (height * 1500) >> 1;
    RoadMapXMid = width / 2;
    RoadMapZMid = height / 2;
}

// Lumps 7 and 11: the size of the road map, then the packed grid into `block`.
bool ReadRoadGrid(LumpReader& lump, uint8_t*& block, size_t& bytes, const char* what) {
    // The old block goes first, so a repeated lump replaces it and every early return leaves null
    // with size 0.
    DebugFree(block);
    block = nullptr;
    bytes = 0;
    int32_t width = 0, height = 0;
    if (!lump.S32(width) || !lump.S32(height)) return false;
    if (width <= 0 || height <= 0 || width > kMaxRoadMapUnits || height > kMaxRoadMapUnits)
        return LogFailure("Level file: %s of %d x %d road units", what, width, height);
    // Set before the allocation, so the map geometry is known even when there is no memory for the
    // grid.
    SetRoadMapSize(width, height);
    const size_t size = lump.remaining();
    // An empty payload still asks for one byte, so a null result can only mean that memory ran
    // out.
    uint8_t* data = static_cast<uint8_t*>(DebugMalloc(size ? size : 1));
    if (!data) {
        LogFailure("Level file: no memory for %zu bytes of the %s", size, what);
        // The load goes on without this grid; CheckPackedGrid accepts a null block.
        return true;
    }
    if (!lump.Read(data, size)) {
        DebugFree(data);
        return false;
    }
    block = data;
    bytes = size;
    return true;
}

// The packed grid's directory: two words, then one offset per road region, each -1 or inside.
bool CheckPackedGrid(const uint8_t* block, size_t bytes, const char* what) {
    if (!block) return true;
    // Needs regions_across and regions_down to be set for this level. A map of 8 x 8 regions needs
    // at least 8 + 4 * 64 = 264 bytes.
    const size_t regions = size_t(regions_across) * size_t(regions_down);
    if (bytes < 8 + 4 * regions)
        return LogFailure("Level file: the %s has %zu bytes, too few for %zu regions", what, bytes, regions);
    ByteReader r(block + 8, 4 * regions);
    for (size_t i = 0; i < regions; ++i) {
        const int32_t offset = r.s32le();
        // Offsets count from the start of the block, its two leading words included, hence the
        // comparison with the whole size.
        if (offset != -1 && (offset < 0 || size_t(offset) >= bytes))
            return LogFailure("Level file: the %s's region %zu starts at %d of %zu bytes", what, i, offset, bytes);
    }
    return true;
}

// Walks the surface records; false at the first that does not fit or has a bad number.
bool CheckSurfaces(const uint8_t* data, size_t bytes) {
    ByteReader r(data, bytes);
    const int32_t count = r.s32le();
    if (!r.ok() || count < 0) return LogFailure("Level file: the road surfaces hold %d records", count);
    // A record is an 8-byte header and its polygons, so 3 polygons take 8 + 3 * 52 = 164 bytes. A
    // count that is too high fails at the first record past the end.
    for (int32_t i = 0; i < count; ++i) {
        const int16_t number = r.s16le();
        r.skip(4);
        const uint16_t polygons = r.u16le();
        if (!r.ok() || number < 0) return LogFailure("Level file: road surface record %d is damaged", i);
        if (!r.skip(kSurfacePolygonBytes * polygons))
            return LogFailure("Level file: road surface %d's %u polygons run past the lump", number, polygons);
    }
    return true;
}

}  // namespace

void ReleaseLevelRoads() {
    DebugFree(MapData);
    DebugFree(MapInfo);
    // OrigSurfaceData is the same block, so it is set to null below but not freed a second time.
    DebugFree(SurfaceData);
    MapData = MapInfo = SurfaceData = OrigSurfaceData = nullptr;
    MapDataBytes = MapInfoBytes = SurfaceDataBytes = 0;
    std::memset(SurfacePtrs, 0, sizeof SurfacePtrs);
    std::memset(Roads, 0, sizeof Roads);
    std::memset(RoadBounds, 0, sizeof RoadBounds);
    std::memset(Junctions, 0, sizeof Junctions);
    std::memset(JunctionPositions, 0, sizeof JunctionPositions);
    NumRoads = NumJunctions = 0;
    SetRoadMapSize(0, 0);
    // Back to -1 each, so the next level's counts are not compared with this level's.
    s = {};
}

// Nothing in this lump is kept; its whole payload is stepped over.
bool ProcessRoadInfoLump(LumpReader& lump) { return lump.Skip(lump.size()); }

bool ProcessRoadMapLump(LumpReader& lump) { return ReadRoadGrid(lump, MapData, MapDataBytes, "road map"); }

bool ProcessRoadHeightLump(LumpReader& lump) { return ReadRoadGrid(lump, MapInfo, MapInfoBytes, "road heights"); }

bool ProcessRoadsLump(LumpReader& lump) {
    int32_t count = 0;
    if (!ReadCount(lump, "roads", kMaxRoads, kRoadBytes, count)) return false;
    std::span<const uint8_t> bytes;
    // Take has secured all the records at once, so the field reads below cannot run out of bytes.
    if (!lump.Take(kRoadBytes * size_t(count), bytes)) return false;
    ByteReader r(bytes);
    for (int32_t i = 0; i < count; ++i) {
        ROAD& road = Roads[i];
        road.flags = r.u8();
        road.spare1 = r.u8();
        road.junction[0] = r.s16le();
        road.junction[1] = r.s16le();
        road.lanes = r.u8();
        road.lane_bits = r.u8();
        road.length = r.s16le();
        r.bytes(road.traffic, sizeof road.traffic);
        road.one_way = r.u8();
        r.bytes(road.spare62, sizeof road.spare62);
    }
    // The road bounds lump sets NumRoads too, so either may come first; the `s` copies reveal a
    // mismatch later.
    NumRoads = s.roads = count;
    return true;
}

bool ProcessJunctionsLump(LumpReader& lump) {
    int32_t count = 0;
    if (!ReadCount(lump, "junctions", kMaxJunctions, kJunctionBytes, count)) return false;
    std::span<const uint8_t> bytes;
    if (!lump.Take(kJunctionBytes * size_t(count), bytes)) return false;
    ByteReader r(bytes);
    for (int32_t i = 0; i < count; ++i) {
        JUNCTION& j = Junctions[i];
        r.bytes(j.spare0, sizeof j.spare0);
        j.kind = r.u8();
        j.bend = r.u8();
        r.bytes(j.spare4, sizeof j.spare4);
        // Four exits of 8 bytes each, stored in order of direction.
        for (JUNCTION_EXIT& e : j.exits) {
            e.road = r.s16le();
            e.flags = r.u16le();
            e.junction = r.s16le();
            e.spare = r.s16le();
        }
        r.bytes(j.spare42, sizeof j.spare42);
    }
    NumJunctions = s.junctions = count;
    return true;
}

bool ProcessRoadBoundsLump(LumpReader& lump) {
    int32_t count = 0;
    if (!ReadCount(lump, "road bounds", kMaxRoads, kBoundsBytes, count)) return false;
    std::span<const uint8_t> bytes;
    if (!lump.Take(kBoundsBytes * size_t(count), bytes)) return false;
    ByteReader r(bytes);
    for (int32_t i = 0; i < count; ++i) {
        ROAD_BOUNDS& b = RoadBounds[i];
        b.x0 = r.s32le();
        b.z0 = r.s32le();
        b.x1 = r.s32le();
        b.z1 = r.s32le();
        b.axis = r.u8();
        r.bytes(b.spare, sizeof b.spare);
    }
    // Shares NumRoads with the roads lump, as bounds are indexed by road number.
    NumRoads = s.bounds = count;
    return true;
}

bool ProcessJuncBoundsLump(LumpReader& lump) {
    int32_t count = 0;
    if (!ReadCount(lump, "junction positions", kMaxJunctions, kPositionBytes, count)) return false;
    std::span<const uint8_t> bytes;
    if (!lump.Take(kPositionBytes * size_t(count), bytes)) return false;
    ByteReader r(bytes);
    for (int32_t i = 0; i < count; ++i) {
        JunctionPositions[i].x = r.s32le();
        JunctionPositions[i].z = r.s32le();
    }
    // Shares NumJunctions with the junctions lump in the same way.
    NumJunctions = s.positions = count;
    return true;
}

bool ProcessRoadSurfLump(LumpReader& lump) {
    DebugFree(SurfaceData);
    SurfaceData = OrigSurfaceData = nullptr;
    SurfaceDataBytes = 0;
    // These pointers lead into the block just freed, so they must be cleared with it.
    std::memset(SurfacePtrs, 0, sizeof SurfacePtrs);
    // The whole lump is kept, record count included, because the lookup walks it again from the
    // start.
    const size_t size = lump.size();
    uint8_t* data = static_cast<uint8_t*>(DebugMalloc(size ? size : 1));
    if (!data) {
        LogFailure("Level file: no memory for %zu bytes of road surfaces", size);
        return true;
    }
    // The block is published only after its records pass the walk; until then the globals stay
    // null.
    if (!lump.Read(data, size) || !CheckSurfaces(data, size)) {
        DebugFree(data);
        return false;
    }
    SurfaceData = OrigSurfaceData = data;
    SurfaceDataBytes = size;
    // Must come after the three assignments' data is in place: the lookup reads OrigSurfaceData
    // and SurfaceDataBytes.
    ROADS_InitSurfaceLookup();
    return true;
}

// Stores pointers into the surface block, not copies, so they last only as long as it does.
// Surface numbers without a record stay null.
void ROADS_InitSurfaceLookup() {
    std::memset(SurfacePtrs, 0, sizeof SurfacePtrs);
    if (!OrigSurfaceData) return;
    ByteReader r(OrigSurfaceData, SurfaceDataBytes);
    const int32_t count = r.s32le();
    for (int32_t i = 0; i < count && r.ok(); ++i) {
        // Taken before the header is read, so the pointer leads to the record's first byte.
        uint8_t* record = OrigSurfaceData + r.position();
        const int16_t number = r.s16le();
        r.skip(4);
        const uint16_t polygons = r.u16le();
        // Ends the walk at a number outside the lookup; entries already filled stay.
        if (!r.skip(kSurfacePolygonBytes * polygons) || number < 0 || number >= kSurfaceLookupEntries) break;
        // When two records carry the same number, the later one wins.
        SurfacePtrs[number] = record;
    }
}

bool CheckLevelRoadTables() {
    // Compared only when both lumps were present, as -1 marks a missing one.
    if (s.roads >= 0 && s.bounds >= 0 && s.roads != s.bounds)
        return LogFailure("Level file: %d road bounds for %d roads", s.bounds, s.roads);
    if (s.junctions >= 0 && s.positions >= 0 && s.junctions != s.positions)
        return LogFailure("Level file: %d junction positions for %d junctions", s.positions, s.junctions);
    for (int32_t i = 0; i < NumRoads; ++i) {
        const ROAD& r = Roads[i];
        // -1 means no junction; any other value must index the loaded junctions.
        for (int16_t j : r.junction)
            if (j < -1 || j >= NumJunctions) return LogFailure("Level file: road %d names junction %d of %d", i, j, NumJunctions);
        // lane_bits holds one bit per lane in a single byte, hence 8 at most.
        if (r.lanes > 8) return LogFailure("Level file: road %d has %u lanes", i, r.lanes);
    }
    for (int32_t i = 0; i < NumJunctions; ++i)
        for (const JUNCTION_EXIT& e : Junctions[i].exits) {
            // Exits follow the same rule, with -1 for none, for both the road and the junction.
            if (e.road < -1 || e.road >= NumRoads)
                return LogFailure("Level file: junction %d names road %d of %d", i, e.road, NumRoads);
            if (e.junction < -1 || e.junction >= NumJunctions)
                return LogFailure("Level file: junction %d names junction %d of %d", i, e.junction, NumJunctions);
        }
    return CheckPackedGrid(MapData, MapDataBytes, "road map") && CheckPackedGrid(MapInfo, MapInfoBytes, "road heights");
}
