// The car files of the current level: the cosmetics rows (".COS") and the denting tables (".DEN"),
// read by the game initialisation before the level file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kCosmeticsFileBytes = 4368;        // 12 rows of 364 bytes
inline constexpr size_t kDentZoneBlockBytes = 5760;        // into the start of gDamageZoneVerts
inline constexpr size_t kDentLookupFileBytes = 6000;       // each of the two lookups
inline constexpr size_t kDentingFileBytes = kDentZoneBlockBytes + 2 * kDentLookupFileBytes;

// The cosmetics file of a level number (the first city's for a number with no file of its own)
// and the denting file ("LEVELS\NC_01.DEN" for level 6, else "LEVELS\miami_01.DEN").
const char* CosmeticsFileName(int level);
const char* DentingFileName(int level);

// Reads both files of GameLevel into car_cosmetics, gDamageZoneVerts (its first 5760 bytes),
// gCarShinyPolyLookup and gCarPolyDentRegionLookup. A file that is missing or short is logged
// under the level-loading switch and leaves its tables as they were; a short (cut) file is also
// logged as an error whatever the switch (ParseCosmeticsBytes, ParseDentingBytes).
void LoadCosmeticsAndDentData();

// The parses of LoadCosmeticsAndDentData on a file's bytes held in memory (bytes past the sizes
// above are not read). True when `bytes` holds the whole data, with the tables replaced; false
// when it is shorter, logged as an error naming `name`, with every table as it was (a cut file
// never leaves half of one level's data beside half of another's). Any bytes are safe.
bool ParseCosmeticsBytes(std::span<const uint8_t> bytes, const char* name = "cosmetics data");
bool ParseDentingBytes(std::span<const uint8_t> bytes, const char* name = "denting data");
