#include "platform/display/display.h"
#include "support/pictures_read.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// After gtest: Xlib's macros (None, Bool, Status) would clash with its templates.
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

TEST_FILE_READS_PICTURES();

namespace {

constexpr uint32_t kGameSdlFlags = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE;

struct Rgba {
    uint8_t r, g, b, a;
};

bool OpenHeadless() {
    Display_ForceHeadless(true);
    if (Display_Init(kGameSdlFlags) != 0) return false;
    Display_GL_SetAttribute(kGLAttrContextMajorVersion, 1);
    return Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL);
}

void Close() {
    Display_Shutdown();
    Display_ForceHeadless(false);
}

// The headless display opened as the drawing system opens it; closed at the end of the test.
class HeadlessDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenHeadless()) << Display_GetError(); }
    void TearDown() override { Close(); }
};

std::vector<uint8_t> ReadSurface() {
    std::vector<uint8_t> pixels(size_t(kSurfaceWidth) * kSurfaceHeight * 4, 0xAB);
    EXPECT_TRUE(Display_ReadSurfaceRGBA(pixels.data()));
    return pixels;
}

void ExpectPixel(const std::vector<uint8_t>& surface, int x, int y_from_top, Rgba want) {
    const uint8_t* p = &surface[(size_t(y_from_top) * kSurfaceWidth + x) * 4];
    SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y_from_top << ")");
    EXPECT_NEAR(p[0], want.r, 2);
    EXPECT_NEAR(p[1], want.g, 2);
    EXPECT_NEAR(p[2], want.b, 2);
    EXPECT_NEAR(p[3], want.a, 2);
}

void ClearTo(Rgba c) {
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLint FramebufferBinding() {
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &binding);
    return binding;
}

// A quad over the whole surface at depth z (normalised device coordinates), in colour c.
void DrawFullQuad(float z, Rgba c) {
    const GLfloat quad[] = {-1, -1, z, 1, -1, z, -1, 1, z, 1, 1, z};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Empties SDL's queue (SDL may post its own activation event when video starts).
void DrainSdlQueue() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
}

// Restores an environment variable at the end of a scope.
class EnvRestore {
public:
    explicit EnvRestore(const char* name) : name_(name) {
        const char* v = getenv(name);
        had_ = v != nullptr;
        if (v) value_ = v;
    }
    ~EnvRestore() {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kGrey{128, 128, 128, 255};

}  // namespace

TEST_F(HeadlessDisplay, OpensHeadlessWithAnOpenGLES11Context) {
    EXPECT_TRUE(Display_IsHeadless());
    EXPECT_TRUE(Display_IsOpen());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES-CM 1.1"), std::string::npos) << version;
}

TEST_F(HeadlessDisplay, GameDrawsIntoABound320x480SurfaceWithDepth) {
    EXPECT_GT(FramebufferBinding(), 0);
    GLint depth_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    EXPECT_GT(depth_bits, 0);
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], kSurfaceWidth);
    EXPECT_EQ(viewport[3], kSurfaceHeight);

    // The depth buffer really holds: a farther quad drawn second leaves the nearer one visible.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    ClearTo(kGrey);
    DrawFullQuad(0.0f, kRed);
    DrawFullQuad(0.5f, kGreen);
    glDisable(GL_DEPTH_TEST);
    auto pixels = ReadSurface();
    ExpectPixel(pixels, 160, 240, kRed);
    ExpectPixel(pixels, 20, 20, kRed);
}

