// The game program's entry point; everything it does is in the start-up module.
#include "Game/shell/startup.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
