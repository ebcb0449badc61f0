// The kill test's writer: starts as the game starts (the data root, the user-data folder readied,
// which removes the temporary files of saves cut short), puts one store in place, then writes its
// records 1, 2, 3, ... after the one it holds until it is killed. It reports on its standard output,
// one line each: "ready <next record> <file>" once started, "begin <n>" before and "done <n>" after
// each write. After "ready" it waits for one byte on its standard input before it writes, so that
// the test can look at the folder the start left. With "start" as the third argument it only
// starts and leaves.
//
//   store_kill_helper DATA_ROOT STORE [start]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Game/runtime/game_flags.h"
#include "saves/store_kill_stores.h"

namespace {
void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) != ssize_t(text.size())) _exit(3);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: store_kill_helper DATA_ROOT STORE [start]\n");
        return 2;
    }
    const KillStore* store = FindKillStore(argv[2]);
    std::string why;
    if (!store || !SetFSRootPath(argv[1]) || !PrepareUserDataDirectory(&why)) {
        std::fprintf(stderr, "store_kill_helper: cannot start (%s)\n", why.c_str());
        return 2;
    }
    gDoFrontend = 1;
    const int held = store->start();
    if (argc > 3 && std::strcmp(argv[3], "start") == 0) return 0;
    Say("ready " + std::to_string(held + 1) + " " + KillStoreFile(*store));
    char go = 0;
    if (read(STDIN_FILENO, &go, 1) != 1) return 0;
    for (int n = held + 1;; ++n) {
        Say("begin " + std::to_string(n));
        store->write(n);
        Say("done " + std::to_string(n));
    }
}