// GAME_PICTURE_UNREAD=1: the game's state is that of a 320 x 480 drawable and its draw calls all
// succeed, but the surface is one pixel and reading it fails with the reason; "0" or unset draws
// the whole surface again at the next open.
TEST(UnreadSurface, DrawsEveryCallIntoOnePixelAndRefusesTheReadBack) {
    EnvRestore restore(kPictureUnreadVariable);
    setenv(kPictureUnreadVariable, "1", 1);
    ASSERT_TRUE(OpenHeadless()) << Display_GetError();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kSurfaceWidth);
    EXPECT_EQ(viewport[3], kSurfaceHeight);
    glEnable(GL_DEPTH_TEST);
    ClearTo(kGrey);
    DrawFullQuad(0.0f, kRed);
    glDisable(GL_DEPTH_TEST);
    Display_SwapBuffers();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<uint8_t> pixels(size_t(kSurfaceWidth) * kSurfaceHeight * 4, 0xAB);
    EXPECT_FALSE(Display_ReadSurfaceRGBA(pixels.data()));
    EXPECT_NE(std::string(Display_GetError()).find("GAME_PICTURE_UNREAD"), std::string::npos) << Display_GetError();
    EXPECT_EQ(pixels[0], 0xAB);
    Close();

    for (const char* value : {"0", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(value ? value : "unset");
        if (value)
            setenv(kPictureUnreadVariable, value, 1);
        else
            unsetenv(kPictureUnreadVariable);
        ASSERT_TRUE(OpenHeadless()) << Display_GetError();
        ClearTo(kGrey);
        DrawFullQuad(0.0f, kRed);
        auto whole = ReadSurface();
        ExpectPixel(whole, 0, 0, kRed);
        ExpectPixel(whole, kSurfaceWidth - 1, kSurfaceHeight - 1, kRed);
        Close();
    }
}

TEST_F(HeadlessDisplay, ReadBackIsTopRowFirst) {
    ClearTo(kBlue);
    // GL's rows 0-99 are the bottom of the surface; columns 0-49 its left.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kSurfaceWidth, 100);
    ClearTo(kRed);
    glScissor(0, 0, 50, kSurfaceHeight);
    ClearTo(kGreen);
    glDisable(GL_SCISSOR_TEST);

    auto pixels = ReadSurface();
    ExpectPixel(pixels, 300, 10, kBlue);                       // top right
    ExpectPixel(pixels, 300, kSurfaceHeight - 101, kBlue);     // last row above the red band
    ExpectPixel(pixels, 300, kSurfaceHeight - 100, kRed);      // first row of the red band
    ExpectPixel(pixels, 300, kSurfaceHeight - 1, kRed);        // bottom row
    ExpectPixel(pixels, 10, 10, kGreen);                       // left strip, top
    ExpectPixel(pixels, 49, kSurfaceHeight - 1, kGreen);       // left strip, bottom
    ExpectPixel(pixels, 50, kSurfaceHeight - 1, kRed);
}

TEST_F(HeadlessDisplay, SwapKeepsTheSurfaceBoundAndTheGameState) {
    GLint before = FramebufferBinding();
    ClearTo(kGreen);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glViewport(10, 20, 100, 200);
    Display_SwapBuffers();
    Display_SwapBuffers();

    EXPECT_EQ(FramebufferBinding(), before);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[3], 200);
    // Drawing after the swap still lands in the read-back surface.
    glViewport(0, 0, kSurfaceWidth, kSurfaceHeight);
    ClearTo(kBlue);
    ExpectPixel(ReadSurface(), 160, 240, kBlue);
}

TEST_F(HeadlessDisplay, SecondSetVideoModeKeepsTheContext) {
    ClearTo(kRed);
    GLint before = FramebufferBinding();
    ASSERT_TRUE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL)) << Display_GetError();
    EXPECT_EQ(FramebufferBinding(), before);
    ExpectPixel(ReadSurface(), 160, 240, kRed);
}

TEST(Display, OpensAndClosesSeveralTimesInOneProcess) {
    const Rgba colours[] = {kRed, kGreen, kBlue};
    for (const Rgba& c : colours) {
        ASSERT_TRUE(OpenHeadless()) << Display_GetError();
        ClearTo(c);
        Display_SwapBuffers();
        ExpectPixel(ReadSurface(), 100, 100, c);
        Close();
        EXPECT_FALSE(Display_IsOpen());
        std::vector<uint8_t> pixels(size_t(kSurfaceWidth) * kSurfaceHeight * 4);
        EXPECT_FALSE(Display_ReadSurfaceRGBA(pixels.data()));
    }
}

TEST(Display, RefusedVideoModesFailWithAReason) {
    // Before Display_Init.
    EXPECT_FALSE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL));
    EXPECT_NE(std::string(Display_GetError()).find("Display_Init"), std::string::npos) << Display_GetError();

    Display_ForceHeadless(true);
    ASSERT_EQ(Display_Init(kGameSdlFlags), 0) << Display_GetError();
    EXPECT_FALSE(Display_SetVideoMode(480, 320, 0, SDL_OPENGL));
    EXPECT_NE(std::string(Display_GetError()).find("480 x 320"), std::string::npos) << Display_GetError();
    EXPECT_FALSE(Display_IsOpen());

    Display_GL_SetAttribute(kGLAttrContextMajorVersion, 2);
    EXPECT_FALSE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL));
    EXPECT_NE(std::string(Display_GetError()).find("OpenGL ES 2"), std::string::npos) << Display_GetError();

    // The failures leave nothing behind: the right request still opens.
    Display_GL_SetAttribute(kGLAttrContextMajorVersion, 1);
    EXPECT_TRUE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL)) << Display_GetError();
    EXPECT_TRUE(Display_IsOpen());
    Close();
}

