// The street lamps' chunk of the level file (lump 19), read by the lamps' owner.
#pragma once
#include <cstdio>

// Reads the chunk at the file position (`size` bytes of payload). 1 when it was read, 0 when it was
// not (wrong magic, no memory); the level reader moves on to the next lump either way.
int ProcessLampsLump(FILE* file, int size);
