// The 2-D text printer of the overlays: bitmap fonts in slots and the plain text writers.
#pragma once

extern float font_subpixel_adjust;   // texel inset of the bitmap-font quads: 0.0 in the front end, 0.5 after

// Loads bitmap font `name` into `slot` with the given spacing and two size values.
void LoadFont(const char* name, int slot, int spacing, int size_a, int size_b);
// Prints `text` at (x, y) without shadow in the given colour.
void WriteNonShadowString(float x, float y, const char* text, int mode, int flags, int red, int green, int blue);
