// The names of the current game's level: the level file (".lev", whose companions ".rgn" and
// ".pvs" are named after it) and the short city name of its texture paths. Read by the level
// reader, the region loader and the visibility loader, which all open files named after the level;
// they call this module, never each other, for the names. Game thread only.
#pragma once
#include <cstddef>

inline constexpr size_t kLevelNameBytes = 256;   // GetLumpFileName and GetLevelName buffers

// The level file of the current game ("Levels\Miami_01.lev" by default; the car park, the driving
// test, training, level 7 and a mission's own level file have their own), and the short city name
// of its texture paths ("miami"). Each returns its own static 256-byte buffer, which the next call
// overwrites. A mission level name that does not fit gives "" (logged), which opens nothing.
char* GetLumpFileName();
char* GetLevelName();
