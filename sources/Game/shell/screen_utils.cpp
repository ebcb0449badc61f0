/*
 * Keeps the shell's small screen services on a set of shared globals: a frame-rate sampler, a text
 * list of fixed size, forwarders to the overlay renderer and a reader of the frame buffer. Text
 * calls share one cursor, one colour and one character buffer, which WriteTextFromList rewinds for
 * the next frame. SaveScreenShot and CopyVisibleScreen both lock, copy through CopyLockedRows and
 * unlock; they differ only in row padding and in where the pixels go.
 */
#include "Game/shell/screen_utils.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/log.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/text_print.h"
#include "Game/shell/game_loop.h"
#include "menus/cheats.h"

uint32_t dwFrameCount = 0;
uint32_t dwFrameTime = 0;
uint32_t dwFrames = 0;
int32_t s_iCurFPSCounter = 0;
uint32_t s_dwFrameCountAccum = 0;
uint32_t s_dwFrameCountAccumPrev = 0;
// The minimum can only fall from here, so rates above 90 never show in it.
uint32_t s_iMinFPSCounter = 90;

TEXT_DRAW_ENTRY TextDrawList[kTextListEntries] = {};
char TextStringBuffer[kTextBufferBytes] = {};
int32_t NextTextListEntry = 0;
int32_t TextNextPos = 0;
int32_t TextPosX = 0, TextPosY = 0;
uint16_t TextColourVal = 0;

namespace {
constexpr int kCell = 8;
constexpr int kLastScreenShot = 9999;
// The 14-byte file header and the 40-byte info header that WriteBmpHeader writes.
constexpr size_t kBmpHeaderBytes = 54;

int ScreenShotNumber = -1;    // the next file's number; -1 until the first screenshot

// The linear-frame-buffer record a lock fills (the Glide 2.x layout).
struct LfbInfo {
    int32_t size;
    void* lfb_ptr;
    uint32_t stride_in_bytes;
    int32_t write_mode;
    int32_t origin;
};

// Whole cells only: a 480 x 320 display gives 60 columns and 40 rows.
int Columns() { return display_width / kCell; }
int Rows() { return display_height / kCell; }

// Sets no lower limit on the row; the wrap back to row 0 is done in DoCR alone.
void NextRow() {
    TextPosX = 0;
    ++TextPosY;
}

// The first number from 1 whose file does not exist yet; -1 when all are taken.
int FirstFreeScreenShotNumber() {
    for (int n = 1; n <= kLastScreenShot; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "PIC_%04d.BMP", n);
        // Existence is tested by opening for reading, so a gap left by a deleted picture is filled
        // before higher numbers.
        FILE* f = InternalFOpen(name, 1, "rb");
        if (!f) return n;
        std::fclose(f);
    }
    return -1;
}

// Locks the frame buffer for reading; false when the device refuses (always so on OpenGL ES).
bool LockFrameBuffer(LfbInfo& info) {
    info = {};
    // Glide expects the caller to fill in the record's size before the lock.
    info.size = int32_t(sizeof info);
    // The order matters: the device and the function pointer are checked before the call is made
    // through it.
    return got_3d_device && grLfbLock && grLfbLock(0, 0, 0, 0, 0, &info) && info.lfb_ptr;
}

// The locked 16-bit RGB565 frame as 24-bit blue, green, red rows from the bottom of the screen up,
// each row padded with zeros to `row_bytes`.
void CopyLockedRows(const LfbInfo& info, int width, int height, size_t row_bytes, uint8_t* out) {
    // A stride of 0 is taken as tightly packed rows, 960 bytes for a width of 480.
    const uint32_t stride = info.stride_in_bytes ? info.stride_in_bytes : uint32_t(width) * 2;
    const uint8_t* base = static_cast<const uint8_t*>(info.lfb_ptr);
    for (int y = height - 1; y >= 0; --y, out += row_bytes) {
        const uint8_t* row = base + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Built from single bytes, low byte first, so neither the alignment of the buffer nor
            // the host's byte order matters.
            const uint16_t p = uint16_t(row[2 * x] | row[2 * x + 1] << 8);
            // The channels are shifted up without filling the low bits: white, 0xFFFF, becomes
            // 248, 252, 248.
            out[3 * x] = uint8_t((p & 0x1F) << 3);
            out[3 * x + 1] = uint8_t(((p >> 5) & 0x3F) << 2);
            out[3 * x + 2] = uint8_t(((p >> 11) & 0x1F) << 3);
        }
        // `row_bytes` must be at least width * 3, or this unsigned difference wraps to a huge
        // length. With unpadded rows it is 0.
        std::memset(out + size_t(width) * 3, 0, row_bytes - size_t(width) * 3);
    }
}