TEST(Display, HeadlessDriversAreRestoredAtShutdown) {
    EnvRestore video("SDL_VIDEODRIVER"), audio("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    Display_ForceHeadless(true);
    ASSERT_EQ(Display_Init(kGameSdlFlags), 0) << Display_GetError();
    EXPECT_STREQ(getenv("SDL_VIDEODRIVER"), "dummy");
    EXPECT_STREQ(getenv("SDL_AUDIODRIVER"), "dummy");
    char driver[32] = "";
    ASSERT_NE(SDL_VideoDriverName(driver, sizeof driver), nullptr);
    EXPECT_STREQ(driver, "dummy");
    Close();
    EXPECT_EQ(getenv("SDL_VIDEODRIVER"), nullptr);
    EXPECT_STREQ(getenv("SDL_AUDIODRIVER"), "alsa");
}

TEST(Display, WindowToPortraitUndoesTheEventPumpTurn) {
    struct Case {
        int wx, wy, px, py;
    };
    const Case cases[] = {
        {0, 0, 320, 0},      // window top left: portrait right edge, top
        {479, 0, 320, 479},  // top right
        {0, 319, 1, 0},      // bottom left
        {479, 319, 1, 479},  // bottom right
        {240, 160, 160, 240},
        {-5, 400, 1, 0},     // outside the window: held at its edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window (" << c.wx << ", " << c.wy << ")");
        int px = -1, py = -1;
        Display_WindowToPortrait(c.wx, c.wy, &px, &py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
        if (c.wx >= 0 && c.wx < kWindowWidth && c.wy >= 0 && c.wy < kWindowHeight) {
            // The pump turns portrait (x, y) into landscape (y, 320 - x): back at the window position.
            EXPECT_EQ(py, c.wx);
            EXPECT_EQ(320 - px, c.wy);
        }
    }
}

TEST(Display, PollEventTurnsMouseIntoFingerZeroAndDropsWheelAndHover) {
    ASSERT_TRUE(OpenHeadless()) << Display_GetError();
    DrainSdlQueue();

    auto button = [](Uint8 type, Uint8 which, Uint8 b, Uint16 x, Uint16 y) {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.which = which;
        e.button.button = b;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto motion = [](Uint8 state, Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.which = 2;
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
        return e;
    };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    SDL_Event pushed[] = {
        motion(0, 10, 10, 1, 1),                                   // hover: dropped
        button(SDL_MOUSEBUTTONDOWN, 1, SDL_BUTTON_WHEELUP, 5, 5),  // wheel: dropped
        button(SDL_MOUSEBUTTONUP, 1, SDL_BUTTON_WHEELUP, 5, 5),
        button(SDL_MOUSEBUTTONDOWN, 1, SDL_BUTTON_WHEELDOWN, 5, 5),
        button(SDL_MOUSEBUTTONDOWN, 3, SDL_BUTTON_LEFT, 0, 0),
        motion(SDL_BUTTON(SDL_BUTTON_LEFT), 479, 319, 4, -3),
        button(SDL_MOUSEBUTTONUP, 3, SDL_BUTTON_LEFT, 240, 160),
        button(SDL_MOUSEBUTTONDOWN, 1, SDL_BUTTON_RIGHT, 100, 50),
        motion(SDL_BUTTON(SDL_BUTTON_WHEELUP), 10, 10, 0, 0),      // wheel bit only: dropped
        key,
        quit,
    };
    for (SDL_Event& e : pushed) ASSERT_EQ(SDL_PushEvent(&e), 0);

    struct Want {
        Uint8 type;
        int x, y;   // portrait position (mouse events only)
    };
    const Want wants[] = {
        {SDL_MOUSEBUTTONDOWN, 320, 0},
        {SDL_MOUSEMOTION, 1, 479},
        {SDL_MOUSEBUTTONUP, 160, 240},
        {SDL_MOUSEBUTTONDOWN, 270, 100},
        {SDL_KEYDOWN, 0, 0},
        {SDL_QUIT, 0, 0},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(testing::Message() << "event type " << int(w.type));
        SDL_Event got{};
        ASSERT_EQ(Display_PollEvent(&got), 1);
        ASSERT_EQ(got.type, w.type);
        if (w.type == SDL_MOUSEBUTTONDOWN || w.type == SDL_MOUSEBUTTONUP) {
            EXPECT_EQ(got.button.which, 0);
            EXPECT_EQ(got.button.x, w.x);
            EXPECT_EQ(got.button.y, w.y);
        } else if (w.type == SDL_MOUSEMOTION) {
            EXPECT_EQ(got.motion.which, 0);
            EXPECT_EQ(got.motion.x, w.x);
            EXPECT_EQ(got.motion.y, w.y);
            EXPECT_EQ(got.motion.xrel, 3);    // window moved 4 right, 3 up: portrait 3 right, 4 down
            EXPECT_EQ(got.motion.yrel, 4);
        } else if (w.type == SDL_KEYDOWN) {
            EXPECT_EQ(got.key.keysym.sym, SDLK_ESCAPE);
        }
    }
    SDL_Event none{};
    EXPECT_EQ(Display_PollEvent(&none), 0);
    Close();
}

namespace {
constexpr const char* kNoDisplayAdvice = "no display; set SDL_VIDEODRIVER=dummy to run without a window\n";

// Display_Init with no headless request and the given DISPLAY (null: unset); what it printed on
// the standard error stream comes back through `printed`.
int InitWithDisplay(const char* display, std::string* printed) {
    EnvRestore video("SDL_VIDEODRIVER"), audio("SDL_AUDIODRIVER"), x("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    if (display) setenv("DISPLAY", display, 1); else unsetenv("DISPLAY");
    Display_ForceHeadless(false);
    testing::internal::CaptureStderr();
    const int rc = Display_Init(kGameSdlFlags);
    *printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(getenv("SDL_VIDEODRIVER"), nullptr);   // nothing of the failed try is left behind
    return rc;
}
}  // namespace

TEST(Display, WithoutADisplayTheWindowIsRefusedWithAdvice) {
    struct Case {
        const char* name;
        const char* display;
        const char* reason;   // in Display_GetError
    };
    const Case cases[] = {{"DISPLAY unset", nullptr, "DISPLAY is not set"},
                          {"no server behind DISPLAY", ":87", "cannot be used"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.display && access("/tmp/.X11-unix/X87", F_OK) == 0) continue;   // display 87 is served here
        std::string printed;
        EXPECT_EQ(InitWithDisplay(c.display, &printed), -1);
        EXPECT_EQ(printed, kNoDisplayAdvice);
        EXPECT_NE(std::string(Display_GetError()).find(c.reason), std::string::npos) << Display_GetError();
        EXPECT_FALSE(Display_IsHeadless());
        EXPECT_FALSE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL));
        EXPECT_FALSE(Display_IsOpen());
        Display_Shutdown();
    }
}

namespace {
// Xlib, found at run time (SDL loads the same library): the tests need only a few calls.
void* Xlib() {
    static void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    return xlib;
}

// True when a client can connect to `display` now.
bool Reachable(const std::string& display) {
    auto open = reinterpret_cast<Display* (*)(const char*)>(Xlib() ? dlsym(Xlib(), "XOpenDisplay") : nullptr);
    auto close = reinterpret_cast<int (*)(Display*)>(Xlib() ? dlsym(Xlib(), "XCloseDisplay") : nullptr);
    if (!open || !close) return false;
    Display* x = open(display.c_str());
    if (x) close(x);
    return x != nullptr;
}

// A private X server (Xvfb) for one test, stopped at the end. Its display number comes from the
// process id, so that servers of programs running side by side do not meet; a number already
// taken makes that server exit, and the next number is tried.
class VirtualXServer {
public:
    explicit VirtualXServer(const char* screen = "640x480x24") : screen_(screen) {
        const int first = 200 + int(getpid() % 500);
        for (int number = first; number < first + 8 && display_.empty(); ++number) Start(number);
    }
    ~VirtualXServer() { Stop(); }
    const std::string& display() const { return display_; }   // empty: no server

private:
    void Start(int number) {
        const std::string name = ":" + std::to_string(number);
        if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // -noreset: the server would otherwise reset when the readiness probe disconnects, and
            // refuse the next client for a moment.
            execlp("Xvfb", "Xvfb", name.c_str(), "-noreset", "-screen", "0", screen_.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ < 0) return;
        // Up to 10 s for the server to accept connections; an early exit means the number is taken.
        for (int wait = 0; wait < 200; ++wait) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            if (Reachable(name)) {
                display_ = name;
                return;
            }
            usleep(50 * 1000);
        }
        Stop();
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        display_.clear();
    }

    std::string screen_;
    pid_t pid_ = -1;
    std::string display_;
};

bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// The window's pixels as the X server holds them, through Xlib found at run time (SDL uses the
// same library), as 0xRRGGBB words, top row first (a window of `width` x `height`). Empty when
// they cannot be read.
std::vector<uint32_t> WindowPixels(int width = kWindowWidth, int height = kWindowHeight) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return {};
    void* xlib = Xlib();
    if (!xlib) return {};
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(xlib, "XSync"));
    auto get_image = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        dlsym(xlib, "XGetImage"));
    if (!sync || !get_image) return {};
    info.info.x11.lock_func();
    Display* x = info.info.x11.display;
    sync(x, False);
    XImage* image = get_image(x, info.info.x11.window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (image) {
        for (int y = 0; y < height; ++y)
            for (int wx = 0; wx < width; ++wx) pixels.push_back(uint32_t(XGetPixel(image, wx, y)) & 0xFFFFFF);
        XDestroyImage(image);
    }
    info.info.x11.unlock_func();
    return pixels;
}
}  // namespace

