#include "Game/vehicles/road_surface.h"

#include <cstring>

#include "Engine/3dfx/model.h"
#include "Game/runtime/game_clock.h"
#include "Game/runtime/maths.h"
#include "Game/runtime/quaternion.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"

namespace {

constexpr int32_t kUnit = 1500;
constexpr int32_t kNoTile = 8388607;
constexpr uint16_t kWaterFlag = 0x80;     // the tile model's shape flags
constexpr uint32_t kGrassKind = 0x4000;   // the tile model's second flag word
constexpr float kNextIntegerGap = 0.99999988f;

// One polygon of a collision surface, decoded from its 52 stored bytes.
struct SurfacePolygon {
    int32_t corners[8];
    float nx, ny, nz, dist;
    uint16_t corner_count;
};

int PolygonCount(const uint8_t* surface) {
    uint16_t n;
    std::memcpy(&n, surface + 6, 2);
    return n;
}

SurfacePolygon Polygon(const uint8_t* surface, int i) {
    const uint8_t* p = surface + 8 + size_t(i) * kSurfacePolygonBytes;
    SurfacePolygon out;
    std::memcpy(out.corners, p, 32);
    std::memcpy(&out.nx, p + 32, 4);
    std::memcpy(&out.ny, p + 36, 4);
    std::memcpy(&out.nz, p + 40, 4);
    std::memcpy(&out.dist, p + 44, 4);
    std::memcpy(&out.corner_count, p + 48, 2);
    return out;
}

bool Contains(const SurfacePolygon& p, int a, int b) {
    return p.corner_count == 4 ? PointInQuad2d(a, b, p.corners) != 0 : PointInTri2d(a, b, p.corners) != 0;
}

// The point in the tile's own frame.
void TileLocal(int32_t x, int32_t z, int32_t heading, int32_t& a, int32_t& b) {
    const int32_t r = (x + RoadMapUnitXMid + 750) % kUnit;
    const int32_t s = (RoadMapUnitZMid - z + 750) % kUnit;
    const int32_t u = 750 - carfx::Abs(r), v = 750 - carfx::Abs(s);
    switch ((-heading) & 4095) {
        case 0: a = -u, b = v; break;
        case 1024: a = v, b = u; break;
        case 2048: a = u, b = -v; break;
        default: a = -v, b = -u; break;
    }
}

// The polygon's normal turned back into the world frame, 4096 = 1.0.
void WorldNormal(const SurfacePolygon& p, int32_t heading, IVECTOR* n) {
    float x, z;
    switch ((-heading) & 4095) {
        case 0: x = -p.nx, z = -p.nz; break;
        case 1024: x = p.nz, z = -p.nx; break;
        case 2048: x = p.nx, z = p.nz; break;
        default: x = -p.nz, z = p.nx; break;
    }
    n->x = int32_t(x * 4096.0f);
    n->y = int32_t(p.ny * 4096.0f);
    n->z = int32_t(z * 4096.0f);
}

float PolygonHeight(const SurfacePolygon& p, int32_t a, int32_t b, int32_t tile_height) {
    return float(b) * p.nz + float(a) * p.nx - p.dist - float(tile_height);
}

void Up(IVECTOR* n) {
    n->x = 0;
    n->y = 4096;
    n->z = 0;
}

const MODEL* TileModel(int surface) {
    if (surface < 0 || surface >= kMaxLevelModels) return nullptr;
    return model_pointers[surface];
}

// The grass ripple: at most 8 units either way.
int32_t GrassBump(int32_t p, int32_t q) { return carfx::Sin(2 * ((p + q) & 2047)) >> 9; }

struct ShadowCache {
    int32_t column = kNoTile, row = kNoTile;
    const uint8_t* surface = nullptr;
    int32_t heading = 0, height = 0;
    int polygon = -1;   // savepp: the last polygon that held a query, -1 none
} shadow;

}  // namespace

