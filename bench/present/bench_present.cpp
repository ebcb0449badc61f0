// The present step of the display layer: at each buffer swap the game's 320 x 480 offscreen surface
// is shown turned a quarter turn in the landscape window, each game pixel a square of scale x scale
// window pixels. On a virtual X server (Xvfb) of its own, for the window scales 1 to 4, the bench
// opens the display as the game does, draws a frame of coloured triangles into the surface (its
// cost is kept out of the figures by finishing it first), then times FRAMES swaps: the wall-clock
// time of the swap up to the X server having taken the picture (an XSync after it), and the
// processor time of the whole process (every thread of the GL driver) in it. Printed per scale:
// the window's size, the median, 90th-percentile and longest swap in milliseconds, the processor
// milliseconds per swap and their share of the game's 20 ms tick (median over the runs).
// Needs Xvfb (scripts/deps.sh installs it). Usage: bench_present [FRAMES [RUNS]]
#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/bench_args.h"
#include "common/bench_stats.h"
#include "platform/display/display.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScales = 4;
constexpr double kTickMs = 20.0;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// A frame of the game's kind in the surface: a clear and a fan of coloured triangles, finished.
void DrawFrame(int frame) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0.3f, 0.5f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLfloat positions[64 * 6];
    GLubyte colours[64 * 12];
    for (int i = 0; i < 64; ++i) {
        const float x = -1 + 2.0f * float((i * 7 + frame) % 64) / 64, y = -1 + 2.0f * float(i) / 64;
        const GLfloat tri[6] = {x, y, x + 0.3f, y, x, y + 0.3f};
        std::copy(tri, tri + 6, positions + i * 6);
        for (int k = 0; k < 3; ++k) {
            GLubyte* c = colours + i * 12 + k * 4;
            c[0] = GLubyte(i * 4);
            c[1] = GLubyte(255 - i * 4);
            c[2] = GLubyte(frame);
            c[3] = 255;
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_TRIANGLES, 0, 64 * 3);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFinish();
}

struct ScaleFigures {
    std::vector<double> median_ms, p90_ms, longest_ms, cpu_ms;
};

// One run at one scale: the display opened as the game opens it, `frames` swaps timed.
bool RunScale(int scale, int frames, ScaleFigures& out) {
    setenv(kWindowScaleVariable, std::to_string(scale).c_str(), 1);
    if (Display_Init(SDL_INIT_VIDEO) != 0 || !Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, 0)) {
        std::fprintf(stderr, "bench_present: cannot open the window at scale %d: %s\n", scale, Display_GetError());
        Display_Shutdown();
        return false;
    }
    Display* x_display = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11) x_display = info.info.x11.display;
    // A few swaps first: the driver's first frames set up its buffers.
    for (int i = 0; i < 10; ++i) {
        DrawFrame(i);
        Display_SwapBuffers();
    }
    if (x_display) XSync(x_display, False);
    std::vector<double> swap_ms;
    double cpu_total = 0;
    for (int i = 0; i < frames; ++i) {
        DrawFrame(i);
        const double wall = WallMs(), cpu = CpuMs();
        Display_SwapBuffers();
        if (x_display) XSync(x_display, False);
        swap_ms.push_back(WallMs() - wall);
        cpu_total += CpuMs() - cpu;
    }
    Display_Shutdown();
    out.median_ms.push_back(Percentile(swap_ms, 0.5));
    out.p90_ms.push_back(Percentile(swap_ms, 0.9));
    out.longest_ms.push_back(Percentile(swap_ms, 1.0));
    out.cpu_ms.push_back(cpu_total / frames);
    return true;
}

pid_t StartXvfb(const std::string& display) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execlp("Xvfb", "Xvfb", display.c_str(), "-noreset", "-screen", "0", "2048x1400x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool WaitForServer(const std::string& display) {
    for (int i = 0; i < 200; ++i) {
        if (Display* x = XOpenDisplay(display.c_str())) {
            XCloseDisplay(x);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 300, runs = 3;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_present",
            "Opens the game's window on a virtual X server (Xvfb) of its own at the scales 1 to 4 and\n"
            "times the present step: the buffer swap that shows the 320 x 480 surface turned and\n"
            "scaled in the window, up to the X server having taken it; prints per scale the window's\n"
            "size, the median, 90th-percentile and longest swap in milliseconds, and the processor\n"
            "milliseconds per swap (all threads) and their share of the 20 ms tick (median and spread\n"
            "over the runs). Needs Xvfb.\n",
            {{"FRAMES", "swaps timed per scale and run", &frames, 20, 100000}, {"RUNS", "runs", &runs, 1, 100}});
        status >= 0)
        return status;
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "bench_present: Xvfb is needed (scripts/deps.sh installs it)\n");
        return 1;
    }
    // A display nobody uses.
    int number = 141;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    const std::string display = ":" + std::to_string(number);
    const pid_t xvfb = StartXvfb(display);
    int result = 0;
    if (xvfb < 0 || !WaitForServer(display)) {
        std::fprintf(stderr, "bench_present: Xvfb did not start on %s\n", display.c_str());
        result = 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    ScaleFigures figures[kScales + 1];
    for (long run = 0; run < runs && result == 0; ++run)
        for (int scale = 1; scale <= kScales && result == 0; ++scale)
            if (!RunScale(scale, int(frames), figures[scale])) result = 1;

    if (result == 0) {
        std::printf("present step (buffer swap to the X server), %ld swaps per scale and run\n", frames);
        for (int scale = 1; scale <= kScales; ++scale) {
            const ScaleFigures& f = figures[scale];
            const RunStats cpu = Summarise(f.cpu_ms);
            std::printf("scale %d (%4d x %4d): swap median %s ms, 90%% %s ms, longest %s ms\n", scale,
                        kWindowWidth * scale, kWindowHeight * scale, Describe(Summarise(f.median_ms), "%.2f").c_str(),
                        Describe(Summarise(f.p90_ms), "%.2f").c_str(), Describe(Summarise(f.longest_ms), "%.1f").c_str());
            std::printf("                     processor %s ms per swap, %.0f%% of a 20 ms tick\n",
                        Describe(cpu, "%.2f").c_str(), 100.0 * cpu.median / kTickMs);
        }
    }
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return result;
}
