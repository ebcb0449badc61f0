// Frames of the front end's main menu and of the game's pause screen, reached as a player reaches
// them, against a GL-only replay of their GL calls (gl_replay.h). The program's own front-end loop
// runs on the sample data on the headless 480 x 320 surface with a clock that never waits; clicks
// go through the event pump as a player's do: the splash, then the main menu (measured), then
// "Take a ride", Miami and "Day"; in the ride, after 100 ticks the pause button's request
// (PauseGame) pauses the game (measured, with the ride's own frames measured before it for
// comparison), then the game is left and the front end closed. A frame is the work between two
// buffer swaps (counted through the linker's --wrap of the swap): for the menu one front-end pass
// (menu update, drawing, swap), for the game one pass of the game loop. Per run one frame's GL
// calls are captured, then FRAMES frames are timed and as many replays of the captured frame.
// Usage: bench_menu_frame [FRAMES [RUNS]]
#include <GLES/gl.h>
#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/pause.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/shell/startup.h"
#include "common/bench_args.h"
#include "common/bench_city.h"
#include "common/bench_stats.h"
#include "flash_ui/pradix_menu.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "platform/display/display.h"
#include "saves/game_data.h"
#include "world_frame/gl_replay.h"

extern "C" {
void __real__Z19Display_SwapBuffersv();
void __wrap__Z19Display_SwapBuffersv();
}

namespace {

int frames_per_run = 100, runs = 9;
constexpr int kWarmFrames = 30;          // frames let pass on a screen before measuring it
constexpr int kRideTicksBeforePause = 100;
constexpr int kMaxSwaps = 20000;         // the bench gives up past this many frames

// One screen's measurement, driven from the swaps: warm-up frames, then per run a captured frame,
// FRAMES timed frames and as many replays of the captured one.
struct Measure {
    const char* name = "";
    int warm = 0;
    int run = 0;
    int in_run = -1;   // -1: the captured frame is next; 0..FRAMES: timed frames done
    std::chrono::steady_clock::time_point start;
    std::vector<double> frame_ms, replay_ms, ratio, calls;
    bool done = false;

    // Called right after each swap; true once every run is done.
    bool AfterSwap() {
        if (done) return true;
        if (warm < kWarmFrames) {
            ++warm;
            if (warm == kWarmFrames) gl_replay::BeginCapture();   // the next frame is captured
            return false;
        }
        if (in_run == -1) {   // the captured frame has just been swapped
            gl_replay::EndCapture();
            calls.push_back(double(gl_replay::CapturedCalls()));
            in_run = 0;
            start = std::chrono::steady_clock::now();
            return false;
        }
        if (++in_run < frames_per_run) return false;
        const double engine = SecondsSince(start);
        const auto replay_start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames_per_run; ++i) gl_replay::Replay();
        glFinish();
        const double replay = SecondsSince(replay_start);
        frame_ms.push_back(1000.0 * engine / frames_per_run);
        replay_ms.push_back(1000.0 * replay / frames_per_run);
        ratio.push_back(replay > 0 ? engine / replay : 0);
        if (++run == runs) {
            done = true;
            return true;
        }
        in_run = -1;
        gl_replay::BeginCapture();
        return false;
    }

    void Print() const {
        std::printf("  %-28s %-30s %-30s %-24s %s\n", name, Describe(Summarise(frame_ms), "%.3f").c_str(),
                    Describe(Summarise(replay_ms), "%.3f").c_str(), Describe(Summarise(ratio), "%.2f").c_str(),
                    Describe(Summarise(calls), "%.0f").c_str());
    }
};

Measure main_menu, ride, pause_screen;
Measure* measuring = nullptr;
int swaps = 0;
bool paused_once = false, unpause_asked = false;
bool left_ride = false;
std::string failure;

uint32_t now_ms = 0;
uint32_t Clock() { return now_ms; }

// The player's clicks, as in the menus' own tests: a press at a character's centre, released on
// the next pass.
bool release_pending = false;
int release_x = 0, release_y = 0, wait_passes = 0;
std::vector<std::string> clicked;

std::string Top() {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}

void PushMouse(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    SDL_PushEvent(&e);
}

bool Press(const char* path) {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    gameswf::character* c = s && s->GetClip() ? menu->Find(path, s->GetClip()) : nullptr;
    gameswf::rect r;
    if (!c || !c->get_bounds(r)) return false;
    const gameswf::matrix m = c->get_world_matrix();
    const gameswf::point a = m.transform({r.x_min, r.y_min}), b = m.transform({r.x_max, r.y_max});
    release_x = int((a.x + b.x) / 40);   // twips to the window's pixels
    release_y = int((a.y + b.y) / 40);
    PushMouse(release_x, release_y, true);
    release_pending = true;
    clicked.push_back(path);
    return true;
}

void Quit(const char* why) {
    if (why && failure.empty()) failure = why;
    g_bAppExit = 1;
    quit = 0;
}

