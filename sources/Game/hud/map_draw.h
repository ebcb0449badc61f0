// The mini map and the full-screen map drawn from the level's overhead map. Game thread only,
// between the frame start and the frame end.
#pragma once
#include <cstdint>

struct TEXTURE_DETAILS;

extern TEXTURE_DETAILS* gMapTexture;             // "MAP_X": the mini map's window on the map page
extern TEXTURE_DETAILS* gFullscreenMapTexture;   // the page the full-screen map's tiles pass through
extern TEXTURE_DETAILS* gDotTexture;             // "DOT"
extern int32_t overlay_last_x, overlay_last_y;   // the map pixel the mini-map window was cut at, -1 none
extern uint16_t TempTPage[256 * 256];            // staging page for map uploads

// Copies the 128 x 128 window of the map around the player (or the recorded chase car) into the
// "MAP_X" rectangle of its page when the player's map pixel changed, or always when `force`.
void GrabMapGlide(int force);
// The mini map, turned with the player's heading, tinted by night and the police flash.
void DrawOverlayMap();
// The whole map, tile by tile through the map page, over the full-screen crop.
void DrawFullscreenMap();
