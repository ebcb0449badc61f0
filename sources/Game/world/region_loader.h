// The region file (the level file's name + ".rgn"): the packed region blocks back to back, kept
// open for the whole game so that the map streaming can read one region's block at a time. The
// level loader's map lump gives each block's offset and size (packed_region_offsets and
// packed_region_sizes, level_map.h). Opened at the end of the level load; game thread only.
#pragma once
#include <cstdio>

#include "Core/Singleton.h"

class CRegionLoader : public Singleton<CRegionLoader> {
public:
    virtual ~CRegionLoader();   // closes an open file


    // Opens GetLumpFileName() + ".rgn"; a missing file leaves no stream (logged).
    void Init();
    // Closes an open file, then Init.
    void Reset();
    // Closes the file and forgets it.
    void Outit();
    // Region `region`'s block in a new DebugMalloc block of packed_region_sizes[region] bytes, or
    // null (logged) for a region outside the directory, no open file, no memory or a short read.
    void* LoadRegion(int region);
    // Frees a block from LoadRegion (null is fine).
    void UnLoadRegion(void* block);

    bool IsOpen() const { return file != nullptr; }

private:
    FILE* file = nullptr;
};

// The procedural code's entry points to the single instance.
void CRegionLoader_Reset();
void* CRegionLoader_LoadRegion(int region);
void CRegionLoader_UnLoadRegion(void* block);
