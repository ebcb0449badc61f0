// The world's drawing passes that the tick and the frame call.
#pragma once

// Pass 0 (tick): map positions and region streaming; pass 1 (frame): draws the visible cells.
void DrawMap(int pass);
void DrawTransparentObjects();
void DrawLensFlare();
void DisplayLightReflections();
