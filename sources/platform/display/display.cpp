#include "platform/display/display.h"

#include "platform/display/desktop_keys.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL/SDL_syswm.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An environment variable as it was before this layer overrode it, for restoring at shut-down.
struct SavedEnv {
    bool overridden = false;
    bool had_value = false;
    std::string value;
};

// The OES framebuffer entry points; GLES 1.1 offers them only through eglGetProcAddress.
struct OesFramebuffer {
    PFNGLGENFRAMEBUFFERSOESPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC FramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC RenderbufferStorage = nullptr;
};

struct DisplayState {
    bool force_headless = false;   // set by tests and tools; survives Display_Shutdown
    bool headless = false;         // decided by Display_Init
    bool sdl_up = false;           // Display_Init succeeded and Display_Shutdown has not run
    uint32_t sdl_started = 0;      // SDL subsystems Display_Init started (others belong to their owners)
    SavedEnv video_driver, audio_driver;
    int gl_major = 1;              // from Display_GL_SetAttribute
    bool open = false;             // Display_SetVideoMode succeeded
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;   // the window, or a small pbuffer when headless
    EGLContext game = EGL_NO_CONTEXT;      // the game's context; the offscreen surface stays bound in it
    OesFramebuffer oes;
    GLuint fbo = 0, colour = 0, depth = 0;   // the 320 x 480 offscreen surface
    bool unread = false;           // headless with GAME_PICTURE_UNREAD: the surface is one pixel
    int scale = 1;                 // window pixels per game pixel, chosen by Display_SetVideoMode
    std::vector<uint8_t> frame;    // windowed: the surface read back at each swap, GL's row order
    std::vector<uint8_t> row;      // windowed: one turned, scaled window row in the window's format
    std::string error;             // this layer's last failure; empty: SDL_GetError holds it
};
DisplayState s;

bool Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Fail(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    s.error = text;
    return false;
}

void OverrideEnv(const char* name, const char* value, SavedEnv& saved) {
    if (!saved.overridden) {
        const char* old = getenv(name);
        saved.had_value = old != nullptr;
        saved.value = old ? old : "";
        saved.overridden = true;
    }
    setenv(name, value, 1);
}

void RestoreEnv(const char* name, SavedEnv& saved) {
    if (!saved.overridden) return;
    if (saved.had_value)
        setenv(name, saved.value.c_str(), 1);
    else
        unsetenv(name);
    saved = {};
}

bool EnvIs(const char* name, const char* value) {
    const char* v = getenv(name);
    return v && strcmp(v, value) == 0;
}

bool EnvEmpty(const char* name) {
    const char* v = getenv(name);
    return !v || !*v;
}

