// A test program of its own: it stands in for the overlay primitives and the text writer that
// the other tests of its folder link.
#include "Game/shell/screen_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/maths.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/text_print.h"
#include "Game/shell/game_loop.h"
#include "Game/world/texture_details.h"
#include "menus/cheats.h"
#include "support/temp_root.h"

// Fakes: the text writer.
namespace {
// Each entry is the y position, a space and the text, such as "160 30fps"; x and the colour are
// checked in the fake writer instead of being stored.
std::vector<std::string> Printed;
uint32_t Now = 0;
uint32_t FakeClock() { return Now; }
}  // namespace
void WriteNonShadowString(int x, int y, const char* text, int, int, int r, int g, int b) {
    EXPECT_EQ(x, 0);
    EXPECT_EQ(r + g + b, 3 * 255);
    Printed.push_back(std::to_string(int(y)) + " " + text);
}

// Test doubles of the overlay renderer's quads: each records its name and arguments.
namespace {
std::vector<std::string> QuadCalls;
// Every value gets a leading space and up to ten significant digits. That is enough for any 32-bit
// colour to print as a whole number: 0xFFFFFF comes out as 16777215, where the default six digits
// of %g would give 1.67772e+07.
std::string Join(std::initializer_list<double> values) {
    std::string s;
    char buffer[32];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, " %.10g", v);
        s += buffer;
    }
    return s;
}
}  // namespace
void DrawQuad_NEW(float x, float y, float w, float h, uint32_t c) {
    QuadCalls.push_back("DrawQuad_NEW" + Join({x, y, w, h, double(c)}));
}
void DrawQuadTrans_NEW(float x, float y, float w, float h, uint32_t c) {
    QuadCalls.push_back("DrawQuadTrans_NEW" + Join({x, y, w, h, double(c)}));
}
void DrawGouraudQuad_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                         unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                         unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    QuadCalls.push_back("DrawGouraudQuad_NEW" + Join({x, y, w, h, double(r0), double(g0), double(b0), double(r1),
                                                      double(g1), double(b1), double(r2), double(g2), double(b2),
                                                      double(r3), double(g3), double(b3)}));
}
void DrawGouraudBar_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                        unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                        unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    QuadCalls.push_back("DrawGouraudBar_NEW" + Join({x, y, w, h, double(r0), double(g0), double(b0), double(r1),
                                                     double(g1), double(b1), double(r2), double(g2), double(b2),
                                                     double(r3), double(g3), double(b3)}));
}
void DrawScaledGouraudQuad_NEW(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2,
                               uint32_t c3) {
    QuadCalls.push_back("DrawScaledGouraudQuad_NEW" +
                        Join({x, y, w, h, double(c0), double(c1), double(c2), double(c3)}));
}
namespace {
// The texture is kept by address, apart from the recorded text, so a test can check that the very
// same object was passed on.
const TEXTURE_DETAILS* QuadTexture = nullptr;
}
void DrawTexturedQuad_NEW(float x, float y, float xs, float ys, const TEXTURE_DETAILS* t, int r, int g, int b,
                          uint8_t blend) {
    QuadTexture = t;
    QuadCalls.push_back("DrawTexturedQuad_NEW" + Join({x, y, xs, ys, double(r), double(g), double(b), double(blend)}));
}
void DrawTexturedPoly_NEW(float x, float y, float xs, float ys, float u, float v, float w, float h, int page,
                          const uint8_t rgb[3]) {
    QuadCalls.push_back("DrawTexturedPoly_NEW" + Join({x, y, xs, ys, u, v, w, h, double(page), double(rgb[0]),
                                                      double(rgb[1]), double(rgb[2])}));
}

namespace {
// Runs the screen helpers against a clock the test moves by hand. The clock hook is global, so it
// is taken out again after each test.
class ScreenUtils : public testing::Test {
protected:
    void SetUp() override {
        ResetScreenUtils();
        Printed.clear();
        g_FPS_Counter_Enabled = 1;
        Now = 0;
        SetGameClock(FakeClock);
    }
    void TearDown() override { SetGameClock(nullptr); }