// The windowed path on a real (virtual) X server: the window opens, the game draws into the
// same portrait surface, and each swap shows it turned a quarter turn in the landscape window.
TEST(Display, WindowShowsThePortraitSurfaceTurnedAQuarterTurn) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    EnvRestore video("SDL_VIDEODRIVER"), audio("SDL_AUDIODRIVER"), x("DISPLAY"), scale(kWindowScaleVariable);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv(kWindowScaleVariable);   // a 640 x 480 screen fits scale 1 only
    setenv("DISPLAY", server.display().c_str(), 1);
    Display_ForceHeadless(false);
    ASSERT_EQ(Display_Init(kGameSdlFlags), 0) << Display_GetError();
    EXPECT_FALSE(Display_IsHeadless());
    char driver[32] = "";
    ASSERT_NE(SDL_VideoDriverName(driver, sizeof driver), nullptr);
    EXPECT_STREQ(driver, "x11");
    Display_GL_SetAttribute(kGLAttrContextMajorVersion, 1);
    ASSERT_TRUE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL)) << Display_GetError();
    EXPECT_TRUE(Display_IsOpen());

    // Portrait surface: blue, a red band along its top (rows 0 to 99), a green strip down its
    // left side (columns 0 to 49) drawn over it.
    ClearTo(kBlue);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kSurfaceHeight - 100, kSurfaceWidth, 100);
    ClearTo(kRed);
    glScissor(0, 0, 50, kSurfaceHeight);
    ClearTo(kGreen);
    glDisable(GL_SCISSOR_TEST);
    const GLint surface = FramebufferBinding();
    Display_SwapBuffers();
    EXPECT_EQ(FramebufferBinding(), surface);   // the game's binding survives the swap
    ExpectPixel(ReadSurface(), 200, 20, kRed);

    // Window pixel (wx, wy) shows portrait (320 - wy, wx): the portrait top is the window's left
    // side, the portrait left side the window's bottom.
    const std::vector<uint32_t> window = WindowPixels();
    ASSERT_EQ(window.size(), size_t(kWindowWidth) * kWindowHeight);
    auto at = [&](int wx, int wy) { return window[size_t(wy) * kWindowWidth + size_t(wx)]; };
    EXPECT_EQ(at(40, 100), 0xFF0000u);    // portrait (220, 40): the red band
    EXPECT_EQ(at(300, 100), 0x0000FFu);   // portrait (220, 300): blue
    EXPECT_EQ(at(300, 300), 0x00FF00u);   // portrait (20, 300): the green strip
    EXPECT_EQ(at(40, 300), 0x00FF00u);    // portrait (20, 40): green drawn over red
    EXPECT_EQ(at(470, 10), 0x0000FFu);    // portrait (310, 470)
    Close();
}

