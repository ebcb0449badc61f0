// The level file: one city is a lump file (".lev") plus companion files named after it. The game,
// car-park and demo initialisations call ReadLevelFile once per game start, after the cosmetics
// and denting files, the view arcs and the road-map regions, and before the map streaming starts;
// it fills the tables of the level modules (level_models.h, level_map.h, level_roads.h,
// level_textures.h, moveable_objects.h) and hands the lamp and chair chunks to their owners. The
// game's exit frees them (level.h). Game thread only.
//
// File layout, little-endian: s32 lump count, then per lump s32 type, s32 payload size and the
// payload. Every lump handler reads only its own payload; the reader then moves to the next lump
// by the declared size and logs when a handler consumed a different amount.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct _tag_ImageTexture_GL;

enum class LumpType : int32_t {
    kTextures = 0,            // payload skipped; the sky domes and the texture sets are (re)loaded
    kModels = 1,
    kMap = 2,
    kMoveables = 4,
    kTextureDetails = 5,
    kRoadInfo = 6,            // read and discarded
    kRoadMap = 7,
    kRoads = 8,
    kJunctions = 9,
    kRoadSurfaces = 10,
    kRoadHeights = 11,
    kModelNames = 12,
    kEventModels = 13,
    kRegionTextureSets = 15,
    kRoadBounds = 16,
    kJunctionPositions = 17,
    kLamps = 19,
    kChairs = 20,
    // 3, 14, 18, 21 and above: not used, skipped by their size.
};

inline constexpr size_t kLevelNameBytes = 256;   // GetLumpFileName and GetLevelName buffers

// Reads the current game's level file. 1 after a complete load; 0 when the file cannot be opened
// or is rejected (truncated, a lump running past the end, a table over its capacity, a damaged
// record: each logged under the fatal-error switch), with nothing of the level left loaded.
int ReadLevelFile();
// What the game sets up once a level is read, between the model names and the water (the HUD's
// fonts, overlays and city map); null: nothing.
void SetLevelLoadedHook(void (*hook)());

// The level file of the current game ("Levels\Miami_01.lev" by default; the car park, the driving
// test, training, level 7 and a mission's own level file have their own), and the short city name
// of its texture paths ("miami"). Each returns its own static 256-byte buffer, which the next call
// overwrites. A mission level name that does not fit gives "" (logged), which opens nothing.
char* GetLumpFileName();
char* GetLevelName();

// The level file opened for reading ("rb"), or null. Nothing in the game calls it.
FILE* GetLumpFileHandle();
// Loads the PVR picture at `path` into `texture` when the file exists: 1, else 0. Nothing in the
// game calls it.
int LoadSkyTexture(const char* path, _tag_ImageTexture_GL* texture);

// Releases the level's texture sets (game exit).
void CheckForFreeTextures();
// Entry points of the region memory that do nothing (the regions stay in the region file).
void InitPackedRegionMem();
void FreePackedRegionMem();
