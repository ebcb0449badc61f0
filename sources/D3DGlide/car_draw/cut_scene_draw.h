// The drawing of the mini cut scene's figures: the palette select and the figure drawer the cut
// scene (Game/world/cut_scene.h) calls in its draw pass. Installed by the game's start with the other
// hooks of the world. Game thread only.
#pragma once

// Hands the palette select and the figure drawer to the cut scene.
void InstallCutSceneDrawing();
