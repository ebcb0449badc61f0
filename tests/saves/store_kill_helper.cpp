// The kill test's writer: starts as the game starts (the data root, the user-data folder readied,
// which removes the temporary files of saves cut short), puts one store in place, then writes its
// records 1, 2, 3, ... after the one it holds until it is killed. It reports on its standard output,
// one line each: "ready <next record> <file>" once started, "begin <n>" before and "done <n>" after
// each write. After "ready" it waits for one byte on its standard input before it writes, so that
// the test can look at the folder the start left. With "start" as the third argument it only
// starts and leaves.
//
// With a number STEPS as the third argument the writer kills itself (SIGKILL) at step STEPS of its
// own progress after the go byte: every call the stores make into the file system (open, write,
// flush, sync, close, rename, remove: routed through this program at link time) is a step, and so
// is each "begin" and "done". The kill lands at the same point of the writing on any machine, fast
// or loaded. A sync is counted but not waited for (see __wrap_fsync).
//
// With "serve" it runs such writers one after another, each a child forked from it (see Serve).
//
//   store_kill_helper DATA_ROOT STORE [start | STEPS | serve]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "saves/store_kill_stores.h"

namespace {
long g_steps_left = -1;   // counting down once writing has begun; -1: not counting

// One step of the writer's progress: the kill falls on the step it was asked for.
void Step() {
    if (g_steps_left > 0 && --g_steps_left == 0) raise(SIGKILL);
}

void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) != ssize_t(text.size())) _exit(3);
}
}  // namespace

// The file-system calls of the game's code linked into this program (-Wl,--wrap=NAME).
extern "C" {
FILE* __real_fopen(const char* path, const char* mode);
size_t __real_fwrite(const void* data, size_t size, size_t count, FILE* f);
int __real_fflush(FILE* f);
int __real_fclose(FILE* f);
int __real_rename(const char* from, const char* to);
int __real_remove(const char* path);
int __real_open(const char* path, int flags, ...);
int __real_close(int fd);

FILE* __wrap_fopen(const char* path, const char* mode) {
    Step();
    return __real_fopen(path, mode);
}
size_t __wrap_fwrite(const void* data, size_t size, size_t count, FILE* f) {
    Step();
    return __real_fwrite(data, size, count, f);
}
int __wrap_fflush(FILE* f) {
    Step();
    return __real_fflush(f);
}
int __wrap_fclose(FILE* f) {
    Step();
    return __real_fclose(f);
}
// A sync is a step like the others but does not wait for the disk: a killed process loses nothing
// the kernel holds (only a power cut would), so the files the test reads after each kill are the
// same, and a kill costs no disk flushes (a loaded machine's disk made the kills take minutes).
int __wrap_fsync(int fd) {
    Step();
    return fcntl(fd, F_GETFD) == -1 ? -1 : 0;
}
int __wrap_rename(const char* from, const char* to) {
    Step();
    return __real_rename(from, to);
}
int __wrap_remove(const char* path) {
    Step();
    return __real_remove(path);
}
int __wrap_open(const char* path, int flags, ...) {
    Step();
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    return __real_open(path, flags, mode);
}
int __wrap_close(int fd) {
    Step();
    return __real_close(fd);
}
}

namespace {
// One run of the writer in this process: the start, "ready", the go byte, then the writes until the
// kill at step `steps` (0: the start alone, then leave). Returns the exit status.
int Run(const char* root, const KillStore& store, long steps) {
    std::string why;
    if (!SetFSRootPath(root) || !PrepareUserDataDirectory(&why)) {
        std::fprintf(stderr, "store_kill_helper: cannot start (%s)\n", why.c_str());
        return 2;
    }
    gDoFrontend = 1;
    const int held = store.start();
    if (steps == 0) return 0;
    Say("ready " + std::to_string(held + 1) + " " + KillStoreFile(store));
    char go = 0;
    if (read(STDIN_FILENO, &go, 1) != 1) return 0;
    g_steps_left = steps;
    for (int n = held + 1;; ++n) {
        Step();
        Say("begin " + std::to_string(n));
        store.write(n);
        Step();
        Say("done " + std::to_string(n));
    }
}

// STEPS as given on the command line or a serve request: a whole number from 1, or "start" (0).
bool ParseSteps(const char* text, long& steps) {
    if (std::strcmp(text, "start") == 0) {
        steps = 0;
        return true;
    }
    char* end = nullptr;
    steps = std::strtol(text, &end, 10);
    return end && end != text && !*end && steps >= 1;
}

// Serves runs one after another, each in a child forked from this process: a child starts at once,
// where a new program would load its libraries first (a third of a second, hundreds of times a
// test). A request is a line "STEPS" or "start" on the standard input; the child then reads the go
// byte there itself. When the child has ended this says "end killed" or "end exit <status>".
int Serve(const char* root, const KillStore& store) {
    for (;;) {
        std::string request;
        char c = 0;
        ssize_t got;
        while ((got = read(STDIN_FILENO, &c, 1)) == 1 && c != '\n') request += c;
        if (got != 1) return 0;   // the test is done
        long steps = 0;
        if (!ParseSteps(request.c_str(), steps)) {
            std::fprintf(stderr, "store_kill_helper: bad request \"%s\"\n", request.c_str());
            return 2;
        }
        const pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) _exit(Run(root, store, steps));
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) return 2;
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) Say("end killed");
        else Say("end exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: store_kill_helper DATA_ROOT STORE [start | STEPS | serve]\n");
        return 2;
    }
    const KillStore* store = FindKillStore(argv[2]);
    if (!store) {
        std::fprintf(stderr, "store_kill_helper: no store %s\n", argv[2]);
        return 2;
    }
    if (argc > 3 && std::strcmp(argv[3], "serve") == 0) return Serve(argv[1], *store);
    long steps = -1;   // no STEPS: write until killed from outside
    if (argc > 3 && !ParseSteps(argv[3], steps)) {
        std::fprintf(stderr, "store_kill_helper: STEPS must be a whole number from 1: %s\n", argv[3]);
        return 2;
    }
    return Run(argv[1], *store, steps);
}
