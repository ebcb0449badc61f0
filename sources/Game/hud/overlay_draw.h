// The 2-D primitives of the maps and the HUD bars that read the game's own state (the map's
// transform, the police sight, the bar records). Each draws at once in the 2-D projection and keeps
// the cached render state in step like the renderers' overlay primitives. Game thread only.
#pragma once

struct OVERLAY_BAR;

// One tile of the full-screen map: map pixels (x, y, w, h), texels (tu0, tv0)-(tu1, tv1) of texture
// page `page` (tu1 and tv1 held to 256), each corner sent through MapToFullscreen; white, opaque.
void DrawMapTPage_NEW(float x, float y, float w, float h, float tu0, float tv0, float tu1, float tv1, int page);
// As DrawMapTPage_NEW with the GL texture name `texture` and no limit on the texels.
void DrawMapTPage_NEW_GL(float x, float y, float w, float h, float tu0, float tv0, float tu1, float tv1,
                         unsigned texture);
// The view cone on the mini map of the police car that traffic slot `slot` drives, standing at
// world (x, z).
void DrawCopFrustrumOnOverlayMap_NEW(float x, float z, int slot);
// An overlay bar with its frame, background, fill and label; nothing when inactive or null.
void DrawPercentageBar_NEW(OVERLAY_BAR* bar);
// The same, under the overlays' older name.
void DrawPercentageBar(OVERLAY_BAR* bar);
