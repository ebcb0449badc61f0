// Scenery collision: each tick, for one car, the collision boxes of the scenery objects listed in
// the map cell the car stands in (and of the moving event models and the helicopter) become world
// boxes; neighbouring axis-aligned wall boxes facing the player's car are merged so that it slides
// along a wall of several boxes without catching on their seams; and each box is handed to the car
// simulation's car-against-box collision. DoScenaryCollisions (scenery.h) runs once per tick from
// the game's tick, before the physics step. The car simulation sits above the world, so what the
// pass needs of it comes through hooks the simulation installs (SetSceneryHooks). Game thread only.
#pragma once
#include <cstdint>

#include "Game/world/level_map.h"

struct _CAR_DATA;
struct MODEL;
struct VECTOR;

// A world box as the car collision takes it (32 bytes): centre (world units, y up), the half sizes
// along the box's forward (depth) and side (width) axes, its angle (0 to 4095, plus the merge mark
// 1024 while merging) and half height.
struct SCENERY_BOX {
    int32_t x, y, z;
    int32_t reserved;
    int32_t half_depth;
    int32_t half_width;
    int32_t angle;
    int32_t half_height;
};
static_assert(sizeof(SCENERY_BOX) == 32);

// What the pass needs of the car simulation and the other modules above the world. Any entry may
// be null: the pass then leaves that step out (no collision without CarBuildingCollision).
struct SCENERY_HOOKS {
    // Collides the car with one box of `object`; nonzero when the car was pushed.
    int (*CarBuildingCollision)(_CAR_DATA* car, SCENERY_BOX* box, _OUT_CELL_OBJECT* object);
    // Nonzero while cars pass through everything (a debug switch).
    int (*GhostMode)();
    // Queues car record `car` + 1 for denting.
    void (*QueueDentCar)(int car);
    // Scenery collision of the knocked and police traffic cars (calls CheckScenaryCollisions).
    void (*CheckCivilianScenaryCollisions)();
    // The road surface height (y up) under a position whose y is ignored.
    int (*MapHeight)(const VECTOR* position);
    // The helicopter of some missions: fills its object view (world position with y down, its
    // level model and angle (-heading) mod 4096) and the model; false when it is not placed.
    bool (*Chopper)(_OUT_CELL_OBJECT* view, const MODEL** model);
    // The active event objects that collide: up to `room` object views and their models; the count.
    int (*EventObjects)(_OUT_CELL_OBJECT* views, MODEL** models, int room);
};
// Installs the hooks (a copy); the simulation's wiring calls this.
void SetSceneryHooks(const SCENERY_HOOKS& hooks);
const SCENERY_HOOKS& SceneryHooks();

inline constexpr int kPendingBoxes = 60;
extern SCENERY_BOX pbbox[kPendingBoxes];          // the boxes of one car's cell, merged
extern _OUT_CELL_OBJECT* pcop[kPendingBoxes];     // the object each came from
extern int32_t bboxcount;                         // boxes in use

// All scenery collisions of car record `car` (0 the player's, 65 the chase car, traffic 1 to 64).
void CheckScenaryCollisions(int car);
// Tests one object's boxes (model `model`) against the car at `position` (world units, y up):
// with `merge` set the boxes are gathered for merging, else handed over at once.
void CheckCollisionWithObject(_OUT_CELL_OBJECT* object, const int32_t position[3], _CAR_DATA* car, int car_index,
                              const MODEL* model, int merge);
// The helicopter's body, without merging.
void CheckCollisionWithChopper(const int32_t position[3], _CAR_DATA* car, int car_index);
// The event objects, without merging. Nothing in the game calls it.
void CheckCollisionWithEvents(const int32_t position[3], _CAR_DATA* car, int car_index);
// Merges the later box b into the earlier box a when both are axis-aligned wall boxes at the car's
// height whose faces toward the car line up; 1 when merged (b is then dead: half depth 0). Only the
// player's car and the chase car merge.
int MergeAllBoxes(SCENERY_BOX* b, SCENERY_BOX* a, int car_index);
