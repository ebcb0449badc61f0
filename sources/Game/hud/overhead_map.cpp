// The overhead map's loader and transforms.
#include "Game/hud/overhead_map.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/level_overlays.h"
#include "Game/vehicles/car_externals.h"

// Owned by LoadLevelMap, which frees the old bitmap before each load. It stays null when the file
// is absent or refused.
uint16_t* map_data = nullptr;
int32_t map_bmp_width = 0, map_bmp_height = 0;
float map_xscale = 0.0f, map_yscale = 0.0f;
int32_t display_map = 0, map_size = 0;
int32_t fs_map_xstart = 0, fs_map_ystart = 0, fs_map_width = 0, fs_map_height = 0;
char overhead_map[256] = "";
// Starting values only; DisplayOverlays computes both centres again before it draws the mini map.
float overlay_map_x_centre = 540.0f, overlay_map_y_centre = 380.0f;
float map_factor = 0.72f;

namespace {
constexpr const char* kLevelMaps[7] = {"MIAMI_00.MAP", "FRISCO_00.MAP", "LA_00.MAP", "NY_00.MAP",
                                       "LEVEL4.MAP",   "LEVEL5.MAP",    "LEVEL6.MAP"};
// Left, top, right and bottom of the part shown full screen, one row per level, in reference-size
// pixels. A first value of -1 means the whole bitmap.
constexpr int kCrops[7][4] = {{163, 172, 957, 661}, {134, 288, 1066, 994}, {175, 401, 784, 734},
                              {142, 190, 831, 645}, {-1, -1, -1, -1},     {-1, -1, -1, -1},
                              {-1, -1, -1, -1}};
// The largest bitmap side accepted: four times the largest reference size.
constexpr int32_t kMaxMapSide = 4320;
constexpr int kLastCityLevel = 3;   // levels 0 to 3 are the four cities

// Clears the sizes and scales but leaves map_data to the caller. With these at zero, the crop
// computed at the end of LoadLevelMap is empty too.
void NoMap() {
    display_map = 0;
    map_size = 0;
    map_bmp_width = map_bmp_height = 0;
    map_xscale = map_yscale = 0.0f;
}

bool Read(FILE* f, void* to, size_t n) { return std::fread(to, 1, n, f) == n; }
// Joins the bytes as unsigned values, so the result does not depend on the machine's byte order
// and the top byte is not shifted into a sign bit.
int32_t Le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

float Sin(int a) { return fsintab[a & 4095]; }
// A full turn is 4096 steps, and the cosine is the sine a quarter turn (1024) further on. The
// index is masked before the offset is added, so the table must reach entry 5119.
float Cos(int a) { return fsintab[(a & 4095) + 1024]; }
bool OverheadCamera() { return gCheatFlags[5] != 0; }
}  // namespace

const char* LevelMapFile(int level) { return level >= 0 && level < 7 ? kLevelMaps[level] : nullptr; }

