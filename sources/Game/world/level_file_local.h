// Shared inside the level loader (Game/world/level_*.cpp) only: the payload reader that every lump
// handler reads through, and the handlers the lump loop dispatches to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// One lump's payload in the open level file. Reads go through the loading bar (KolvexFRead) and
// never past the payload: a read that would, or that comes back short, fails, logs one line under
// the fatal-error switch and leaves the reader failed. The lump loop seeks to the next lump by the
// declared size afterwards, whatever the handler consumed.
class LumpReader {
public:
    LumpReader(FILE* file, int32_t type, uint32_t size) : file_(file), type_(type), size_(size) {}

    bool Read(void* out, size_t n);
    bool S32(int32_t& v);
    // Reads n bytes into `out` (resized to n).
    bool Bytes(std::vector<uint8_t>& out, size_t n);
    // Moves over n bytes of the payload without reading them.
    bool Skip(size_t n);

    FILE* file() const { return file_; }
    int32_t type() const { return type_; }
    uint32_t size() const { return size_; }
    uint32_t consumed() const { return consumed_; }
    uint32_t remaining() const { return size_ - consumed_; }
    bool failed() const { return failed_; }

private:
    bool Fail(const char* what, size_t n);

    FILE* file_;
    int32_t type_;
    uint32_t size_;
    uint32_t consumed_ = 0;
    bool failed_ = false;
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
