// The level's texture-information entries: a named rectangle of a 256 x 256 texture page. Read
// from the level file's texture-details lump (16-byte entries, level_textures.h); sprite and effect
// drawing look entries up by name with GetTextureDetails once the level is loaded.
#pragma once
#include <cstddef>
#include <cstdint>

struct TEXTURE_DETAILS {
    char name[8];           // NUL-padded; not terminated when 8 characters long
    uint8_t tpage;          // texture page (texture set)
    uint8_t x, y;           // top-left texel
    uint8_t width;          // width - 1, in texels
    uint8_t height;         // height - 1, in texels
    uint8_t spare[3];
};
static_assert(sizeof(TEXTURE_DETAILS) == 16);
static_assert(offsetof(TEXTURE_DETAILS, tpage) == 8);
static_assert(offsetof(TEXTURE_DETAILS, width) == 11);

// The first entry of the loaded level whose name matches `name`, or null (no level loaded, no
// entries, null or empty name). Names compare on their first min(length, 8) characters; a shorter
// name must also end where the entry's does, so "SEA" does not find "SEAWEED" and a ten-character
// name finds its first eight. The entry is the level table's own: some users adjust it in place.
TEXTURE_DETAILS* GetTextureDetails(const char* name);