// Quits the SDL subsystems this layer started; SDL itself once nothing else is running.
void QuitStartedSdl() {
    if (s.sdl_started) SDL_QuitSubSystem(s.sdl_started);
    s.sdl_started = 0;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// SDL_Init, remembering which subsystems it started. False with the SDL message on failure.
bool StartSdl(uint32_t flags) {
    uint32_t before = SDL_WasInit(SDL_INIT_EVERYTHING);
    int rc = SDL_Init(flags);
    s.sdl_started |= SDL_WasInit(SDL_INIT_EVERYTHING) & ~before;
    if (rc != 0) return Fail("SDL_Init failed: %s", SDL_GetError());
    return true;
}

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = strlen(name);
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += n) {
        bool starts = p == list || p[-1] == ' ';
        bool ends = p[n] == '\0' || p[n] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

template <typename F>
bool LoadProc(F& slot, const char* name) {
    slot = reinterpret_cast<F>(eglGetProcAddress(name));
    return slot != nullptr;
}

bool LoadOesFramebuffer() {
    if (!HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_OES_framebuffer_object"))
        return Fail("the OpenGL ES context has no GL_OES_framebuffer_object");
    OesFramebuffer& f = s.oes;
    bool ok = LoadProc(f.GenFramebuffers, "glGenFramebuffersOES") &&
              LoadProc(f.DeleteFramebuffers, "glDeleteFramebuffersOES") &&
              LoadProc(f.BindFramebuffer, "glBindFramebufferOES") &&
              LoadProc(f.FramebufferTexture2D, "glFramebufferTexture2DOES") &&
              LoadProc(f.FramebufferRenderbuffer, "glFramebufferRenderbufferOES") &&
              LoadProc(f.CheckFramebufferStatus, "glCheckFramebufferStatusOES") &&
              LoadProc(f.GenRenderbuffers, "glGenRenderbuffersOES") &&
              LoadProc(f.DeleteRenderbuffers, "glDeleteRenderbuffersOES") &&
              LoadProc(f.BindRenderbuffer, "glBindRenderbufferOES") &&
              LoadProc(f.RenderbufferStorage, "glRenderbufferStorageOES");
    return ok || Fail("eglGetProcAddress found no GL_OES_framebuffer_object entry points");
}

// In the game context: the portrait surface (colour texture + depth renderbuffer), left bound, with
// the viewport and scissor box of a 320 x 480 drawable and the texture and renderbuffer bindings
// back at 0, so the game starts from the state a fresh context on such a surface would have. An
// unread surface is one pixel: every draw call runs as on the whole one, the rasteriser fills one
// pixel.
bool CreateSurfaceFramebuffer() {
    const int width = s.unread ? 1 : kSurfaceWidth;
    const int height = s.unread ? 1 : kSurfaceHeight;
    if (!LoadOesFramebuffer()) return false;
    while (glGetError() != GL_NO_ERROR) {}
    OesFramebuffer& f = s.oes;

    glGenTextures(1, &s.colour);
    glBindTexture(GL_TEXTURE_2D, s.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    bool depth24 = HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_OES_depth24");
    f.GenRenderbuffers(1, &s.depth);
    f.BindRenderbuffer(GL_RENDERBUFFER_OES, s.depth);
    f.RenderbufferStorage(GL_RENDERBUFFER_OES, depth24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16_OES,
                          width, height);
    f.BindRenderbuffer(GL_RENDERBUFFER_OES, 0);

    f.GenFramebuffers(1, &s.fbo);
    f.BindFramebuffer(GL_FRAMEBUFFER_OES, s.fbo);
    f.FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, s.colour, 0);
    f.FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, s.depth);
    GLenum status = f.CheckFramebufferStatus(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES)
        return Fail("the %d x %d offscreen surface is incomplete (framebuffer status 0x%04x)", width, height, status);

    glViewport(0, 0, kSurfaceWidth, kSurfaceHeight);
    glScissor(0, 0, kSurfaceWidth, kSurfaceHeight);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) return Fail("creating the offscreen surface raised GL error 0x%04x", err);
    return true;
}

// Reads the 320 x 480 surface into `out` as RGBA rows, GL's bottom row first; leaves the GL
// framebuffer binding and the pack alignment as they were.
void ReadSurfaceRows(std::vector<uint8_t>& out) {
    out.resize(size_t(kSurfaceWidth) * kSurfaceHeight * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    if (static_cast<GLuint>(previous) != s.fbo) s.oes.BindFramebuffer(GL_FRAMEBUFFER_OES, s.fbo);
    GLint pack_alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack_alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kSurfaceWidth, kSurfaceHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, pack_alignment);
    if (static_cast<GLuint>(previous) != s.fbo) s.oes.BindFramebuffer(GL_FRAMEBUFFER_OES, previous);
}

// The window's pixel value of an RGBA colour.
uint32_t WindowPixel(const SDL_PixelFormat* f, const uint8_t* rgba) {
    if (f->palette) return SDL_MapRGB(const_cast<SDL_PixelFormat*>(f), rgba[0], rgba[1], rgba[2]);
    return (uint32_t(rgba[0] >> f->Rloss) << f->Rshift) | (uint32_t(rgba[1] >> f->Gloss) << f->Gshift) |
           (uint32_t(rgba[2] >> f->Bloss) << f->Bshift) | f->Amask;
}

// Writes the surface read back in s.frame into the window's pixels, turned a quarter turn and
// scaled: window pixel (wx, wy) at scale 1 shows the portrait pixel (319 - wy, wx) counted from
// the portrait top left (GL row 479 - wx, column 319 - wy), so the portrait top is the window's
// left side. Each window row is built once, its pixels repeated `scale` times, then copied to the
// `scale` rows it covers.
template <typename Pixel>
void WriteTurnedRows(SDL_Surface* window, int scale) {
    const int bytes = window->format->BytesPerPixel;
    const size_t row_bytes = size_t(kWindowWidth) * scale * size_t(bytes);
    s.row.resize(row_bytes);
    const uint8_t* frame = s.frame.data();
    uint8_t* pixels = static_cast<uint8_t*>(window->pixels);
    for (int wy = 0; wy < kWindowHeight; ++wy) {
        const int column = kSurfaceWidth - 1 - wy;
        uint8_t* out = s.row.data();
        for (int wx = 0; wx < kWindowWidth; ++wx) {
            const uint8_t* rgba = frame + (size_t(kSurfaceHeight - 1 - wx) * kSurfaceWidth + size_t(column)) * 4;
            const uint32_t value = WindowPixel(window->format, rgba);
            for (int k = 0; k < scale; ++k, out += bytes) {
                if constexpr (sizeof(Pixel) == 1) {
                    // Three bytes a pixel: the value's bytes in the machine's order.
                    memcpy(out, &value, 3);
                } else {
                    const Pixel p = Pixel(value);
                    memcpy(out, &p, sizeof p);
                }
            }
        }
        for (int k = 0; k < scale; ++k)
            memcpy(pixels + size_t(wy * scale + k) * window->pitch, s.row.data(), row_bytes);
    }
}