    // One sample: `frames` frames, the last one `ms` after the previous sample.
    void Frames(int frames, uint32_t ms) {
        // The time of the last sample is read before any frame is drawn. The early frames all fall
        // 1 ms after it, too soon to end a sample, and the last one falls `ms` after it and does.
        // Clearing the list just before that frame leaves only its own lines in Printed.
        const uint32_t start = dwFrameTime;
        for (int i = 1; i < frames; ++i) {
            Now = start + 1;
            DisplayFrameRate();
        }
        Now = start + ms;
        Printed.clear();
        DisplayFrameRate();
    }
};

// 45 frames in 1.5 s give 45 / 1.5 = 30. No group of samples is complete yet, so the average still
// reads 0 and the minimum still reads its starting value of 90.
TEST_F(ScreenUtils, FortyFiveFramesInOneAndAHalfSecondsAreThirtyFps) {
    Frames(45, 1500);
    EXPECT_EQ(dwFrames, 30u);
    ASSERT_EQ(Printed.size(), 3u);
    EXPECT_EQ(Printed[0], "160 30fps");
    EXPECT_EQ(Printed[1], "190 0fps (avg)");
    EXPECT_EQ(Printed[2], "220 90fps (min)");
}

// The first seven samples of 30 only add to the running sum and never lower the minimum. The
// eighth, 60 frames in 1.5 s = 40, sets the average to (210 + 40) / 7 = 35 in integer division,
// and the minimum becomes 40 rather than 30. From then on a lower sample takes effect at once.
TEST_F(ScreenUtils, MinimumStaysNinetyUntilAGroupOfSevenIsComplete) {
    for (int i = 0; i < 7; ++i) Frames(45, 1500);    // seven samples of 30
    EXPECT_EQ(s_dwFrameCountAccumPrev, 0u);
    EXPECT_EQ(s_iMinFPSCounter, 90u);
    Frames(60, 1500);                                 // eighth sample (40) completes the group
    EXPECT_EQ(s_dwFrameCountAccumPrev, (7 * 30u + 40u) / 7);
    EXPECT_EQ(s_iMinFPSCounter, 40u);
    Frames(30, 1500);                                 // 20 is lower
    EXPECT_EQ(s_iMinFPSCounter, 20u);
}

TEST_F(ScreenUtils, NothingWhileSwitchedOff) {
    g_FPS_Counter_Enabled = 0;
    Frames(45, 1500);
    EXPECT_TRUE(Printed.empty());
    // Frames are not even counted while the counter is off.
    EXPECT_EQ(dwFrameCount, 0u);
}

TEST_F(ScreenUtils, TheHundredAndTwentyNinthTextOfAFrameIsDropped) {
    for (int i = 0; i < kTextListEntries; ++i) WriteText("x");
    EXPECT_EQ(NextTextListEntry, kTextListEntries);
    // A dropped text must use up neither a list entry nor buffer space, so the buffer position is
    // compared as well as the entry count.
    const int32_t used = TextNextPos;
    WriteText("dropped");
    EXPECT_EQ(NextTextListEntry, kTextListEntries);
    EXPECT_EQ(TextNextPos, used);
    // Drawing the list empties it, so the next text goes into entry 0 again.
    WriteTextFromList();
    EXPECT_EQ(NextTextListEntry, 0);
    WriteText("again");
    EXPECT_STREQ(TextDrawList[0].text, "again");
}

TEST_F(ScreenUtils, ATextThatDoesNotFitTheBufferIsDropped) {
    // As many characters as the buffer has bytes leave no room for the terminating zero. The text
    // is refused whole, not cut short.
    std::string big(kTextBufferBytes, 'a');
    WriteText(big.c_str());
    EXPECT_EQ(NextTextListEntry, 0);
    EXPECT_EQ(TextNextPos, 0);
}

TEST_F(ScreenUtils, TextCursorAndColour) {
    TextColour(255, 255, 0);
    // The colour is packed as RGB565: red 255 becomes 31 << 11 = 0xF800 and green 255 becomes 63
    // << 5 = 0x07E0, together 0xFFE0.
    EXPECT_EQ(TextColourVal, 0xFFE0);
    TextPos(2, 3);
    // The entry keeps the position where the text began. The newline takes the cursor to column 0
    // of row 4, and "cd" then moves it on to column 2.
    WriteText("ab\ncd");
    EXPECT_EQ(TextDrawList[0].column, 2);
    EXPECT_EQ(TextDrawList[0].row, 3);
    EXPECT_EQ(TextDrawList[0].colour, 0xFFE0);
    EXPECT_EQ(TextPosX, 2);
    EXPECT_EQ(TextPosY, 4);
    // On the 480 x 320 screen with 8-pixel cells, -1 selects the last column, 59, and the last
    // row, 39.
    TextPos(-1, -1);
    EXPECT_EQ(TextPosX, 480 / 8 - 1);
    EXPECT_EQ(TextPosY, 320 / 8 - 1);
    WriteText("z");                                   // the last column wraps
    EXPECT_EQ(TextPosX, 0);
    // Wrapping at the end of a line steps to row 40 without returning to the top; the carriage
    // return below, made from row 39, does go back to row 0.
    EXPECT_EQ(TextPosY, 320 / 8);
    TextPos(0, (320 - 8) / 8);
    DoCR();
    EXPECT_EQ(TextPosY, 0);
}

TEST_F(ScreenUtils, DebugPrintingGoesThroughTheTextList) {
    DBGPrintCol(255, 255, 0);
    DBGPrintPos(2, 3);
    DBGPrintString("ab");
    DBGCR();
    DBGPrintString("c");
    // The carriage return only moves the cursor and adds no entry, so the two strings make two
    // entries.
    ASSERT_EQ(NextTextListEntry, 2);
    EXPECT_STREQ(TextDrawList[0].text, "ab");
    EXPECT_EQ(TextDrawList[0].colour, 0xFFE0);
    EXPECT_EQ(TextDrawList[0].column, 2);
    EXPECT_EQ(TextDrawList[0].row, 3);
    EXPECT_EQ(TextDrawList[1].column, 0);
    EXPECT_EQ(TextDrawList[1].row, 4);
}

TEST_F(ScreenUtils, QuadsReachTheOverlayRendererUnchanged) {
    // The fixture's setup does not clear this list, so it is emptied here before the calls are
    // compared as a whole.
    QuadCalls.clear();
    const TEXTURE_DETAILS texture{};
    const TEXTURE_DETAILS* details = &texture;
    // The fractions used here are exact in binary, so they print without rounding noise. Colours
    // appear in decimal in the expected text: 0xFF8000 is 16744448.
    DrawQuad(10.5f, -2, 100, 0.25f, 0xFF8000);
    DrawQuadTrans(1, 2, 3, 4, 0x102030);
    DrawGouraudQuad(5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    DrawGouraudBar(48, 286, 382, 20, 0, 0, 0, 64, 192, 255, 64, 192, 255, 0, 0, 255);
    DrawScaledGouraudQuad(320, 240, 64, 48, 0x010203, 0x040506, 0x070809, 0xFFFFFF);
    DrawTexturedQuad(12, 34, 1.5f, 0.5f, details, 255, 128, 0, 3);
    const uint8_t rgb[3] = {9, 8, 7};
    DrawTexturedPoly(1, 2, 0.5f, 2, 16, 32, 64, 128, 5, rgb);
    const std::vector<std::string> want = {
        "DrawQuad_NEW 10.5 -2 100 0.25 16744448",
        "DrawQuadTrans_NEW 1 2 3 4 1056816",
        "DrawGouraudQuad_NEW 5 6 7 8 1 2 3 4 5 6 7 8 9 10 11 12",
        "DrawGouraudBar_NEW 48 286 382 20 0 0 0 64 192 255 64 192 255 0 0 255",
        "DrawScaledGouraudQuad_NEW 320 240 64 48 66051 263430 460809 16777215",
        "DrawTexturedQuad_NEW 12 34 1.5 0.5 255 128 0 3",
        "DrawTexturedPoly_NEW 1 2 0.5 2 16 32 64 128 5 9 8 7",
    };
    EXPECT_EQ(QuadCalls, want);
    EXPECT_EQ(QuadTexture, details);
}

TEST_F(ScreenUtils, CarHeadingQuarters) {
    // A full turn is 4096 units and each quarter is centred on its direction, so the results equal
    // (heading + 512) / 1024, modulo 4. 511 gives 0 and 512 gives 1; 3583 gives 3, while 3584
    // reaches 4 and wraps to 0.
    const int cases[][2] = {{511, 0}, {512, 1}, {3583, 3}, {3584, 0}, {0, 0}, {2048, 2}};
    for (const auto& c : cases) EXPECT_EQ(GetCarHeading(c[0]), c[1]) << c[0];
}

TEST_F(ScreenUtils, ScaleCoords640) {
    screen_scale = 1.0f;
    float x = 320.0f, y = 240.0f;
    ScaleCoords640(&x, &y);
    EXPECT_FLOAT_EQ(x, 240.0f);
    EXPECT_FLOAT_EQ(y, 160.0f);
    x = 640.0f;
    y = 480.0f;
    ScaleCoords640(&x, &y);
    EXPECT_FLOAT_EQ(x, 480.0f);
    EXPECT_FLOAT_EQ(y, 320.0f);
    // Scaling works about the screen centre (240, 160). At half scale x = 640 gives 240 + 320 *
    // 0.75 * 0.5 = 360, and y = 0 gives 160 - 240 * 2/3 * 0.5 = 80.
    screen_scale = 0.5f;
    x = 640.0f;
    y = 0.0f;
    ScaleCoords640(&x, &y);
    EXPECT_FLOAT_EQ(x, 360.0f);
    EXPECT_FLOAT_EQ(y, 80.0f);
    screen_scale = 1.0f;
}

// A locked 480 x 320 RGB565 frame buffer for the screenshot.
std::vector<uint16_t> FrameBuffer;
int Locks = 0, Unlocks = 0;
// The lock function receives this block as a void pointer, so the order and sizes of the fields
// must match the structure the caller passes.
struct LfbInfo {
    int32_t size;
    void* lfb_ptr;
    uint32_t stride_in_bytes;
    int32_t write_mode;
    int32_t origin;
};
int FakeLock(int, int, int, int, int, void* info) {
    ++Locks;
    auto* i = static_cast<LfbInfo*>(info);
    i->lfb_ptr = FrameBuffer.data();
    // The stride is in bytes, two for each 16-bit pixel, giving 960 a row.
    i->stride_in_bytes = 480 * 2;
    return 1;
}
int FakeUnlock(int, int) { return ++Unlocks; }
// Reports failure with 0 and leaves the caller's block untouched.
int FailingLock(int, int, int, int, int, void*) { return 0; }

// Swaps the global lock and unlock pointers for the fakes and starts each test with a black frame
// buffer. The old pointers and device flag are saved first and put back afterwards, so the fakes
// don't leak into other tests.
class ScreenShot : public testing::Test {
protected:
    void SetUp() override {
        ResetScreenUtils();
        saved_lock = grLfbLock;
        saved_unlock = grLfbUnlock;
        saved_device = got_3d_device;
        got_3d_device = 1;
        grLfbLock = FakeLock;
        grLfbUnlock = FakeUnlock;
        Locks = Unlocks = 0;
        FrameBuffer.assign(480 * 320, 0);
    }
    void TearDown() override {
        grLfbLock = saved_lock;
        grLfbUnlock = saved_unlock;
        got_3d_device = saved_device;
    }
    TempDataRoot root;
    decltype(grLfbLock) saved_lock;
    decltype(grLfbUnlock) saved_unlock;
    int saved_device;
};

// Puts a 32-bit header field together from its little-endian bytes, whatever the byte order or
// alignment rules of the host.
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(ScreenShot, WritesABottomUpTwentyFourBitBitmap) {
    FrameBuffer[0] = 0xF800;                      // top-left pixel red
    FrameBuffer[319 * 480 + 1] = 0x001F;          // bottom row, second pixel blue
    SaveScreenShot();
    const auto bytes = ReadWholeFile(root.install("pic_0001.bmp"));
    // The headers take 14 + 40 = 54 bytes. A row is 480 * 3 = 1440 bytes, already a multiple of
    // four, so the bitmap needs no row padding.
    ASSERT_EQ(bytes.size(), 54u + 480u * 320u * 3u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(U32(bytes, 2), bytes.size());
    EXPECT_EQ(U32(bytes, 10), 54u);
    EXPECT_EQ(U32(bytes, 18), 480u);
    EXPECT_EQ(U32(bytes, 22), 320u);
    EXPECT_EQ(bytes[28], 24);
    // First stored row is the bottom row: its second pixel is blue (B, G, R order).
    EXPECT_EQ(bytes[54 + 3], 0xF8);
    EXPECT_EQ(bytes[54 + 5], 0x00);
    // Last stored row is the top row: its first pixel is red.
    const size_t top = 54 + size_t(319) * 480 * 3;
    EXPECT_EQ(bytes[top + 0], 0x00);
    // Five-bit red 31 is shifted up to 31 << 3 = 0xF8; the low bits stay zero instead of being
    // filled to 0xFF.
    EXPECT_EQ(bytes[top + 2], 0xF8);
    EXPECT_EQ(Locks, 1);
    EXPECT_EQ(Unlocks, 1);
}

TEST_F(ScreenShot, NumbersFollowTheFirstFreeName) {
    FILE* f = std::fopen(root.install("pic_0001.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("taken", f);
    std::fclose(f);
    // The second shot has to see the file the first one wrote, so the pair takes 0002 and 0003,
    // and the existing 0001 keeps its contents.
    SaveScreenShot();
    SaveScreenShot();
    EXPECT_EQ(ReadTextFile(root.install("pic_0001.bmp")), "taken");
    EXPECT_TRUE(FileExists(root.install("pic_0002.bmp")));
    EXPECT_TRUE(FileExists(root.install("pic_0003.bmp")));
}

TEST_F(ScreenShot, VisibleScreenCopiedBottomRowFirstWithoutPadding) {
    FrameBuffer[0] = 0xF800;                      // top-left pixel red
    FrameBuffer[319 * 480 + 1] = 0x07E0;          // bottom row, second pixel green
    FrameBuffer[318 * 480 + 479] = 0x001F;        // second row from the bottom, last pixel blue
    // The 0x55 fill makes a black pixel that was really written differ from a byte that was never
    // touched.
    std::vector<uint8_t> copy(480 * 320 * 3, 0x55);
    ASSERT_EQ(CopyVisibleScreen(copy.data(), copy.size()), 1);
    EXPECT_EQ(copy[0], 0x00);                     // bottom row, first pixel black
    EXPECT_EQ(copy[3 + 0], 0x00);                 // blue, green, red of the green pixel
    // Green has six bits, so its full value is 63 << 2 = 0xFC, not 0xF8.
    EXPECT_EQ(copy[3 + 1], 0xFC);
    EXPECT_EQ(copy[3 + 2], 0x00);
    EXPECT_EQ(copy[480 * 3 + 479 * 3], 0xF8);     // the next row, no padding between rows
    const size_t top = size_t(319) * 480 * 3;
    EXPECT_EQ(copy[top + 2], 0xF8);
    EXPECT_EQ(Locks, 1);
    EXPECT_EQ(Unlocks, 1);

    // Too small a buffer, or a lock that fails: nothing copied.
    std::vector<uint8_t> small(480 * 320 * 3 - 1, 0x55);
    EXPECT_EQ(CopyVisibleScreen(small.data(), small.size()), 0);
    EXPECT_EQ(CopyVisibleScreen(nullptr, copy.size()), 0);
    // The count is still 1 because a short or null buffer is turned down before the frame buffer
    // is locked.
    EXPECT_EQ(Locks, 1);
    grLfbLock = FailingLock;
    // The earlier copy succeeded, so the buffer is filled again; otherwise old pixels could not be
    // told from new ones.
    std::fill(copy.begin(), copy.end(), 0x55);
    EXPECT_EQ(CopyVisibleScreen(copy.data(), copy.size()), 0);
    EXPECT_EQ(copy[top + 2], 0x55);
    EXPECT_EQ(small[0], 0x55);
}

TEST_F(ScreenShot, NoFileWhenTheFrameBufferCannotBeLocked) {
    grLfbLock = FailingLock;
    SaveScreenShot();
    // A failed lock must not leave even an empty file behind, as that would use up the number.
    EXPECT_FALSE(FileExists(root.install("pic_0001.bmp")));
}
}  // namespace
