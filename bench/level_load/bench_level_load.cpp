// Level loading against the cost of its bytes: the game's initialisation of the sample city
// (GameInit, headless) is measured against inflating and copying the same bytes, in the same run.
// "The same bytes" are every file below the data root that the load opens for reading (the
// linker routes fopen, open and gzopen through this bench to list them); the yardstick inflates
// each from a deflated copy made beforehand and copies the result once more. Left out of the load
// are the waits it asks for, nothing else: the loading bar's closing 200 ms (ShowLoadingBarEnd,
// routed to a stub) and the tick timer's wait (the plain timer grants a tick at once).
//
// Costs are user-space instructions of this thread (perf_event_open) where the machine allows,
// else wall-clock time; the bench prints which. Figures are medians and spreads over the runs.
// Usage: bench_level_load [RUNS]
#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "common/bench_args.h"
#include "common/bench_city.h"
#include "common/bench_stats.h"
#include "platform/display/display.h"
#include "saves/options.h"

// ---- The files the load reads, and the waits it is spared.
namespace {
bool Listing = false;
std::set<std::string> FilesRead;

void NoteRead(const char* path) {
    if (Listing && path) FilesRead.insert(path);
}
}  // namespace

extern "C" {
FILE* __real_fopen(const char* path, const char* mode);
FILE* __wrap_fopen(const char* path, const char* mode) {
    FILE* f = __real_fopen(path, mode);
    if (f && mode && mode[0] == 'r' && !std::strchr(mode, '+')) NoteRead(path);
    return f;
}
int __real_open(const char* path, int flags, ...);
int __wrap_open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    const int fd = __real_open(path, flags, mode);
    if (fd >= 0 && (flags & O_ACCMODE) == O_RDONLY) NoteRead(path);
    return fd;
}
gzFile __real_gzopen(const char* path, const char* mode);
gzFile __wrap_gzopen(const char* path, const char* mode) {
    gzFile f = __real_gzopen(path, mode);
    if (f && mode && mode[0] == 'r') NoteRead(path);
    return f;
}
void __real__Z17ShowLoadingBarEndv();
void __wrap__Z17ShowLoadingBarEndv() {}
}

