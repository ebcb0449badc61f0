// The road surface under a car's probe for the physics, over the level's road map (roads.h) and its
// collision surfaces (SurfacePtrs): the road point, normal and grip, with the car's grass and water
// state. The road height itself is the world's (road_height.h, included here for the modules that
// place cars and cameras on the road). The simulation's y grows upward; a tile's stored height is
// the negated road y. Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"
#include "Game/world/road_height.h"

inline constexpr int32_t kGripRoad = 4096;
inline constexpr int32_t kGripLoose = 2048;   // grass and water

// Writes the road point under (x, z) into `point` (x and z copied, y the road y) and the road's
// unit normal (4096 = 1.0) into `normal`; returns the grip: 4096 on road, 2048 on grass and in
// water. Sets localOnGrass (1 on a grass polygon, else 0) and counts water hits in InWater; the
// probe's y decides whether it is in the water. Off the road map: point y 0, straight up, 4096.
int FindSurface(const IVECTOR* position, IVECTOR* normal, IVECTOR* point);
