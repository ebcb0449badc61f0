// The cheats menu's touch hook and running flag, and the cheat permissions. A file of their own: the
// touch input calls the hook on every tick of every game and the permissions are read everywhere,
// while the rest of the cheats menu is reached by nothing.
#include "Game/hud/touch_routing.h"
#include "menus/cheats.h"

int32_t gCheatsFrontend = 0;
int32_t gCheatsAllowed[kCheatsAllowedWords] = {};

namespace {
constexpr unsigned kBottomBand = 280;   // landscape y below which a touch ends the menu
}

int Cheats_Update(int, int y, int) {
    if (!gCheatsFrontend || unsigned(y) <= kBottomBand) return 0;
    gCheatsFrontend = 0;
    return 1;
}

int32_t IsCheatsFrontend() { return gCheatsFrontend; }

void SetIsCheatsFrontend(int32_t value) { gCheatsFrontend = value; }
