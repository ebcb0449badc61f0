/*
 * Carries out Glide rendering calls on OpenGL ES 1.x. UseGLESDevice fills the blend tables and
 * points the Glide entry points at functions defined here, at the texture slots' functions, or at
 * generated stubs that do nothing or return a constant. ogles_SstWinOpen then creates the window
 * and context, sets the starting GL state and invalidates the caches. After that, several state
 * setters compare their arguments with the last ones kept in the shared DeviceState s and reach GL
 * only on a change. Callers are expected to keep that order: select the device, open the window,
 * then set state and draw.
 */
#include "Game/glesDev/glesDev.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/ogl_vertex.h"
#include "Game/glesDev/glesDev_textures.h"
#include "platform/device/PDL.h"
#include "platform/display/display.h"
#include "platform/hook_records.h"

// Indexed by a 16-bit texel with its alpha bit on top, gives the same colour packed with alpha in
// the lowest bit. FillTexelFormat fills it at window open; before that, and after ResetGLESDevice,
// it holds zeros.
uint16_t texlookup16[65536];
float gles_screen_scale = 1.0f;
// Holds 64 times gles_screen_scale. Change the two together through ogles_SetScreenScale, or they
// drift apart.
float gles_screen_scale64 = 64.0f;

namespace {
constexpr const char* kModulePath = "..\\Win32/..\\..\\sources\\Game\\glesDev";
// A macro rather than a function, so that __LINE__ is the line of the GL call being checked.
#define CHECK_GL() CheckGLError(kModulePath, __LINE__)

constexpr char kDeviceName[] = "OpenGL ES render";
constexpr char kVersion[] = "2.43 ( OGLES )";
// Fourteen characters and the terminator. ogles_GlideGetVersion copies exactly this many bytes, so
// the caller's buffer needs room for at least 15.
static_assert(sizeof kVersion == 15);

// SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE.
constexpr uint32_t kSdlInitFlags = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE;
// The flags are 0x20, 0x200 and 0x100000; the build stops if a header gives one of them another
// value.
static_assert(kSdlInitFlags == 0x100220);

// Day fog colours by level; levels outside 0 to 6 take level 0's.
constexpr float kFogDayColours[7][4] = {
    {169.0f / 255.0f, 212.0f / 255.0f, 239.0f / 255.0f, 1.0f}, {0.75f, 0.75f, 0.75f, 1.0f},
    {169.0f / 255.0f, 212.0f / 255.0f, 239.0f / 255.0f, 1.0f}, {0.75f, 0.75f, 0.75f, 1.0f},
    {0.75f, 0.75f, 0.75f, 1.0f},                              {0.75f, 0.75f, 0.75f, 1.0f},
    {0.75f, 0.75f, 0.75f, 1.0f}};
// Has no alpha: ogles_FogMode puts these three over the day colour and keeps that colour's alpha
// of 1.
constexpr float kFogNightColour[3] = {58.0f / 255.0f, 83.0f / 255.0f, 112.0f / 255.0f};
// Both distances are world units divided by 500: 8,096 / 500 = 16.192 and 40,863 / 500 = 81.726.
// With linear fog nothing is fogged nearer than the first and everything is fully fogged beyond
// the second.
constexpr float kFogStart = 16.192f;   // GL eye units: 8,096 world units
constexpr float kFogEnd = 81.726f;     // 40,863 world units

// The initialisers matter: ResetGLESDevice assigns a default-constructed object, so a new field
// needs a default that means closed, unknown or unset.
struct DeviceState {
    // Window: open flag, landscape screen size, clip rectangle (landscape pixels).
    int open = 0;
    int width = 0, height = 0;
    int textures_allocated = 0, full_screen = 0, windowed = 0;
    int clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;
    // Texel format: bits dropped and shift of red, green, blue, alpha; filled at window open.
    int format[8] = {};
    int emulate_8bit = 0;
    uint8_t pal[256][4] = {};   // grey ramp of ogles_GlideInit; nothing draws with it
    // Set by ogles_DepthBiasLevel and handed out by ogl_GetDepthBiasLevel; neither sends it to GL.
    float DepthBias = 0.0f;
    // Glide blend factor (0 to 15) to GL factor, filled by UseGLESDevice; 8 to 14 stay GL_ZERO.
    GLenum blend_source[16] = {};
    GLenum blend_destination[16] = {};
    // Last arguments of the entry points; -1 so that the first call always reaches GL.
    int last_blend_source = -1, last_blend_destination = -1;
    int last_alpha_test = -1;
    int last_combine_local = -1, last_combine_other = -1;
    int last_depth_mode = -1, last_depth_function = -1;
    // Alpha test as given to GL outside the texture-masked darkening mode.
    GLenum alphacompare_mode = GL_ALWAYS;
    float alphacompare_ref = 1.0f;
    int alphacompare_changed = 0;   // 1 while the darkening mode's environment and test are set
    int colour_masked = 0;          // grBufferClear leaves colour alone
    int depth_masked = 0;           // depth writes are off: grBufferClear leaves depth alone
    // Fog as last sent to GL, so that grFogMode sends only what changed: -1 unknown, else the
    // enable; the linear mode and the hint once sent stay; the range as sent; the colour as sent.
    // Unknown again when a window opens or something else sets fog (glesDev_FogChanged).
    int fog_enabled = -1;
    bool fog_mode_sent = false, fog_hint_sent = false, fog_range_sent = false, fog_colour_sent = false;
    float fog_colour[4] = {};
};
DeviceState s;

// Builds both tables from scratch, so it can run again. Source and destination differ at 2 and 6,
// where a source factor refers to the destination colour and a destination factor to the source
// colour, and at 15. Entries 8 to 14 keep the GL_ZERO of the first two loops.
void FillBlendMaps() {
    for (GLenum& f : s.blend_source) f = GL_ZERO;
    for (GLenum& f : s.blend_destination) f = GL_ZERO;
    const GLenum source[8] = {GL_ZERO,      GL_SRC_ALPHA,           GL_DST_COLOR,           GL_DST_ALPHA,
                              GL_ONE,       GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_DST_ALPHA};
    const GLenum destination[8] = {GL_ZERO, GL_SRC_ALPHA,           GL_SRC_COLOR,           GL_DST_ALPHA,
                                   GL_ONE,  GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_DST_ALPHA};
    for (int i = 0; i < 8; ++i) {
        s.blend_source[i] = source[i];
        s.blend_destination[i] = destination[i];
    }
    s.blend_source[15] = GL_SRC_ALPHA_SATURATE;
    s.blend_destination[15] = GL_SRC_COLOR;
}

// ---- Device level

void ogles_GlideInit() {
    for (int i = 0; i < 256; ++i) {
        s.pal[i][0] = s.pal[i][1] = s.pal[i][2] = uint8_t(i);
        s.pal[i][3] = 0;
    }
    s.DepthBias = 0.0f;
}

int ogles_SstQueryHardware(GrHwConfiguration* hw) {
    static constexpr int32_t kProbe[8] = {1, 0, 2, 2, 1, 0, 1, 2};
    // Copies 32 bytes, so words must be at least that large. A null pointer is accepted, and the
    // query still reports success.
    if (hw) std::memcpy(hw->words, kProbe, sizeof kProbe);
    return 1;
}

int ogles_SstQueryBoards(GrHwConfiguration* hw) { return grSstQueryHardware(hw); }

void ogles_GlideGetVersion(char* version) {
    if (version) std::memcpy(version, kVersion, sizeof kVersion);
}

int ogles_LfbUnlock(int, int) { return s.open ? 1 : 0; }
uint32_t ogles_SstScreenWidth() { return uint32_t(s.width); }
uint32_t ogles_SstScreenHeight() { return uint32_t(s.height); }
// Unit 0 is the one texture unit with an address range; asking for another gives 0.
uint32_t ogles_TexMaxAddress(int tmu) { return tmu == 0 ? 0x1FFFF8u : 0u; }

void ogles_DrawLine(const GrVertex* a, const GrVertex* b) { DrawSimpleLine(a, b); }

// ---- Render state

void ogles_AlphaBlendFunction(int source, int destination, int, int) {
    // A repeated pair ends here, before any GL call. Blend state changed directly through GL
    // elsewhere goes unnoticed, and a later repeat of the remembered pair would not restore it.
    if (source == s.last_blend_source && destination == s.last_blend_destination) return;
    // Must come before the pair is remembered and before the 16-entry tables are indexed. A
    // refused pair leaves the caches and GL as they were, so the same bad call is logged again
    // next time.
    if (source < 0 || source > 15 || destination < 0 || destination > 15) {
        LogTextF("grAlphaBlendFunction: blend factors %d, %d out of range 0 to 15; ignored", source, destination);
        return;
    }
    s.last_blend_source = source;
    s.last_blend_destination = destination;

    // Leaving the darkening mode: the new pair differs from 0, 5, so the plain modulating
    // environment and the caller's own alpha comparison go back first. This has to precede the
    // early return for opaque drawing below, which would otherwise keep the darkening environment.
    if (s.alphacompare_changed) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        CHECK_GL();
        glAlphaFunc(s.alphacompare_mode, s.alphacompare_ref);
        CHECK_GL();
        s.alphacompare_changed = 0;
    }
    // Factors one and zero replace what is behind with the source colour, which is what GL does
    // with blending off.
    if (source == 4 && destination == 0) {
        glDisable(GL_BLEND);
        CHECK_GL();
        return;
    }
    glEnable(GL_BLEND);
    CHECK_GL();
    if (source == 0 && destination == 5) {
        // Texture-masked darkening: the vertex colour darkens what is behind wherever the texture's
        // alpha passes the test. alphacompare_mode and _ref are kept for the way back.
        glActiveTexture(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PRIMARY_COLOR);
        // Alpha comes from the texture while the colour comes from the vertex: the texture acts as
        // a stencil for the alpha test and its own colours do not show.
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        CHECK_GL();
        // What is behind is multiplied by one minus the source colour: a source channel of 0.25
        // leaves 75 percent of it, and black leaves it unchanged.
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
        CHECK_GL();
        // Tells the next call with a different pair that the texture environment and alpha
        // comparison must be put back.
        s.alphacompare_changed = 1;
        // Strictly greater, so an alpha of exactly 0.5 is rejected. The value goes straight to GL
        // and not into alphacompare_ref, which still holds the caller's reference.
        glAlphaFunc(GL_GREATER, 0.5f);
        glEnable(GL_ALPHA_TEST);
        CHECK_GL();
        return;
    }
    // For example, factors 1 and 5 become GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, ordinary
    // transparency.
    glBlendFunc(s.blend_source[source], s.blend_destination[destination]);
    CHECK_GL();
}

