// The mini map and the full-screen map drawn from the level's overhead map. Game thread only,
// between the frame start and the frame end.
#pragma once
#include <cstdint>

struct IVECTOR;
struct TEXTURE_DETAILS;

extern TEXTURE_DETAILS* gMapTexture;             // "MAP_X": the mini map's window on the map page
extern TEXTURE_DETAILS* gFullscreenMapTexture;   // the page the full-screen map's tiles pass through
extern TEXTURE_DETAILS* gDotTexture;             // "DOT"
extern int32_t overlay_last_x, overlay_last_y;   // the map pixel the mini-map window was cut at, -1 none
extern uint16_t TempTPage[256 * 256];            // staging page for map uploads
extern int32_t modulo, src_modulo;               // the last window copy's row steps: 128, map width - 128

// Copies the 128 x 128 window of the map around the player (or the recorded chase car) into the
// "MAP_X" rectangle of its page when the player's map pixel changed, or always when `force`.
void GrabMapGlide(int force);
// The mini map, turned with the player's heading, tinted by night and the police flash.
void DrawOverlayMap();
// The whole map, tile by tile through the map page, over the full-screen crop.
void DrawFullscreenMap();

// The target the maps point at: enabled (flag 1), on the route (no flag 0x40), with the least
// squared ground distance to the player's car, the lower index on a tie; -1 when there is none.
int NearestMapTarget();
// The mini map's arrow toward target `target`: one triangle, or two (the tip cut off) when the
// target is far; x, y screen pixels, each triangle's first two corners the dark base side.
struct MAP_ARROW {
    int triangles = 0;
    int x[6] = {}, y[6] = {};
};
MAP_ARROW OverlayMapArrow(int target);
// The full-screen map's pointer from the player's marker toward target `target`: base corners 0
// and 1, tip 2, in screen pixels. Its angle takes a quarter-turn correction on levels 0 to 3 only
// (elsewhere, level 7 among them, the tip stands a quarter turn from the target).
struct MAP_POINTER {
    float x[3] = {}, y[3] = {};
};
MAP_POINTER FullscreenMapPointer(int target);
// Draws that pointer (the device's clipped triangle, darkening).
void DrawFullscreenMapPointer(int target);
// The view cone of the police car of traffic slot `slot` standing at world (x, z).
void DrawCopFrustrumOnOverlayMap(float x, float z, int slot);
// Kept for callers of the older names; nothing in the game calls them: a mini-map dot, a blue line
// between two world positions on the full-screen map, a "DOT" marker there (inverted colour
// darkening, then the colour added) and the identity mask.
void DrawMapDot(const IVECTOR* position, int r, int g, int b, int a, float size);
void DrawMapLine(const IVECTOR* from, const IVECTOR* to);
void DrawFullscreenDot(float x, float z, int r, int g, int b, float size);
int QuickMask(int p);
