/*
 * Puts the global Glide-style device through a reset, a headless open and a close for each test,
 * then lets the test judge the result by pixels or by logged GL calls. A snapshot copies the
 * surface once, so later drawing needs a new one. The call log is shared too: opening or closing a
 * screen stops it, so start a recorder after the screen is open.
 */
#include "support/gl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "Game/glesDev/glesDev.h"
#include "platform/display/display.h"

void ResetGlideDeviceForTest() {
    gl_call_log::Stop();
    ResetGLESDevice();
    ResetProjections();
    ClearGlideEntryPoints();
    got_3d_device = 0;
    got_3d_hardware = 0;
    device_type = 0;
    num_3d_devices = 0;
    last_state = -1;
    last_trans_on = 255;
    last_tset = -1;
    gPreviousAlpha = -1;
}

HeadlessGlesScreen::HeadlessGlesScreen(bool open_window) {
    ResetGlideDeviceForTest();
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    // Without a window the device is still selected, but open() stays false.
    if (open_window) open_ = grSstWinOpen(0, 2, 0, 0, 0, 2, 1) == 1;
}

HeadlessGlesScreen::~HeadlessGlesScreen() {
    // Stopped first, so the calls made while closing are not recorded.
    gl_call_log::Stop();
    grSstWinClose();
    Display_Shutdown();
    ResetGlideDeviceForTest();
}

std::string ToString(const Rgba& c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}

bool NearColour(const Rgba& got, const Rgba& want, int tolerance) {
    // The bound is inclusive and alpha counts: with tolerance 2, a wanted 100 accepts 98 to 102.
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

SurfaceSnapshot::SurfaceSnapshot() : pixels_(size_t(kSurfaceWidth) * kSurfaceHeight * 4) {
    ok_ = Display_ReadSurfaceRGBA(pixels_.data());
    // A probe of a picture that was never read would see black: the case fails here instead.
    if (!ok_) ADD_FAILURE() << "The picture could not be read: " << Display_GetError();
}

Rgba SurfaceSnapshot::Portrait(int x, int y) const {
    x = std::clamp(x, 0, kSurfaceWidth - 1);
    y = std::clamp(y, 0, kSurfaceHeight - 1);
    // Four bytes a pixel, rows packed: (10, 2) starts at byte (2 * 320 + 10) * 4 = 2600.
    const uint8_t* p = pixels_.data() + (size_t(y) * kSurfaceWidth + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Rgba SurfaceSnapshot::Landscape(int x, int y, int orientation) const {
    // The 2-D projection's (-1, 1) shift comes before the turn: landscape (x, y) covers window
    // column 320 - y, row 480 - x from the bottom (orientation 2: column y + 1, row x + 1).
    if (orientation == 2) return Portrait(y + 1, kSurfaceHeight - 2 - x);
    // Landscape (100, 50) reads column 270, row 99 from the top. At x = 0 or y = 0 the position
    // falls one outside and Portrait holds it at the edge.
    return Portrait(kSurfaceWidth - y, x - 1);
}

int GlCallRecorder::Count(const char* name) const {
    return int(std::count_if(calls().begin(), calls().end(),
                             [name](const GlCall& c) { return std::strcmp(c.name, name) == 0; }));
}

int GlCallRecorder::Find(const char* name, int from) const {
    // Passing the last index plus one finds the next call of that name.
    for (int i = std::max(from, 0); i < int(calls().size()); ++i)
        if (std::strcmp(calls()[size_t(i)].name, name) == 0) return i;
    return -1;
}

std::string GlCallRecorder::Describe() const {
    std::string out;
    for (const GlCall& call : calls()) {
        out += call.name;
        out += '(';
        for (size_t i = 0; i < call.args.size(); ++i) {
            char arg[32];
            std::snprintf(arg, sizeof arg, i ? ", %g" : "%g", call.args[i]);
            out += arg;
        }
        out += ")\n";
    }
    return out;
}
