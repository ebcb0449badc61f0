// The HUD's set-up at the end of each level load.
#pragma once

void InitFontDrawing();   // the 2-D text printer's fonts
void InitOverlays();      // the overlay bars, map and message textures
void LoadLevelMap();      // the city's overhead map
