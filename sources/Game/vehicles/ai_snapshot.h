// The traffic AI block of the game snapshot (43120 bytes), the player's start position, and a road
// heading marker for debugging.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/runtime/math_types.h"

inline constexpr size_t kAiStateBytes = 43120;

// Writes every table and scalar of the block, field by field, little-endian; the never-written
// bytes (three after RoadBlockGap, one after DirectionToBlock) are zero.
void AiStateSave(uint8_t* block);
// Reads a block back. A block whose counts, road numbers, slot numbers or directions are out of
// range is refused whole (logged, nothing changed): false.
bool AiStateLoad(const uint8_t* block);

// Debug aid (nothing calls it): a flat white triangle lying 5 units above the world `position`,
// pointing along the lane direction of the road there (0 +z, 1 +x, 2 -z, 3 -x): its tip 100 units
// ahead, its base 50 units to each side of the point. Drawn opaque with the vertex colour through
// the Glide-style entry points (whose triangle draw does nothing on this device); nothing off the
// roads, for a null position or with a corner at or behind the camera.
void ShowRoadHeading(const VECTOR* position);