// Windowed: shows the surface in the window. The picture is turned and scaled here on the
// processor and put into the window's pixels in one transfer (SDL's, through shared memory where
// the X server offers it): drawn by GL into the window, the scaled picture cost the software
// renderer several times the frame it showed.
void PresentToWindow() {
    SDL_Surface* window = SDL_GetVideoSurface();
    if (!window || window->w != kWindowWidth * s.scale || window->h != kWindowHeight * s.scale) {
        Fail("the window's surface is not %d x %d", kWindowWidth * s.scale, kWindowHeight * s.scale);
        return;
    }
    ReadSurfaceRows(s.frame);
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) {
        Fail("SDL_LockSurface failed: %s", SDL_GetError());
        return;
    }
    switch (window->format->BytesPerPixel) {
    case 4: WriteTurnedRows<uint32_t>(window, s.scale); break;
    case 2: WriteTurnedRows<uint16_t>(window, s.scale); break;
    case 3: WriteTurnedRows<uint8_t>(window, s.scale); break;
    default: Fail("the window has %d bytes a pixel", window->format->BytesPerPixel); break;
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
    SDL_UpdateRect(window, 0, 0, 0, 0);
}

const EGLint kContextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};

bool InitEglDisplay() {
    EGLint major = 0, minor = 0;
    if (!eglInitialize(s.egl, &major, &minor)) {
        s.egl = EGL_NO_DISPLAY;
        return Fail("eglInitialize failed (EGL error 0x%04x)", eglGetError());
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return Fail("eglBindAPI(OpenGL ES) failed (EGL error 0x%04x)", eglGetError());
    return true;
}

bool OpenHeadlessEgl() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(client, "EGL_MESA_platform_surfaceless"))
        return Fail("EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)");
    PFNEGLGETPLATFORMDISPLAYEXTPROC get_platform_display = nullptr;
    if (!LoadProc(get_platform_display, "eglGetPlatformDisplayEXT"))
        return Fail("EGL has no eglGetPlatformDisplayEXT");
    s.egl = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.egl == EGL_NO_DISPLAY) return Fail("no EGL surfaceless display (EGL error 0x%04x)", eglGetError());
    if (!InitEglDisplay()) return false;

    const EGLint config_attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                     EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(s.egl, config_attribs, &config, 1, &count) || count < 1)
        return Fail("no EGL config for an OpenGL ES 1.x pbuffer");
    // The game never draws here: the pbuffer only gives the context a drawable.
    const EGLint pbuffer_attribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    s.surface = eglCreatePbufferSurface(s.egl, config, pbuffer_attribs);
    if (s.surface == EGL_NO_SURFACE) return Fail("eglCreatePbufferSurface failed (EGL error 0x%04x)", eglGetError());
    s.game = eglCreateContext(s.egl, config, EGL_NO_CONTEXT, kContextAttribs);
    if (s.game == EGL_NO_CONTEXT) return Fail("no OpenGL ES 1.x context (EGL error 0x%04x)", eglGetError());
    if (!eglMakeCurrent(s.egl, s.surface, s.surface, s.game))
        return Fail("eglMakeCurrent failed (EGL error 0x%04x)", eglGetError());
    // Runs that never look at the picture (most tests) spare the software rasteriser its pixels.
    s.unread = EnvIs(kPictureUnreadVariable, "1");
    return CreateSurfaceFramebuffer();
}

