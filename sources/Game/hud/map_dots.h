// The small markers of the two maps: target dots, the player marker and the police arrows of the
// mini map, and the target dots and the player marker of the full-screen map. Each is a textured
// quad drawn at once in the 2-D projection, blended by the texture's alpha. The textures
// ("data\tex\target_dot.pvr", "data\tex\centre_dot.pvr", "data\tex\arrows_atlas.pvr") are loaded by
// the first draw that needs them and kept; a failed load is tried again on the next draw (only the
// first failure is logged). Game thread only, between the frame start and the frame end.
#pragma once

struct IVECTOR;

// A target dot on the mini map at world `position` (x, z), half size `size` x 8 pixels; nothing
// beyond 61 road units from the player on either axis. The colour arguments are not used.
void DrawMapDot_NEW(const IVECTOR* position, int r, int g, int b, int a, float size);
// The player marker at the mini map's centre, 20 pixels square.
void DrawCentreMapDot_NEW();
// The police cars within reach on the mini map: each one's view cone, then its arrow.
void DrawCopsOnOverlayMap_NEW();
// The player marker on the full-screen map at world (x, z) (already scaled to the map), turned
// with the player's car.
void DrawFullscreenCentreDot(float x, float z);
// A target dot on the full-screen map at world (x, z) (already scaled), half size `size` x 8.
void DrawFullscreenTargetDot(float x, float z, float size);
// Releases the three textures (the program's end; tests).
void ReleaseMapDotTextures();
