// The 2-D overlay primitives drawn after the 3-D pass (quads, bars, the loading screen).
#pragma once

// Draws one frame of the loading screen: the bar (x, y, w, h) in landscape pixels with four
// corner colours (red, green, blue each), or the screen images when they are loaded.
void DrawGouraudBar_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                        unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                        unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3);
