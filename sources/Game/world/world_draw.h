// The world's drawing passes that the tick and the frame call (the world renderer carries out the
// map's; the effects draw the flares and reflections).
#pragma once

// Pass 0 (tick): map positions and region streaming; pass 1 (frame): draws the visible cells.
void DrawMap(int pass);
void DrawTransparentObjects();
void DrawLensFlare();
void DisplayLightReflections();
