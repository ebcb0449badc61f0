// The traffic AI block of the game snapshot (43120 bytes) and the player's start position.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t kAiStateBytes = 43120;

// Writes every table and scalar of the block, field by field, little-endian; the never-written
// bytes (three after RoadBlockGap, one after DirectionToBlock) are zero.
void AiStateSave(uint8_t* block);
// Reads a block back. A block whose counts, road numbers, slot numbers or directions are out of
// range is refused whole (logged, nothing changed): false.
bool AiStateLoad(const uint8_t* block);