void WriteBmpHeader(ByteWriter& w, int width, int height, uint32_t image_bytes) {
    w.u8('B');
    w.u8('M');
    w.u32le(uint32_t(kBmpHeaderBytes) + image_bytes);
    w.u32le(0);
    w.u32le(uint32_t(kBmpHeaderBytes));
    w.u32le(40);
    w.s32le(width);
    // A positive height tells BMP readers that the rows run from the bottom up, the order
    // CopyLockedRows produces.
    w.s32le(height);
    w.u16le(1);
    w.u16le(24);
    w.u32le(0);
    w.u32le(image_bytes);
    w.u32le(2835);
    w.u32le(2835);
    w.u32le(0);
    w.u32le(0);
}
}  // namespace

void ResetFrameRateCounters() {
    dwFrameCount = 0;
    dwFrameTime = 0;
    dwFrames = 0;
}

void DisplayFrameRate() {
    if (!g_FPS_Counter_Enabled) return;
    ++dwFrameCount;
    const uint32_t now = GameClockNow();
    // Unsigned subtraction keeps the interval right when the clock value wraps past its maximum.
    const uint32_t elapsed = now - dwFrameTime;
    if (elapsed > 1000) {
        // For example, 31 frames in 1033 ms give 31000 / 1033 = 30; the fraction is dropped.
        dwFrames = dwFrameCount * 1000u / elapsed;
        dwFrameTime = now;
        dwFrameCount = 0;
        s_dwFrameCountAccum += dwFrames;
        if (s_iCurFPSCounter > 6) {
            s_dwFrameCountAccumPrev = s_dwFrameCountAccum / 7;
            s_dwFrameCountAccum = 0;
            s_iCurFPSCounter = 1;
        } else {
            ++s_iCurFPSCounter;
        }
    }
    // Until an average exists the minimum stays as it is, so slow samples from the start do not
    // pull it down.
    if (s_dwFrameCountAccumPrev != 0 && dwFrames < s_iMinFPSCounter) s_iMinFPSCounter = dwFrames;

    char line[64];
    std::snprintf(line, sizeof line, "%dfps", int(dwFrames));
    WriteNonShadowString(0.0f, 160.0f, line, 0, 0, 255, 255, 255);
    std::snprintf(line, sizeof line, "%dfps (avg)", int(s_dwFrameCountAccumPrev));
    WriteNonShadowString(0.0f, 190.0f, line, 0, 0, 255, 255, 255);
    std::snprintf(line, sizeof line, "%dfps (min)", int(s_iMinFPSCounter));
    WriteNonShadowString(0.0f, 220.0f, line, 0, 0, 255, 255, 255);
}

void DisplayCurrentTime() {}

void WriteText(const char* text) {
    if (!text || NextTextListEntry >= kTextListEntries) return;
    const size_t length = std::strlen(text);
    // The terminator needs room too: with 2 bytes left, a text of one character fits and one of
    // two is dropped, leaving the cursor where it was.
    if (length + 1 > size_t(kTextBufferBytes - TextNextPos)) return;
    char* copy = TextStringBuffer + TextNextPos;
    std::memcpy(copy, text, length + 1);
    TextNextPos += int32_t(length + 1);
    // The entry takes the colour and the cursor as they are before the text moves it; later
    // TextColour or TextPos calls do not change it.
    TextDrawList[NextTextListEntry++] = {copy, TextColourVal, TextPosX, TextPosY};
    for (size_t i = 0; i < length; ++i) {
        // Each of the two characters starts a new row, so a "\r\n" pair moves down two.
        if (text[i] == '\n' || text[i] == '\r') {
            NextRow();
        } else if (++TextPosX >= Columns()) {
            NextRow();
        }
    }
}

// Only the positions are rewound. The colour carries over to the next frame, and old entries point
// into a buffer that the next WriteText overwrites.
void WriteTextFromList() {
    NextTextListEntry = 0;
    TextNextPos = 0;
    TextPosX = 0;
    TextPosY = 0;
}

void TextPos(int x, int y) {
    // With 60 columns, -1 becomes 59, the last one. Nothing is clamped, so a large value puts the
    // cursor off the screen.
    TextPosX = x < 0 ? Columns() + x : x;
    TextPosY = y < 0 ? Rows() + y : y;
}

void TextColour(int r, int g, int b) {
    // Each channel is masked to 8 bits first, so 256 counts as 0. As an example, (255, 128, 0)
    // packs to 0xFC00.
    TextColourVal = uint16_t(((r & 0xFF) >> 3) << 11 | ((g & 0xFF) >> 2) << 5 | ((b & 0xFF) >> 3));
}

void DoCR() {
    NextRow();
    // At a height of 320 the last row is (320 - 8) / 8 = 39, so row 40 becomes 0.
    if (TextPosY > (display_height - kCell) / kCell) TextPosY = 0;
}

