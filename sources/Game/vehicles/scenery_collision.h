// Scenery collision: each tick, for one car, the collision boxes of the scenery objects listed in
// the map cell the car stands in (and of the moving event models and the helicopter) become world
// boxes; neighbouring axis-aligned wall boxes facing the player's car are merged so that it slides
// along a wall of several boxes without catching on their seams; and each box is handed to the
// car-against-box collision (bcoll3d.h), which moves the car. DoScenaryCollisions runs once per
// tick from the game's tick, before the physics step. Game thread only.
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

inline constexpr int kPendingBoxes = 60;
extern SCENERY_BOX pbbox[kPendingBoxes];          // the boxes of one car's cell, merged
extern _OUT_CELL_OBJECT* pcop[kPendingBoxes];     // the object each came from
extern int32_t bboxcount;                         // boxes in use

extern int32_t gLastModelCollisionCheck;   // the model of the last box handed over; 0 at each game start

// Each tick: the player's car, the chase car while a chase records or replays, then (but in
// training) the knocked and police traffic cars.
void DoScenaryCollisions();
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
