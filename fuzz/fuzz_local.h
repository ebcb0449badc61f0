// Shared inside fuzz/ only: the RAM data root's files, the small city the world rows parse as their
// surroundings, and each area's rows.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_targets.h"

struct CityPlan;

// The data root (ending with '/'); "" before PrepareFuzzDataRoot.
const std::string& FuzzRoot();
// Writes `bytes` as the whole file `relative` (install-directory layout, folders already made by
// the row's prepare). False when it cannot be written.
bool WriteRootFile(const std::string& relative, std::span<const uint8_t> bytes);
bool WriteRootText(const std::string& relative, const std::string& text);
void RemoveRootFile(const std::string& relative);
// Makes the folder `relative` (and its parents) below the data root.
bool MakeRootFolder(const std::string& relative);

// Start of each input: the debug log starts anew (empty until a line is written), so it never
// grows past one input's lines.
void BeginFuzzInput();

// The small city the world rows use: 2 x 2 blocks on a map of 2 x 2 regions of 6 cells.
const CityPlan& FuzzCity();
// The city's level file without its texture lump (which only loads pictures).
std::vector<uint8_t> FuzzCityLevel();
// The city's level file parsed from memory (ParseLevelBytes): the level that the region and
// visibility rows work against. False when it is rejected.
bool LoadFuzzCity();

// A small stored model of every part the conversion reads: a lit, textured quad and a plain
// triangle, a point normal, a collision box and an extra block.
std::vector<uint8_t> SmallStoredModel();

// Upper-case hexadecimal of a byte string, and back; false for odd lengths or other characters.
std::string ToHex(std::span<const uint8_t> bytes);
bool FromHex(std::string_view hex, std::vector<uint8_t>& out);

// The rows of each area, in their files.
std::span<const FuzzTarget> LevelFuzzTargets();     // fuzz_level.cpp: the level file and its lumps
std::span<const FuzzTarget> WorldFuzzTargets();     // fuzz_world.cpp: companions of the level file
std::span<const FuzzTarget> EngineFuzzTargets();    // fuzz_engine.cpp: models, meshes, images, texture lists
std::span<const FuzzTarget> ShellFuzzTargets();     // fuzz_shell.cpp: packs, fonts, sine table, trace
std::span<const FuzzTarget> SavesFuzzTargets();     // fuzz_saves.cpp: options, profiles, completed missions, scores
std::span<const FuzzTarget> MenusFuzzTargets();     // fuzz_menus.cpp: the videos' subtitle files
std::span<const FuzzTarget> FlashFuzzTargets();     // fuzz_flash.cpp: font and text tags, bitmap fonts, HTML