// The combine unit itself is not programmed. A change of local or other switches the alpha test
// off; the remaining arguments have no effect.
void ogles_AlphaCombine(int, int, int local, int other, int) {
    if (local == s.last_combine_local && other == s.last_combine_other) return;
    s.last_combine_local = local;
    s.last_combine_other = other;
    glDisable(GL_ALPHA_TEST);
    CHECK_GL();
}

void ogles_AlphaTestFunction(int function) {
    if (function == s.last_alpha_test) return;
    s.last_alpha_test = function;
    // Function 7 lets every fragment pass, so the test is switched off rather than run with
    // GL_ALWAYS. The mode is still stored, because ogles_AlphaTestReferenceValue and the way out
    // of the darkening mode send it to GL.
    if (function == 7) {
        s.alphacompare_mode = GL_ALWAYS;
        glDisable(GL_ALPHA_TEST);
        CHECK_GL();
        return;
    }
    switch (function) {
    case 1: s.alphacompare_mode = GL_LESS; break;
    case 3: s.alphacompare_mode = GL_LEQUAL; break;
    case 4: s.alphacompare_mode = GL_GREATER; break;
    case 6: s.alphacompare_mode = GL_GEQUAL; break;
    default: break;   // keeps the previous comparison
    }
    // GL takes comparison and reference in one call, so the stored reference goes along with the
    // new comparison.
    glAlphaFunc(s.alphacompare_mode, s.alphacompare_ref);
    glEnable(GL_ALPHA_TEST);
    CHECK_GL();
}

