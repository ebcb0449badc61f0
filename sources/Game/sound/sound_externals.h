// What the game sound tasks read of other subsystems: the world's cover test and
// the police's knowledge of the player. Neutral weak stubs live in sources/pending/sound_externals.cpp
// until their owners take these declarations over. Game thread only.
#pragma once
#include <cstdint>

// 1 when world position (x, z) stands under a covering scenery object (y is ignored), else 0.
int CheckForVavavOvido(int x, int y, int z);
// -1 just lost, 0 lost, 1 found this tick, 2 known (the police).
extern int32_t player_position_known;
