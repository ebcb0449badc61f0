// The high-score name entry's touch hook, which the per-tick touch step offers every new touch.
// This build has no name entry on the touch screen, so it takes none. A file of its own: the touch
// step links it without the high-score screens and the menu movie they bring.
#include "Game/hud/touch_routing.h"

int HighScore_Update(int, int, int) { return 0; }
