// The level's texture loader: texture sets and their palette variants as GL textures.
#pragma once

extern int LastPaletteNo;   // the selected palette number, -1 none; 0 after the drawing-system start