void ogles_AlphaTestReferenceValue(uint8_t value) {
    // The factor is 1/255, which maps 0 to 255 onto 0 to 1: a value of 128 becomes about 0.502. It
    // is sent at once with the stored comparison, so function and reference may be set in either
    // order.
    s.alphacompare_ref = float(value) * 0.003921569f;
    glAlphaFunc(s.alphacompare_mode, s.alphacompare_ref);
    CHECK_GL();
}

void ogles_DepthBufferMode(int mode) {
    if (mode == s.last_depth_mode) return;
    s.last_depth_mode = mode;
    // Any nonzero mode turns the test on; kinds of depth buffer are not told apart.
    if (mode)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    CHECK_GL();
}

void ogles_DepthBufferFunction(int function) {
    if (function == s.last_depth_function) return;
    s.last_depth_function = function;
    // GL numbers its eight comparisons consecutively from GL_NEVER, 0x0200, in the order used
    // here: 3 gives 0x0203, GL_LEQUAL, and 7 gives GL_ALWAYS. The argument must lie in 0 to 7,
    // since GL rejects anything else with an error.
    glDepthFunc(GLenum(GL_NEVER + function));
    CHECK_GL();
}

// Only the exact value 1 turns writes on. There is no early return for a repeat; depth_masked is
// kept for ogles_BufferClear, because GL's depth clear obeys the same mask.
void ogles_DepthMask(int enable) {
    if (enable == 1) {
        glDepthMask(GL_TRUE);
        s.depth_masked = 0;
    } else {
        glDepthMask(GL_FALSE);
        s.depth_masked = 1;
    }
    CHECK_GL();
}

// Nothing goes to GL here: the flag only decides whether ogles_BufferClear clears colour. Any rgb
// value other than 1 sets it.
void ogles_ColorMask(int rgb, int) { s.colour_masked = rgb != 1; }

void ogles_DepthBiasLevel(int16_t level) {
    // Positive levels are kept as they are, while zero and negative ones are scaled by roughly
    // 1/26: level 5 stays 5.0 and level -26 becomes about -1.0.
    s.DepthBias = level > 0 ? float(level) : float(level) * 0.03846f;
}

// The mode has no effect, and culling stays as SetupRenderStates set it. The call only polls for a
// GL error, and only while a window is open.
void ogles_CullMode(int) {
    if (s.open) CHECK_GL();
}

// Deliberate: fog the device has already set is not sent again (the frame switches fog off and on
// around its passes several times, always with the same parameters).
void ogles_FogMode(int mode) {
    // Switching off touches the enable alone. Mode, range, colour and hint stay in the context and
    // stay marked as sent, so switching on again usually costs a single glEnable. An unknown
    // state, -1, also sends the disable.
    if (mode == 0) {
        if (s.fog_enabled != 0) {
            glDisable(GL_FOG);
            CHECK_GL();
            s.fog_enabled = 0;
        }
        return;
    }
    // Keeps the index inside the seven rows of the table: a GameLevel of 7 or -1 uses row 0.
    const int level = (GameLevel >= 0 && GameLevel < 7) ? GameLevel : 0;
    float colour[4] = {kFogDayColours[level][0], kFogDayColours[level][1], kFogDayColours[level][2],
                       kFogDayColours[level][3]};
    if (gNight) {
        colour[0] = kFogNightColour[0];
        colour[1] = kFogNightColour[1];
        colour[2] = kFogNightColour[2];
    }
    if (s.fog_enabled != 1) {
        glEnable(GL_FOG);
        CHECK_GL();
        s.fog_enabled = 1;
    }
    if (!s.fog_mode_sent) {
        glFogf(GL_FOG_MODE, GL_LINEAR);
        CHECK_GL();
        s.fog_mode_sent = true;
    }
    if (!s.fog_range_sent) {
        glFogf(GL_FOG_START, kFogStart);
        CHECK_GL();
        glFogf(GL_FOG_END, kFogEnd);
        CHECK_GL();
        s.fog_range_sent = true;
    }
    // The sent flag is tested first because fog_colour means nothing until a colour has gone out.
    // After that the bytes are compared, so a change of level or of gNight resends the colour only
    // if it really differs.
    if (!s.fog_colour_sent || std::memcmp(colour, s.fog_colour, sizeof colour) != 0) {
        glFogfv(GL_FOG_COLOR, colour);
        CHECK_GL();
        std::memcpy(s.fog_colour, colour, sizeof colour);
        s.fog_colour_sent = true;
    }
    if (!s.fog_hint_sent) {
        glHint(GL_FOG_HINT, GL_FASTEST);
        CHECK_GL();
        s.fog_hint_sent = true;
    }
}

// A new context: nothing of the fog is known to be set.
void ForgetFog() {
    // -1 equals neither 0 nor 1, so the next ogles_FogMode call sends its enable or disable
    // whichever it is. fog_colour may keep its old value, since clearing fog_colour_sent makes it
    // ignored.
    s.fog_enabled = -1;
    s.fog_mode_sent = s.fog_hint_sent = s.fog_range_sent = s.fog_colour_sent = false;
}

// Takes two corners and stores a corner and a size; x1 and y1 lie just outside the rectangle.
void StoreClipRectangle(int x0, int y0, int x1, int y1) {
    s.clip_x = x0;
    s.clip_y = y0;
    s.clip_w = x1 - x0;
    s.clip_h = y1 - y0;
}

// The landscape rectangle becomes a portrait one: landscape y runs along portrait x.
void ogles_ClipWindow(int x0, int y0, int x1, int y1) {
    if (!s.open) return;
    StoreClipRectangle(x0, y0, x1, y1);
    // Width and height change places and y is measured back from the screen height. On a 480 by
    // 320 screen the rectangle 10, 20 to 110, 70 becomes x 250, y 10, width 50, height 100.
    const int px = s.height - y1, py = x0, pw = y1 - y0, ph = x1 - x0;
    glViewport(px, py, pw, ph);
    CHECK_GL();
    glScissor(px, py, pw, ph);
    CHECK_GL();
}

