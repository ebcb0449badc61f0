// The object drawer's per-game bookkeeping of the map's trees and alley objects: the counters that
// pick every 16th one to shed leaves, and the queue of the objects picked this frame (consumed by
// the ground debris). The drawer of the map's cell objects counts and queues; the map streaming
// resets them at its first streaming of a game (InitMap), so they live with the map. Game thread only.
#pragma once
#include <cstdint>

struct _OUT_CELL_OBJECT;

inline constexpr int kGroundDebrisSlots = 16;

extern int32_t gTreeCount;    // trees counted this frame; 0 at the start of every drawn frame
extern int32_t gAlleyCount;   // alley objects counted since the first streaming of the game
extern _OUT_CELL_OBJECT* ground_debris[kGroundDebrisSlots];
extern _OUT_CELL_OBJECT** ground_debris_ptr;   // next free entry of ground_debris
