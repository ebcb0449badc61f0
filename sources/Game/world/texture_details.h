// The level's texture-information entries: a named rectangle of a 256 x 256 texture page. Read
// from the level file's texture-details lump (16-byte entries, level_textures.h); sprite and effect
// drawing look entries up by name with GetTextureDetails once the level is loaded.
#pragma once
#include "Core/shared/texture_details_types.h"

// The first entry of the loaded level whose name matches `name`, or null (no level loaded, no
// entries, null or empty name). Names compare on their first min(length, 8) characters; a shorter
// name must also end where the entry's does, so "SEA" does not find "SEAWEED" and a ten-character
// name finds its first eight. The entry is the level table's own: some users adjust it in place.
TEXTURE_DETAILS* GetTextureDetails(const char* name);
