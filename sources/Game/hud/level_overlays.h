// The HUD's set-up at the end of each level load (with the 2-D text printer's fonts,
// InitFontDrawing of text_print.h, and the city's overhead map, LoadLevelMap of overhead_map.h).
#pragma once

void InitOverlays();      // the overlay bars, map and message textures
