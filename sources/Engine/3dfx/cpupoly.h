// The first edition's 8-bit software screen of the front end. The front-end start still sets it
// up (copy routine, palette and the two blend lookups) and the old polygon drawer still hands it
// spans, but its span and copy routines do nothing on this platform: nothing reaches the screen
// through it. Game thread only.
#pragma once
#include <cstdint>

inline constexpr int kCPUScreenWidth = 640;
inline constexpr int kCPUScreenHeight = 480;
inline constexpr int kCPUPaletteBytes = 1024;          // 256 entries of red, green, blue, spare
inline constexpr int kCPUBlendLookupEntries = 256 * 256;

// Selects the 8-to-32-bit copy routine and clears the screen format. 1 (it cannot fail).
int InitCPUPolyInterface();
// From `palette` (kCPUPaletteBytes) fills the 256 screen pixels of the palette entries and
// `lookup` (kCPUBlendLookupEntries bytes): entry j * 256 + k is j when k is `chroma_index`, else the
// palette index nearest to the average of colours j and k (distance 16 x the sum of the absolute
// red, green and blue differences; the search stops at the first index closer than 97). Then
// clears the 640 x 480 screen to `fill_index`. Nothing for a null palette or lookup.
void CreateCPUPaletteLookup(const uint8_t* palette, uint8_t* lookup, int chroma_index, int fill_index);
// Copies the kCPUPaletteBytes of `palette` into the screen's palette (nothing for null).
void SetCPUPalette(const uint8_t* palette);
// Hand one textured span (x, y, texture page, u, v, width, height) to the screen; the span
// routines do nothing here. The S form is the see-through variant.
void CPUTextPolygon(int x, int y, int page, uint8_t u, uint8_t v, int w, int h);
void CPUTextPolygonS(int x, int y, int page, uint8_t u, uint8_t v, int w, int h);

// The screen as the set-up left it, for tests: its 640 x 480 8-bit pixels and the palette copied
// by SetCPUPalette.
const uint8_t* CPUScreenPixels();
const uint8_t* CPUPalette();
