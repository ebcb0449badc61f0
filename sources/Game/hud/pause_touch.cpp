// The pause flow's answers to the touch input: whether a pause change is pending, and the touches
// that open and close the full-screen map.
#include "Game/hud/overlays.h"
#include "Game/hud/pause_menus.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/shell/game_flags.h"

int CheckWantChangePause() { return GamePaused ^ bWantPauseGame; }

int PauseKeyControlTouch(int, int, int) {
    if (curmenu == nullptr || Director.mode != 0 || !gbFullscreenMap) return 0;
    gbFullscreenMap = 0;
    PauseGame(0);
    gPauseBridge.sound_resume();
    return 1;
}

int MinimapKeyControlTouch(int x, int y, int) {
    if (GamePaused || FlyBy || Director.mode != 0 || gbGameDemo) return 0;
    int rect[4];
    gPauseBridge.overlay_map_rect(rect);
    if (x < rect[0] || x > rect[2] || y < rect[1] || y > rect[3]) return 0;
    if (bGrayShowMap || !gPauseBridge.overhead_map_loaded()) return 0;
    if (!gbFullscreenMap) PauseGame(1);
    gbFullscreenMap = !gbFullscreenMap;
    gPauseBridge.sound_pause();
    return 1;
}
