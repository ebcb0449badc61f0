/*
 * Keeps the progress of a load and draws it as a bar. Progress arrives in two independent ways:
 * bytes counted by CountLoadedBytes, which redraws at intervals while a bar is active, and
 * fractions added by UpdateLoadingBarPercent, which redraws at each call. Both end in
 * DrawBarFrame, which uses the rectangle computed when the bar was started, so a start must come
 * before any drawing.
 */
#include "Game/shell/loadingbar.h"

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/log.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Engine/3dfx/gfxinit.h"
#include "SoundEngine/CSoundManager.h"

int32_t gDoLoadingBar = 0;
uint32_t gTotalBytesRead = 0;
uint32_t gTotalBytesToRead = 0;
uint32_t gNextUpdate = 0;
float gLoadingBarPercentage = 0.0f;
int32_t gLoadingBarTapTaken = 0;
int32_t gLoadingBarX = 0, gLoadingBarY = 0, gLoadingBarWidth = 0, gLoadingBarHeight = 0;

namespace {
constexpr uint32_t kShowEndMs = 200;

// The bar's place in the 640 x 480 design layout: 65..575 across, 430..460 down.
constexpr float kLayoutWidth = 640.0f, kLayoutHeight = 480.0f;
constexpr float kBarLeft = 65.0f, kBarRight = 575.0f, kBarTop = 430.0f, kBarBottom = 460.0f;
// Its colours (red, green, blue): black along the top and bottom edges, light blue along the middle.
constexpr unsigned char kEdgeRed = 0, kEdgeGreen = 0, kEdgeBlue = 0;
constexpr unsigned char kMiddleRed = 64, kMiddleGreen = 192, kMiddleBlue = 255;

// The bar's rectangle in display pixels: the layout's scaled in floats and truncated at the end
// (48, 286, 382, 20 on the 480 x 320 display).
void ComputeRectangle() {
    const float w = float(display_width), h = float(display_height);
    const float x = w * kBarLeft / kLayoutWidth, y = h * kBarTop / kLayoutHeight;
    gLoadingBarX = int32_t(x);
    gLoadingBarWidth = int32_t(w * kBarRight / kLayoutWidth - x);
    gLoadingBarY = int32_t(y);
    gLoadingBarHeight = int32_t(h * kBarBottom / kLayoutHeight - y);
}

// One frame of the loading screen, always with the colour buffer cleared.
void DrawBarFrame(float filled) {
    const unsigned char saved_clear = do_clear;
    // Set before the frame starts and put back after it ends, so that the caller's setting
    // survives the loading screen.
    do_clear = 1;
    StartOfFrame();
    DrawGouraudBar_NEW(float(gLoadingBarX), float(gLoadingBarY), float(gLoadingBarWidth) * filled,
                       float(gLoadingBarHeight), kEdgeRed, kEdgeGreen, kEdgeBlue, kMiddleRed, kMiddleGreen,
                       kMiddleBlue, kMiddleRed, kMiddleGreen, kMiddleBlue, kEdgeRed, kEdgeGreen, kEdgeBlue);
    EndOfFrame();
    do_clear = saved_clear;
}

void StartBar(uint32_t bytes) {
    StopBackgroundMusic();
    gLoadingBarPercentage = 0.0f;
    gTotalBytesRead = 0;
    gTotalBytesToRead = bytes;
    gNextUpdate = kLoadingBarStep;
    gDoLoadingBar = 1;
    // Computed at each start, so a changed display size is picked up by the next bar.
    ComputeRectangle();
}
}  // namespace

int StartLoadingBarNormal(uint32_t bytes) {
    gLoadingBarTapTaken = 0;
    StartBar(bytes);
    return 1;
}

void UpdateLoadingBar() {
    if (gTotalBytesRead >= gTotalBytesToRead) return;
    const uint32_t next = gTotalBytesRead + kLoadingBarStep;
    // Capped at the total: with 300000 bytes expected and 280000 read, the next redraw point is
    // 300000, not 411072.
    gNextUpdate = next < gTotalBytesToRead ? next : gTotalBytesToRead;
    const float filled = gTotalBytesToRead ? float(gTotalBytesRead) / float(gTotalBytesToRead) : 0.0f;
    DrawBarFrame(filled);
}

void UpdateLoadingBarPercent(float fraction) {
    // The argument is an increment, not a position: 0.7 followed by 0.5 ends at 1.0.
    gLoadingBarPercentage += fraction;
    if (gLoadingBarPercentage > 1.0f) gLoadingBarPercentage = 1.0f;
    DrawBarFrame(gLoadingBarPercentage);
}

void ShowLoadingBarEnd() {
    const uint32_t start = timeGetTime();
    do {
        // StartBar is used and not StartLoadingBarNormal, which would clear gLoadingBarTapTaken
        // and ask for a second tap. The loop draws at least one frame, even when the application
        // is quitting.
        StartBar(1);
        gLoadingBarPercentage = 1.0f;
        DrawBarFrame(1.0f);
    } while (!g_bAppExit && timeGetTime() - start < kShowEndMs);
}

void StopLoadingBar() {
    gLoadingBarPercentage = 0.0f;
    // The byte counts are left alone; later reads still add to them but no longer redraw.
    gDoLoadingBar = 0;
}

void CountLoadedBytes(size_t bytes) {
    gTotalBytesRead += uint32_t(bytes);
    if (gTotalBytesRead > gNextUpdate && gDoLoadingBar) UpdateLoadingBar();
}