TEST(Display, ChooseScaleTakesTheSettingOrTheLargestThatFitsTheScreen) {
    struct Case {
        const char* setting;
        int screen_width, screen_height;
        int scale;
        bool rejected;
    };
    const Case cases[] = {
        {nullptr, 0, 0, 1, false},        // no setting, no screen
        {nullptr, 640, 480, 1, false},    // 960 > 576
        {nullptr, 1280, 800, 2, false},   // 960 <= 1152, 640 <= 720; 1440 > 1152
        {nullptr, 1366, 768, 2, false},   // 640 <= 691; 960 > 691
        {nullptr, 1920, 1080, 3, false},  // 1440 <= 1728, 960 <= 972; 1920 > 1728
        {nullptr, 3840, 2160, 6, false},  // 1920 <= 1944; 2240 > 1944
        {nullptr, 400, 300, 1, false},    // too small: still 1
        {"", 1920, 1080, 3, false},       // empty counts as unset
        {"2", 0, 0, 2, false},            // the setting as it is, screen or not
        {"3", 640, 480, 3, false},        // even larger than the screen
        {"8", 1920, 1080, 8, false},
        {"0", 1920, 1080, 3, true},       // out of range: fitted instead
        {"9", 1280, 800, 2, true},
        {"-2", 0, 0, 1, true},
        {"2x", 1366, 768, 2, true},
        {"big", 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << (c.setting ? c.setting : "(unset)") << ", screen "
                                        << c.screen_width << " x " << c.screen_height);
        bool rejected = !c.rejected;
        EXPECT_EQ(Display_ChooseScale(c.setting, c.screen_width, c.screen_height, &rejected), c.scale);
        EXPECT_EQ(rejected, c.rejected);
    }
}

