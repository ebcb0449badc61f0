// Shared inside the level loader (Game/world/level_*.cpp and the moveable objects) only: the
// payload reader that every lump handler reads through, and the handlers the lump loop dispatches
// to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "Core/FileSystem/ByteIO.h"

// One lump's payload, a span of the level file's bytes in memory. Reads never go past the payload:
// a read that would fails, logs one line under the fatal-error switch and leaves the reader failed.
// The lump loop moves to the next lump by the declared size afterwards, whatever the handler
// consumed, and logs when that differs from the size.
class LumpReader {
public:
    LumpReader(int32_t type, std::span<const uint8_t> payload) : type_(type), size_(payload.size()), in_(payload) {}

    bool Read(void* out, size_t n);
    bool S32(int32_t& v);
    // The next n bytes of the payload in place (valid as long as the level file's bytes are).
    bool Take(size_t n, std::span<const uint8_t>& out);
    // Moves over n bytes of the payload without reading them.
    bool Skip(size_t n);
    // What is left of the payload, not consumed.
    std::span<const uint8_t> Rest() const { return in_.rest(); }

    int32_t type() const { return type_; }
    size_t size() const { return size_; }
    size_t consumed() const { return in_.position(); }
    size_t remaining() const { return size_ - in_.position(); }
    bool failed() const { return !in_.ok(); }

private:
    bool Fail(const char* what, size_t n);

    int32_t type_;
    size_t size_;
    ByteReader in_;
};

// Lump handlers: each reads its payload from `lump` and returns false (logged) when the file must
// be rejected: a short read, a count over a table's capacity, or a damaged record.
bool ProcessModelLump(LumpReader& lump);
bool ProcessEventModelLump(LumpReader& lump);
bool ProcessModelNamesLump(LumpReader& lump);
bool ProcessMapLump(LumpReader& lump);
bool ProcessRegionTSets(LumpReader& lump);
bool ProcessMoveableLump(LumpReader& lump);
bool ProcessTextInfoLump(LumpReader& lump);
bool ProcessRoadInfoLump(LumpReader& lump);
bool ProcessRoadMapLump(LumpReader& lump);
bool ProcessRoadHeightLump(LumpReader& lump);
bool ProcessRoadsLump(LumpReader& lump);
bool ProcessJunctionsLump(LumpReader& lump);
bool ProcessRoadSurfLump(LumpReader& lump);
bool ProcessRoadBoundsLump(LumpReader& lump);
bool ProcessJuncBoundsLump(LumpReader& lump);

// Checks across lumps once the whole file is read (counts of lumps that describe the same table,
// indices of one table into another). False (logged) when they disagree.
bool CheckLevelModelReferences();
bool CheckLevelRoadTables();

// Release of the map tables (back to "nothing loaded"), for a failed or repeated load; the other
// modules' releases are in level.h.
void ReleaseLevelMap();
// The level models' conversion into renderer geometry once the file is read (steps that need
// every model and event model): geometry proxy, player-car denting, header-only fakes in the
// tables, model memory freed.
void ConvertLevelModels();
