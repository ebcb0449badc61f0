// The level loader's palette step: it only marks every palette slot of gPalette as empty; the
// palette slots are filled by their users (the overhead map puts its palette in slot 23). Nothing
// in the game calls it. Game thread only.
#pragma once

// Clears the 50 palette-present flags (gPalettePresent).
void ReadPalettes();
