// Processor use of the idle front end: the real game program, copied beside freshly generated
// sample data and started headless, is left in its front-end loop for ten seconds while its
// processor time (user and system, all threads, from /proc/<pid>/stat) is read once a second.
// Prints the share of one core over the ten seconds and the median and spread of the one-second
// shares. Usage: bench_idle_frontend [SECONDS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/bench_args.h"
#include "common/bench_stats.h"

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// User plus system processor seconds of a process and its threads; negative when unreadable.
double ProcessorSeconds(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name (field 2) may hold spaces; the fields after it start past its ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Runs a program with its standard output kept off the terminal; its exit status, or -1.
int Run(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
}  // namespace

int main(int argc, char** argv) {
    long seconds_given = 10;
    if (const int status = ParseBenchArgs(argc, argv, "bench_idle_frontend",
                                          "Starts the game program headless beside freshly generated sample data and leaves\n"
                                          "it in its front end; prints its processor use (user and system, all threads) as a\n"
                                          "share of one core over the whole time, and the median and spread of the\n"
                                          "one-second shares.\n",
                                          {{"SECONDS", "seconds measured", &seconds_given, 1, 3600}});
        status >= 0)
        return status;
    const int seconds = int(seconds_given);
    char pattern[] = "/tmp/bench-idle-frontend-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    if (Run({SAMPLE_DATA_PROGRAM, dir.string() + "/"}) != 0) {
        std::fprintf(stderr, "bench_idle_frontend: cannot write the sample data\n");
        return 1;
    }
    // A copy, not a link: the program finds its data root through /proc/self/exe.
    fs::copy_file(GAME_PROGRAM, dir / "game");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::string program = (dir / "game").string();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's console lines are not part of the figures.
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool in_front_end = false;
    while (!in_front_end && std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0) {
        in_front_end = ReadFile(dir / "Documents" / "debug.log").find("Start-up: front end") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int result = 0;
    if (!in_front_end) {
        std::fprintf(stderr, "bench_idle_frontend: the program did not reach its front end\n");
        result = 1;
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(1));   // past the front end's first frames
        std::vector<double> shares;
        const double first = ProcessorSeconds(pid);
        const auto start = std::chrono::steady_clock::now();
        double before = first;
        auto mark = start;
        for (int i = 0; i < seconds; ++i) {
            std::this_thread::sleep_until(start + std::chrono::seconds(i + 1));
            const double now = ProcessorSeconds(pid);
            const auto t = std::chrono::steady_clock::now();
            shares.push_back(100.0 * (now - before) / std::chrono::duration<double>(t - mark).count());
            before = now;
            mark = t;
        }
        const double total = 100.0 * (before - first) / SecondsSince(start);
        std::printf("idle front end, headless, sample data: %.2f%% of one core over %d s (goal: under 5%%)\n", total,
                    seconds);
        std::printf("  per second: %s %%\n", Describe(Summarise(shares), "%.1f").c_str());
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 250 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return result;
}
