/*
 * Zeroes the kPaletteCount present flags and leaves the palettes themselves untouched.
 */
#include "Game/world/level_palettes.h"

#include <algorithm>

#include "Engine/3dfx/TexturesLoader.h"

void ReadPalettes() { std::fill(gPalettePresent, gPalettePresent + kPaletteCount, 0); }