int FindSurface(const IVECTOR* position, IVECTOR* normal, IVECTOR* point) {
    localOnGrass = 0;
    point->x = position->x;
    point->z = position->z;
    if (!ROADS_GetRoadInfo(position->x, position->z)) {
        Up(normal);
        point->y = 0;
        return kGripRoad;
    }
    const int surface_index = RouteData.info;
    const int32_t height = RouteData.height, heading = RouteData.heading;
    const uint8_t* surface = SurfacePtrs[surface_index];
    const MODEL* model = TileModel(surface_index);
    if (!surface) {
        Up(normal);
        point->y = -height;
        if (!model) return kGripRoad;
        if ((model->flags & kWaterFlag) && position->y - point->y <= 19) {
            point->y = point->y - 200 - int32_t(30.0f * fsintab[gBobIndex & 4095]);
            ++InWater;
            return kGripLoose;
        }
        if (model->kind & kGrassKind) {
            point->y += GrassBump(position->x, position->z);
            return kGripLoose;
        }
        return kGripRoad;
    }
    int32_t a, b;
    TileLocal(position->x, position->z, heading, a, b);
    const int count = PolygonCount(surface);
    for (int i = 0; i < count; ++i) {
        const SurfacePolygon p = Polygon(surface, i);
        if (!Contains(p, a, b)) continue;
        WorldNormal(p, heading, normal);
        const float h = PolygonHeight(p, a, b, height);
        int32_t y = int32_t(h);
        const float fraction = h - float(y);
        // A float just short of the next integer counts as that integer.
        if (h > 0 && fraction >= kNextIntegerGap)
            ++y;
        else if (fraction < -kNextIntegerGap)
            --y;
        point->y = y;
        if (model && (model->kind & kGrassKind)) {
            localOnGrass = 1;
            point->y += GrassBump(a, b);
            return kGripLoose;
        }
        return kGripRoad;
    }
    Up(normal);
    point->y = -height;
    return kGripRoad;
}

int MapHeightInt(const IVECTOR* position) {
    if (!ROADS_GetRoadInfo(position->x, position->z)) return 0;
    const int surface_index = RouteData.info;
    const int32_t height = RouteData.height, heading = RouteData.heading;
    const uint8_t* surface = SurfacePtrs[surface_index];
    if (!surface) return -height;
    int32_t a, b;
    TileLocal(position->x, position->z, heading, a, b);
    const int count = PolygonCount(surface);
    for (int i = 0; i < count; ++i) {
        const SurfacePolygon p = Polygon(surface, i);
        if (Contains(p, a, b)) return int32_t(PolygonHeight(p, a, b, height));
    }
    return -height;
}

int MapHeight(const VECTOR* position) {
    const IVECTOR at{int32_t(position->x), 0, int32_t(position->z), 0};
    return MapHeightInt(&at);
}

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
            const int slot = ((column / size) & 1) + 2 * ((regions_down - 1 - row / size) & 1);
            // Deliberate: a slot without grids reads as an empty tile rather than a null read.
            if (RoadMapInfoRegions[slot]) word = RoadMapInfoRegions[slot][column % size + size * (row % size)];
        } else {
            ResetMapHeightShadow();
            return 0.0f;
        }
        if (word == 0) {
            ResetMapHeightShadow();
            return 0.0f;
        }
        const int surface_index = int((word >> 16) & 0x3FF);
        RouteData.info = uint16_t(surface_index);
        RouteData.heading = int16_t(1024 * int32_t(word >> 30));
        RouteData.height = int16_t(word & 0xFFFF);
        shadow.surface = SurfacePtrs[surface_index];
        shadow.heading = RouteData.heading;
        shadow.height = RouteData.height;
        shadow.polygon = -1;
        if (!shadow.surface) {
            const int32_t height = shadow.height;
            ResetMapHeightShadow();
            return -float(height);
        }
    }
    int32_t a, b;
    TileLocal(x, z, shadow.heading, a, b);
    if (hit && shadow.polygon >= 0) {
        const SurfacePolygon p = Polygon(shadow.surface, shadow.polygon);
        if (Contains(p, a, b)) return PolygonHeight(p, a, b, shadow.height);
    }
    const int count = PolygonCount(shadow.surface);
    for (int i = 0; i < count; ++i) {
        const SurfacePolygon p = Polygon(shadow.surface, i);
        if (Contains(p, a, b)) {
            shadow.polygon = i;
            return PolygonHeight(p, a, b, shadow.height);
        }
    }
    shadow.polygon = -1;
    return -float(shadow.height);
}
