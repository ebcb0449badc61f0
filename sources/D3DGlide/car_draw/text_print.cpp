/*
 * Draws strings through the sprite font on the 2-D overlay and measures them against glyph tables.
 * The writers work out a position and scale in display pixels, then fill the shared print state in
 * a fixed order: PrintReset, PrintScale, PrintColour, PrintAt and last PrintText, which draws from
 * that state. The reset comes first because it wipes what the other calls set. The tables filled
 * by LoadFont serve only the width and height queries; PrintText hands the font number to
 * DrawFontString instead.
 */
#include "D3DGlide/car_draw/text_print.h"

#include <cstdio>

#include "Core/runtime/app.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/world/texture_details.h"

FONT_DATA fontdata[kFontSlots];
uint8_t current_colour[3] = {255, 255, 255};
float x_scale = 1.0f, y_scale = 1.0f;
float font_subpixel_adjust = 0.5f;
float start_xpos = 0.0f, current_xpos = 0.0f, current_ypos = 0.0f;
uint8_t current_font = 0;
uint8_t current_mode = 0;
// Kept apart from current_colour because PrintReset turns that one white; the writers copy this
// colour in again after each reset.
uint8_t gFontColour[3] = {255, 255, 255};
uint8_t gFontFadeColour[3] = {0, 0, 0};
int32_t gFontFadeTarget = 0;
int32_t gFontFadeTick = 0;

void PrintReset() {
    start_xpos = current_xpos = current_ypos = 0.0f;
    current_colour[0] = current_colour[1] = current_colour[2] = 255;
    current_font = 0;
    current_mode = 0;
    x_scale = y_scale = 1.0f;
}

void PrintColour(uint8_t r, uint8_t g, uint8_t b) {
    current_colour[0] = r;
    current_colour[1] = g;
    current_colour[2] = b;
}
void PrintScale(float sx, float sy) {
    x_scale = sx;
    y_scale = sy;
}
void PrintFont(int font) { current_font = uint8_t(font); }
void PrintAt(float x, float y, int font, int mode) {
    start_xpos = current_xpos = x;
    current_ypos = y;
    current_font = uint8_t(font);
    current_mode = uint8_t(mode);
}

void PrintText(const char* text) {
    // Only the alignment bits reach the sprite font, so modes 17 (0x11) and 5 both arrive as 1,
    // and modes 16 and 4 as 0.
    const int flags = current_mode & 0x23;
    grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendZero, kGrBlendZero);
    // The blend function was just set directly, so the remembered blend mode no longer describes
    // it.
    last_trans_on = kBlendUnknown;
    // Stays active after the text is drawn, so a run of prints sets it up once; the next 3-D
    // projection ends it.
    Begin2DProjection();
    SetFontColor(uint32_t(current_colour[0]) << 16 | uint32_t(current_colour[1]) << 8 | current_colour[2]);
    // On a 480 x 320 display these factors cancel the design-screen scaling: 480 / 640 * 1.3333334
    // and 320 / 480 * 1.5 both come to about 1.
    SetFontScale(x_scale * 1.3333334f, y_scale * 1.5f);
    DrawFontString(text, int(current_xpos), int(current_ypos), flags, 0, current_font);
}

// Looks up one entry per character code, so "FONT" yields "FONT65" for 'A'. A code without an
// entry is only marked absent; its other fields keep their old values.
int LoadFont(const char* name, int slot, int spacing, int gap, int size) {
    if (slot < 0 || slot >= kFontSlots) return -1;
    FONT_DATA& font = fontdata[slot];
    int page = -1;
    char entry[64];
    for (int c = 0; c < 256; ++c) {
        std::snprintf(entry, sizeof entry, "%s%d", name, c);
        FONT_GLYPH& g = font.glyphs[c];
        const TEXTURE_DETAILS* t = GetTextureDetails(entry);
        if (!t) {
            g.present = 0;
            continue;
        }
        g.present = 1;
        g.page = t->tpage;
        g.u = t->x;
        g.v = t->y;
        g.w = t->width ? t->width : 255;
        g.h = t->height ? t->height : 255;
        page = t->tpage;
    }
    font.size = int16_t(size);
    font.spacing = int16_t(spacing);
    font.gap = int16_t(gap);
    return page;
}