bool OpenWindowEgl() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return Fail("the SDL window is not an X11 window");
    // SDL draws through its own graphics connection; EGL uses that one too.
    Display* x_display = info.info.x11.gfxdisplay ? info.info.x11.gfxdisplay : info.info.x11.display;
    Window x_window = info.info.x11.window;

    PFNEGLGETPLATFORMDISPLAYEXTPROC get_platform_display = nullptr;
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(client, "EGL_EXT_platform_x11") && LoadProc(get_platform_display, "eglGetPlatformDisplayEXT"))
        s.egl = get_platform_display(EGL_PLATFORM_X11_KHR, x_display, nullptr);
    else
        s.egl = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x_display));
    if (s.egl == EGL_NO_DISPLAY) return Fail("no EGL display for the X11 window (EGL error 0x%04x)", eglGetError());
    if (!InitEglDisplay()) return false;

    const EGLint config_attribs[] = {EGL_SURFACE_TYPE,    EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                     EGL_RED_SIZE,        5,              EGL_GREEN_SIZE,      6,
                                     EGL_BLUE_SIZE,       5,              EGL_NONE};
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(s.egl, config_attribs, configs, 64, &count) || count < 1)
        return Fail("no EGL config for an OpenGL ES 1.x window");
    // The config must suit the window's visual; take the first with which the surface can be made.
    EGLConfig config = nullptr;
    for (EGLint i = 0; i < count && s.surface == EGL_NO_SURFACE; ++i) {
        s.surface = eglCreateWindowSurface(s.egl, configs[i], static_cast<EGLNativeWindowType>(x_window), nullptr);
        config = configs[i];
    }
    if (s.surface == EGL_NO_SURFACE)
        return Fail("eglCreateWindowSurface failed for every config (EGL error 0x%04x)", eglGetError());

    // The window surface only gives the context a drawable: the game draws into the offscreen
    // surface, and the swap shows that through SDL (PresentToWindow), never through EGL.
    s.game = eglCreateContext(s.egl, config, EGL_NO_CONTEXT, kContextAttribs);
    if (s.game == EGL_NO_CONTEXT) return Fail("no OpenGL ES 1.x context (EGL error 0x%04x)", eglGetError());
    if (!eglMakeCurrent(s.egl, s.surface, s.surface, s.game))
        return Fail("eglMakeCurrent failed (EGL error 0x%04x)", eglGetError());
    return CreateSurfaceFramebuffer();
}

// The window was asked for and no X display can be had: the advice goes to the standard error
// stream (the log may not be open yet), `reason` to Display_GetError. -1.
int NoDisplay(const char* reason) {
    std::fputs("no display; set SDL_VIDEODRIVER=dummy to run without a window\n", stderr);
    std::fflush(stderr);
    s.error = reason;
    return -1;
}

// Releases every EGL and GL object; safe on a half-made state.
void ReleaseGl() {
    if (s.egl != EGL_NO_DISPLAY) {
        if (s.game != EGL_NO_CONTEXT && (s.fbo || s.colour || s.depth) &&
            eglMakeCurrent(s.egl, s.surface, s.surface, s.game)) {
            if (s.fbo) {
                s.oes.BindFramebuffer(GL_FRAMEBUFFER_OES, 0);
                s.oes.DeleteFramebuffers(1, &s.fbo);
            }
            if (s.depth) s.oes.DeleteRenderbuffers(1, &s.depth);
            if (s.colour) glDeleteTextures(1, &s.colour);
        }
        eglMakeCurrent(s.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (s.game != EGL_NO_CONTEXT) eglDestroyContext(s.egl, s.game);
        if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.egl, s.surface);
        eglTerminate(s.egl);
        eglReleaseThread();
    }
    s.egl = EGL_NO_DISPLAY;
    s.surface = EGL_NO_SURFACE;
    s.game = EGL_NO_CONTEXT;
    s.fbo = s.colour = s.depth = 0;
    s.unread = false;
    s.oes = {};
    s.open = false;
}

}  // namespace

