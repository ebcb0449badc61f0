// The street lamps' chunk of the level file (lump 19), read by the lamps' owner into the sector
// map (lamps.h). Little-endian: a 20-byte header (u32 magic "GLMP", s32 not used, s32 sector-grid
// width, s32 not used, s32 sector count), then per sector s32 key, s32 lamp count and 40-byte lamps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr uint32_t kLampChunkMagic = 0x504D4C47;   // "GLMP"
inline constexpr size_t kLampHeaderBytes = 20;
inline constexpr size_t kStoredLampBytes = 40;

struct LAMP_HEADER {
    uint32_t magic;
    int32_t spare4;
    int32_t grid_width;       // sector key of cell (column, row): column + row x grid_width
    int32_t spare12;
    int32_t sectors;
};

// The header of the last chunk read.
extern LAMP_HEADER lamp_header;

// Reads the chunk held in `chunk` (the lump's payload: the header, the sectors, possibly bytes
// after them that are not read). 1 when it was read (also with no sectors), with the previous lamps
// replaced. 0 when it was not: a wrong magic or a chunk shorter than its header leaves the previous
// lamps; a damaged sector (count outside the chunk, or a lamp radius that is no number or lies
// past the int range), a full sector map or no memory leaves no lamps at all. Each failure is logged. Any bytes are safe.
int ReadLampFileChunk(std::span<const uint8_t> chunk);
// The level reader's handler of lump 19: ReadLampFileChunk. The reader counts the whole payload as
// read when it returns 1 and none of it when it returns 0, then moves on to the next lump.
int ProcessLampsLump(std::span<const uint8_t> chunk);