// Sums unscaled texel widths, with the spacing added after the last glyph too. With spacing -1 and
// gap 5, glyphs 10 and 12 wide around a space without a glyph give 9 + 5 + 11 = 25.
float GetStringWidthByFont(const char* text, int slot) {
    if (!text || slot < 0 || slot >= kFontSlots) return 0.0f;
    const FONT_DATA& font = fontdata[slot];
    float width = 0.0f;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const FONT_GLYPH& g = font.glyphs[*p];
        width += g.present ? float(g.w + font.spacing) : float(font.gap);
    }
    return width;
}

float GetStringWidth(const char* text) { return GetStringWidthByFont(text, current_font); }

int GetFontHeight(int slot) {
    if (slot < 0 || slot >= kFontSlots) return 0;
    for (const FONT_GLYPH& g : fontdata[slot].glyphs)
        if (g.present) return g.h;
    return 0;
}

// Copies the glyphs of codes 0 to 9 over '0' to '9', so "BIG7" becomes the digit 7. Must run after
// LoadFont, which would overwrite the copies.
void InitTimerFont(int slot) {
    if (slot < 0 || slot >= kFontSlots) return;
    for (int d = 0; d < 10; ++d) fontdata[slot].glyphs['0' + d] = fontdata[slot].glyphs[d];
}

void InitFontDrawing() {
    LoadFont("FONT", 0, -1, 5, 24);
    LoadFont("BIG", 1, -1, 5, 24);
    InitTimerFont(1);
}

// Scales about the screen centre: at width 480 and screen_scale 0.5, x = 160 first becomes 120,
// then 240 + (120 - 240) * 0.5 = 180, while x = 320 stays at 240.
float GetScaledXCoord(float x) {
    const float W = float(display_width);
    return W / 2.0f + (x * W / 640.0f - W / 2.0f) * screen_scale;
}
float GetScaledYCoord(float y) {
    const float H = float(display_height);
    return H / 2.0f + (y * H / 480.0f - H / 2.0f) * screen_scale;
}

void SetTextColour(uint8_t r, uint8_t g, uint8_t b) {
    gFontColour[0] = r;
    gFontColour[1] = g;
    gFontColour[2] = b;
}

void SetFade(uint8_t r, uint8_t g, uint8_t b, int steps) {
    gFontFadeColour[0] = r;
    gFontFadeColour[1] = g;
    gFontFadeColour[2] = b;
    gFontFadeTarget = steps;
    gFontFadeTick = 0;
}

// Each step starts from the colour the previous one left, so the change is not linear: from 255 to
// 0 in 4 steps, successive calls give 255, 192, 96, 24 and then 0 with result 1. Later calls keep
// returning 1 until the next SetFade.
int FadeTextToFadeColour() {
    if (gFontFadeTick == gFontFadeTarget) {
        for (int i = 0; i < 3; ++i) gFontColour[i] = gFontFadeColour[i];
        return 1;
    }
    // A negative length never ends by counting up to it; the colour is taken at once instead.
    if (gFontFadeTarget <= 0) {
        for (int i = 0; i < 3; ++i) gFontColour[i] = gFontFadeColour[i];
        gFontFadeTick = gFontFadeTarget;
        return 1;
    }
    for (int i = 0; i < 3; ++i) {
        const int c = gFontColour[i], f = gFontFadeColour[i];
        gFontColour[i] = uint8_t(c + gFontFadeTick * (f - c) / gFontFadeTarget);
    }
    ++gFontFadeTick;
    return 0;
}