void ogles_BufferClear(uint32_t, uint8_t, uint16_t depth) {
    // glClear obeys the colour mask, and the last lines of this function leave alpha writes off.
    // All four channels must be on for the clear to set alpha to 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    CHECK_GL();
    if (!s.open) return;
    GLbitfield mask = 0;
    if (!s.colour_masked) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);   // always black: the colour argument is not read
        CHECK_GL();
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (!s.depth_masked) {
        // Both ends of the 16-bit range clear to the far plane, 1.0; any value between clears to
        // 0.0, the near plane.
        glClearDepthf(depth == 0 || depth == 0xFFFF ? 1.0f : 0.0f);
        CHECK_GL();
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask) {
        // The scissor test limits the clear, so only the rectangle last set by ogles_ClipWindow or
        // glesDev_ScissorRect is cleared.
        glClear(mask);
        CHECK_GL();
    }
    // Drawing after the clear changes colour but not the frame buffer's alpha, which keeps the 1
    // just written.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    CHECK_GL();
}

// No pause after the swap: a window's swap waits for the display's refresh where EGL allows it,
// and the loops sleep until their next tick; a sleep here would only take time from the frame.
void ogles_BufferSwap(int) {
    if (!s.open) return;
    Display_SwapBuffers();
}

void ogles_TexFilterMode(int, int min_filter, int mag_filter) {
    glActiveTexture(GL_TEXTURE0);
    // GL stores filters in the texture object bound to the unit, not in the unit. The call
    // therefore affects only the texture bound now and has to follow the bind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter ? GL_LINEAR : GL_NEAREST);
    CHECK_GL();
}

// ---- Window

void CloseWindow() {
    // Also runs on the failure paths of ogles_SstWinOpen, when no texture was ever made, so both
    // releases must cope with empty slots. The render-state caches are left alone here; the next
    // open invalidates them.
    ogles_ReleaseEmulatedTextures();
    for (int slot = 0; slot < 32; ++slot) ReleaseTexture(slot);
    s.textures_allocated = 0;
    StoreClipRectangle(0, 0, 0, 0);
    s.open = 0;
    s.width = s.height = 0;
    s.windowed = 0;
    s.full_screen = 0;
}

void ogles_SstWinClose() { CloseWindow(); }
void ogles_GlideShutdown() { CloseWindow(); }

// Landscape screen size of a Glide resolution; false for one this device does not offer.
bool ScreenSize(int resolution, int* width, int* height) {
    struct Size {
        int resolution, width, height;
    };
    static constexpr Size kSizes[] = {{1, 320, 240},   {2, 480, 320},   {3, 512, 384},    {7, 640, 480},
                                      {8, 800, 600},   {12, 1024, 768}, {13, 1280, 1024}, {14, 1600, 1200}};
    // On no match the outputs are not written, so the caller must test the result first.
    // Resolution 2 gives 480 by 320; 4 is not listed and gives false.
    for (const Size& size : kSizes) {
        if (size.resolution == resolution) {
            *width = size.width;
            *height = size.height;
            return true;
        }
    }
    return false;
}

// The window and its OpenGL ES 1.x context. A failure is printed to the standard error stream.
bool OpenDisplay() {
    if (Display_Init(kSdlInitFlags) == 0) {
        // Has to come before the video mode is set, because that step creates the context and
        // reads the attribute.
        Display_GL_SetAttribute(kGLAttrContextMajorVersion, 1);
        // The surface has a fixed size whatever resolution was asked for; the chosen size is only
        // kept in the device state. A failure here or in Display_Init falls through to the same
        // message below.
        if (Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL)) {
            PDL_SetOrientation(3);
            Display_SetCaption("Device Emulator", nullptr);
            return true;
        }
    }
    std::fprintf(stderr, "SDL error: %s\n", Display_GetError());
    return false;
}

void FillTexelFormat() {
    // Describes five bits each of red, green and blue above one alpha bit: an 8-bit red of 255
    // loses 3 bits to become 31, and shifted by 11 gives 0xF800.
    static constexpr int kFormat[8] = {3, 11, 3, 6, 3, 1, 7, 0};
    std::memcpy(s.format, kFormat, sizeof kFormat);
    s.emulate_8bit = 1;
    // Moves each colour field up one bit and puts the inverted top bit at the bottom, so a set top
    // bit means transparent. 0x7C00, pure red with the bit clear, becomes 0xF801; 0xFC00 becomes
    // 0xF800.
    for (uint32_t v = 0; v < 65536; ++v) {
        texlookup16[v] = uint16_t((((v >> 10) & 31) << 11) | (((v >> 5) & 31) << 6) | ((v & 31) << 1) |
                                  ((v & 0x8000) ? 0 : 1));
    }
}

// A new context holds GL's defaults and then SetupRenderStates' state, whatever the caches
// remember of the last window: every cache becomes invalid, so that the next call of each entry
// point reaches GL, and the depth mask says what SetupRenderStates set (writes on).
void ForgetRenderStateCaches() {
    s.last_blend_source = s.last_blend_destination = -1;
    s.last_alpha_test = -1;
    s.last_combine_local = s.last_combine_other = -1;
    s.last_depth_mode = s.last_depth_function = -1;
    s.alphacompare_changed = 0;
    // Must agree with the glDepthMask in SetupRenderStates. A 1 left from an earlier window would
    // make the opening clears skip the depth buffer.
    s.depth_masked = 0;
    ForgetFog();
}

