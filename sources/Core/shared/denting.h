// The car simulation's denting tables, read by the renderer's denting of the player's car.
#pragma once
#include <cstdint>

// Damage-zone vertex lists: rows of 80 signed 16-bit entries, six zones per car model, each a
// list of vertex numbers of the car's clean model ended by -1 when shorter. Row 0 to 5 are the
// player's car. Filled by the level's denting file and the denting start-up.
inline constexpr int kDamageZones = 6;
inline constexpr int kDamageZoneEntries = 80;
inline constexpr int kDamageZoneVertsEntries = 5760;    // 11,520 bytes
extern int16_t gDamageZoneVerts[kDamageZoneVertsEntries];
