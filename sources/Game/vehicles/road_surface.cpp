/*
 * Finds the ground under a world position and gives its height, normal and grip class.
 * ROADS_GetRoadInfo must succeed first, as the tile's index, height and heading are then read from
 * RouteData. A tile with surface data is searched polygon by polygon in tile coordinates; one
 * without is flat and may be water or grass. Calls also change the shared localOnGrass and
 * InWater.
 */
#include "Game/vehicles/road_surface.h"

#include "Core/runtime/game_clock.h"
#include "Core/runtime/maths.h"
#include "Engine/3dfx/model.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/world/level_models.h"
#include "Game/world/level_roads.h"
#include "Game/world/road_height.h"
#include "Game/world/roads.h"

namespace {

constexpr uint16_t kWaterFlag = 0x80;     // the tile model's shape flags
constexpr uint32_t kGrassKind = 0x4000;   // the tile model's second flag word
constexpr float kNextIntegerGap = 0.99999988f;

// The polygon's normal turned back into the world frame, 4096 = 1.0.
void WorldNormal(const RoadPolygon& p, int32_t heading, IVECTOR* n) {
    float x, z;
    // Tiles turn in quarter steps, so swapping and negating x and z is enough. A heading of 1024
    // becomes 3072 and takes the default case.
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

void Up(IVECTOR* n) {
    n->x = 0;
    n->y = 4096;
    n->z = 0;
}

// May return null, so callers test the model before reading its flags.
const MODEL* TileModel(int surface) {
    if (surface < 0 || surface >= kMaxLevelModels) return nullptr;
    return model_pointers[surface];
}

// The grass ripple: at most 8 units either way.
int32_t GrassBump(int32_t p, int32_t q) { return carfx::Sin(2 * ((p + q) & 2047)) >> 9; }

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
        // Up is -y, so this holds for a position above the water or at most 19 units below it. The
        // point is then lifted by 170 to 230 units as gBobIndex runs through the sine table.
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
    RoadTileLocal(position->x, position->z, heading, a, b);
    const int count = RoadPolygonCount(surface);
    for (int i = 0; i < count; ++i) {
        const RoadPolygon p = ReadRoadPolygon(surface, i);
        // The first polygon that holds the point wins, so their stored order matters where they
        // overlap.
        if (!RoadPolygonHolds(p, a, b)) continue;
        WorldNormal(p, heading, normal);
        const float h = RoadPolygonHeight(p, a, b, height);
        int32_t y = int32_t(h);
        // The cast cuts toward zero: 1.9999999 becomes 1 with a fraction of 0.99999988, and the
        // step below makes it 2.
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
    // No polygon holds the point, so the tile counts as flat road at its base height.
    Up(normal);
    point->y = -height;
    return kGripRoad;
}