// The GL state every frame starts from. The context is new: the projection is built whatever
// the projection module remembers of an earlier one.
void SetupRenderStates() {
    ForceBegin3DProjection();
    // Uses the stored screen size, so width and height must be set before this function runs.
    glViewport(0, 0, s.width, s.height);
    CHECK_GL();
    glScissor(0, 0, s.width, s.height);
    glEnable(GL_SCISSOR_TEST);
    CHECK_GL();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Equal depth passes, so a second pass over the same geometry still draws.
    glDepthFunc(GL_LEQUAL);
    CHECK_GL();
    glDisable(GL_BLEND);
    CHECK_GL();
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    CHECK_GL();
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    CHECK_GL();
    // The arrays stay enabled from here on: DrawSimpleLine only sets its pointers and relies on
    // position, colour and texture coordinates already being on.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    CHECK_GL();
}

int ogles_SstWinOpen(uint32_t, int resolution, int, int, int, int, int) {
    // A second open starts from a closed device, so textures of the earlier window are released
    // first.
    if (s.open) CloseWindow();
    // Resolution 255 opens nothing: the device stays closed and the call returns 0, like a failed
    // open.
    if (resolution == 255) {
        s.full_screen = 0;
        CloseWindow();
        return 0;
    }
    s.full_screen = 1;
    int width = 0, height = 0;
    if (!ScreenSize(resolution, &width, &height)) {
        CloseWindow();
        return 0;
    }
    // Deliberate: without a window and context nothing could be drawn, so the open fails and the
    // start-up reports the display error instead of running blind.
    if (!OpenDisplay()) {
        CloseWindow();
        return 0;
    }
    FillTexelFormat();
    s.textures_allocated = 1;
    // Set ahead of the clears and swaps below, because ogles_BufferClear and ogles_BufferSwap
    // return early while the device is closed.
    s.open = 1;
    ogles_ClearTextureSlot(0);
    s.width = width;
    s.height = height;
    StoreClipRectangle(0, 0, width, height);
    SetupRenderStates();
    // Comes after the state is set and before the first clear, since the clear reads depth_masked.
    ForgetRenderStateCaches();
    for (int i = 0; i < 2; ++i) {   // both buffers of the swap chain start black
        // Depth 0xFFFF selects the far plane, so the first frame can draw at any depth.
        ogles_BufferClear(0, 0, 0xFFFF);
        ogles_BufferSwap(0);
    }
    return 1;
}

// ---- Entry points that do nothing or return a constant

template <typename F>
struct Empty;
// Matches only functions returning void. An EMPTY row for an entry point that returns a value does
// not compile, because the primary template has no body.
template <typename... A>
struct Empty<void(A...)> {
    static void Call(A...) {}
};

template <typename F, int Value>
struct Constant;
template <typename R, typename... A, int Value>
struct Constant<R(A...), Value> {
    static R Call(A...) {
        // An integer cannot be converted to a pointer by the other branch, so pointer results are
        // always null and the row's value is ignored for them.
        if constexpr (std::is_pointer_v<R>)
            return nullptr;
        else
            return R(Value);
    }
};

