/*
 * Reads single region blocks from the level's region file, which stays open between requests.
 * Reset must come before the first load, and the level's directory of offsets and sizes must be
 * filled by then. Each load seeks from the start of the file, so regions can be asked for in any
 * order. The caller owns the returned block and gives it back through the unload call.
 */
#include "Game/world/region_loader.h"

#include <cstdio>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/world/level_map.h"
#include "Game/world/level_names.h"


CRegionLoader::~CRegionLoader() {
    if (file) std::fclose(file);
    file = nullptr;
}

void CRegionLoader::Init() {
    char name[kLevelNameBytes + 8];
    std::snprintf(name, sizeof name, "%s.rgn", GetLumpFileName());
    file = InternalFOpen(name, 1, "rb");
    if (!file) LogFailure("Regions: cannot open \"%s\"; the streamed map stays empty", name);
}

void CRegionLoader::Reset() {
    Outit();
    Init();
}

void CRegionLoader::Outit() {
    if (file) std::fclose(file);
    // Cleared so that a later Outit or the destructor does not close the same stream twice.
    file = nullptr;
}

void* CRegionLoader::LoadRegion(int region) {
    // Checked before the directory is indexed: with num_regions 3, only 0 to 2 pass.
    if (region < 0 || region >= num_regions || region >= kMaxRegions) {
        LogFailure("Regions: region %d of %d has no block", region, num_regions);
        return nullptr;
    }
    if (!file) {
        LogFailure("Regions: no region file for region %d", region);
        return nullptr;
    }
    const int32_t size = packed_region_sizes[region];
    // Must precede the cast to size_t, which would turn a negative size into a huge request.
    if (size <= 0) {
        LogFailure("Regions: region %d has a block of %d bytes", region, size);
        return nullptr;
    }
    void* block = DebugMalloc(size_t(size));
    if (!block) {
        LogFailure("Regions: no memory for the %d bytes of region %d", size, region);
        return nullptr;
    }
    // With an element size of 1, fread returns the bytes read, so a partial block counts as a
    // failure.
    if (std::fseek(file, long(packed_region_offsets[region]), SEEK_SET) != 0 ||
        std::fread(block, 1, size_t(size), file) != size_t(size)) {
        LogFailure("Regions: the region file \"%s.rgn\" ends inside region %d (%d bytes at %d)", GetLumpFileName(),
                   region, size, packed_region_offsets[region]);
        DebugFree(block);
        return nullptr;
    }
    return block;
}

void CRegionLoader::UnLoadRegion(void* block) { DebugFree(block); }

void CRegionLoader_Reset() { CRegionLoader::Instance().Reset(); }
void* CRegionLoader_LoadRegion(int region) { return CRegionLoader::Instance().LoadRegion(region); }
void CRegionLoader_UnLoadRegion(void* block) { CRegionLoader::Instance().UnLoadRegion(block); }
