// The chairs' lump of the level file (lump 20), read by the chairs' owner.
#pragma once
#include <cstdio>

// Reads the lump at the file position (`size` bytes of payload) into the chair map; a lump it
// cannot use leaves the map empty. The level reader moves on to the next lump either way.
void ProcessChairLump(FILE* file, int size);
