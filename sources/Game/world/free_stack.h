// The effect pools' free stacks: alloc[0..next) are the slots in use in the order taken,
// alloc[next..capacity) the free ones; a negative entry marks a damaged stack and ends taking.
#pragma once
#include <cstdint>

// The next free slot, or -1 when the pool is full.
inline int TakeFreeSlot(const int16_t* alloc, int* next, int capacity) {
    if (*next >= capacity) return -1;
    const int slot = alloc[*next];
    if (slot < 0) return -1;
    ++*next;
    return slot;
}

// Puts `slot` back on top of the free stack.
inline void ReturnFreeSlot(int16_t* alloc, int* next, int slot) { alloc[--*next] = static_cast<int16_t>(slot); }
