// The game program's entry point; everything it does is in the start-up module. The program takes
// no arguments: --help (or -h) prints what it does, anything else is refused.
#include <cstdio>
#include <cstring>

#include "Game/shell/startup.h"

namespace {
const char kUsage[] = "usage: game\n";
const char kAbout[] =
    "\n"
    "Runs the game in a window (the mouse is the finger; the arrow keys, W A S D, space and escape\n"
    "drive through the touch controls) on the data in the program's own folder, its data root:\n"
    "the original game data when copied there, else the sample data of make_sample_data. What\n"
    "the game writes goes to the folder's Documents/. Each log line goes to Documents/debug.log,\n"
    "which a run starts anew (a second instance running from the same folder writes debug-2.log,\n"
    "and so on, instead), and to the standard output. Closing the window quits.\n";
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(kAbout, stdout);
            return 0;
        }
        std::fprintf(stderr, "game: unexpected \"%s\" (the game takes no arguments)\n%s", argv[1], kUsage);
        return 2;
    }
    return ProgramMain(argc, argv);
}
