// A fingerprint of everything a replay of the car simulation depends on: the 66 car records as
// stored, the game's random state, the physics queue and the handling checkpoint block (the
// integration work states, hit delay, wetness and the player's ground flags). Equal hashes on two
// runs mean the runs are bit for bit the same. Used by the headless runner, the determinism check
// and the benchmark; allocates nothing.
#pragma once
#include <cstdint>

// FNV-1a, 64 bits, over the serialised state.
uint64_t SimStateHash();
