// The game orientation code (`debugOrient`): kept in a file of its own, since the drawing code and
// the tilt read it from below the options that write it.
#include "Game/shell/game_flags.h"

namespace {
int debugOrient = 0;
}

int GetGameOrientation() { return debugOrient; }
void SetGameOrientation(int orientation) { debugOrient = orientation; }
