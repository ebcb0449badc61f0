// Chairs and benches where pedestrians sit down. The level's chair lump (chair_lump.h) gives, per
// map cell, a list of chairs; a car that knocks a chair's object away marks the chair smashed in a
// pool of 100 slots, and the slot is freed (the chair whole again) once the chair's region has left
// the streamed map. The pool is saved with checkpoints. Game thread only.
//
// The map cell of a world point (x, z), whole numbers: (x / cell_size + cells_across / 2) +
// cells_across x (z / cell_size + cells_down / 2), dividing toward zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "Core/Singleton.h"

// A chair as stored (20 bytes).
struct _CHAIR {
    int32_t x, z;             // world position
    int32_t flags;            // bit 0 set while the chair is smashed
    int16_t rotation_x;
    int16_t heading;          // rotation about the vertical axis
    int16_t rotation_z;
    int16_t spare;
};
static_assert(sizeof(_CHAIR) == 20);

// One cell's chairs; owns its chair array (DebugMalloc).
struct _CHAIR_LIST {
    int32_t cell;
    int32_t count;
    _CHAIR* chairs;
};

// The map from cell number to chair list, in cell order. It does not own the lists: DestroyChairs
// frees them (and so does the destructor at program exit, for the lists still in it).
class CChairMap : public Singleton<CChairMap> {
public:
    virtual ~CChairMap();

    _CHAIR_LIST* GetChairList(int cell) const;
    // Inserts when the cell has no list yet; an existing entry stays. False when it was not inserted.
    bool AddChairList(int cell, _CHAIR_LIST* list);
    void ForEach(const std::function<void(_CHAIR_LIST*)>& function) const;
    // Empties the map without freeing the lists.
    void ResetChairMap() { m_lists.clear(); }

private:
    std::map<int, _CHAIR_LIST*> m_lists;
};

_CHAIR_LIST* CChairMap_GetChairList(int cell);
bool CChairMap_AddChairList(int cell, _CHAIR_LIST* list);
void CChairMap_ForEach(const std::function<void(_CHAIR_LIST*)>& function);
void CChairMap_ResetChairMap();

// A smashed chair (24 bytes in the snapshot).
struct SMASHED_CHAIR {
    int32_t slot;             // its own slot number
    int32_t cell;             // the chair's cell
    int32_t index;            // the chair's place in its cell's list
    int32_t x, z;             // the chair's position
    int32_t flags;            // bit 0: in use
};

inline constexpr int kSmashedChairs = 100;
inline constexpr size_t kChairsStateBytes = 2808;   // the snapshot block

extern SMASHED_CHAIR SmashedChairs[kSmashedChairs];
extern int32_t SmashedAlloc[kSmashedChairs];   // stack of slot numbers: the next free is [SmashedChairIndex]
extern int32_t SmashedChairIndex;              // slots in use
extern int32_t chair_count;                    // chairs read from the lump (the traffic AI zeroes it)

// Program start: an empty map, an empty pool, chair_count 0.
void InitialiseChairs();
// Program exit: frees every list and zeroes chair_count.
void ShutdownChairs();
// Frees every list (DestroyChairsCallback) and empties the map.
void DestroyChairs();
// Frees one list's chairs and the list itself; nothing for null.
void DestroyChairsCallback(_CHAIR_LIST* list);
// Puts `count` chairs (a DebugMalloc array the lists then own; null when count is 0) into the list
// of `cell`, replacing the chairs of an existing list. False (logged, the chairs freed) when no new
// list can be made.
bool AddChairListToGame(int cell, _CHAIR* chairs, int count);

// Each tick: records the pool in the determinism trace (after frame 4), then frees every smashed
// chair whose region is none of the four unpacked regions.
void HandleChairs();
// A chair of `cell` picked with Random(), or null when the cell has none or the pick is smashed.
_CHAIR* GetRandomChair(int cell);
// Marks smashed every chair of the point's cell that stands exactly at (x, z) truncated, while the
// pool has room. 1 when any chair was marked.
int SmashChair(float x, float z);
// 1 when a smashed chair stands exactly at (x, z).
int CheckForSmashedChair(int x, int z);
// The smashed-chair slots: the next free slot filled in, -1 when all 100 are in use; a slot back.
int AllocateSmashedChair(int cell, int index, int x, int z);
void ReleaseSmashedChair(int slot);

// The checkpoint block (kChairsStateBytes): the pool (100 x 24 bytes), chair_count, the slot stack
// (100 x 4 bytes), SmashedChairIndex; little-endian.
void ChairsStateSave(uint8_t* block);
// False (logged, nothing changed) for a damaged block. After a load the chairs' smashed bits follow
// the pool: exactly the chairs of the slots in use are smashed.
bool ChairsStateLoad(const uint8_t* block);