// Every entry point and its device function. REAL: defined above or by the texture slots;
// SHARED: the device function of another entry point; EMPTY: does nothing; CONSTANT: returns the
// value.
#define GLES_DEVICE_TABLE(X)                                                      \
    X(gr_GlideInit, ogles_GlideInit, REAL, 0)                                     \
    X(gr_GlideShutdown, ogles_GlideShutdown, REAL, 0)                             \
    X(gr_SstControl, ogles_SstControl, CONSTANT, 1)                               \
    X(gr_SstQueryHardware, ogles_SstQueryHardware, REAL, 0)                       \
    X(gr_SstWinClose, ogles_SstWinClose, REAL, 0)                                 \
    X(gr_SstWinOpen, ogles_SstWinOpen, REAL, 0)                                   \
    X(grDrawLine, ogles_DrawLine, REAL, 0)                                        \
    X(gDrawLine, ogles_DrawLine, SHARED, 0)                                       \
    X(grDrawPolygonVertexList, ogles_DrawPolygonVertexList, EMPTY, 0)             \
    X(gDrawPolygonVertexList, ogles_DrawPolygonVertexList, SHARED, 0)             \
    X(gDrawPolygonVertexList_REAL3D, ogles_DrawTriangleList_REAL3D, EMPTY, 0)     \
    X(grDrawTriangle, ogles_DrawTriangle, EMPTY, 0)                               \
    X(gDrawTriangle, ogles_DrawTriangle, SHARED, 0)                               \
    X(gDrawTriangle_REAL3D, ogles_DrawTriangle_REAL3D, EMPTY, 0)                  \
    X(guDrawTriangleWithClip, oesgu_DrawTriangleWithClip, EMPTY, 0)               \
    X(gDrawTriangleWithClip, oesgu_DrawTriangleWithClip, SHARED, 0)               \
    X(gSetRenderMatrix, ogles_SetRenderMatrix_REAL3D, EMPTY, 0)                   \
    X(grAADrawLine, ogles_AADrawLine, EMPTY, 0)                                   \
    X(grAADrawPoint, ogles_AADrawPoint, EMPTY, 0)                                 \
    X(grAADrawPolygon, ogles_AADrawPolygon, EMPTY, 0)                             \
    X(grAADrawPolygonVertexList, ogles_AADrawPolygonVertexList, EMPTY, 0)         \
    X(grAADrawTriangle, ogles_AADrawTriangle, EMPTY, 0)                           \
    X(grAlphaBlendFunction, ogles_AlphaBlendFunction, REAL, 0)                    \
    X(grAlphaCombine, ogles_AlphaCombine, REAL, 0)                                \
    X(grAlphaControlsITRGBLighting, ogles_AlphaControlsITRGBLighting, EMPTY, 0)   \
    X(grAlphaTestFunction, ogles_AlphaTestFunction, REAL, 0)                      \
    X(grAlphaTestReferenceValue, ogles_AlphaTestReferenceValue, REAL, 0)          \
    X(grBufferClear, ogles_BufferClear, REAL, 0)                                  \
    X(grBufferNumPending, ogles_BufferNumPending, CONSTANT, 0)                    \
    X(grBufferSwap, ogles_BufferSwap, REAL, 0)                                    \
    X(grCheckForRoom, ogles_CheckForRoom, EMPTY, 0)                               \
    X(grChromakeyMode, ogles_ChromakeyMode, EMPTY, 0)                             \
    X(grChromakeyValue, ogles_ChromakeyValue, EMPTY, 0)                           \
    X(grClipWindow, ogles_ClipWindow, REAL, 0)                                    \
    X(grColorCombine, ogles_ColorCombine, EMPTY, 0)                               \
    X(grColorMask, ogles_ColorMask, REAL, 0)                                      \
    X(grConstantColorValue, ogles_ConstantColorValue, EMPTY, 0)                   \
    X(grConstantColorValue4, ogles_ConstantColorValue4, EMPTY, 0)                 \
    X(grCullMode, ogles_CullMode, REAL, 0)                                        \
    X(grDepthBiasLevel, ogles_DepthBiasLevel, REAL, 0)                            \
    X(grDepthBufferFunction, ogles_DepthBufferFunction, REAL, 0)                  \
    X(grDepthBufferMode, ogles_DepthBufferMode, REAL, 0)                          \
    X(grDepthMask, ogles_DepthMask, REAL, 0)                                      \
    X(grDisableAllEffects, ogles_DisableAllEffects, EMPTY, 0)                     \
    X(grDitherMode, ogles_DitherMode, EMPTY, 0)                                   \
    X(grDrawPlanarPolygon, ogles_DrawPlanarPolygon, EMPTY, 0)                     \
    X(grDrawPlanarPolygonVertexList, ogles_DrawPlanarPolygonVertexList, EMPTY, 0) \
    X(grDrawPoint, ogles_DrawPoint, EMPTY, 0)                                     \
    X(grDrawPolygon, ogles_DrawPolygon, EMPTY, 0)                                 \
    X(grFogColorValue, ogles_FogColorValue, EMPTY, 0)                             \
    X(grFogMode, ogles_FogMode, REAL, 0)                                          \
    X(grFogTable, ogles_FogTable, EMPTY, 0)                                       \
    X(grGammaCorrectionValue, ogles_GammaCorrectionValue, EMPTY, 0)               \
    X(grGlideGetState, ogles_GlideGetState, EMPTY, 0)                             \
    X(grGlideGetVersion, ogles_GlideGetVersion, REAL, 0)                          \
    X(grGlideSetState, ogles_GlideSetState, EMPTY, 0)                             \
    X(grGlideShamelessPlug, ogles_GlideShamelessPlug, EMPTY, 0)                   \
    X(grHints, ogles_Hints, EMPTY, 0)                                             \
    X(grLfbConstantAlpha, ogles_LfbConstantAlpha, EMPTY, 0)                       \
    X(grLfbConstantDepth, ogles_LfbConstantDepth, EMPTY, 0)                       \
    X(grLfbLock, ogles_LfbLock, CONSTANT, 0)                                      \
    X(grLfbReadRegion, ogles_LfbReadRegion, CONSTANT, 0)                          \
    X(grLfbUnlock, ogles_LfbUnlock, REAL, 0)                                      \
    X(grLfbWriteColorFormat, ogles_LfbWriteColorFormat, EMPTY, 0)                 \
    X(grLfbWriteColorSwizzle, ogles_LfbWriteColorSwizzle, EMPTY, 0)               \
    X(grLfbWriteRegion, ogles_LfbWriteRegion, CONSTANT, 1)                        \
    X(grRenderBuffer, ogles_RenderBuffer, EMPTY, 0)                               \
    X(grResetTriStats, ogles_ResetTriStats, EMPTY, 0)                             \
    X(grSplash, ogles_Splash, EMPTY, 0)                                           \
    X(grSstIdle, ogles_SstIdle, EMPTY, 0)                                         \
    X(grSstIsBusy, ogles_SstIsBusy, CONSTANT, 0)                                  \
    X(grSstOrigin, ogles_SstOrigin, EMPTY, 0)                                     \
    X(grSstPerfStats, ogles_SstPerfStats, EMPTY, 0)                               \
    X(grSstQueryBoards, ogles_SstQueryBoards, REAL, 0)                            \
    X(grSstResetPerfStats, ogles_SstResetPerfStats, EMPTY, 0)                     \
    X(grSstScreenHeight, ogles_SstScreenHeight, REAL, 0)                          \
    X(grSstScreenWidth, ogles_SstScreenWidth, REAL, 0)                            \
    X(grSstSelect, ogles_SstSelect, EMPTY, 0)                                     \
    X(grSstStatus, ogles_SstStatus, CONSTANT, 0)                                  \
    X(grSstVideoLine, ogles_SstVideoLine, CONSTANT, 0)                            \
    X(grSstVRetraceOn, ogles_SstVRetraceOn, CONSTANT, 0)                          \
    X(grTexCalcMemRequired, ogles_TexCalcMemRequired, CONSTANT, 0)                \
    X(grTexClampMode, ogles_TexClampMode, EMPTY, 0)                               \
    X(grTexCombine, ogles_TexCombine, EMPTY, 0)                                   \
    X(grTexCombineFunction, ogles_TexCombineFunction, EMPTY, 0)                   \
    X(grTexDetailControl, ogles_TexDetailControl, EMPTY, 0)                       \
    X(grTexDownloadMipMap, ogles_TexDownloadMipMap, REAL, 0)                      \
    X(grTexDownloadMipMapLevel, ogles_TexDownloadMipMapLevel, EMPTY, 0)           \
    X(grTexDownloadMipMapLevelPartial, ogles_TexDownloadMipMapLevelPartial, EMPTY, 0) \
    X(grTexDownloadTable, ogles_TexDownloadTable, EMPTY, 0)                       \
    X(grTexDownloadTablePartial, ogles_TexDownloadTablePartial, EMPTY, 0)         \
    X(grTexFilterMode, ogles_TexFilterMode, REAL, 0)                              \
    X(grTexLodBiasValue, ogles_TexLodBiasValue, EMPTY, 0)                         \
    X(grTexMaxAddress, ogles_TexMaxAddress, REAL, 0)                              \
    X(grTexMinAddress, ogles_TexMinAddress, CONSTANT, 0)                          \
    X(grTexMipMapMode, ogles_TexMipMapMode, EMPTY, 0)                             \
    X(grTexMultibase, ogles_TexMultibase, EMPTY, 0)                               \
    X(grTexMultibaseAddress, ogles_TexMultibaseAddress, EMPTY, 0)                 \
    X(grTexNCCTable, ogles_TexNCCTable, EMPTY, 0)                                 \
    X(grTexSource, ogles_TexSource, REAL, 0)                                      \
    X(grTexTextureMemRequired, ogles_TexTextureMemRequired, CONSTANT, 0)          \
    X(grTriStats, ogles_TriStats, EMPTY, 0)                                       \
    X(gu3dfGetInfo, oesgu_3dfGetInfo, CONSTANT, 0)                                \
    X(gu3dfLoad, oesgu_3dfLoad, CONSTANT, 0)                                      \
    X(guAADrawTriangleWithClip, oesgu_AADrawTriangleWithClip, EMPTY, 0)           \
    X(guAlphaSource, oesgu_AlphaSource, EMPTY, 0)                                 \
    X(guColorCombineFunction, oesgu_ColorCombineFunction, EMPTY, 0)               \
    X(guDrawPolygonVertexListWithClip, oesgu_DrawPolygonVertexListWithClip, EMPTY, 0) \
    X(guEncodeRLE16, oesgu_EncodeRLE16, CONSTANT, 0)                              \
    X(guEndianSwapBytes, oesgu_EndianSwapBytes, CONSTANT, 0)                      \
    X(guEndianSwapWords, oesgu_EndianSwapWords, CONSTANT, 0)                      \
    X(guFogGenerateExp, oesgu_FogGenerateExp, EMPTY, 0)                           \
    X(guFogGenerateExp2, oesgu_FogGenerateExp2, EMPTY, 0)                         \
    X(guFogGenerateLinear, oesgu_FogGenerateLinear, EMPTY, 0)                     \
    X(guFogTableIndexToW, oesgu_FogTableIndexToW, CONSTANT, 0)                    \
    X(guTexAllocateMemory, oesgu_TexAllocateMemory, CONSTANT, 0)                  \
    X(guTexChangeAttributes, oesgu_TexChangeAttributes, CONSTANT, 0)              \
    X(guTexCombineFunction, oesgu_TexCombineFunction, EMPTY, 0)                   \
    X(guTexCreateColorMipMap, oesgu_TexCreateColorMipMap, CONSTANT, 0)            \
    X(guTexDownloadMipMap, oesgu_TexDownloadMipMap, EMPTY, 0)                     \
    X(guTexDownloadMipMapLevel, oesgu_TexDownloadMipMapLevel, EMPTY, 0)           \
    X(guTexGetCurrentMipMap, oesgu_TexGetCurrentMipMap, CONSTANT, 0)              \
    X(guTexGetMipMapInfo, oesgu_TexGetMipMapInfo, CONSTANT, 0)                    \
    X(guTexMemQueryAvail, oesgu_TexMemQueryAvail, CONSTANT, 0)                    \
    X(guTexMemReset, oesgu_TexMemReset, EMPTY, 0)                                 \
    X(guTexSource, oesgu_TexSource, EMPTY, 0)

