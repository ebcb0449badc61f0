// The road height over the level's road map (roads.h) and its collision surfaces (SurfacePtrs):
// the road y under a point, for placing cars, cameras, pedestrians, effects and shadows, and the
// reading of a tile's collision polygons that the car physics' road probe shares (road_surface.h).
// y grows upward; a tile's stored height is the negated road y. Game thread only.
#pragma once
#include <cstdint>
#include <cstring>

#include "Core/runtime/math_types.h"
#include "Core/runtime/quaternion.h"
#include "Game/world/level_roads.h"

// One polygon of a collision surface, decoded from its 52 stored bytes.
struct RoadPolygon {
    int32_t corners[8];
    float nx, ny, nz, dist;
    uint16_t corner_count;
};

inline int RoadPolygonCount(const uint8_t* surface) {
    uint16_t n;
    std::memcpy(&n, surface + 6, 2);
    return n;
}

inline RoadPolygon ReadRoadPolygon(const uint8_t* surface, int i) {
    const uint8_t* p = surface + 8 + size_t(i) * kSurfacePolygonBytes;
    RoadPolygon out;
    std::memcpy(out.corners, p, 32);
    std::memcpy(&out.nx, p + 32, 4);
    std::memcpy(&out.ny, p + 36, 4);
    std::memcpy(&out.nz, p + 40, 4);
    std::memcpy(&out.dist, p + 44, 4);
    std::memcpy(&out.corner_count, p + 48, 2);
    return out;
}

// Whether the polygon holds the tile-frame point (a, b).
inline bool RoadPolygonHolds(const RoadPolygon& p, int a, int b) {
    return p.corner_count == 4 ? PointInQuad2d(a, b, p.corners) != 0 : PointInTri2d(a, b, p.corners) != 0;
}

// The point (x, z) in the frame of its tile, turned by the tile's heading.
inline void RoadTileLocal(int32_t x, int32_t z, int32_t heading, int32_t& a, int32_t& b) {
    constexpr int32_t kUnit = 1500;
    const int32_t r = (x + RoadMapUnitXMid + 750) % kUnit;
    const int32_t s = (RoadMapUnitZMid - z + 750) % kUnit;
    const int32_t u = 750 - (r < 0 ? -r : r), v = 750 - (s < 0 ? -s : s);
    switch ((-heading) & 4095) {
        case 0: a = -u, b = v; break;
        case 1024: a = v, b = u; break;
        case 2048: a = u, b = -v; break;
        default: a = -v, b = -u; break;
    }
}

// The polygon's y at the tile-frame point (a, b) of a tile at `tile_height`.
inline float RoadPolygonHeight(const RoadPolygon& p, int32_t a, int32_t b, int32_t tile_height) {
    return float(b) * p.nz + float(a) * p.nx - p.dist - float(tile_height);
}

// The road y under the point (integer, no grass bump, no water); 0 off the map.
int MapHeightInt(const IVECTOR* position);
// The same for a float position (x and z truncated first).
int MapHeight(const VECTOR* position);
// The road y under the point as a float, from a one-tile, one-polygon cache (car shadows).
float MapHeightShadow(const VECTOR* position);
// Forgets the MapHeightShadow cache (a new level).
void ResetMapHeightShadow();
