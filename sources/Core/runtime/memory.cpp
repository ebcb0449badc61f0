/*
 * Passes sizes and blocks straight to malloc and free, holding no state.
 */
#include "Core/runtime/memory.h"

#include <cstdlib>

void* DebugMalloc(size_t size) { return std::malloc(size); }
void DebugFree(void* block) { std::free(block); }
void InitMemDebug() {}
void CloseMemDebug() {}