TEST(Display, MouseToPortraitDividesTheScaleBack) {
    struct Case {
        int wx, wy, scale, px, py;
    };
    const Case cases[] = {
        {0, 0, 2, 320, 0},        // window top left: game (0, 0)
        {1, 1, 2, 320, 0},        // still game pixel (0, 0)
        {2, 3, 2, 319, 1},        // game (1, 1)
        {959, 639, 2, 1, 479},    // bottom right: game (479, 319)
        {481, 321, 2, 160, 240},  // game (240, 160)
        {-1, 5, 2, 318, 0},       // left of the window: held at game x 0, game y 2
        {2000, 700, 2, 1, 479},   // beyond the window: held at its edge
        {0, 0, 3, 320, 0},
        {2, 2, 3, 320, 0},        // game (0, 0)
        {3, 3, 3, 319, 1},        // game (1, 1)
        {1439, 959, 3, 1, 479},   // bottom right: game (479, 319)
        {720, 480, 3, 160, 240},  // game (240, 160)
        {722, 482, 3, 160, 240},
        {723, 483, 3, 159, 241},  // game (241, 161)
        {100, 50, 1, 270, 100},   // scale 1: as Display_WindowToPortrait
        {100, 50, 0, 270, 100},   // below 1 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window (" << c.wx << ", " << c.wy << ") at scale " << c.scale);
        int px = -1, py = -1;
        Display_MouseToPortrait(c.wx, c.wy, c.scale, &px, &py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
}

// The event pump at the scale GAME_WINDOW_SCALE sets (headless: the setting alone; unset, 1): the
// mouse comes back at the game's portrait positions, motion in game pixels.
TEST(Display, PollEventDividesTheWindowScaleBack) {
    EnvRestore scale_setting(kWindowScaleVariable);
    struct Case {
        const char* setting;
        int scale;
        Uint16 wx, wy;     // a press
        int px, py;        // where it lands
        Sint16 xrel, yrel;  // a drag's relative motion in window pixels
        int pxrel, pyrel;   // and in portrait game pixels
    };
    const Case cases[] = {
        {nullptr, 1, 479, 319, 1, 479, 4, -3, 3, 4},
        {"2", 2, 959, 639, 1, 479, 8, -6, 3, 4},
        {"2", 2, 481, 321, 160, 240, 2, 0, 0, 1},
        {"3", 3, 1439, 959, 1, 479, 12, -9, 3, 4},
        {"3", 3, 723, 483, 159, 241, -6, 3, -1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "GAME_WINDOW_SCALE " << (c.setting ? c.setting : "(unset)") << ", press at ("
                                        << c.wx << ", " << c.wy << ")");
        if (c.setting) setenv(kWindowScaleVariable, c.setting, 1); else unsetenv(kWindowScaleVariable);
        ASSERT_TRUE(OpenHeadless()) << Display_GetError();
        EXPECT_EQ(Display_WindowScale(), c.scale);
        DrainSdlQueue();
        SDL_Event down{};
        down.type = down.button.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.state = SDL_PRESSED;
        down.button.x = c.wx;
        down.button.y = c.wy;
        SDL_Event drag{};
        drag.type = drag.motion.type = SDL_MOUSEMOTION;
        drag.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
        drag.motion.x = c.wx;
        drag.motion.y = c.wy;
        drag.motion.xrel = c.xrel;
        drag.motion.yrel = c.yrel;
        ASSERT_EQ(SDL_PushEvent(&down), 0);
        ASSERT_EQ(SDL_PushEvent(&drag), 0);
        SDL_Event got{};
        ASSERT_EQ(Display_PollEvent(&got), 1);
        ASSERT_EQ(got.type, SDL_MOUSEBUTTONDOWN);
        EXPECT_EQ(got.button.x, c.px);
        EXPECT_EQ(got.button.y, c.py);
        ASSERT_EQ(Display_PollEvent(&got), 1);
        ASSERT_EQ(got.type, SDL_MOUSEMOTION);
        EXPECT_EQ(got.motion.x, c.px);
        EXPECT_EQ(got.motion.y, c.py);
        EXPECT_EQ(got.motion.xrel, c.pxrel);
        EXPECT_EQ(got.motion.yrel, c.pyrel);
        // The game's surface is the same at every scale.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], kSurfaceWidth);
        EXPECT_EQ(viewport[3], kSurfaceHeight);
        Close();
        EXPECT_EQ(Display_WindowScale(), 1);   // closed
    }
}

TEST(Display, ABadScaleSettingIsNamedAndTheWindowFitsTheScreen) {
    EnvRestore scale_setting(kWindowScaleVariable);
    setenv(kWindowScaleVariable, "12", 1);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(OpenHeadless()) << Display_GetError();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "GAME_WINDOW_SCALE must be a whole number from 1 to 8; the window fits the screen\n");
    EXPECT_EQ(Display_WindowScale(), 1);   // headless: no screen to fit
    Close();
}

namespace {
// A picture with detail down to single pixels: a colour per portrait column, then every third row
// over the left half in a colour per row, then a 1-pixel dot grid.
void DrawDetailedPicture() {
    glEnable(GL_SCISSOR_TEST);
    for (int x = 0; x < kSurfaceWidth; ++x) {
        glScissor(x, 0, 1, kSurfaceHeight);
        ClearTo({uint8_t(x * 7), uint8_t(255 - x), uint8_t(x * 3), 255});
    }
    for (int y = 0; y < kSurfaceHeight; y += 3) {
        glScissor(0, y, kSurfaceWidth / 2, 1);
        ClearTo({uint8_t(y), uint8_t(y * 5), 40, 255});
    }
    for (int y = 1; y < kSurfaceHeight; y += 17)
        for (int x = 2; x < kSurfaceWidth; x += 13) {
            glScissor(x, y, 1, 1);
            ClearTo(kRed);
        }
    glDisable(GL_SCISSOR_TEST);
}

// Opens the window on the current DISPLAY, draws the detailed picture, shows it and reads the
// window back at its scale's size.
std::vector<uint32_t> ShowDetailedPicture(int expected_scale) {
    Display_ForceHeadless(false);
    EXPECT_EQ(Display_Init(kGameSdlFlags), 0) << Display_GetError();
    Display_GL_SetAttribute(kGLAttrContextMajorVersion, 1);
    if (!Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, SDL_OPENGL)) {
        ADD_FAILURE() << Display_GetError();
        Close();
        return {};
    }
    EXPECT_EQ(Display_WindowScale(), expected_scale);
    const SDL_Surface* window = SDL_GetVideoSurface();
    EXPECT_EQ(window ? window->w : 0, kWindowWidth * expected_scale);
    EXPECT_EQ(window ? window->h : 0, kWindowHeight * expected_scale);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);   // the game's own surface is unchanged
    EXPECT_EQ(viewport[2], kSurfaceWidth);
    EXPECT_EQ(viewport[3], kSurfaceHeight);
    DrawDetailedPicture();
    Display_SwapBuffers();
    std::vector<uint32_t> pixels = WindowPixels(kWindowWidth * expected_scale, kWindowHeight * expected_scale);
    Close();
    return pixels;
}
}  // namespace

