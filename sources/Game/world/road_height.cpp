/*
 * Finds the road's y under a point by locating its tile, turning the point into the tile's frame
 * and evaluating the first collision polygon that holds it. A tile without a surface, or a point
 * outside its polygons, gives the tile's flat height. MapHeightInt looks the tile up on each call,
 * while MapHeightShadow keeps the last tile and polygon between calls. Both go through the shared
 * RouteData, so a caller must not expect its earlier contents to survive.
 */
#include "Game/world/road_height.h"

#include "Game/world/level_map.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"

namespace {

constexpr int32_t kUnit = 1500;
// No query can match this: a 32-bit coordinate divided by 1500 stays below 1,431,656.
constexpr int32_t kNoTile = 8388607;

struct ShadowCache {
    int32_t column = kNoTile, row = kNoTile;
    const uint8_t* surface = nullptr;
    int32_t heading = 0, height = 0;
    int polygon = -1;   // savepp: the last polygon that held a query, -1 none
} shadow;

}  // namespace

int MapHeightInt(const IVECTOR* position) {
    if (!ROADS_GetRoadInfo(position->x, position->z)) return 0;
    const int surface_index = RouteData.info;
    const int32_t height = RouteData.height, heading = RouteData.heading;
    const uint8_t* surface = SurfacePtrs[surface_index];
    if (!surface) return -height;
    int32_t a, b;
    RoadTileLocal(position->x, position->z, heading, a, b);
    const int count = RoadPolygonCount(surface);
    for (int i = 0; i < count; ++i) {
        const RoadPolygon p = ReadRoadPolygon(surface, i);
        // The cast drops the fraction toward zero, so -12.7 becomes -12.
        if (RoadPolygonHolds(p, a, b)) return int32_t(RoadPolygonHeight(p, a, b, height));
    }
    return -height;
}

int MapHeight(const VECTOR* position) {
    const IVECTOR at{int32_t(position->x), 0, int32_t(position->z), 0};
    return MapHeightInt(&at);
}

// The cache holds a raw pointer from SurfacePtrs, so it must be emptied before that table's
// surfaces are replaced.
void ResetMapHeightShadow() { shadow = ShadowCache{}; }

float MapHeightShadow(const VECTOR* position) {
    const int32_t x = int32_t(position->x), z = int32_t(position->z);
    const int32_t column = (x + RoadMapUnitXMid + 750) / kUnit;
    const int32_t row = (RoadMapUnitZMid - z + 750) / kUnit;
    const bool hit = column == shadow.column && row == shadow.row;
    if (!hit) {
        shadow.column = column;
        shadow.row = row;
        const int32_t size = road_region_size;
        uint32_t word = 0;
        if (column >= 0 && column < RoadMapWidth && row >= 0 && row < RoadMapHeight && size > 0 &&
            size * size <= kRoadRegionUnits) {
            // Four grids are held, picked by the parity of the region's column and row, with rows
            // counted from the opposite end. With size 32, column 70 is in region column 2, giving
            // an even slot, 6 tiles in.
            const int slot = ((column / size) & 1) + 2 * ((regions_down - 1 - row / size) & 1);
            // Deliberate: a slot without grids reads as an empty tile rather than a null read.
            if (RoadMapInfoRegions[slot]) word = RoadMapInfoRegions[slot][column % size + size * (row % size)];
        } else {
            // The new column and row are already stored, so without this the next query there
            // would count as a hit on stale data.
            ResetMapHeightShadow();
            return 0.0f;
        }
        if (word == 0) {
            ResetMapHeightShadow();
            return 0.0f;
        }
        // For example, 0x8005FF38 gives surface 5, heading 2 * 1024 = 2048 and height -200, so a
        // road y of 200.
        const int surface_index = int((word >> 16) & 0x3FF);
        RouteData.info = uint16_t(surface_index);
        RouteData.heading = int16_t(1024 * int32_t(word >> 30));
        RouteData.height = int16_t(word & 0xFFFF);
        shadow.surface = SurfacePtrs[surface_index];
        shadow.heading = RouteData.heading;
        shadow.height = RouteData.height;
        shadow.polygon = -1;
        if (!shadow.surface) {
            // Copied first, because the reset clears shadow.height.
            const int32_t height = shadow.height;
            ResetMapHeightShadow();
            return -float(height);
        }
    }
    int32_t a, b;
    RoadTileLocal(x, z, shadow.heading, a, b);
    // Neighbouring queries often fall in the same polygon, so the last one is tried before the
    // full scan.
    if (hit && shadow.polygon >= 0) {
        const RoadPolygon p = ReadRoadPolygon(shadow.surface, shadow.polygon);
        if (RoadPolygonHolds(p, a, b)) return RoadPolygonHeight(p, a, b, shadow.height);
    }
    const int count = RoadPolygonCount(shadow.surface);
    for (int i = 0; i < count; ++i) {
        const RoadPolygon p = ReadRoadPolygon(shadow.surface, i);
        if (RoadPolygonHolds(p, a, b)) {
            shadow.polygon = i;
            return RoadPolygonHeight(p, a, b, shadow.height);
        }
    }
    shadow.polygon = -1;
    return -float(shadow.height);
}
