// The in-game overlays of the HUD (bars, maps, messages, target markers and the game-mode texts),
// the lap-time set-up of a game and the loading screen's textures.
#pragma once
#include <cstdint>

extern int32_t gbFullscreenMap;   // nonzero while the full-screen map is shown (the 3-D pass is skipped)

void HandleOverlays();            // each tick
void DisplayOverlays();           // each frame outside fly-bys
void DrawGameSpecificOverlays();  // each frame while the director is off
void DrawTargetArrows();          // each frame, in the 3-D pass
// Clears score, times and valid flag of global_score and looks up its high-score table.
void InitLapTimes();
// Releases the loading screen's two textures if they are loaded.
void KillLoadingBar();
