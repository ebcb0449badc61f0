// The car model the player drives in the current game, set before the level's textures load.
#pragma once

// 0 to 17 (10: a police car); chooses the player's car paint among the level's car texture sets,
// the glass mesh and the colour of the player car's debris.
extern int gPlayerCarModelType;
// The number of player car types (rows of the per-type tables).
inline constexpr int kPlayerCarTypes = 18;
