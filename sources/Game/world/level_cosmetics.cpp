/*
 * Picks the two car data files for the current level, reads each into a fixed buffer and copies
 * the bytes into the shared cosmetics and denting tables. Each parse checks the byte count before
 * it writes, so a table set is replaced whole or not touched. The two files are independent:
 * failure of the first does not stop the second. GameLevel must be set before the load, since it
 * selects both names.
 */
#include "Game/world/level_cosmetics.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/denting.h"

namespace {

// Indexed by level number, so the order matters; entry 0 also serves numbers outside 0 to 6.
const char* const kCosmeticsFiles[] = {"LEVELS\\MIAMI_01.COS", "LEVELS\\FRISCO_01.COS", "LEVELS\\LA_01.COS",
                                       "LEVELS\\NY_01.COS",    "LEVELS\\IVIEW.COS",     "LEVELS\\TRAIN.COS",
                                       "LEVELS\\NC_01.COS"};

// The copies below rely on these sizes: the rows fill car_cosmetics exactly, while the zone block
// may cover only the front of its array.
static_assert(sizeof(car_cosmetics) == kCosmeticsFileBytes);
static_assert(kDentZoneBlockBytes <= sizeof(gDamageZoneVerts));
static_assert(sizeof(gCarShinyPolyLookup) == kDentLookupFileBytes);

// Reads up to `n` bytes from the start of the file into `out`; the count read, or -1 when the file
// does not open.
long ReadStart(const char* path, uint8_t* out, size_t n) {
    // A read error part-way gives a short count, not -1, and the size check in the parse then
    // refuses it. A longer file is cut at `n` and accepted.
    FILE* f = InternalFOpen(path, 1, "rb");
    if (!f) return -1;
    const size_t got = std::fread(out, 1, n, f);
    std::fclose(f);
    return long(got);
}

}  // namespace

const char* CosmeticsFileName(int level) {
    if (level < 0 || level >= int(sizeof kCosmeticsFiles / sizeof kCosmeticsFiles[0])) return kCosmeticsFiles[0];
    return kCosmeticsFiles[level];
}

const char* DentingFileName(int level) { return level == 6 ? "LEVELS\\NC_01.DEN" : "LEVELS\\miami_01.DEN"; }

bool ParseCosmeticsBytes(std::span<const uint8_t> bytes, const char* name) {
    if (bytes.size() < kCosmeticsFileBytes)
        return LogFailure("Cosmetics: \"%s\" holds %zu bytes, not %zu; the car cosmetics stay as they were", name,
                          bytes.size(), kCosmeticsFileBytes);
    // Deliberate: the rows are kept as stored bytes; the car code reads their fields.
    for (int row = 0; row < kCarCosmeticsRows; ++row)
        std::memcpy(car_cosmetics[row].bytes, bytes.data() + size_t(row) * kCarCosmeticsBytes, kCarCosmeticsBytes);
    return true;
}

bool ParseDentingBytes(std::span<const uint8_t> bytes, const char* name) {
    if (bytes.size() < kDentingFileBytes)
        return LogFailure("Denting: \"%s\" holds %zu bytes, not %zu; the denting tables stay as they were", name,
                          bytes.size(), kDentingFileBytes);
    // The reads must follow the file's order: 2880 16-bit values up to byte 5760, the first lookup
    // up to 11760, the second up to 17760.
    ByteReader r(bytes);
    for (size_t i = 0; i < kDentZoneBlockBytes / 2; ++i) gDamageZoneVerts[i] = r.s16le();
    r.bytes(gCarShinyPolyLookup, kDentLookupFileBytes);
    r.bytes(gCarPolyDentRegionLookup, kDentLookupFileBytes);
    return true;
}

void LoadCosmeticsAndDentData() {
    if (gDebugLogKeyLoadMap) LogTextF("*** Loading cosmetics data ***");
    // Static, so the buffer keeps the bytes of an earlier load; only the count just read is passed
    // on, which keeps a short file from being completed with old data.
    static uint8_t cosmetics[kCosmeticsFileBytes];
    const char* cosmetics_name = CosmeticsFileName(GameLevel);
    const long cosmetics_read = ReadStart(cosmetics_name, cosmetics, sizeof cosmetics);
    // Without the file the cars' lamps, exhaust and wheel points are not the level's: said always.
    if (cosmetics_read < 0)
        LogFailure("Cosmetics: \"%s\" could not be opened; the car cosmetics stay as they were", cosmetics_name);
    // The sign test must come first: -1 cast to size_t would make a huge span that passes the size
    // check.
    if (cosmetics_read >= 0 &&
        ParseCosmeticsBytes(std::span<const uint8_t>(cosmetics, size_t(cosmetics_read)), cosmetics_name)) {
        if (gDebugLogKeyLoadMap) LogTextF("*** Cosmetics data loaded ***");
    } else if (gDebugLogKeyLoadMap) {
        LogTextF("XXX Cosmetics data failed to load!");
    }

    if (gDebugLogKeyLoadMap) LogTextF("*** Loading denting data ***");
    static uint8_t denting[kDentingFileBytes];
    const char* denting_name = DentingFileName(GameLevel);
    const long denting_read = ReadStart(denting_name, denting, sizeof denting);
    // Without the file the cars dent with the last level's tables: said always.
    if (denting_read < 0)
        LogFailure("Denting: \"%s\" could not be opened; the denting tables stay as they were", denting_name);
    if (denting_read >= 0 && ParseDentingBytes(std::span<const uint8_t>(denting, size_t(denting_read)), denting_name)) {
        if (gDebugLogKeyLoadMap) LogTextF("*** Dentings data loaded ***");
    } else if (gDebugLogKeyLoadMap) {
        LogTextF("XXX Dentings data failed to load!");
    }
}
