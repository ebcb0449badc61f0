// The level file: one city is a lump file (".lev") plus companion files named after it
// (level_names.h). The game, car-park and demo initialisations call ReadLevelFile once per game
// start, after the cosmetics and denting files, the view arcs and the road-map regions, and before
// the map streaming starts. Loading runs in three steps: the whole file is read into memory, its
// bytes are parsed into the tables of the level modules (level_models.h, level_map.h,
// level_roads.h, level_textures.h, moveable_objects.h; the lamp and chair chunks go to their
// owners) with no GL, file or renderer call, and then the parsed level is handed on (textures
// uploaded, models converted for the renderer, companion files opened). The game's exit frees the
// tables (level.h). Game thread only.
//
// File layout, little-endian: s32 lump count, then per lump s32 type, s32 payload size and the
// payload. Every lump handler reads only its own payload; the reader then moves to the next lump
// by the declared size and logs when a handler consumed a different amount.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

struct _tag_ImageTexture_GL;

enum class LumpType : int32_t {
    kTextures = 0,            // payload skipped; UploadLevel (re)loads the sky domes and texture sets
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

// Largest level file read; a longer one is refused by its size before it is read. The model tables
// at their capacities take the bulk of a level: 1152 models of at most 128 KB and 511 event models
// of at most 512 KB, about 420 MB with their words; the map, roads, names and the rest of a city fit
// well inside the remaining 118 MB. A longer file is not a level these tables can hold.
inline constexpr size_t kMaxLevelFileBytes = size_t(512) << 20;

// Reads the current game's level file (GetLumpFileName): read, ParseLevelBytes, UploadLevel.
// 1 after a complete load; 0 when the file cannot be opened or read, is longer than
// kMaxLevelFileBytes or is rejected by the parse (logged), with nothing of the level left loaded.
int ReadLevelFile();
// What loading a level asks of the game layer (the game's wiring installs it; a null slot does
// nothing). The model conversion's denting set-up is the simulation's (WORLD_CAR_HOOKS).
struct LEVEL_HOOKS {
    // Once a level is read, between the model names and the water: the HUD's fonts, overlays and
    // city map.
    void (*level_loaded)();
};
void SetLevelHooks(const LEVEL_HOOKS& hooks);
const LEVEL_HOOKS& LevelHooks();

// Parses a whole level file held in memory (`bytes`: the lump count, then the lumps) into the
// level tables, replacing whatever level was loaded before. Needs no GL context, opens no file and
// calls no renderer: safe for tests and fuzzing on any bytes. True when the level is complete: the
// models stay unconverted in the model memory and a texture lump is only noted, until UploadLevel.
// False, with one or more lines logged under the fatal-error switch and nothing of the level left
// loaded, when the file is rejected: cut short, a lump running past the end, a table over its
// capacity, a damaged record, tables that disagree, or no map (a level needs the map lump with at
// least one region). The lamp and chair chunks replace the street lamps and chairs of the game
// (lamp_chunk.h, chair_lump.h) as they are met, whatever the outcome.
bool ParseLevelBytes(std::span<const uint8_t> bytes);

// Runs the handler of one lump, of type `type` (LumpType; any other type is passed over), on
// `payload`, on top of the tables loaded so far, as ParseLevelBytes does for each lump it meets
// (a second model lump is refused as it is in a file). No check across lumps runs and nothing is
// released on failure: call ReleaseLevelTables before the next use. For tests and fuzzing of single
// lumps. False (logged) when the payload would make the file be rejected.
bool ParseLevelLump(int32_t type, std::span<const uint8_t> payload);

// Deletes the sky domes' GL textures (UploadLevel loads them) and forgets them: at the end of a game,
// while its drawing system still runs, so that no later load deletes their names as its own.
void ReleaseSkyDomes();

// Releases every table a level file fills (models, map, roads, texture details, moveable objects)
// back to "nothing loaded". The street lamps and chairs are emptied by their owners.
void ReleaseLevelTables();

// The steps after a successful ParseLevelBytes that need GL, the renderer or other files: when the
// parsed file had a texture lump, the sky domes (the city's own pictures where they exist, else the
// common ones) and the level's texture sets are loaded into GL; the models are converted into the
// renderer's geometry (model memory freed); the visibility sets are mapped and the region file
// opened; then the palette, model names, fonts, overlays, level map, water and font sprite.
void UploadLevel();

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