// Turns the entry point's pointer type into its function type, so a stub takes its signature from
// the entry point and cannot disagree with it.
#define GLES_ENTRY_TYPE(entry) std::remove_pointer_t<decltype(entry)>
#define GLES_DEFINE_REAL(entry, function, value)
// Expands to nothing because the row that owns the function defines it. Marking both rows EMPTY or
// CONSTANT would define the same name twice and fail to compile.
#define GLES_DEFINE_SHARED(entry, function, value)
#define GLES_DEFINE_EMPTY(entry, function, value) constexpr auto function = &Empty<GLES_ENTRY_TYPE(entry)>::Call;
#define GLES_DEFINE_CONSTANT(entry, function, value) \
    constexpr auto function = &Constant<GLES_ENTRY_TYPE(entry), value>::Call;
// Pastes the kind onto the macro name, so a misspelt kind in a row stops the build.
#define GLES_DEFINE(entry, function, kind, value) GLES_DEFINE_##kind(entry, function, value)
// Defines the stubs before FillTable uses their names, so a SHARED row may stand before or after
// the row that owns its function.
GLES_DEVICE_TABLE(GLES_DEFINE)

#define GLES_COUNT(entry, function, kind, value) +1
static_assert(0 GLES_DEVICE_TABLE(GLES_COUNT) == kGlideEntryPoints, "every entry point has one row");

// Plain assignment, so the compiler checks that each device function has the exact type of its
// entry point.
void FillTable() {
#define GLES_FILL(entry, function, kind, value) entry = function;
    GLES_DEVICE_TABLE(GLES_FILL)
#undef GLES_FILL
}
}  // namespace

// Catches an entry point that is still null after filling, so that the device is refused with its
// name in the log instead of failing at the first call through it.
int CheckGlideTable() {
    if (const char* empty = FirstEmptyGlideEntryPoint()) {
        LogTextF("Glide device: entry point %s is empty; the device is refused", empty);
        return 0;
    }
    return 1;
}

int UseGLESDevice(int display_device) {
    current_3d_device = display_device;
    // Writes into the slot at the current count and does not advance the count, so num_3d_devices
    // must be a valid index on entry.
    Device3D& record = devices_3d[num_3d_devices];
    record = {};
    record.type = 2;
    // Copies 17 bytes, terminator included, so the record's name must hold at least that many.
    std::memcpy(record.name, kDeviceName, sizeof kDeviceName);
    // Needed before the first blend call: until then both tables hold zeros, which is GL_ZERO for
    // every factor.
    FillBlendMaps();
    FillTable();
    return CheckGlideTable();
}

void ogles_SetScreenScale(float scale) {
    gles_screen_scale = scale;
    gles_screen_scale64 = scale * 64.0f;
}

