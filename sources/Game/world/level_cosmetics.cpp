#include "Game/world/level_cosmetics.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/log.h"
#include "Game/vehicles/car_level_data.h"
#include "Game/vehicles/denting.h"

namespace {

const char* const kCosmeticsFiles[] = {"LEVELS\\MIAMI_01.COS", "LEVELS\\FRISCO_01.COS", "LEVELS\\LA_01.COS",
                                       "LEVELS\\NY_01.COS",    "LEVELS\\IVIEW.COS",     "LEVELS\\TRAIN.COS",
                                       "LEVELS\\NC_01.COS"};

static_assert(sizeof(car_cosmetics) == kCosmeticsFileBytes);
static_assert(kDentZoneBlockBytes <= sizeof(gDamageZoneVerts));
static_assert(sizeof(gCarShinyPolyLookup) == kDentLookupFileBytes);

// Reads exactly `n` bytes from the start of the file; false when it is missing or shorter.
bool ReadExactly(const char* path, uint8_t* out, size_t n) {
    FILE* f = InternalFOpen(path, 1, "rb");
    if (!f) return false;
    const bool full = std::fread(out, 1, n, f) == n;
    std::fclose(f);
    return full;
}

}  // namespace

const char* CosmeticsFileName(int level) {
    if (level < 0 || level >= int(sizeof kCosmeticsFiles / sizeof kCosmeticsFiles[0])) return kCosmeticsFiles[0];
    return kCosmeticsFiles[level];
}

const char* DentingFileName(int level) { return level == 6 ? "LEVELS\\NC_01.DEN" : "LEVELS\\miami_01.DEN"; }

void LoadCosmeticsAndDentData() {
    if (gDebugLogKeyLoadMap) LogTextF("*** Loading cosmetics data ***");
    static uint8_t cosmetics[kCosmeticsFileBytes];
    if (ReadExactly(CosmeticsFileName(GameLevel), cosmetics, sizeof cosmetics)) {
        // Deliberate: the rows are kept as stored bytes; the car code reads their fields.
        for (int row = 0; row < kCarCosmeticsRows; ++row)
            std::memcpy(car_cosmetics[row].bytes, cosmetics + size_t(row) * kCarCosmeticsBytes, kCarCosmeticsBytes);
        if (gDebugLogKeyLoadMap) LogTextF("*** Cosmetics data loaded ***");
    } else if (gDebugLogKeyLoadMap) {
        LogTextF("XXX Cosmetics data failed to load!");
    }

    if (gDebugLogKeyLoadMap) LogTextF("*** Loading denting data ***");
    static uint8_t denting[kDentZoneBlockBytes + 2 * kDentLookupFileBytes];
    if (ReadExactly(DentingFileName(GameLevel), denting, sizeof denting)) {
        ByteReader r(denting, sizeof denting);
        for (size_t i = 0; i < kDentZoneBlockBytes / 2; ++i) gDamageZoneVerts[i] = r.s16le();
        r.bytes(gCarShinyPolyLookup, kDentLookupFileBytes);
        r.bytes(gCarPolyDentRegionLookup, kDentLookupFileBytes);
        if (gDebugLogKeyLoadMap) LogTextF("*** Dentings data loaded ***");
    } else if (gDebugLogKeyLoadMap) {
        LogTextF("XXX Dentings data failed to load!");
    }
}