// Between passes in the front end: the player's next click.
void FrontEndStep() {
    if (release_pending) {
        PushMouse(release_x, release_y, false);
        release_pending = false;
        wait_passes = 12;   // the button's animation and its command
        return;
    }
    if (wait_passes > 0) {
        --wait_passes;
        return;
    }
    const std::string top = Top();
    if (left_ride) {
        Quit(nullptr);
        return;
    }
    if (top == "splash") {
        Press("btnSplash");
    } else if (top == "MenuMain") {
        if (!main_menu.done) {
            measuring = &main_menu;
            return;
        }
        measuring = nullptr;
        Press("buttonTakeARide");
    } else if (top == "SelectCityMenu") {
        Press("miami");
    } else if (top == "PopupMenu") {
        Press("pop_up_button1");
    }
}

void Wait(uint32_t microseconds) {
    now_ms += (microseconds + 999) / 1000;
    if (!gIsIngame) {
        FrontEndStep();
        return;
    }
    if (left_ride) return;
    if (game_frame < kRideTicksBeforePause) return;
    if (!ride.done) {
        measuring = &ride;
        return;
    }
    if (!paused_once) {
        paused_once = true;
        PauseGame(1);   // what the HUD's pause button asks for
        return;
    }
    if (!pause_screen.done) {
        if (GamePaused) measuring = &pause_screen;
        return;
    }
    measuring = nullptr;
    if (GamePaused) {   // the game goes on (the pause screen's continue), then the player leaves it
        if (!unpause_asked) PauseGame(0);
        unpause_asked = true;
        return;
    }
    left_ride = true;
    quit = 0;
}

}  // namespace

extern "C" void __wrap__Z19Display_SwapBuffersv() {
    __real__Z19Display_SwapBuffersv();
    if (++swaps > kMaxSwaps) Quit("too many frames: a screen was not reached");
    if (measuring && measuring->AfterSwap()) measuring = nullptr;
}

int main(int argc, char** argv) {
    long frames_given = 100, runs_given = 9;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_menu_frame",
            "Runs the game's front end on the sample data, headless (480 x 320), with clicks through\n"
            "the event pump: the main menu, then a free ride from it and the ride paused; prints the\n"
            "milliseconds per frame of the main menu, the ride and the pause screen against a\n"
            "replay of one frame's GL calls alone, their ratio and the GL calls per frame (medians\n"
            "and spreads over the runs).\n",
            {{"FRAMES", "frames per run", &frames_given, 1, 100000}, {"RUNS", "runs", &runs_given, 1, 1000}});
        status >= 0)
        return status;
    frames_per_run = int(frames_given);
    runs = int(runs_given);
    main_menu.name = "main menu";
    ride.name = "ride (for comparison)";
    pause_screen.name = "pause screen";
    SetLogConsole(LogConsole::kOff);

    const std::string root = NewBenchRoot("bench-menu-frame");
    if (root.empty() || !WriteSampleDataSet(root)) {
        std::fprintf(stderr, "bench_menu_frame: cannot write the sample data\n");
        return 1;
    }
    SetFSRootPath(root.c_str());
    std::snprintf(gAppPath, sizeof gAppPath, "%s", root.c_str());
    WireGame();
    ResetGameInitState();
    ResetFrontendState();
    ResetGameLoop();
    display_width = 480;
    display_height = 320;
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    if (!InitDrawingSystem(0, 1, 0)) {
        std::fprintf(stderr, "bench_menu_frame: no headless GL surface\n");
        return 1;
    }
    GameLevel = 0;
    GameMode = 0;
    exit_flag = 0;
    gDoMotelRoom = 0;
    gNumCitiesOpen = 2;
    InitStringMng();
    SetGameClock(Clock);
    SetGameSleeper(Wait);
    ResetTickTimer();
    g_bAppExit = 0;
    DoFrontend();
    SetGameSleeper(nullptr);
    SetGameClock(nullptr);

    int result = 0;
    if (!failure.empty() || !main_menu.done || !pause_screen.done) {
        std::string path;
        for (const std::string& c : clicked) path += " " + c;
        std::fprintf(stderr, "bench_menu_frame: %s (clicked:%s; the game's log: %s)\n",
                     failure.empty() ? "the pause screen was not reached" : failure.c_str(), path.c_str(),
                     GameLogOf(root).c_str());
        result = 1;
    } else {
        std::printf("frames on the headless 480 x 320 surface, sample data; %d runs of %d frames (median, smallest .. "
                    "largest)\n",
                    runs, frames_per_run);
        std::printf("  %-28s %-30s %-30s %-24s %s\n", "screen", "ms per frame", "GL-only replay ms per frame",
                    "frame / replay", "GL calls per frame");
        main_menu.Print();
        ride.Print();
        pause_screen.Print();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    CSwfMenuManager::GetInstance().Reset();
    CAsyncRq::GetInstance().Clear();
    ShutdownDrawingSystem();
    return result;
}
