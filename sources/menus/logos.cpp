/*
 * Shows a full-screen image that fades in and out, timed by a millisecond clock and not by
 * counting frames. StartDisplayWait loads the image, sets its end time and runs a private frame
 * loop; Render works out the fade from the clock and, past the end time, calls DisplayOutit, whose
 * cleared displayed_ flag stops that loop. The single CLogo owns the texture from a successful
 * load until it is replaced, unloaded or destroyed. The free functions at the end are wrappers
 * that accept a null logo.
 */
#include "menus/logos.h"

#include <GLES/gl.h>

#include <chrono>
#include <cstdio>

#include "Core/runtime/app.h"
#include "Core/runtime/log.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/ogl_vertex.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/game_loop.h"

namespace {
LogoClock logo_clock = nullptr;

// The cut to 32 bits wraps after about 49.7 days, so two readings may be compared only through
// Diff, not with < or >.
uint32_t MonotonicMs() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// a - b on the wrapping clock.
int32_t Diff(uint32_t a, uint32_t b) { return int32_t(a - b); }

// Zero and negative times become 0, since converting a negative float to an unsigned type is
// undefined; fractions are dropped.
uint32_t Ms(float ms) { return ms <= 0.0f ? 0u : uint32_t(ms); }
}  // namespace

void CLogo_SetClock(LogoClock clock) { logo_clock = clock; }
uint32_t CLogo_Now() { return logo_clock ? logo_clock() : MonotonicMs(); }

CLogo::CLogo() : end_time_(CLogo_Now()) {}

CLogo::~CLogo() {
    if (texture_) {
        Image_Unload_GL_Texture(texture_);
        delete texture_;
    }
}

CLogo* CLogo::GetInstance() {
    static CLogo logo;
    return &logo;
}

// The image is loaded into a new object before the current one is released, so a failed load
// leaves the current texture and flag as they were. An empty name changes nothing.
void CLogo::DisplayInit() {
    if (name_.empty()) return;
    auto* t = new _tag_ImageTexture_GL{};
    if (Image_LoadPVR_To_GL_Texture((name_ + ".pvr").c_str(), t)) {
        if (texture_) {   // an image still loaded (a wait ended by a quit) is replaced
            Image_Unload_GL_Texture(texture_);
            delete texture_;
        }
        texture_ = t;
        displayed_ = true;
        return;
    }
    delete t;
    std::printf("CLogo::DisplayInit() - image \"%s\" not loaded!!!\n", name_.c_str());
    std::fflush(stdout);
}

void CLogo::DisplayOutit() {
    if (texture_) {
        Image_Unload_GL_Texture(texture_);
        delete texture_;
        texture_ = nullptr;
    }
    name_.clear();
    displayed_ = false;
}

void CLogo::StartDisplay(const std::string& name, float ms) {
    name_ = name;
    DisplayInit();
    last_time_ = CLogo_Now();
    end_time_ = last_time_ + Ms(ms);
}

void CLogo::StartDisplayWait(const std::string& name, float ms) {
    // The previous logo ends with fading_out_ at 1. Left that way, the next logo would skip its
    // fade-in and appear at full brightness.
    fade_ = 0;
    fading_out_ = 0;
    last_time_ = 0;
    name_ = name;
    DisplayInit();
    // Read after the load, so that a slow load takes nothing from the display time and does not
    // count as the first fade step.
    last_time_ = CLogo_Now();
    end_time_ = last_time_ + Ms(ms);
    // DisplayOutit clears name_ when the logo ends, before the log line is written.
    const std::string shown = name;
    int frames = 0;
    // After a failed load with no earlier image displayed_ is false, so the loop makes no pass and
    // nothing is logged.
    while (!g_bAppExit && displayed_) {
        HandleWinMessages();
        // Messages are still pumped while interrupted, but the clock keeps running: after a long
        // interruption the next Render may find the time over and end the logo.
        if (UpdateInterruptState(0)) continue;
        StartOfFrame();
        Render();
        EndOfFrame();
        WaitForNextTick();   // one frame per tick: the logos would otherwise take a whole core
        ++frames;
    }
    // A logo is on screen for a few seconds only: the log tells a watcher that it was shown.
    if (frames > 0) LogTextF("Logo %s shown: %d frames", shown.c_str(), frames);
}

// For a 2000 ms logo, 100 ms in gives fade 100 and colour byte 85; the fade is full from 300 ms;
// with 150 ms left it is 150 and the byte 127. A logo of 300 ms or less starts directly in the
// fade-out branch.
void CLogo::Render() {
    const uint32_t now = CLogo_Now();
    const uint32_t previous = last_time_;
    last_time_ = now;
    const int32_t left = Diff(end_time_, now);
    if (left <= kLogoFadeMs) {
        fading_out_ = 1;
        fade_ = left > 0 ? left : 0;
    } else if (fading_out_) {
        // Reached when StartDisplay sets a later end time while fading_out_ is still 1: the image
        // is then at full brightness until its last 300 ms.
        fade_ = left > 0 ? (left < kLogoFadeMs ? left : kLogoFadeMs) : 0;
    } else {
        const int32_t step = Diff(now, previous);
        // Summed in 64 bits, so that a huge step after a long pause cannot overflow before it is
        // limited to 300.
        const int64_t next = int64_t(fade_) + (step > 0 ? step : 0);
        fade_ = int(next < kLogoFadeMs ? next : kLogoFadeMs);
    }
    if (!displayed_) return;
    // Strictly below zero: at exactly 0 ms left one last black frame is still drawn.
    if (left < 0) {
        DisplayOutit();
        return;
    }
    if (!texture_) return;
    Begin2DProjection();
    // The fade darkens the picture itself: blending off, the vertex colour modulates the texels.
    grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendUnknown;
    DrawTextureQuad(0, 0, float(display_width), float(display_height), texture_);
    End2DProjection();
}

// Texture coordinates come from the quad's size, so the picture is cropped and not stretched: a
// 512 x 512 texture on 480 x 320 gives u 0.9375 and v 0.625. The corners are in strip order:
// bottom left, bottom right, top left, top right.
void CLogo::DrawTextureQuad(float x, float y, float w, float h, const _tag_ImageTexture_GL* t) {
    if (!t || t->width <= 0 || t->height <= 0) return;
    const float u = w / float(t->width), v = h / float(t->height);
    const uint8_t c = Byte();
    const _OGLSMPVERTEX quad[4] = {{x, y + h, 0, c, c, c, c, 0, v},
                                   {x + w, y + h, 0, c, c, c, c, u, v},
                                   {x, y, 0, c, c, c, c, 0, 0},
                                   {x + w, y, 0, c, c, c, c, u, 0}};
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glVertexPointer(3, GL_FLOAT, kOglVertexBytes, &quad[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, kOglVertexBytes, &quad[0].r);
    glTexCoordPointer(2, GL_FLOAT, kOglVertexBytes, &quad[0].u);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

CLogo* CLogo_GetInstance() { return CLogo::GetInstance(); }

// A null texture becomes an empty name, for which DisplayInit loads nothing.
void CLogo_StartDisplayWait(CLogo* logo, const char* texture, float milliseconds) {
    if (logo) logo->StartDisplayWait(texture ? texture : "", milliseconds);
}

void CLogo_StartDisplay(CLogo* logo, const char* texture, float milliseconds) {
    if (logo) logo->StartDisplay(texture ? texture : "", milliseconds);
}

void CLogo_Render(CLogo* logo) {
    if (logo) logo->Render();
}

int CLogo_IsDisplay(CLogo* logo) { return logo && logo->displayed() ? 1 : 0; }
