/*
 * Loads the level's texture details into one heap block and finds entries in it by name.
 * ProcessTextInfoLump drops the previous block and publishes the new one only once it is
 * completely decoded. Pointers from GetTextureDetails, gWaterTexture among them, lead into that
 * block and end with it.
 */
#include "Game/world/level_textures.h"

#include <cstring>
#include <span>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/world/level.h"
#include "Game/world/level_file_local.h"

TEXTURE_DETAILS* tinfo_block = nullptr;
int32_t num_textures = 0;
TEXTURE_DETAILS* gWaterTexture = nullptr;
uint8_t* gRamTextureRawDataDump = nullptr;
uint32_t gRamTextureRawDataDumpSize = 0;

namespace {
constexpr size_t kTextureDetailsBytes = 16;
}

bool ProcessTextInfoLump(LumpReader& lump) {
    ReleaseLevelTextures();
    int32_t count = 0;
    if (!lump.S32(count)) return false;
    // Dividing avoids overflow in the product: 40 bytes left allow 2 entries of 16.
    if (count < 0 || size_t(count) > lump.remaining() / kTextureDetailsBytes)
        return LogFailure("Level file: %d texture details do not fit a lump of %zu bytes", count, lump.size());
    std::span<const uint8_t> bytes;
    if (!lump.Take(lump.remaining(), bytes)) return false;
    if (count == 0) return true;
    auto* block = static_cast<TEXTURE_DETAILS*>(DebugMalloc(size_t(count) * sizeof(TEXTURE_DETAILS)));
    if (!block) {
        LogFailure("Level file: no memory for %d texture details", count);
        return true;   // the level goes on without texture details
    }
    ByteReader r(bytes);
    for (int32_t i = 0; i < count; ++i) {
        TEXTURE_DETAILS& t = block[i];
        r.bytes(t.name, sizeof t.name);
        t.tpage = r.u8();
        t.x = r.u8();
        t.y = r.u8();
        t.width = r.u8();
        t.height = r.u8();
        r.bytes(t.spare, sizeof t.spare);
    }
    tinfo_block = block;
    num_textures = count;
    return true;
}

void ReleaseLevelTextures() {
    DebugFree(tinfo_block);
    tinfo_block = nullptr;
    num_textures = 0;
    // It pointed into the block just freed.
    gWaterTexture = nullptr;
}

TEXTURE_DETAILS* GetTextureDetails(const char* name) {
    if (num_textures <= 0 || !tinfo_block || !name || !name[0]) return nullptr;
    // Only the first 8 characters count, and a stored 8-character name needs no terminator. "SEA"
    // gives m = 3 and also requires name[3] to be zero, so "SEA1" does not match.
    const size_t m = strnlen(name, 8);
    for (int32_t i = 0; i < num_textures; ++i) {
        const TEXTURE_DETAILS& t = tinfo_block[i];
        if (std::memcmp(t.name, name, m) == 0 && (m == 8 || t.name[m] == '\0')) return &tinfo_block[i];
    }
    return nullptr;
}

// Must follow the texture lump, whose reading clears the pointer.
void InitWater() { gWaterTexture = GetTextureDetails("SEA"); }
