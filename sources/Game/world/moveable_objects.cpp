/*
 * Loads the level's loose props from their lump into two equal memory blocks, one holding the
 * stored state and one cleared for working use. A load first frees the blocks in place, then fills
 * the new ones and publishes the pointers and the count together at the end. The accessors only
 * view the byte blocks as records.
 */
#include "Game/world/moveable_objects.h"

#include <cstring>
#include <span>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/world/level.h"
#include "Game/world/level_file_local.h"

uint8_t* moveable_object_mem = nullptr;
uint8_t* moveable_object_mem_originals = nullptr;
int32_t num_moveable_objects = 0;
int32_t num_cars = 0;

MOVEABLE_OBJECT* MoveableOriginals() { return reinterpret_cast<MOVEABLE_OBJECT*>(moveable_object_mem_originals); }
MOVEABLE_OBJECT* MoveableObjects() { return reinterpret_cast<MOVEABLE_OBJECT*>(moveable_object_mem); }

void ReleaseMoveableObjects() {
    DebugFree(moveable_object_mem);
    DebugFree(moveable_object_mem_originals);
    moveable_object_mem = moveable_object_mem_originals = nullptr;
    num_moveable_objects = 0;
}

bool ProcessMoveableLump(LumpReader& lump) {
    // Releasing first means that a failed load leaves no props at all rather than the previous
    // ones.
    ReleaseMoveableObjects();
    // Whole records only: a lump of 100 bytes gives 2 records and its last 12 bytes are not taken.
    const size_t count = lump.size() / kStoredMoveableBytes;
    std::span<const uint8_t> bytes;
    if (!lump.Take(count * kStoredMoveableBytes, bytes)) return false;
    // Set for an empty lump too, but not when the read above fails.
    num_cars = 1;
    if (count == 0) return true;
    const size_t block = count * sizeof(MOVEABLE_OBJECT);
    auto* originals = static_cast<uint8_t*>(DebugMalloc(block));
    auto* working = static_cast<uint8_t*>(DebugMalloc(block));
    if (!originals || !working) {
        DebugFree(originals);
        DebugFree(working);
        return LogFailure("Level file: no memory for %zu moveable objects", count);
    }
    std::memset(originals, 0, block);
    std::memset(working, 0, block);
    ByteReader r(bytes);
    auto* out = reinterpret_cast<MOVEABLE_OBJECT*>(originals);
    for (size_t i = 0; i < count; ++i) {
        MOVEABLE_OBJECT& o = out[i];
        o.position = {r.f32le(), r.f32le(), r.f32le(), 1.0f};
        for (uint16_t& a : o.angle) a = r.u16le();
        r.skip(2);
        o.velocity = {r.f32le(), r.f32le(), r.f32le(), 1.0f};
        for (uint16_t& s : o.spin) s = r.u16le();
        r.skip(2);
        o.model = r.u16le();
        o.rest = r.u16le();
    }
    moveable_object_mem_originals = originals;
    moveable_object_mem = working;
    num_moveable_objects = int32_t(count);
    return true;
}
