// The visibility sets file (the level file's name + ".pvs"), mapped read-only for the whole game
// and never copied: the decoder (visibility.h) reads one cell's stream out of the mapping per
// request. Mapped at the end of the level load, unmapped at the game's exit. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/Singleton.h"

class CPVSLoader : public Singleton<CPVSLoader> {
public:
    virtual ~CPVSLoader();   // unmaps when mapped


    // Maps GetLumpFileName() + ".pvs"; without the file nothing is mapped (logged; every cell then
    // counts as seeing its whole square). A file whose cell tables or streams start past its end is
    // named in the log and stays mapped: the decoder treats those sets as damaged.
    void Init();
    // Unmaps when mapped, then Init.
    void Reset();
    // Unmaps and clears every field.
    void Outit();
    // The mapping's first byte and its length in bytes; null and 0 while nothing is mapped.
    const uint8_t* GetMappedBase() const { return mapped ? static_cast<const uint8_t*>(base) : nullptr; }
    size_t GetMappedLength() const { return mapped ? length : 0; }
    // Counts the mappings made (Init); tells one mapping from the next at the same address.
    uint32_t GetMappingNumber() const { return mapping_number; }

private:
    void* base = nullptr;
    void* second = nullptr;   // filled by the mapping call, read by nothing
    size_t length = 0;
    uint8_t mapped = 0;
    uint32_t mapping_number = 0;
};

// The base address of the mapping at the last decode (null when nothing was mapped).
extern const uint8_t* PackedPVSRegions;

// The procedural code's entry points to the single instance.
void CPVSLoader_Reset();               // end of the level load
void CPVSLoader_Clear();               // game exit: unmaps (Outit)
const uint8_t* CPVSLoader_GetMappedBase();
size_t CPVSLoader_GetMappedLength();
uint32_t CPVSLoader_GetMappingNumber();