int Display_Init(uint32_t sdl_flags) {
    s.error.clear();
    if (s.sdl_up) return StartSdl(sdl_flags) ? 0 : -1;   // already up: start what is asked in addition

    // SDL_VIDEODRIVER=dummy set by the caller is the request for the headless display; without
    // it the game wants its window, and running on without one would hide the game from its
    // player, so a missing display stops the start with the advice.
    bool headless = s.force_headless || EnvIs("SDL_VIDEODRIVER", "dummy");
    if (!headless) {
        const bool wants_video = (sdl_flags & SDL_INIT_VIDEO) != 0;
        if (wants_video && EnvEmpty("DISPLAY")) return NoDisplay("DISPLAY is not set");
        // Only an X11 window can carry the EGL surface; without the pin, SDL would try its other
        // drivers (text consoles among them) when the X server cannot be reached.
        if (EnvEmpty("SDL_VIDEODRIVER")) OverrideEnv("SDL_VIDEODRIVER", "x11", s.video_driver);
        char driver[32] = "";
        bool ok = StartSdl(sdl_flags);
        if (ok && wants_video) ok = SDL_VideoDriverName(driver, sizeof driver) && !strcmp(driver, "x11");
        if (!ok) {
            std::string why = s.error.empty() ? std::string("SDL chose the video driver ") + driver : s.error;
            QuitStartedSdl();
            RestoreEnv("SDL_VIDEODRIVER", s.video_driver);
            if (!wants_video) {
                s.error = why;
                return -1;
            }
            return NoDisplay(("the X display " + std::string(getenv("DISPLAY")) + " cannot be used: " + why).c_str());
        }
    }
    if (headless) {
        OverrideEnv("SDL_VIDEODRIVER", "dummy", s.video_driver);
        OverrideEnv("SDL_AUDIODRIVER", "dummy", s.audio_driver);
        if (!StartSdl(sdl_flags)) {
            std::string why = s.error;
            QuitStartedSdl();
            RestoreEnv("SDL_VIDEODRIVER", s.video_driver);
            RestoreEnv("SDL_AUDIODRIVER", s.audio_driver);
            s.error = why;
            return -1;
        }
    }
    s.headless = headless;
    s.sdl_up = true;
    s.error.clear();
    return 0;
}

int Display_GL_SetAttribute(int attribute, int value) {
    if (attribute == kGLAttrContextMajorVersion) s.gl_major = value;
    return 0;
}

bool Display_SetVideoMode(int width, int height, int /*bits_per_pixel*/, uint32_t /*flags*/) {
    s.error.clear();
    if (s.open) return true;
    if (!s.sdl_up || !SDL_WasInit(SDL_INIT_VIDEO)) return Fail("SDL video is not initialised (Display_Init first)");
    if (width != kSurfaceWidth || height != kSurfaceHeight)
        return Fail("unsupported video mode %d x %d: the surface is %d x %d", width, height, kSurfaceWidth,
                    kSurfaceHeight);
    if (s.gl_major != 1) return Fail("OpenGL ES %d.x was asked for; only OpenGL ES 1.x is offered", s.gl_major);

    // The scale: as set, or fitted to the screen (headless there is no screen to fit).
    int screen_width = 0, screen_height = 0;
    if (!s.headless) {
        if (const SDL_VideoInfo* info = SDL_GetVideoInfo()) {
            screen_width = info->current_w;
            screen_height = info->current_h;
        }
    }
    bool rejected = false;
    s.scale = Display_ChooseScale(getenv(kWindowScaleVariable), screen_width, screen_height, &rejected);
    if (rejected)
        std::fprintf(stderr, "%s must be a whole number from 1 to %d; the window fits the screen\n",
                     kWindowScaleVariable, kMaxWindowScale);

    // A plain SDL window of the screen's own depth, whose pixels the swap writes (the SDL_OPENGL
    // flag would make SDL demand desktop GL; another depth would cost a conversion at each swap).
    if (!SDL_SetVideoMode(kWindowWidth * s.scale, kWindowHeight * s.scale, 0, SDL_SWSURFACE))
        return Fail("SDL_SetVideoMode failed: %s", SDL_GetError());

    bool ok = s.headless ? OpenHeadlessEgl() : OpenWindowEgl();
    if (!ok) {
        std::string why = s.error;
        ReleaseGl();
        s.scale = 1;
        s.error = why;
        return false;
    }
    s.open = true;
    return true;
}

const char* Display_GetError() {
    return s.error.empty() ? SDL_GetError() : s.error.c_str();
}

void Display_SetCaption(const char* title, const char* icon) {
    SDL_WM_SetCaption(title, icon);
}

void Display_SwapBuffers() {
    if (!s.open) return;
    // Headless: nothing is shown and nothing waits; the frame is finished so that its cost is paid
    // here, as a window's swap pays it.
    if (s.headless) {
        glFinish();
        return;
    }
    // Deliberate: the game context's state (which the renderer caches) is never touched; the read
    // back leaves the binding and pack alignment as they were.
    PresentToWindow();
}

