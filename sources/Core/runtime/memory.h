// Allocation of the procedural game modules: plain heap blocks, no header, no tracking.
#pragma once
#include <cstddef>

// A block of `size` bytes, or null when the heap is exhausted (callers decide).
void* DebugMalloc(size_t size);
// Returns a block from DebugMalloc (null is fine).
void DebugFree(void* block);
// Empty operations kept for the start-up and shut-down order.
void InitMemDebug();
void CloseMemDebug();