// A real window at scale 2 and 3 shows exactly the scale-1 window's pixels, each a 2 x 2 (3 x 3)
// square; with no setting the window takes the largest scale that fits the screen.
TEST(Display, ScaledWindowShowsTheSamePictureWithEachPixelASquare) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualXServer server("1600x1000x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    EnvRestore video("SDL_VIDEODRIVER"), audio("SDL_AUDIODRIVER"), x("DISPLAY"), scale_setting(kWindowScaleVariable);
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", server.display().c_str(), 1);

    setenv(kWindowScaleVariable, "1", 1);
    const std::vector<uint32_t> one = ShowDetailedPicture(1);
    ASSERT_EQ(one.size(), size_t(kWindowWidth) * kWindowHeight);
    // The picture is there: the column colours vary along the window's height (portrait x).
    EXPECT_NE(one[size_t(10) * kWindowWidth + 400], one[size_t(11) * kWindowWidth + 400]);

    for (int scale : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        setenv(kWindowScaleVariable, std::to_string(scale).c_str(), 1);
        const std::vector<uint32_t> scaled = ShowDetailedPicture(scale);
        const int w = kWindowWidth * scale, h = kWindowHeight * scale;
        ASSERT_EQ(scaled.size(), size_t(w) * h);
        int wrong = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < h; ++y)
            for (int wx = 0; wx < w; ++wx)
                if (scaled[size_t(y) * w + wx] != one[size_t(y / scale) * kWindowWidth + wx / scale] && wrong++ == 0) {
                    first_x = wx;
                    first_y = y;
                }
        EXPECT_EQ(wrong, 0) << "first differing window pixel (" << first_x << ", " << first_y << ")";
    }

    // No setting: nine tenths of 1600 x 1000 is 1440 x 900, which holds 960 x 640 but not 1440 x 960.
    unsetenv(kWindowScaleVariable);
    const std::vector<uint32_t> fitted = ShowDetailedPicture(2);
    EXPECT_EQ(fitted.size(), size_t(kWindowWidth) * 2 * kWindowHeight * 2);
}