int Display_PollEvent(SDL_Event* event) {
    if (!event) return 0;
    const uint8_t kWheelMask = SDL_BUTTON(SDL_BUTTON_WHEELUP) | SDL_BUTTON(SDL_BUTTON_WHEELDOWN);
    // The keyboard's virtual fingers come first: they are already portrait finger events.
    if (DesktopKeys_Pending(event)) return 1;
    while (SDL_PollEvent(event)) {
        int px = 0, py = 0;
        const int scale = s.scale;
        switch (event->type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event->button.button == SDL_BUTTON_WHEELUP || event->button.button == SDL_BUTTON_WHEELDOWN) continue;
            Display_MouseToPortrait(event->button.x, event->button.y, scale, &px, &py);
            event->button.which = 0;
            event->button.x = static_cast<Uint16>(px);
            event->button.y = static_cast<Uint16>(py);
            return 1;
        case SDL_MOUSEMOTION:
            if ((event->motion.state & ~kWheelMask) == 0) continue;
            Display_MouseToPortrait(event->motion.x, event->motion.y, scale, &px, &py);
            event->motion.which = 0;
            event->motion.x = static_cast<Uint16>(px);
            event->motion.y = static_cast<Uint16>(py);
            {   // the same quarter turn for the relative motion, in game pixels
                Sint16 xrel = event->motion.xrel;
                event->motion.xrel = static_cast<Sint16>(-event->motion.yrel / scale);
                event->motion.yrel = static_cast<Sint16>(xrel / scale);
            }
            return 1;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            DesktopKeys_OnKey(event->key);
            return 1;
        default:
            return 1;
        }
    }
    DesktopKeys_EndOfPump();
    return 0;
}

int Display_WaitEvent(SDL_Event* event) {
    if (!event) return 0;
    while (!Display_PollEvent(event)) SDL_Delay(2);
    return 1;
}

void Display_Shutdown() {
    DesktopKeys_Reset();
    ReleaseGl();
    if (s.sdl_up) {
        QuitStartedSdl();
        RestoreEnv("SDL_VIDEODRIVER", s.video_driver);
        RestoreEnv("SDL_AUDIODRIVER", s.audio_driver);
    }
    bool force = s.force_headless;
    s = {};
    s.force_headless = force;
}

void Display_WindowToPortrait(int wx, int wy, int* px, int* py) {
    // Window positions outside the window (possible for posted events) are held at its edge.
    if (wx < 0) wx = 0;
    if (wx > kWindowWidth - 1) wx = kWindowWidth - 1;
    if (wy < 0) wy = 0;
    if (wy > kWindowHeight - 1) wy = kWindowHeight - 1;
    // Deliberate: 320 - wy, not 319 - wy, so the pump's (y, 320 - x) gives back (wx, wy) exactly.
    *px = kWindowHeight - wy;
    *py = wx;
}

void Display_MouseToPortrait(int wx, int wy, int scale, int* px, int* py) {
    if (scale < 1) scale = 1;
    // Floor division, so that a position left of or above the window stays outside it.
    auto down = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    Display_WindowToPortrait(down(wx), down(wy), px, py);
}

int Display_ChooseScale(const char* setting, int screen_width, int screen_height, bool* rejected) {
    if (rejected) *rejected = false;
    if (setting && *setting) {
        char* end = nullptr;
        errno = 0;
        const long v = strtol(setting, &end, 10);
        if (errno == 0 && end != setting && *end == '\0' && v >= 1 && v <= kMaxWindowScale) return int(v);
        if (rejected) *rejected = true;
    }
    if (screen_width <= 0 || screen_height <= 0) return 1;
    int scale = 1;
    while (scale < kMaxWindowScale && kWindowWidth * (scale + 1) * 10 <= screen_width * 9 &&
           kWindowHeight * (scale + 1) * 10 <= screen_height * 9)
        ++scale;
    return scale;
}

int Display_WindowScale() {
    return s.scale;
}

void Display_ForceHeadless(bool headless) {
    s.force_headless = headless;
}

bool Display_IsHeadless() {
    return s.headless;
}

bool Display_IsOpen() {
    return s.open;
}

bool Display_ReadSurfaceRGBA(uint8_t* out) {
    if (!s.open || !out) return false;
    if (s.unread) return Fail("the picture is not kept: %s=1 draws into a one-pixel surface", kPictureUnreadVariable);
    std::vector<uint8_t> gl_rows;
    ReadSurfaceRows(gl_rows);
    // GL's row 0 is the bottom of the surface.
    const size_t row = size_t(kSurfaceWidth) * 4;
    for (int y = 0; y < kSurfaceHeight; ++y)
        memcpy(out + size_t(y) * row, gl_rows.data() + size_t(kSurfaceHeight - 1 - y) * row, row);
    return true;
}
