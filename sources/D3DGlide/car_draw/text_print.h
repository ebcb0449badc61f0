// Bitmap-font text printing of the 2-D overlays: a print state (colour, scale, position, font slot,
// mode) handed to the sprite fonts, string writers that take positions on a 640 x 480 design
// screen scaled to the display and to screen_scale, and four font slots built from the level's
// texture information that measure texts. Game thread only, between frame start and end.
#pragma once
#include <cstdint>

struct FONT_GLYPH {
    int16_t present;   // 1 when the glyph exists
    int16_t page;      // texture page
    uint8_t u, v;      // top-left texel
    uint8_t w, h;      // size in texels; 0 in the texture information is stored as 255
};
struct FONT_DATA {
    int16_t size;      // size value given by the loader
    int16_t spacing;   // added to each glyph's width
    int16_t gap;       // width of a character without a glyph
    FONT_GLYPH glyphs[256];
};
inline constexpr int kFontSlots = 4;
extern FONT_DATA fontdata[kFontSlots];

// Print state.
extern uint8_t current_colour[3];
extern float x_scale, y_scale;
extern float font_subpixel_adjust;   // texel inset of the glyph quads: 0.0 in the front end, 0.5 after
extern float start_xpos, current_xpos, current_ypos;
extern uint8_t current_font;   // 0 main, 1 radio, 2 dg sprite font
extern uint8_t current_mode;   // 0x1 centre x, 0x2 right-align x, 0x20 bottom-align y; 0x4/0x8/0x10 glyph quads
// Writer state.
extern uint8_t gFontColour[3];
extern uint8_t gFontFadeColour[3];
extern int32_t gFontFadeTarget;   // fade length in steps
extern int32_t gFontFadeTick;     // steps done

void PrintReset();
void PrintColour(uint8_t r, uint8_t g, uint8_t b);
void PrintScale(float sx, float sy);
void PrintFont(int font);
void PrintAt(float x, float y, int font, int mode);
// Draws `text` with the current print state through the sprite font of the current slot.
void PrintText(const char* text);

// Fills slot 0..3 from the texture-information entries "<name><code>"; returns the page of the
// last glyph found, -1 when none was found (or the slot is out of range).
int LoadFont(const char* name, int slot, int spacing, int gap, int size);
float GetStringWidth(const char* text);
float GetStringWidthByFont(const char* text, int slot);   // 0.0 for a slot outside 0..3
int GetFontHeight(int slot);
void InitTimerFont(int slot);
// "FONT" into slot 0 and "BIG" into slot 1 (spacing -1, gap 5, size 24), then the timer digits of 1.
void InitFontDrawing();

float GetScaledXCoord(float x);
float GetScaledYCoord(float y);
void SetTextColour(uint8_t r, uint8_t g, uint8_t b);
void SetFade(uint8_t r, uint8_t g, uint8_t b, int steps);
// One fade step; 1 when the fade is complete.
int FadeTextToFadeColour();
void WriteScaledStringWithMode(float x, float y, const char* text, int font, int mode);
void WriteDropShadowedString(int x, int y, const char* text, int font, int mode, int r, int g, int b);
void WriteNonShadowString(int x, int y, const char* text, int font, int mode, int r, int g, int b);
void WriteCustomScaledStringWithMode(float x, float y, const char* text, int font, int mode, float k);
void WriteDropShadowedStringScale(int x, int y, const char* text, int font, int mode, int r, int g, int b, float k);
// Writers nothing in the game calls, kept with the family: centred on x (mode 17, 5 or 1 for
// alignment -1, 1, other), at a scaled position (mode 16, 4 or 0), and with explicit scales
// (centred: mode 5; positioned: mode 4; font 0).
void WriteScaledStringCentred(float y, const char* text, int font, int alignment);
void WriteScaledString(float x, float y, const char* text, int font, int alignment);
void MyWriteStringCentred(float y, float sx, float sy, const char* text);
void MyWriteString(float x, float y, float sx, float sy, const char* text);
