// The overlays' tick: the pulse of the map dots. On its own so that a test of the game loop can
// stand in for it.
#include "Game/hud/lap_times.h"
#include "Game/hud/overlays.h"
#include "Game/shell/game_flags.h"

void HandleOverlays() {
    float& pulse = GamePaused ? gFSMDotScale : gMapDotScale;
    pulse += 0.05f;
    if (pulse >= 1.0f) pulse = -1.0f;
}
