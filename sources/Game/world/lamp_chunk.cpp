/*
 * Replaces the level's street lamps with those read from a byte chunk. ReadLampFileChunk checks
 * the header before touching anything, then empties the sector map and lets ReadSectors go on with
 * the same reader. Each sector's array is allocated here and belongs to the map once
 * LampSectorsPush accepts it. A failure after the clearing empties the map again, so a partly read
 * set is not kept.
 */
#include "Game/world/lamp_chunk.h"

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/world/lamps.h"

LAMP_HEADER lamp_header = {};

namespace {

// Reads the sectors after the header; false (logged) when one is damaged or cannot be kept.
bool ReadSectors(ByteReader& r, int32_t sectors) {
    for (int32_t i = 0; i < sectors; ++i) {
        const int32_t key = r.s32le(), count = r.s32le();
        if (!r.ok()) return LogFailure("Lamps: the chunk ends in sector %d of %d", i, sectors);
        // Dividing the bytes left avoids an overflowing product: with 100 bytes left at most 2
        // lamps fit. This check also covers all the field reads in the lamp loop.
        if (count < 0 || size_t(count) > r.remaining() / kStoredLampBytes)
            return LogFailure("Lamps: sector %d (key %d) claims %d lamps; %zu bytes are left", i, key, count,
                              r.remaining());
        // A sector with no lamps is still stored, with a null array.
        LAMP_SECTOR sector{count, nullptr};
        if (count > 0) {
            sector.lamps = static_cast<STREET_LAMP*>(DebugMalloc(size_t(count) * sizeof(STREET_LAMP)));
            if (!sector.lamps) return LogFailure("Lamps: no memory for the %d lamps of sector %d", count, key);
            for (int32_t k = 0; k < count; ++k) {
                STREET_LAMP& lamp = sector.lamps[k];
                lamp.kind = r.s32le();
                lamp.radius = r.f32le();
                lamp.x = r.f32le();
                lamp.y = r.f32le();
                lamp.z = r.f32le();
                lamp.spare20 = r.s32le();
                lamp.red = r.s32le();
                lamp.green = r.s32le();
                lamp.blue = r.s32le();
                lamp.spare36 = r.s32le();
                // The radius becomes a whole number of units when the lamp is lit.
                const float radius = lamp.radius;
                // The negated range also refuses a radius that is no number, which matters because
                // OfferLamp converts it to int.
                if (!(radius > -2147483648.0f && radius < 2147483648.0f)) {
                    // The array is not in the map yet, so DestroyLampsNew could not free it.
                    DebugFree(sector.lamps);
                    return LogFailure("Lamps: lamp %d of sector %d (key %d) has a radius of %g", k, i, key,
                                      double(radius));
                }
            }
        }
        // A refused array still belongs to this function.
        if (!LampSectorsPush(key, sector)) {
            DebugFree(sector.lamps);
            return false;
        }
    }
    return true;
}

}  // namespace

int ReadLampFileChunk(std::span<const uint8_t> chunk) {
    ByteReader h(chunk);
    LAMP_HEADER header;
    header.magic = h.u32le();
    header.spare4 = h.s32le();
    header.grid_width = h.s32le();
    header.spare12 = h.s32le();
    header.sectors = h.s32le();
    if (!h.ok()) {
        LogFailure("Lamps: a chunk of %zu bytes has no header; the lamps stay as they were", chunk.size());
        return 0;
    }
    if (header.magic != kLampChunkMagic) {
        LogFailure("Lamps: the chunk's magic is 0x%08X, not \"GLMP\"; the lamps stay as they were", header.magic);
        return 0;
    }
    DestroyLampsNew();
    // Kept for ProcessLamps, which needs grid_width to form sector keys.
    lamp_header = header;
    if (header.sectors < 0) {
        LogFailure("Lamps: the chunk claims %d sectors; no lamps", header.sectors);
        return 0;
    }
    if (!ReadSectors(h, header.sectors)) {
        DestroyLampsNew();
        return 0;
    }
    return 1;
}

int ProcessLampsLump(std::span<const uint8_t> chunk) { return ReadLampFileChunk(chunk); }
