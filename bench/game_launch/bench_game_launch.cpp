// The real game program as a player starts it, on a virtual X server (Xvfb) in its 480 x 320
// window (scale 1), with the player's input sent by xdotool: per run, a fresh copy beside freshly
// generated sample data (no saved options; an English locale, so it opens on the splash) is
// started, the window's pixels are read every 5 ms until the splash shows, the splash is clicked
// and the pixels read until the main menu shows; then "Take a ride", Miami and "Day" start a free
// ride, which is driven with the accelerator held for TICKS ticks of 20 ms, and the program's peak
// resident memory (VmHWM, /proc/<pid>/status) is read before its window is closed. Each screen is
// known by pixel probes of the sample data's screens. Printed (median and spread over the runs):
// the time from launch to the main menu without the two start-up logos' own 3 seconds each, the
// part of it up to the splash and from the splash's click to the main menu, the intro video's share
// (from the game's log), and the peak memory.
// Needs Xvfb and xdotool (scripts/deps.sh installs them). Usage: bench_game_launch [RUNS [TICKS]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/bench_args.h"
#include "common/bench_stats.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kLogoSeconds = 2 * 3.0;   // the two start-up logos, 3 s each
constexpr int kTickMs = 20;
constexpr double kScreenTimeout = 120.0;

