// The city's overhead map: the bitmap loaded per level and the transforms between world units,
// map pixels and the screen pixels of the mini map and the full-screen map. Game thread only.
#pragma once
#include <cstdint>

inline constexpr int kMapPalette = 23;   // palette slot of the map's palette

extern uint16_t* map_data;               // RGBA5551 pixels, rows as the file stores them
extern int32_t map_bmp_width, map_bmp_height;
extern float map_xscale, map_yscale;     // bitmap size / the level's reference size
extern int32_t display_map, map_size;
extern int32_t fs_map_xstart, fs_map_ystart, fs_map_width, fs_map_height;
extern char overhead_map[256];           // a mission's replacement map file; empty: the level's own
extern float overlay_map_x_centre, overlay_map_y_centre;
extern float map_factor;                 // mini-map pixels per 1500 world units

// The map file of level 0 to 6 ("MIAMI_00.MAP" ...).
const char* LevelMapFile(int level);
// Loads the map of GameLevel (7 counts as 0). Without a file, or with a damaged one, no map (and a
// log line naming the file).
void LoadLevelMap();
// World position to mini-map screen position.
void ConvertWorldToMap(float x, float z, float* map_x, float* map_y);
// The mini map's square: left, top, right, bottom in screen pixels.
void GetOverlayMapCoord(int rect[4]);
// Map pixel to full-screen pixel, in place.
void MapToFullscreen(float* x, float* y);
// World position to full-screen pixel, in place.
void WorldToFullscreen(float* x, float* z);
