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
// or loaded.
//
//   store_kill_helper DATA_ROOT STORE [start | STEPS]
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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
int __real_fsync(int fd);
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
int __wrap_fsync(int fd) {
    Step();
    return __real_fsync(fd);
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

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: store_kill_helper DATA_ROOT STORE [start | STEPS]\n");
        return 2;
    }
    const KillStore* store = FindKillStore(argv[2]);
    std::string why;
    if (!store || !SetFSRootPath(argv[1]) || !PrepareUserDataDirectory(&why)) {
        std::fprintf(stderr, "store_kill_helper: cannot start (%s)\n", why.c_str());
        return 2;
    }
    long steps = 0;
    if (argc > 3 && std::strcmp(argv[3], "start") != 0) {
        char* end = nullptr;
        steps = std::strtol(argv[3], &end, 10);
        if (!end || *end || steps < 1) {
            std::fprintf(stderr, "store_kill_helper: STEPS must be a whole number from 1: %s\n", argv[3]);
            return 2;
        }
    }
    gDoFrontend = 1;
    const int held = store->start();
    if (argc > 3 && steps == 0) return 0;
    Say("ready " + std::to_string(held + 1) + " " + KillStoreFile(*store));
    char go = 0;
    if (read(STDIN_FILENO, &go, 1) != 1) return 0;
    if (steps > 0) g_steps_left = steps;
    for (int n = held + 1;; ++n) {
        Step();
        Say("begin " + std::to_string(n));
        store->write(n);
        Step();
        Say("done " + std::to_string(n));
    }
}
