// The chairs' lump of the level file (lump 20), read by the chairs' owner into the chair map
// (chairs.h). Little-endian: 4 bytes, s32 version (2), 8 bytes, s32 list count, then per list a
// 12-byte head (s32 cell, s32 chair count, 4 bytes) and its 20-byte chairs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kChairLumpHeaderBytes = 20;
inline constexpr size_t kChairListHeadBytes = 12;
inline constexpr size_t kStoredChairBytes = 20;

// Reads the lump held in `lump` (its whole payload) into the chair map, replacing every list. A
// lump of another version, or a damaged one (shorter than its header, a count outside the lump),
// leaves the map empty (logged). The level reader counts the whole payload as read and moves on to
// the next lump either way. Any bytes are safe.
void ProcessChairLump(std::span<const uint8_t> lump);
