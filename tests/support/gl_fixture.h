// Test helpers for the Glide-style device and the OpenGL ES renderers: a headless GL screen opened
// through the device's own window open, probes of the read-back surface given in landscape game
// coordinates, and a recorder of the thin GL call log.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "D3DGlide/gl_calls.h"

// Resets the device, the projections and the render-state caches, chooses the device
// (grSetDevice) and opens the 480 x 320 landscape screen headless (grSstWinOpen, resolution 2).
// The destructor closes the window and the display again, so each test starts from a fresh context.
class HeadlessGlesScreen {
public:
    explicit HeadlessGlesScreen(bool open_window = true);
    ~HeadlessGlesScreen();
    HeadlessGlesScreen(const HeadlessGlesScreen&) = delete;
    HeadlessGlesScreen& operator=(const HeadlessGlesScreen&) = delete;

    bool open() const { return open_; }

private:
    bool open_ = false;
};

// Only resets the device state, the table and the caches, with no display (for tests that need no GL).
void ResetGlideDeviceForTest();

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};
std::string ToString(const Rgba& c);
// Each channel within `tolerance`.
bool NearColour(const Rgba& got, const Rgba& want, int tolerance = 2);

// One read-back of the 320 x 480 portrait surface (top row first); a failed read fails the case
// (the display closed, or a case of a file that does not read pictures: support/pictures_read.h).
class SurfaceSnapshot {
public:
    SurfaceSnapshot();
    bool ok() const { return ok_; }
    // Pixel (x, y) of the portrait surface, y counted from the top; out-of-range positions are held
    // at the edge.
    Rgba Portrait(int x, int y) const;
    // Pixel at landscape game position (x to 480 rightwards, y to 320 downwards) as the projections
    // turn it for the game orientation: 2 puts landscape x along the surface from bottom to top,
    // any other along it from top to bottom. A one-pixel 2-D drawing at (x, y) is read at (x, y).
    Rgba Landscape(int x, int y, int orientation) const;

private:
    bool ok_ = false;
    std::vector<uint8_t> pixels_;
};

// Records the GL calls made while it lives.
class GlCallRecorder {
public:
    GlCallRecorder() { gl_call_log::Start(); }
    ~GlCallRecorder() { gl_call_log::Stop(); }
    GlCallRecorder(const GlCallRecorder&) = delete;
    GlCallRecorder& operator=(const GlCallRecorder&) = delete;

    const std::vector<GlCall>& calls() const { return gl_call_log::Calls(); }
    // Calls of that name.
    int Count(const char* name) const;
    // Index of the first call of that name at or after `from`, or -1.
    int Find(const char* name, int from = 0) const;
    // The recorded calls, one per line, for failure messages.
    std::string Describe() const;
    // Empties the log and goes on recording.
    void Clear() { gl_call_log::Start(); }
};