void LoadLevelMap() {
    const int level = GameLevel == 7 ? 0 : GameLevel;
    // Freed before any of the exits below, so a level without a map cannot keep showing the
    // previous level's bitmap.
    if (map_data) {
        DebugFree(map_data);
        map_data = nullptr;
    }
    const char* own = LevelMapFile(level);
    // Leaving here also keeps kCrops[level] at the end within its seven rows.
    if (own == nullptr) {
        NoMap();
        return;
    }
    // A mission's replacement file changes only the bitmap; scales and crop still follow the
    // level, so it must show the same area.
    const char* name = overhead_map[0] ? overhead_map : own;
    FILE* f = InternalFOpen(name, 1, "rb");
    if (f == nullptr) {
        // A city's map, or one a mission names, is expected; the test ground and training levels
        // may come without one (the driving test's yard has none: its task sheet stands there).
        const bool expected = level <= kLastCityLevel || overhead_map[0];
        if (expected && gDebugLogKeyFatalError) LogTextF("LoadLevelMap: %s not found, the level has no map", name);
        NoMap();
    } else {
        // The 54 bytes are the two headers of a BMP file, with width at 18, height at 22 and bits
        // per pixel at 28. A palette of 256 four-byte entries follows.
        uint8_t header[54];
        uint8_t palette[1024];
        bool ok = Read(f, header, sizeof header) && Read(f, palette, sizeof palette);
        if (!ok && gDebugLogKeyFatalError) LogTextF("LoadLevelMap: %s ends before its header and palette", name);
        const int32_t w = ok ? Le32(header + 18) : 0, h = ok ? Le32(header + 22) : 0;
        const int bits = ok ? (header[28] | header[29] << 8) : 0;
        if (ok) {
            // The palette is taken as soon as it is read, whatever the header says.
            for (int i = 0; i < 256; ++i) {
                // BMP palettes store blue, green, red, so the order is reversed here. Entry 0
                // becomes black whatever the file holds.
                gPalette[kMapPalette][i][0] = i == 0 ? 0 : palette[i * 4 + 2];
                gPalette[kMapPalette][i][1] = i == 0 ? 0 : palette[i * 4 + 1];
                gPalette[kMapPalette][i][2] = i == 0 ? 0 : palette[i * 4 + 0];
                gPalette[kMapPalette][i][3] = 0;
            }
            gPalettePresent[kMapPalette] = 1;
        }
        // Sizes from the file are checked before anything is allocated from them.
        if (ok && (bits != 8 || w <= 0 || h <= 0 || w > kMaxMapSide || h > kMaxMapSide)) {
            if (gDebugLogKeyFatalError)
                LogTextF("LoadLevelMap: %s is not an 8-bit map of a usable size (%d x %d, %d bits)", name, w, h, bits);
            ok = false;
        }
        if (ok) {
            map_bmp_width = w;
            map_bmp_height = h;
            switch (GameLevel) {
            case 0:
            case 7:
                // The scale relates the bitmap to the size the level's crops were measured in: a
                // 1680 pixel wide bitmap gives 2.
                map_xscale = w / 840.0f;
                map_yscale = h / 1080.0f;
                break;
            case 1:
            case 2:
                map_xscale = w / 1080.0f;
                map_yscale = h / 1080.0f;
                break;
            case 3:
                map_xscale = w / 960.0f;
                map_yscale = h / 960.0f;
                break;
            default:
                // No reference size: the bitmap is taken at its own size.
                map_xscale = map_yscale = 1.0f;
                break;
            }
            // Set before the pixels are read; if that fails, NoMap below takes it back.
            display_map = 1;
            map_size = 0;
            const size_t pixels = size_t(w) * size_t(h);
            map_data = static_cast<uint16_t*>(DebugMalloc(pixels * 2));
            uint8_t* indices = static_cast<uint8_t*>(DebugMalloc(pixels));
            if (map_data && indices && Read(f, indices, pixels)) {
                uint16_t table[256];
                for (int i = 0; i < 256; ++i) {
                    const uint8_t* c = gPalette[kMapPalette][i];
                    // Five bits per component, with the lowest bit left 0. Red 255, green 128,
                    // blue 0 packs to 63488 + 1024 + 0 = 64512.
                    table[i] = uint16_t(((c[0] >> 3) << 11) | ((c[1] >> 3) << 6) | ((c[2] >> 3) << 1));
                }
                for (size_t i = 0; i < pixels; ++i) map_data[i] = table[indices[i]];
            } else {
                if (gDebugLogKeyFatalError) LogTextF("LoadLevelMap: %s: pixels missing or no memory", name);
                ok = false;
            }
            DebugFree(indices);
        }
        if (!ok) {
            NoMap();
            // Nothing of a refused map is kept, so the full-screen map reports that it has no data.
            if (map_data) {
                DebugFree(map_data);
                map_data = nullptr;
            }
        }
        std::fclose(f);
    }
    // Runs after a failed load as well: the zero scales and sizes then give a zero crop, which
    // MapToFullscreen tests for. For level 0 at map_xscale 2, the crop starts at 326 and is 1588
    // wide.
    const int* crop = kCrops[level];
    if (crop[0] == -1) {
        fs_map_xstart = fs_map_ystart = 0;
        fs_map_width = map_bmp_width;
        fs_map_height = map_bmp_height;
    } else {
        fs_map_xstart = int32_t(crop[0] * map_xscale);
        fs_map_ystart = int32_t(crop[1] * map_yscale);
        fs_map_width = int32_t((crop[2] - crop[0]) * map_xscale);
        fs_map_height = int32_t((crop[3] - crop[1]) * map_yscale);
    }
}

// Puts the player at the mini map's centre and turns the surroundings by the player's angle,
// unless the overhead camera is on. dz is taken the other way round because screen y grows
// downwards. Without turning, a point 15000 units along x lands 0.72 * 10 = 7.2 pixels right of
// the centre.
void ConvertWorldToMap(float x, float z, float* map_x, float* map_y) {
    const _CAR_DATA& p = car_data[0];
    const int a = OverheadCamera() ? 0 : (-p.angles[1]) & 4095;
    const float s = OverheadCamera() ? 0.0f : Sin(a), c = OverheadCamera() ? 1.0f : Cos(a);
    const float dx = (x + 750) - (p.world_pos[0] + 750);
    const float dz = (p.world_pos[2] + 750) - (z + 750);
    *map_x = overlay_map_x_centre + map_factor * (dx * c - dz * s) * (1.0f / 1500.0f);
    *map_y = overlay_map_y_centre + map_factor * (dz * c + dx * s) * (1.0f / 1500.0f);
}

void GetOverlayMapCoord(int rect[4]) {
    // The half side comes from the width for both axes, so the area is square on any screen shape.
    // A 1280 pixel display at scale 1 gives 128.
    const float r = display_width * 0.1f * screen_scale;
    rect[0] = int(overlay_map_x_centre - r);
    rect[1] = int(overlay_map_y_centre - r);
    rect[2] = int(overlay_map_x_centre + r);
    rect[3] = int(overlay_map_y_centre + r);
}

// Turns the point as the level's map is shown, a quarter turn for levels 0 and 3 and a half turn
// for 1, then takes its place within the crop and scales that about the screen's middle. The crop
// is therefore measured in the turned picture.
void MapToFullscreen(float* x, float* y) {
    const float W = float(map_bmp_width), H = float(map_bmp_height);
    float u = *x, v = *y;
    switch (GameLevel) {
    case 0:
    case 3:
        u = H - *y;
        v = *x;
        break;
    case 1:
        u = W - *x;
        v = H - *y;
        break;
    default:
        break;
    }
    if (fs_map_width == 0 || fs_map_height == 0) return;   // no map: nothing to place
    *x = (0.5f + ((u - fs_map_xstart) / fs_map_width - 0.5f) * screen_scale) * display_width;
    *y = (0.5f + ((v - fs_map_ystart) / fs_map_height - 0.5f) * screen_scale) * display_height;
}

void WorldToFullscreen(float* x, float* z) {
    // World zero is the bitmap's middle and one pixel covers 1500 units: x = 3000 on an 840 wide
    // map gives 422. Positions must already be multiplied by the map scales, as
    // WayPen::ToFullscreen does.
    float mx = *x / 1500.0f + map_bmp_width / 2;
    float my = *z / -1500.0f + map_bmp_height / 2;
    MapToFullscreen(&mx, &my);
    *x = mx;
    *z = my;
}
