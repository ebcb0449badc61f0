// The world's drawing passes that the tick and the frame call (the world renderer carries out the
// map's and the smashed objects'; the effects draw the flares and reflections).
#pragma once

// Pass 0 (tick): map positions and region streaming; pass 1 (frame): draws the visible cells.
void DrawMap(int pass);
void DrawTransparentObjects();
// The smashed objects in flight: 0 before the water, 1 after it.
void DrawSmashable_sprites(int pass);
void DrawLensFlare();
void DisplayLightReflections();