void WriteScaledStringWithMode(float x, float y, const char* text, int font, int mode) {
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    const float X = GetScaledXCoord(x), Y = GetScaledYCoord(y);
    PrintReset();
    PrintScale(W / 640.0f * S, H / 480.0f * S);
    PrintColour(gFontColour[0], gFontColour[1], gFontColour[2]);
    PrintAt(X, Y, font, mode);
    PrintText(text);
}

void WriteDropShadowedString(int x, int y, const char* text, int font, int mode, int r, int g, int b) {
    SetTextColour(uint8_t(r), uint8_t(g), uint8_t(b));
    WriteScaledStringWithMode(float(x), float(y), text, font, mode);
}

void WriteNonShadowString(int x, int y, const char* text, int font, int mode, int r, int g, int b) {
    WriteDropShadowedString(x, y, text, font, mode, r, g, b);
}

// At screen_scale 1, k cancels out of the position and enlarges only the glyphs: with width 480, k
// = 2 and x = 160, 160 * 1.5 / 2 = 120, as without k. k must not be 0, since the position is
// divided by it.
void WriteCustomScaledStringWithMode(float x, float y, const char* text, int font, int mode, float k) {
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    const float sx = W * k / 640.0f, sy = H * k / 480.0f;
    const float X = ((x * sx - W / 2.0f) * S + W / 2.0f) / k;
    const float Y = ((y * sy - H / 2.0f) * S + H / 2.0f) / k;
    PrintReset();
    PrintScale(sx * S, sy * S);
    PrintColour(gFontColour[0], gFontColour[1], gFontColour[2]);
    PrintAt(X, Y, font, mode);
    PrintText(text);
}

void WriteDropShadowedStringScale(int x, int y, const char* text, int font, int mode, int r, int g, int b,
                                  float k) {
    SetTextColour(uint8_t(r), uint8_t(g), uint8_t(b));
    WriteCustomScaledStringWithMode(float(x), float(y), text, font, mode, k);
}

// The three modes differ only in bits that PrintText masks off, so the text is centred whatever
// the alignment.
void WriteScaledStringCentred(float y, const char* text, int font, int alignment) {
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    PrintReset();
    PrintScale(W / 640.0f * S, H / 480.0f * S);
    PrintColour(gFontColour[0], gFontColour[1], gFontColour[2]);
    PrintAt(W * 0.5f, GetScaledYCoord(y), font, alignment == -1 ? 17 : alignment == 1 ? 5 : 1);
    PrintText(text);
}

void WriteScaledString(float x, float y, const char* text, int font, int alignment) {
    const float W = float(display_width), H = float(display_height), S = screen_scale;
    PrintReset();
    PrintScale(W / 640.0f * S, H / 480.0f * S);
    PrintColour(gFontColour[0], gFontColour[1], gFontColour[2]);
    PrintAt(GetScaledXCoord(x), GetScaledYCoord(y), font, alignment == -1 ? 16 : alignment == 1 ? 4 : 0);
    PrintText(text);
}

// Here y is in display pixels, not design units, and sx and sy are not multiplied by the display
// size.
void MyWriteStringCentred(float y, float sx, float sy, const char* text) {
    const int W = display_width, H = display_height;
    const float S = screen_scale;
    PrintReset();
    PrintScale(sx * S, sy * S);
    PrintColour(gFontColour[0], gFontColour[1], gFontColour[2]);
    PrintAt(float(W / 2), float(H / 2) + (y - float(H / 2)) * S, 0, 5);
    PrintText(text);
}

void MyWriteString(float x, float y, float sx, float sy, const char* text) {
    const int W = display_width, H = display_height;
    const float S = screen_scale;
    PrintReset();
    PrintScale(sx * S, sy * S);
    PrintColour(gFontColour[0], gFontColour[1], gFontColour[2]);
    PrintAt(float(W / 2) + (x - float(W / 2)) * S, float(H / 2) + (y - float(H / 2)) * S, 0, 4);
    PrintText(text);
}
