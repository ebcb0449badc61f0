/*
 * Turns the level's chair lump into the cell lists of the chair map. The old lists go first, then
 * the header is checked, then each list is read into its own array and handed to
 * AddChairListToGame, which takes the array over. When a list fails, the ones already added are
 * dropped too, so the map ends up either complete or empty.
 */
#include "Game/world/chair_lump.h"

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/world/chairs.h"

namespace {

constexpr int32_t kChairLumpVersion = 2;

// Reads the lists after the header; false (logged) when the lump is damaged or memory runs out.
bool ReadChairLists(ByteReader& r, int32_t lists) {
    for (int32_t i = 0; i < lists; ++i) {
        const int32_t cell = r.s32le(), count = r.s32le();
        r.skip(4);
        // Dividing the bytes left by the chair size avoids an overflowing product and bounds the
        // allocation below: with 45 bytes left, 2 chairs pass and 3 are refused.
        if (!r.ok() || count < 0 || size_t(count) > r.remaining() / kStoredChairBytes) {
            LogFailure("Chairs: list %d of %d (cell %d) claims %d chairs; %zu bytes are left", i, lists, cell, count,
                       r.remaining());
            return false;
        }
        // A list of 0 chairs is still added, with a null array.
        _CHAIR* chairs = nullptr;
        if (count > 0) {
            chairs = static_cast<_CHAIR*>(DebugMalloc(size_t(count) * sizeof(_CHAIR)));
            if (!chairs) {
                LogFailure("Chairs: no memory for the %d chairs of cell %d; no chairs", count, cell);
                if (gDebugLogKeyChairs) LogTextF("Unable to allocate memory for chair list.");
                return false;
            }
        }
        chair_count += count;
        for (int32_t k = 0; k < count; ++k) {
            _CHAIR& c = chairs[k];
            c.x = r.s32le();
            c.z = r.s32le();
            c.flags = r.s32le();
            c.rotation_x = r.s16le();
            c.heading = r.s16le();
            c.rotation_z = r.s16le();
            c.spare = r.s16le();
        }
        // The array now belongs to the chair map. On failure AddChairListToGame has already freed
        // it, so freeing it here would be a double free.
        if (!AddChairListToGame(cell, chairs, count)) return false;
    }
    return true;
}

}  // namespace

void ProcessChairLump(std::span<const uint8_t> lump) {
    DestroyChairs();
    ByteReader r(lump);
    r.skip(4);
    const int32_t version = r.s32le();
    r.skip(8);
    const int32_t lists = r.s32le();
    if (!r.ok()) {
        LogFailure("Chairs: a chair lump of %zu bytes cannot be read; no chairs", lump.size());
        return;
    }
    if (version != kChairLumpVersion) {
        LogFailure("Chairs: the chair lump has version %d (%d expected); no chairs", version, kChairLumpVersion);
        if (gDebugLogKeyChairs)
            LogTextF("Chair chunk is an incompatible version, ignoring.  Sitting pedestrians will not be available "
                     "during game.");
        return;
    }
    if (lists < 0 || !ReadChairLists(r, lists)) {
        // ReadChairLists logs its own failures; a negative list count never gets that far, so it
        // is reported here.
        if (lists < 0) LogFailure("Chairs: the chair lump claims %d lists; no chairs", lists);
        DestroyChairs();
        return;
    }
    if (gDebugLogKeyChairs)
        LogTextF("ProcessChairLump completed successfully (%d chairs retrieved), routine terminated.", chair_count);
}
