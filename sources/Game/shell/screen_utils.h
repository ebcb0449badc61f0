// Small screen services of the game shell: the frame-rate lines that the cheats screen can switch
// on, the first edition's debug text list (filled by WriteText, emptied once per frame), a scaler
// for layouts made for 640 x 480, the compass quarter of a heading and the screenshot writer.
// Called from the frame drawing and the game initialisation; game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct TEXTURE_DETAILS;

// Frame-rate counters. The game and car-park initialisations reset the first three.
extern uint32_t dwFrameCount;             // frames since the last sample
extern uint32_t dwFrameTime;              // clock milliseconds of the last sample
extern uint32_t dwFrames;                 // the last sampled rate
extern int32_t s_iCurFPSCounter;          // samples in the current group of seven
extern uint32_t s_dwFrameCountAccum;      // sum of the group's samples
extern uint32_t s_dwFrameCountAccumPrev;  // the last group's average; 0 until a group is complete
extern uint32_t s_iMinFPSCounter;         // lowest sampled rate once a group is complete; 90 at start

// Debug text list: at most kTextListEntries entries per frame, their characters in one buffer of
// kTextBufferBytes; an entry that does not fit is dropped whole.
inline constexpr int kTextListEntries = 128;
inline constexpr int kTextBufferBytes = 8192;
struct TEXT_DRAW_ENTRY {
    const char* text;     // into TextStringBuffer
    uint16_t colour;      // RGB565
    int32_t column;       // 8 x 8-pixel character cells
    int32_t row;
};
extern TEXT_DRAW_ENTRY TextDrawList[kTextListEntries];
extern char TextStringBuffer[kTextBufferBytes];
extern int32_t NextTextListEntry;         // next free entry
extern int32_t TextNextPos;               // next free character of the buffer
extern int32_t TextPosX, TextPosY;        // cursor, in character cells
extern uint16_t TextColourVal;            // RGB565

// Resets dwFrameCount, dwFrameTime and dwFrames (game and car-park initialisation).
void ResetFrameRateCounters();
// Once per frame outside fly-bys: while g_FPS_Counter_Enabled is set, counts the frame, samples the
// rate once more than 1000 ms have passed on the game clock, keeps the average of each group of
// seven samples and the minimum, and prints "%dfps", "%dfps (avg)" and "%dfps (min)" in white at
// x 0, y 160, 190 and 220.
void DisplayFrameRate();
// Empty; called once per frame.
void DisplayCurrentTime();

// Appends `text` at the cursor in the current colour and moves the cursor over it (line feed or
// carriage return: column 0 of the next row; a full row wraps). Dropped when the list is full or
// the buffer cannot hold it.
void WriteText(const char* text);
// Draws nothing on this platform: empties the list and puts the cursor and the buffer back to 0.
void WriteTextFromList();
// Cursor in cells; a negative value counts from the right (bottom) edge.
void TextPos(int x, int y);
// (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3).
void TextColour(int r, int g, int b);
// Column 0 of the next row; back to row 0 below the last row.
void DoCR();
void WriteTextLFB();

// The 2-D quads through which the older code reaches the overlay renderer: each forwards its
// arguments unchanged to the function of the same name with the suffix _NEW
// (D3DGlide/car_draw/overlay_primitives.h, where their contracts are). x, y, width and height are
// landscape screen pixels (DrawScaledGouraudQuad: the 640 x 480 layout).
void DrawTexturedQuad(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, int r, int g, int b,
                      uint8_t blend);
void DrawScaledGouraudQuad(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
void DrawGouraudBar(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                    unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                    unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3);
void DrawGouraudQuad(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                     unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                     unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3);
void DrawQuadTrans(float x, float y, float w, float h, uint32_t colour);
void DrawTexturedPoly(float x, float y, float x_scale, float y_scale, float u, float v, float w, float h, int page,
                      const uint8_t rgb[3]);
void DrawQuad(float x, float y, float w, float h, uint32_t colour);

// Maps a point of a 640 x 480 layout to the display, scaled about the centre by screen_scale.
void ScaleCoords640(float* x, float* y);

// Writes the current frame to "PIC_%04d.BMP" in the install directory (the first free number from 1
// on, found at the first call), as an uncompressed 24-bit BMP of display_width x display_height from
// the locked 16-bit frame buffer. Writes nothing (logged) when the frame buffer cannot be locked
// (always so on the OpenGL ES device) or every number up to 9999 is taken.
void SaveScreenShot();

// Copies the current frame, as the screenshot reads it, into `out`: display_width x display_height
// pixels of blue, green and red bytes, rows from the bottom of the screen up, no padding. 1 when
// copied; 0 when the frame buffer cannot be locked (always so on the OpenGL ES device) or `out`
// is null or smaller than the frame (logged), `out` then untouched. Nothing in the game calls it.
int CopyVisibleScreen(uint8_t* out, size_t capacity);

// Debug-text forwarders of the first edition, nothing in the game calls them: the cursor
// (TextPos), a text (WriteText), the colour (TextColour) and a new line (DoCR).
void DBGPrintPos(int x, int y);
void DBGPrintString(const char* text);
void DBGPrintCol(int r, int g, int b);
void DBGCR();

// Start state (counters, list, cursor, screenshot number).
void ResetScreenUtils();
