// Car-to-building collision: one car against one scenery collision box in the ground plane. It
// predicts the car one step ahead, finds the time and point of first contact, pushes the car out,
// bounces and spins it, damages the zone hit and makes the noise, sparks, debris, leaves and
// felony of the hit; smashable objects are knocked flying instead. Called by the scenery collision
// pass (scenery_collision.h) before the physics step. Game thread only.
#pragma once
#include <cstdint>

#include "Game/world/level_map.h"
#include "Game/vehicles/scenery_collision.h"

struct _CAR_DATA;

// Per level (GameLevel 0 to 6): how far below a street lamp's top its sparks start.
extern const int32_t viclamp_spark_pos[7];

// Returns 1 when the car was pushed (its `pos` then holds the resolved position minus one step of
// its new velocity), 0 when nothing happened or a smashable object was knocked away (`pos` as it
// was).
int CarBuildingCollision(_CAR_DATA* car, SCENERY_BOX* box, _OUT_CELL_OBJECT* object);