// A probe: at least `least` pixels within 41 (16%) of a colour in each channel in an area.
struct Probe {
    int x, y, w, h;
    int r, g, b;
    int least;
};
struct GameScreen {
    const char* name;
    std::vector<Probe> probes;
};
const GameScreen kSplash{"the splash", {{100, 100, 280, 40, 255, 200, 70, 300}, {160, 250, 160, 24, 255, 255, 255, 100}}};
const GameScreen kMainMenu{"the main menu", {{150, 8, 180, 26, 255, 200, 70, 100}, {180, 240, 120, 24, 255, 255, 255, 60}}};
const GameScreen kCity{"the city screen", {{60, 100, 160, 20, 255, 255, 255, 40}, {54, 174, 26, 20, 180, 150, 40, 200}}};
const GameScreen kDayOrNight{"the day-or-night pop-up", {{104, 196, 100, 26, 255, 255, 255, 20}, {60, 60, 360, 12, 255, 199, 69, 150}}};
const GameScreen kRide{"the ride", {{120, 0, 240, 60, 150, 200, 240, 400}, {420, 0, 60, 60, 196, 84, 92, 300}}};

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, bool quiet = true) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        }
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int RunToEnd(const std::vector<std::string>& args) {
    const pid_t pid = Spawn(args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Peak resident memory of a process in kB (VmHWM), or -1.
long PeakKb(pid_t pid) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

class XScreen {
public:
    bool Open(const std::string& name) {
        for (int i = 0; i < 200 && !x_; ++i) {
            x_ = XOpenDisplay(name.c_str());
            if (!x_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return x_ != nullptr;
    }
    ~XScreen() {
        if (x_) XCloseDisplay(x_);
    }
    // True when the window's 480 x 320 pixels (at the screen's top left) pass every probe.
    bool Shows(const GameScreen& s) {
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), 0, 0, 480, 320, AllPlanes, ZPixmap);
        if (!image) return false;
        bool all = true;
        for (const Probe& p : s.probes) {
            int n = 0;
            for (int y = p.y; y < p.y + p.h; ++y)
                for (int x = p.x; x < p.x + p.w; ++x) {
                    const unsigned long v = XGetPixel(image, x, y);
                    const int r = int((v >> 16) & 255), g = int((v >> 8) & 255), b = int(v & 255);
                    n += std::abs(r - p.r) <= 41 && std::abs(g - p.g) <= 41 && std::abs(b - p.b) <= 41;
                }
            if (n < p.least) {
                all = false;
                break;
            }
        }
        XDestroyImage(image);
        return all;
    }
    // The game's window, as the window manager's close asks it to close (WM_DELETE_WINDOW).
    void CloseWindows() {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return;
        const Atom protocols = XInternAtom(x_, "WM_PROTOCOLS", False);
        const Atom del = XInternAtom(x_, "WM_DELETE_WINDOW", False);
        for (unsigned i = 0; i < count; ++i) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = children[i];
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(del);
            XSendEvent(x_, children[i], False, 0, &e);
        }
        if (children) XFree(children);
        XFlush(x_);
    }

private:
    Display* x_ = nullptr;
};

// The intro video's playing time from the game's log (its first field counts milliseconds): from
// the line naming it opened to the line naming its end; -1 when the log lacks either.
double IntroVideoSeconds(const fs::path& log) {
    std::istringstream lines(ReadFile(log));
    std::string line;
    double opened = -1, ended = -1;
    while (std::getline(lines, line)) {
        if (line.find("Video: ") == std::string::npos) continue;
        const double at = std::strtod(line.c_str(), nullptr);
        if (opened < 0 && line.find(" opened ") != std::string::npos) opened = at;
        if (ended < 0 && line.find("played to its end") != std::string::npos) ended = at;
    }
    return opened >= 0 && ended >= opened ? (ended - opened) / 1000.0 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    long runs_given = 5, ticks_given = 1500;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_game_launch",
            "Starts the game program on a virtual X server (Xvfb) beside fresh sample data, as a\n"
            "player does, clicks through the splash to the main menu and on to a free ride driven\n"
            "for TICKS ticks, then closes its window; prints the time from launch to the main menu\n"
            "without the start-up logos' own 6 seconds (and its parts), and the game's peak resident\n"
            "memory (median and spread over the runs). Needs Xvfb and xdotool.\n",
            {{"RUNS", "runs", &runs_given, 1, 100}, {"TICKS", "ticks of the ride", &ticks_given, 1, 1000000}});
        status >= 0)
        return status;
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "bench_game_launch: Xvfb and xdotool are needed (scripts/deps.sh installs them)\n");
        return 1;
    }
    char pattern[] = "/tmp/bench-game-launch-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    const std::string data = dir.string() + "/";
    if (RunToEnd({SAMPLE_DATA_PROGRAM, data}) != 0) {
        std::fprintf(stderr, "bench_game_launch: cannot write the sample data\n");
        return 1;
    }
    fs::copy_file(GAME_PROGRAM, dir / "game");   // a copy: the program finds its data beside itself

    // A display nobody uses.
    int number = 120 + int(getpid() % 200);
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        ++number;
    const std::string display = ":" + std::to_string(number);
    const pid_t xvfb = Spawn({"Xvfb", display, "-noreset", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    int result = 0;
    std::vector<double> to_menu, to_splash, splash_to_menu, peak_mb, intro_video;
    {
        XScreen screen;
        if (xvfb < 0 || !screen.Open(display)) {
            std::fprintf(stderr, "bench_game_launch: Xvfb did not start on %s\n", display.c_str());
            result = 1;
        }
        const std::string display_env = "DISPLAY=" + display;
        setenv("DISPLAY", display.c_str(), 1);
        auto xdotool = [&](std::vector<std::string> args) {
            args.insert(args.begin(), "xdotool");
            RunToEnd(args);
        };
        auto click = [&](int x, int y) { xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); };
        for (int run = 0; run < runs_given && result == 0; ++run) {
            std::error_code ec;
            fs::remove_all(dir / "Documents", ec);   // every run a first start
            const auto launch = Clock::now();
            const pid_t game = Spawn({(dir / "game").string()},
                                     {display_env, "GAME_WINDOW_SCALE=1", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                      "LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8", "LC_MESSAGES=en_US.UTF-8"});
            // Waits for a screen; the seconds since launch, or -1 (the reason printed).
            auto await = [&](const GameScreen& s, const std::function<void()>& again = nullptr) -> double {
                auto last_input = Clock::now();
                while (SecondsSince(launch) < kScreenTimeout) {
                    int status = 0;
                    if (waitpid(game, &status, WNOHANG) == game) {
                        std::fprintf(stderr, "bench_game_launch: the game ended before %s\n", s.name);
                        return -1;
                    }
                    if (screen.Shows(s)) return SecondsSince(launch);
                    if (again && SecondsSince(last_input) > 5.0) {   // a click the game missed
                        again();
                        last_input = Clock::now();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                std::fprintf(stderr, "bench_game_launch: %s did not show\n", s.name);
                return -1;
            };
            const double splash = await(kSplash);
            double menu = -1;
            if (splash >= 0) {
                click(240, 160);
                menu = await(kMainMenu, [&] { if (screen.Shows(kSplash)) click(240, 160); });
            }
            bool ride = false;
            if (menu >= 0) {
                to_splash.push_back(splash - kLogoSeconds);
                splash_to_menu.push_back(menu - splash);
                to_menu.push_back(menu - kLogoSeconds);
                const double video = IntroVideoSeconds(dir / "Documents" / "debug.log");
                if (video >= 0) intro_video.push_back(video);
                click(240, 100);   // Take a ride
                if (await(kCity, [&] { if (screen.Shows(kMainMenu)) click(240, 100); }) >= 0) {
                    click(140, 110);   // Miami
                    if (await(kDayOrNight, [&] { if (screen.Shows(kCity)) click(140, 110); }) >= 0) {
                        click(154, 208);   // Day
                        // The load ends on the tap-to-continue screen: a tap where "Day" is goes
                        // on from it (or presses "Day" again if that click was missed).
                        ride = await(kRide, [&] { click(154, 208); }) >= 0;
                    }
                }
            }
            if (ride) {
                xdotool({"keydown", "Up"});
                std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs * ticks_given));
                xdotool({"keyup", "Up"});
                const long kb = PeakKb(game);
                if (kb > 0) peak_mb.push_back(double(kb) / 1024.0);
            } else {
                result = 1;
            }
            screen.CloseWindows();
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 1000 && !ended; ++i) {
                ended = waitpid(game, &status, WNOHANG) == game;
                if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!ended) {
                kill(game, SIGKILL);
                waitpid(game, &status, 0);
                std::fprintf(stderr, "bench_game_launch: the game did not quit when its window was closed\n");
                result = 1;
            } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "bench_game_launch: the game ended with status %d\n", status);
                result = 1;
            }
            if (result != 0)
                std::fprintf(stderr, "bench_game_launch: the game's log is kept in %s\n",
                             (dir / "Documents" / "debug.log").c_str());
        }
    }
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    if (!to_menu.empty()) {
        std::printf("the game program on a virtual X server (480 x 320 window), sample data, first start; %zu runs "
                    "(median, smallest .. largest)\n",
                    to_menu.size());
        std::printf("  launch to the main menu, less the logos' 6 s: %s s\n", Describe(Summarise(to_menu), "%.2f").c_str());
        std::printf("    launch to the splash, less the logos' 6 s:  %s s\n", Describe(Summarise(to_splash), "%.2f").c_str());
        std::printf("    the splash's click to the main menu:       %s s\n",
                    Describe(Summarise(splash_to_menu), "%.3f").c_str());
        if (!intro_video.empty())
            std::printf("    of which the intro video plays (its log):  %s s\n",
                        Describe(Summarise(intro_video), "%.2f").c_str());
    }
    if (!peak_mb.empty())
        std::printf("  peak resident memory after a ride of %ld ticks (accelerator held): %s MB\n", ticks_given,
                    Describe(Summarise(peak_mb), "%.1f").c_str());
    if (result == 0) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return result;
}
