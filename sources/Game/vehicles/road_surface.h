// Road surface and height queries over the level's road map (roads.h) and its collision surfaces
// (SurfacePtrs): the road point, normal and grip under a car's probe for the physics, and the road
// height for placing cars, cameras, pedestrians and shadows. The simulation's y grows upward; a
// tile's stored height is the negated road y. Game thread only.
#pragma once
#include <cstdint>

#include "Game/runtime/math_types.h"

inline constexpr int32_t kGripRoad = 4096;
inline constexpr int32_t kGripLoose = 2048;   // grass and water

// Writes the road point under (x, z) into `point` (x and z copied, y the road y) and the road's
// unit normal (4096 = 1.0) into `normal`; returns the grip: 4096 on road, 2048 on grass and in
// water. Sets localOnGrass (1 on a grass polygon, else 0) and counts water hits in InWater; the
// probe's y decides whether it is in the water. Off the road map: point y 0, straight up, 4096.
int FindSurface(const IVECTOR* position, IVECTOR* normal, IVECTOR* point);
// The road y under the point (integer, no grass bump, no water); 0 off the map.
int MapHeightInt(const IVECTOR* position);
// The same for a float position (x and z truncated first).
int MapHeight(const VECTOR* position);
// The road y under the point as a float, from a one-tile, one-polygon cache (car shadows).
float MapHeightShadow(const VECTOR* position);
// Forgets the MapHeightShadow cache (a new level).
void ResetMapHeightShadow();