namespace {
// ---- Cost counters: instructions where perf_event_open allows it, else time.
class CostCounter {
public:
    CostCounter() {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (fd_ >= 0) {
            // Some virtual machines open the counter and never count: try it once.
            Start();
            volatile int sink = 0;
            for (int i = 0; i < 100000; ++i) sink = sink + i;
            if (Stop() <= 0) {
                close(fd_);
                fd_ = -1;
            }
        }
    }
    ~CostCounter() {
        if (fd_ >= 0) close(fd_);
    }
    bool instructions() const { return fd_ >= 0; }
    const char* unit() const { return fd_ >= 0 ? "million instructions" : "ms"; }
    void Start() {
        if (fd_ >= 0) {
            ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
            ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
        }
        start_ = std::chrono::steady_clock::now();
    }
    // Instructions (millions) or milliseconds since Start.
    double Stop() {
        if (fd_ >= 0) {
            ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
            long long count = 0;
            if (read(fd_, &count, sizeof count) != sizeof count) return -1;
            return double(count) / 1.0e6;
        }
        return 1000.0 * SecondsSince(start_);
    }

private:
    int fd_ = -1;
    std::chrono::steady_clock::time_point start_;
};

std::vector<uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file as the yardstick sees it: its deflated copy and room for the inflated and copied bytes.
struct Packed {
    std::vector<uint8_t> deflated;
    size_t bytes = 0;
};

Packed Deflate(const std::vector<uint8_t>& raw) {
    Packed p;
    p.bytes = raw.size();
    uLongf size = compressBound(uLong(raw.size()));
    p.deflated.resize(size);
    if (compress2(p.deflated.data(), &size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) size = 0;
    p.deflated.resize(size);
    return p;
}

// Inflates every file and copies the result once more. False when a file does not inflate.
bool InflateAndCopy(const std::vector<Packed>& files, std::vector<uint8_t>& inflated, std::vector<uint8_t>& copy) {
    for (const Packed& p : files) {
        uLongf size = uLongf(p.bytes);
        if (uncompress(inflated.data(), &size, p.deflated.data(), uLong(p.deflated.size())) != Z_OK ||
            size != p.bytes)
            return false;
        std::memcpy(copy.data(), inflated.data(), size);
    }
    return true;
}

bool LoadSampleCity() {
    ResetGameInitState();
    ResetFrontendState();
    ResetGameLoop();
    GameLevel = 0;
    GameMode = 0;
    exit_flag = 0;
    gDoMotelRoom = 0;
    gDoAutoInterpolation = 0;   // the tick timer grants its tick at once
    gDoInterpolation = 0;
    return GameInit() == 1;
}
}  // namespace

int main(int argc, char** argv) {
    long runs = 9;
    if (const int status = ParseBenchArgs(argc, argv, "bench_level_load",
                                          "Loads the sample city (the game's level start, headless) and, in the same run,\n"
                                          "inflates and copies every file that load reads; prints the files and bytes read,\n"
                                          "the cost of each (user-space instructions where the machine counts them, else\n"
                                          "milliseconds) and their ratio, as medians and spreads over the runs.\n",
                                          {{"RUNS", "loads measured", &runs, 1, 1000}});
        status >= 0)
        return status;
    SetLogConsole(LogConsole::kOff);
    const std::string root = NewBenchRoot("bench-level-load");
    if (root.empty() || !WriteSampleDataSet(root)) {
        std::fprintf(stderr, "bench_level_load: cannot write the sample data\n");
        return 1;
    }
    SetFSRootPath(root.c_str());
    display_width = 480;
    display_height = 320;
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    if (!InitDrawingSystem(0, 1, 0)) {
        std::fprintf(stderr, "bench_level_load: no headless GL surface\n");
        return 1;
    }

    // A first load lists the files it reads (and warms the file cache).
    Listing = true;
    const bool first = LoadSampleCity();
    Listing = false;
    if (!first) {
        std::fprintf(stderr, "bench_level_load: the sample city did not load (see %s)\n", GameLogOf(root).c_str());
        return 1;
    }
    GameExit();
    std::vector<Packed> files;
    size_t bytes = 0, largest = 0;
    for (const std::string& path : FilesRead) {
        if (path.rfind(root, 0) != 0) continue;   // only the data root's files
        const std::vector<uint8_t> raw = ReadWhole(path);
        files.push_back(Deflate(raw));
        bytes += raw.size();
        largest = std::max(largest, raw.size());
    }
    std::vector<uint8_t> inflated(largest), copy(largest);

    CostCounter counter;
    std::vector<double> load, yardstick, ratio;
    for (int run = 0; run < runs; ++run) {
        counter.Start();
        const bool loaded = LoadSampleCity();
        const double l = counter.Stop();
        if (!loaded) {
            std::fprintf(stderr, "bench_level_load: the sample city did not load (see %s)\n", GameLogOf(root).c_str());
            return 1;
        }
        GameExit();
        counter.Start();
        if (!InflateAndCopy(files, inflated, copy)) {
            std::fprintf(stderr, "bench_level_load: a file did not inflate\n");
            return 1;
        }
        const double y = counter.Stop();
        load.push_back(l);
        yardstick.push_back(y);
        ratio.push_back(l / y);
    }
    ShutdownDrawingSystem();
    Display_Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);

    std::printf("level loading of the sample city, headless (%s; %s)\n", counter.unit(),
                counter.instructions() ? "user-space instructions of this thread, perf_event_open"
                                       : "wall-clock time: no instruction counter on this machine");
    std::printf("  files read by the load: %zu, %.1f KiB\n", files.size(), double(bytes) / 1024.0);
    std::printf("  GameInit                    %s\n", Describe(Summarise(load), "%.3f").c_str());
    std::printf("  inflate and copy the bytes  %s\n", Describe(Summarise(yardstick), "%.3f").c_str());
    std::printf("  ratio                       %s (goal: at most 3)\n", Describe(Summarise(ratio), "%.2f").c_str());
    return 0;
}
