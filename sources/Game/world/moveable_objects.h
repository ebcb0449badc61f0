// The level's moveable objects (lump 4 of the level file): loose props that the event code throws
// about. Each 44-byte stored record becomes a 64-byte MOVEABLE_OBJECT in
// moveable_object_mem_originals; moveable_object_mem is a second array of the same size for their
// working state, which the event code owns. Both are DebugMalloc blocks freed by the game's exit.
// Reading the lump also sets num_cars.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

struct MOVEABLE_OBJECT {
    VECTOR position;          // x, y, z and 1.0
    uint16_t angle[3];        // 12-bit angles
    uint16_t spare0;
    VECTOR velocity;          // x, y, z and 1.0
    uint16_t spin[3];
    uint16_t spare1;
    int32_t model;            // level model
    int32_t rest;             // 0x8000 at rest
    int32_t spare2[2];
};
static_assert(sizeof(MOVEABLE_OBJECT) == 64);

inline constexpr size_t kStoredMoveableBytes = 44;

// Set to 1 whenever a level file's moveable-objects lump is read (0 until then); read by the car
// code.
extern int32_t num_cars;

// The arrays as MOVEABLE_OBJECT records (level.h holds the blocks and the count).
MOVEABLE_OBJECT* MoveableOriginals();
MOVEABLE_OBJECT* MoveableObjects();