void WriteTextLFB() {}

void DBGPrintPos(int x, int y) { TextPos(x, y); }
void DBGPrintString(const char* text) { WriteText(text); }
void DBGPrintCol(int r, int g, int b) { TextColour(r, g, b); }
void DBGCR() { DoCR(); }

void DrawTexturedQuad(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, int r, int g, int b,
                      uint8_t blend) {
    DrawTexturedQuad_NEW(x, y, x_scale, y_scale, t, r, g, b, blend);
}

void DrawScaledGouraudQuad(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
    DrawScaledGouraudQuad_NEW(x, y, w, h, c0, c1, c2, c3);
}

void DrawGouraudBar(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                    unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                    unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    DrawGouraudBar_NEW(x, y, w, h, r0, g0, b0, r1, g1, b1, r2, g2, b2, r3, g3, b3);
}

void DrawGouraudQuad(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                     unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                     unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    DrawGouraudQuad_NEW(x, y, w, h, r0, g0, b0, r1, g1, b1, r2, g2, b2, r3, g3, b3);
}

void DrawQuadTrans(float x, float y, float w, float h, uint32_t colour) { DrawQuadTrans_NEW(x, y, w, h, colour); }

void DrawQuad(float x, float y, float w, float h, uint32_t colour) { DrawQuad_NEW(x, y, w, h, colour); }

void DrawTexturedPoly(float x, float y, float x_scale, float y_scale, float u, float v, float w, float h, int page,
                      const uint8_t rgb[3]) {
    DrawTexturedPoly_NEW(x, y, x_scale, y_scale, u, v, w, h, page, rgb);
}

// Both coordinates are changed in place. On a 480-wide display x = 320 lands on 240 at any scale,
// while x = 0 lands on 0 at scale 1 and on 120 at scale 0.5.
void ScaleCoords640(float* x, float* y) {
    *x = float(display_width) * (0.5f + (*x / 640.0f - 0.5f) * screen_scale);
    *y = float(display_height) * (0.5f + (*y / 480.0f - 0.5f) * screen_scale);
}

void SaveScreenShot() {
    // The search runs only while no number is known; later pictures count on from it without
    // looking at the directory again.
    if (ScreenShotNumber < 0) ScreenShotNumber = FirstFreeScreenShotNumber();
    if (ScreenShotNumber < 0) {
        LogTextF("SaveScreenShot: every name up to PIC_%04d.BMP is taken", kLastScreenShot);
        return;
    }
    LfbInfo info{};
    if (!LockFrameBuffer(info)) {
        LogTextF("SaveScreenShot: the frame buffer cannot be locked");
        return;
    }
    const int width = display_width, height = display_height;
    // BMP rows end on a 4-byte boundary: a width of 101 needs 303 bytes and gets 304.
    const uint32_t row_bytes = (uint32_t(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> pixels(size_t(row_bytes) * size_t(height));
    CopyLockedRows(info, width, height, row_bytes, pixels.data());
    // Released as soon as the pixels are copied, so the slower file write does not hold the lock.
    if (grLfbUnlock) grLfbUnlock(0, 0);
    ByteWriter w;
    WriteBmpHeader(w, width, height, row_bytes * uint32_t(height));
    w.bytes(pixels.data(), pixels.size());
    char name[32];
    std::snprintf(name, sizeof name, "PIC_%04d.BMP", ScreenShotNumber);
    // A failed save leaves the number unchanged, and the next screenshot tries the same name
    // again.
    if (!FileSave(name, 1, w.data().data(), w.data().size())) return;
    ++ScreenShotNumber;
}

int CopyVisibleScreen(uint8_t* out, size_t capacity) {
    const int width = display_width, height = display_height;
    const size_t row_bytes = size_t(width) * 3;
    // The signs are tested before the capacity, so a negative size never takes part in the
    // comparison. All of this precedes the lock, and a refusal here needs no unlock.
    if (!out || width <= 0 || height <= 0 || capacity < row_bytes * size_t(height)) {
        LogTextF("CopyVisibleScreen: no room for a %d x %d frame", width, height);
        return 0;
    }
    LfbInfo info{};
    if (!LockFrameBuffer(info)) return 0;
    CopyLockedRows(info, width, height, row_bytes, out);
    if (grLfbUnlock) grLfbUnlock(0, 0);
    return 1;
}

void ResetScreenUtils() {
    ResetFrameRateCounters();
    s_iCurFPSCounter = 0;
    s_dwFrameCountAccum = 0;
    s_dwFrameCountAccumPrev = 0;
    s_iMinFPSCounter = 90;
    WriteTextFromList();
    TextColourVal = 0;
    // Makes the next screenshot search for a free number again.
    ScreenShotNumber = -1;
}