// Moves only the scissor rectangle, where ogles_ClipWindow moves the viewport too, so what is
// drawn keeps its place and size and is merely cut off.
void glesDev_ScissorRect(int x0, int y0, int x1, int y1) {
    if (!s.open) return;
    StoreClipRectangle(x0, y0, x1, y1);
    const int w = x1 - x0, h = y1 - y0;
    // The two orientations are half a turn apart, hence the different corners. On a 480 by 320
    // screen the rectangle 10, 20 to 110, 70 starts at 22, 12 in orientation 2 and at 250, 370
    // otherwise; both are 50 wide and 100 high.
    if (GetGameOrientation() == 2)
        glScissor(y0 + 2, x0 + 2, h, w);
    else
        glScissor(s.height - y1, s.width - x1, h, w);
    CHECK_GL();
}

// The format fields are zero until a window has been opened, so call it after ogles_SstWinOpen has
// succeeded. A null out is ignored.
void ogl_GetD3DSettings(HW_SETTINGS* out) {
    if (!out) return;
    out->red_bits = s.format[0];
    out->red_shift = s.format[1];
    out->green_bits = s.format[2];
    out->green_shift = s.format[3];
    out->blue_bits = s.format[4];
    out->blue_shift = s.format[5];
    out->alpha_bits = s.format[6];
    out->alpha_shift = s.format[7];
    out->emulate_8bit = s.emulate_8bit;
    out->device_kind = 2;
    // Hands out the shared table and not a copy, so its contents change with the next window open
    // or reset.
    out->conversion = texlookup16;
}

float ogl_GetDepthBiasLevel() { return s.DepthBias; }

void glesDev_DrawOverlay() {}
void FlushBatchedPrims_NoTexture() {}
int ogles_LfbLock2() { return 0; }

namespace {
// Starts with a null slot, so textured quads are dropped silently until SetGlesQuadHooks supplies
// a function.
GLES_QUAD_HOOKS quad_hooks{};
// Slot names for InstallHookRecord; keep them in step with the members of GLES_QUAD_HOOKS.
constexpr const char* kGlesQuadHookSlots[] = {"draw_2d_textured_quad"};
}  // namespace

void SetGlesQuadHooks(const GLES_QUAD_HOOKS& hooks) {
    quad_hooks = hooks;
    InstallHookRecord("GLES_QUAD_HOOKS", quad_hooks, kGlesQuadHookSlots);
}

void glesDev_Draw2DTexturedQuadTC(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                                  const _tag_ImageTexture_GL* texture) {
    if (quad_hooks.draw_2d_textured_quad) quad_hooks.draw_2d_textured_quad(x0, y0, x1, y1, tu0, tv0, tu1, tv1, texture);
}

// Draws the whole texture: its coordinates run from 0 to 1 both ways.
void glesDev_Draw2DTexturedQuad(int x0, int y0, int x1, int y1, const _tag_ImageTexture_GL* texture) {
    glesDev_Draw2DTexturedQuadTC(x0, y0, x1, y1, 0.0f, 0.0f, 1.0f, 1.0f, texture);
}

int glesDev_IsWindowOpen() { return s.open; }

// Goes through the entry-point function so that last_depth_mode stays true. A direct glEnable
// would leave the cache stale, and a later grDepthBufferMode call could be skipped wrongly.
void glesDev_SetDepthTest(int on) { ogles_DepthBufferMode(on ? kGrDepthBufferOn : kGrDepthBufferOff); }
// Normalises any nonzero value to 1, because ogles_DepthMask takes every other value as off.
void glesDev_SetDepthWrites(int on) { ogles_DepthMask(on ? 1 : 0); }

// To be called after other code has changed GL's fog, since the next grFogMode would otherwise
// skip whatever it believes is still set.
void glesDev_FogChanged() { ForgetFog(); }

void ResetGLESDevice() {
    // Empties the blend tables as well, so UseGLESDevice has to run again before blending. The
    // Glide entry points themselves are not reset.
    s = {};
    std::memset(texlookup16, 0, sizeof texlookup16);
    gles_screen_scale = 1.0f;
    gles_screen_scale64 = 64.0f;
    ResetTextureSlots();
}

namespace {
constexpr const char* kLineModulePath = "..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\CGameDrawFuncs";

// A colour channel of a Glide vertex as a byte: truncated, held to 0 to 255.
uint8_t ChannelByte(float c) {
    if (c >= 255.0f) return 255;
    // Written as a negation so that NaN also gives 0. Converting a float outside the byte's range
    // is undefined in C++, which is why both ends are tested before the cast: 300 gives 255, -5
    // gives 0 and 200.9 gives 200.
    if (!(c > 0.0f)) return 0;
    return uint8_t(c);
}

_OGLSMPVERTEX LineEnd(const GrVertex& g) {
    // The values are matched by position to x, y, z, r, g, b, a, u, v, so reordering the vertex
    // type's members would break this. Depth and texture coordinates are zero.
    return {g.x, g.y, 0.0f, ChannelByte(g.r), ChannelByte(g.g), ChannelByte(g.b), ChannelByte(g.a), 0.0f, 0.0f};
}
}  // namespace

void DrawSimpleLine(const GrVertex* a, const GrVertex* b) {
    if (!a || !b) return;
    // Static because GL keeps the array addresses after the function returns, and they must go on
    // pointing at valid memory. The one buffer is shared by all calls, so lines must not be drawn
    // from two threads at once.
    static _OGLSMPVERTEX line[2];
    line[0] = LineEnd(*a);
    line[1] = LineEnd(*b);
    Begin2DProjection();
    // Unbinds any texture so that the line takes its vertex colours. Texture 0 stays bound
    // afterwards, so the next textured draw has to bind its own.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The three pointers address members of the first vertex and share one stride, which must
    // equal the size of _OGLSMPVERTEX for the second vertex to be found.
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &line[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &line[0].r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &line[0].u);
    glDrawArrays(GL_LINES, 0, 2);
    CheckGLError(kLineModulePath, __LINE__);
}