// Every window pixel at scale 2 is the surface pixel the turn puts there, in its exact colour:
// window (wx, wy) shows the portrait pixel (319 - wy / 2, wx / 2) counted from the portrait top
// left, so the portrait's top row runs down the window's left edge and its left column along the
// window's bottom. The game's state and the surface binding are untouched by the swap.
TEST(Display, TheWindowShowsEachSurfacePixelTurnedInItsOwnColour) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualXServer server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    EnvRestore video("SDL_VIDEODRIVER"), audio("SDL_AUDIODRIVER"), x("DISPLAY"), scale_setting(kWindowScaleVariable);
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv(kWindowScaleVariable, "2", 1);
    Display_ForceHeadless(false);
    ASSERT_EQ(Display_Init(kGameSdlFlags), 0) << Display_GetError();
    Display_GL_SetAttribute(kGLAttrContextMajorVersion, 1);
    ASSERT_TRUE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 16, SDL_OPENGL)) << Display_GetError();
    DrawDetailedPicture();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const GLint surface_binding = FramebufferBinding();
    const std::vector<uint8_t> surface = ReadSurface();
    Display_SwapBuffers();
    EXPECT_EQ(FramebufferBinding(), surface_binding);
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int w = kWindowWidth * 2, h = kWindowHeight * 2;
    const std::vector<uint32_t> window = WindowPixels(w, h);
    ASSERT_EQ(window.size(), size_t(w) * h);
    int wrong = 0, first_x = -1, first_y = -1;
    for (int wy = 0; wy < h; ++wy)
        for (int wx = 0; wx < w; ++wx) {
            const int px = kSurfaceWidth - 1 - wy / 2, py = wx / 2;
            const uint8_t* p = &surface[(size_t(py) * kSurfaceWidth + size_t(px)) * 4];
            const uint32_t want = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            if (window[size_t(wy) * w + size_t(wx)] != want && wrong++ == 0) {
                first_x = wx;
                first_y = wy;
            }
        }
    EXPECT_EQ(wrong, 0) << "first differing window pixel (" << first_x << ", " << first_y << ")";
    Close();
}
