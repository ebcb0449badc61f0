// The in-game overlays of the HUD (bars, maps, messages, target markers and the game-mode texts),
// the lap-time set-up of a game and the loading screen's textures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>


void HandleOverlays();            // each tick
void DisplayOverlays();           // each frame outside fly-bys
void DrawGameSpecificOverlays();  // each frame while the director is off
void DrawTargetArrows();          // each frame, in the 3-D pass
// A shadow under each visible marked target (the shadow drawer draws nothing here); fog is off
// around it and palette 0 selected.
void DrawAllTargetShadows();
// One text of the game-type overlays: design position, text, alignment mode (0 left, 2 right edge
// at x) and colour.
struct OVERLAY_TEXT {
    int x, y;
    std::string text;
    int mode;
    int r, g, b;
};
// The texts DrawGameSpecificOverlays prints this frame for the current game type (none for types
// without them).
std::vector<OVERLAY_TEXT> GameSpecificOverlayTexts();
// A hit bar across the screen at design height `y`, filled to `fraction` (held to 1) in the
// colours of `type` 0 to 2; other types draw only the frame.
void DrawHitBar(float fraction, float y, int type);
// The red indicators at the bottom edge for the police cars pursuing from behind.
void DrawCopIndicators();
// The radio caption: the current playlist's name (string 340 + playlist), or string 2 while no
// playlist plays or the sound waits to be rebuilt; DrawRadio hands it to the HUD.
const char* getCurRadioStation();
void DrawRadio();
// 1 while the speedometer's cruise-control drawing is wanted: overlays on, no training being
// recorded, not paused.
int IsNeedDrawSpeedoCruiseControl();
// Clears score, times and valid flag of global_score and looks up its high-score table.
void InitLapTimes();
// Releases the loading screen's two textures if they are loaded.
void KillLoadingBar();
