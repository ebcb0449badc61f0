// The configured screen orientation, in a file of its own: tests of the drawing code bring their
// own GetGameOrientation and must not meet this one.
#include "Core/runtime/game_flags.h"

namespace {
int debugOrient = 4;
}

int GetGameOrientation() { return debugOrient; }
void SetGameOrientation(int orientation) { debugOrient = orientation; }
