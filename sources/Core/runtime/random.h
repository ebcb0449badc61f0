// The game's own random generator (a multiply-by-69069 generator combined with a xorshift).
// Seeded identically at every game start so that the simulation repeats; its 8-byte state goes
// into checkpoints. While a mission chase is recorded or replayed it returns the tick counter
// instead, so that recording and replay draw the same values at the same ticks. Game thread only.
#pragma once
#include <cstdint>

struct RANDOM_STATE {
    uint32_t s1;    // multiplicative generator
    uint32_t s2;    // xorshift generator
};
extern RANDOM_STATE gRandomState;

inline constexpr unsigned kRandomStateBytes = 8;    // s1 then s2, little-endian

// 0 to 0x7FFFFFFF.
int Random();
// The same, and logs "Get Random on %s:%u. Result %u" under gDebugLogKeyRandom.
int RandomLog(const char* place, unsigned line);
// s1 = a | 1 (0 stays 0); s2 = (b & 0x7FE) | 1 (0 stays 0).
void RandomInit(uint32_t a, uint32_t b);
void RandomSave(uint8_t out[kRandomStateBytes]);
void RandomLoad(const uint8_t in[kRandomStateBytes]);
