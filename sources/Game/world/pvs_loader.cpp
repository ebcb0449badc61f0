/*
 * Maps the current level's visibility file and hands its base and length to readers through free
 * functions over one instance. Reset is the normal way in, since Init overwrites the fields
 * without releasing a mapping already held. When mapping fails, readers get a null base and a
 * length of 0.
 */
#include "Game/world/pvs_loader.h"

#include <cstdio>
#include <span>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Game/world/level_names.h"
#include "Game/world/visibility.h"

const uint8_t* PackedPVSRegions = nullptr;

CPVSLoader::~CPVSLoader() {
    if (mapped) InternalUnmapViewOfFile(base, length);
}

void CPVSLoader::Init() {
    char name[kLevelNameBytes + 8];
    std::snprintf(name, sizeof name, "%s.pvs", GetLumpFileName());
    size_t size = 0;
    // Counted before the attempt, so a failed mapping uses up a number too.
    ++mapping_number;
    base = InternalMapViewOfFile(name, 0, &size);
    second = nullptr;
    length = base ? size : 0;
    mapped = base ? 1 : 0;
    if (!mapped && gDebugLogKeyLoadMap) LogTextF("Visibility: no \"%s\"; every cell sees its whole square", name);
    if (!mapped) {
        LogFailure("Visibility: \"%s\" cannot be mapped; every cell sees its whole square", name);
        return;
    }
    const int outside = FirstPVSRegionOutside(std::span<const uint8_t>(static_cast<const uint8_t*>(base), length));
    if (outside >= 0) LogFailure("Visibility: \"%s\" is cut short from region %d on", name, outside);
}

void CPVSLoader::Reset() {
    Outit();
    Init();
}

// A second call does nothing more, because mapped is already 0. mapping_number is kept, so numbers
// keep rising across resets.
void CPVSLoader::Outit() {
    if (mapped) InternalUnmapViewOfFile(base, length);
    base = nullptr;
    second = nullptr;
    length = 0;
    mapped = 0;
}

void CPVSLoader_Reset() { CPVSLoader::Instance().Reset(); }
void CPVSLoader_Clear() { CPVSLoader::Instance().Outit(); }
const uint8_t* CPVSLoader_GetMappedBase() { return CPVSLoader::Instance().GetMappedBase(); }
size_t CPVSLoader_GetMappedLength() { return CPVSLoader::Instance().GetMappedLength(); }
uint32_t CPVSLoader_GetMappingNumber() { return CPVSLoader::Instance().GetMappingNumber(); }
