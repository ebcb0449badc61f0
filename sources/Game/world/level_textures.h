// The level's texture information: named rectangles of the texture pages (lump 5 of the level
// file), looked up by name (GetTextureDetails, texture_details.h) by everything that draws sprites
// or needs a texture rectangle once the level is loaded. Filled by ReadLevelFile; the block is
// freed by the game's exit (level.h).
#pragma once
#include <cstdint>

#include "Game/world/texture_details.h"

extern TEXTURE_DETAILS* tinfo_block;   // num_textures entries (DebugMalloc); null when none
extern int32_t num_textures;           // entries of tinfo_block; 0 when none are loaded
extern TEXTURE_DETAILS* gWaterTexture; // the "SEA" entry (InitWater), or null

// gWaterTexture = GetTextureDetails("SEA"); called at the end of the level load.
void InitWater();
