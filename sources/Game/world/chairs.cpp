/*
 * Keeps the chairs of each map cell and remembers which of them are smashed. The smashed state is
 * held twice, as bit 0 of the chair's flags and as a slot in a fixed pool: SmashChair sets both,
 * HandleChairs clears both, and ChairsStateLoad restores the pool and derives the bits from it.
 * Slots name a chair by cell and index, not by pointer, so they can outlive a list.
 * InitialiseChairs has to run before the first slot is taken, because it numbers the free stack.
 */
#include "Game/world/chairs.h"

#include <algorithm>
#include <cmath>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/runtime/random.h"
#include "Game/world/level_map.h"
#include "Game/world/map_stream.h"

SMASHED_CHAIR SmashedChairs[kSmashedChairs] = {};
// All zeros until ResetPool numbers it; taken from before that, it would hand out slot 0 every
// time.
int32_t SmashedAlloc[kSmashedChairs] = {};
int32_t SmashedChairIndex = 0;
int32_t chair_count = 0;

namespace {

constexpr int32_t kSmashedBit = 1;
constexpr int32_t kInUseBit = 1;
constexpr int kTraceAfterFrame = 4;

// The map cell of a whole-number point; false without a loaded map.
bool CellOf(int32_t x, int32_t z, int& cell) {
    // Example with cell_size 100 and a map of 10 by 10 cells: the point (250, -150) gives column 2
    // + 5 = 7 and row -1 + 5 = 4, so cell 47. The result is not checked against the map's edges.
    if (cell_size <= 0) return false;
    cell = (x / cell_size + cells_across / 2) + cells_across * (z / cell_size + cells_down / 2);
    return true;
}


// Looks the chair up afresh from a slot's cell and index. Null when the list is gone or has become
// shorter, so callers must test the result.
_CHAIR* ChairAt(int cell, int index) {
    _CHAIR_LIST* list = CChairMap_GetChairList(cell);
    if (!list || index < 0 || index >= list->count || !list->chairs) return nullptr;
    return &list->chairs[index];
}

void ResetPool() {
    for (int i = 0; i < kSmashedChairs; ++i) {
        SmashedChairs[i] = {};
        SmashedChairs[i].slot = i;
        SmashedAlloc[i] = i;
    }
    SmashedChairIndex = 0;
}

// Every chair's smashed bit as the pool says: set for the chairs of the slots in use, else clear.
void MarkSmashedFromPool() {
    // Clearing comes first, since bits left from before the load would otherwise stay set on
    // chairs that the pool does not name.
    CChairMap_ForEach([](_CHAIR_LIST* list) {
        for (int i = 0; i < list->count; ++i) list->chairs[i].flags &= ~kSmashedBit;
    });
    for (const SMASHED_CHAIR& slot : SmashedChairs)
        if (slot.flags & kInUseBit)
            if (_CHAIR* chair = ChairAt(slot.cell, slot.index)) chair->flags |= kSmashedBit;
}

// The pool as the snapshot stores it.
void WritePool(ByteWriter& w) {
    // The field order must match ChairsStateLoad, and the total must stay at kChairsStateBytes:
    // 100 x 24 + 4 + 100 x 4 + 4 = 2808. HandleChairs records the same bytes in its trace.
    for (const SMASHED_CHAIR& c : SmashedChairs) {
        w.s32le(c.slot);
        w.s32le(c.cell);
        w.s32le(c.index);
        w.s32le(c.x);
        w.s32le(c.z);
        w.s32le(c.flags);
    }
    w.s32le(chair_count);
    for (int32_t slot : SmashedAlloc) w.s32le(slot);
    w.s32le(SmashedChairIndex);
}

}  // namespace

CChairMap::~CChairMap() {
    for (auto& [cell, list] : m_lists) {
        DebugFree(list->chairs);
        delete list;
    }
    m_lists.clear();
}

_CHAIR_LIST* CChairMap::GetChairList(int cell) const {
    const auto it = m_lists.find(cell);
    return it == m_lists.end() ? nullptr : it->second;
}

// When the cell is taken, the new list is not stored and stays the caller's to free.
bool CChairMap::AddChairList(int cell, _CHAIR_LIST* list) { return m_lists.emplace(cell, list).second; }

void CChairMap::ForEach(const std::function<void(_CHAIR_LIST*)>& function) const {
    for (const auto& [cell, list] : m_lists) function(list);
}

_CHAIR_LIST* CChairMap_GetChairList(int cell) { return CChairMap::Instance().GetChairList(cell); }
bool CChairMap_AddChairList(int cell, _CHAIR_LIST* list) { return CChairMap::Instance().AddChairList(cell, list); }
void CChairMap_ForEach(const std::function<void(_CHAIR_LIST*)>& function) { CChairMap::Instance().ForEach(function); }
void CChairMap_ResetChairMap() { CChairMap::Instance().ResetChairMap(); }

void InitialiseChairs() {
    CChairMap_ResetChairMap();
    chair_count = 0;
    ResetPool();
}

void DestroyChairsCallback(_CHAIR_LIST* list) {
    if (!list) return;
    DebugFree(list->chairs);
    delete list;
}

void DestroyChairs() {
    // After this pass the map still holds pointers to freed lists, so the reset must follow at
    // once. The smashed pool is left as it is.
    CChairMap_ForEach(DestroyChairsCallback);
    CChairMap_ResetChairMap();
}

void ShutdownChairs() {
    DestroyChairs();
    chair_count = 0;
}

bool AddChairListToGame(int cell, _CHAIR* chairs, int count) {
    if (_CHAIR_LIST* list = CChairMap_GetChairList(cell)) {
        // Slots that name chairs of the old array stay in use and from here on refer to the new
        // array by index.
        DebugFree(list->chairs);
        list->chairs = chairs;
        list->count = count;
        return true;
    }
    _CHAIR_LIST* list = new (std::nothrow) _CHAIR_LIST{cell, count, chairs};
    // A failed allocation skips the insert; the clean-up below then deletes a null pointer, which
    // does nothing.
    if (!list || !CChairMap_AddChairList(cell, list)) {
        LogFailure("Chairs: the list of cell %d cannot be added", cell);
        if (gDebugLogKeyChairs) LogTextF("Failed to Add chair list to game, routine terminated.");
        delete list;
        DebugFree(chairs);
        return false;
    }
    return true;
}

void HandleChairs() {
    if (game_frame > kTraceAfterFrame && gDebugLogKeyPhysicsChairs) {
        ByteWriter w;
        WritePool(w);
        PhysicsEngineCheckPoint(__FILE__, __LINE__, w.data().data(), uint32_t(w.size()));
    }
    if (cell_size <= 0 || region_size <= 0) return;
    for (int i = 0; i < kSmashedChairs; ++i) {
        const SMASHED_CHAIR& slot = SmashedChairs[i];
        if (!(slot.flags & kInUseBit)) continue;
        const int cell_x = slot.x / cell_size + cells_across / 2;
        const int cell_z = slot.z / cell_size + cells_down / 2;
        // Cells are grouped into square regions numbered row by row. With region_size 32 and
        // cells_across 320, cell (70, 40) lies in region 70 / 32 + 10 x (40 / 32) = 12.
        const int region = cell_x / region_size + (cells_across / region_size) * (cell_z / region_size);
        if (std::find(regions_unpacked, regions_unpacked + kRegionSlots, region) != regions_unpacked + kRegionSlots)
            continue;
        // The slot is released even when its chair can no longer be found; otherwise it would stay
        // taken.
        if (_CHAIR* chair = ChairAt(slot.cell, slot.index)) chair->flags &= ~kSmashedBit;
        ReleaseSmashedChair(i);
    }
}

_CHAIR* GetRandomChair(int cell) {
    _CHAIR_LIST* list = CChairMap_GetChairList(cell);
    if (!list || list->count <= 0 || !list->chairs) return nullptr;
    // The unsigned casts keep the index from going negative when Random() does. A smashed pick is
    // not drawn again, so null does not mean that the cell has no whole chair.
    _CHAIR* chair = &list->chairs[unsigned(Random()) % unsigned(list->count)];
    return (chair->flags & kSmashedBit) ? nullptr : chair;
}

int SmashChair(float x, float z) {
    const int32_t wx = WholeUnits(x), wz = WholeUnits(z);
    int cell = 0;
    if (!CellOf(wx, wz, cell)) return 0;
    _CHAIR_LIST* list = CChairMap_GetChairList(cell);
    if (!list || !list->chairs) return 0;
    int marked = 0;
    // Several chairs may share the point and each takes a slot. Once the pool is full, the
    // remaining ones stay whole.
    for (int i = 0; i < list->count && SmashedChairIndex < kSmashedChairs; ++i) {
        _CHAIR& chair = list->chairs[i];
        if (chair.x != wx || chair.z != wz) continue;
        if (AllocateSmashedChair(cell, i, chair.x, chair.z) < 0) break;
        chair.flags |= kSmashedBit;
        marked = 1;
    }
    return marked;
}

int CheckForSmashedChair(int x, int z) {
    for (const SMASHED_CHAIR& slot : SmashedChairs)
        if ((slot.flags & kInUseBit) && slot.x == x && slot.z == z) return 1;
    return 0;
}

int AllocateSmashedChair(int cell, int index, int x, int z) {
    if (SmashedChairIndex < 0 || SmashedChairIndex >= kSmashedChairs) return -1;
    // The entry stays on the stack but no longer counts; entries below SmashedChairIndex are stale
    // until a release overwrites them.
    const int slot = SmashedAlloc[SmashedChairIndex++];
    SmashedChairs[slot] = {slot, cell, index, x, z, kInUseBit};
    return slot;
}

void ReleaseSmashedChair(int slot) {
    // The in-use test makes a second release of the same slot do nothing, so a slot cannot be on
    // the free stack twice.
    if (slot < 0 || slot >= kSmashedChairs || !(SmashedChairs[slot].flags & kInUseBit) || SmashedChairIndex <= 0)
        return;
    SmashedChairs[slot].flags &= ~kInUseBit;
    // The slot released last is handed out next: with 3 in use, releasing slot 0 stores 0 at entry
    // 2, and the next allocation reads entry 2.
    SmashedAlloc[--SmashedChairIndex] = slot;
}

void ChairsStateSave(uint8_t* block) {
    if (!block) return;
    ByteWriter w;
    WritePool(w);
    // The caller's block must have room for kChairsStateBytes.
    std::copy(w.data().begin(), w.data().end(), block);
}

bool ChairsStateLoad(const uint8_t* block) {
    if (!block) return false;
    ByteReader r(block, kChairsStateBytes);
    // Everything is read into locals and checked before the live pool is touched, so a damaged
    // block changes nothing.
    SMASHED_CHAIR pool[kSmashedChairs];
    for (SMASHED_CHAIR& c : pool) {
        c.slot = r.s32le();
        c.cell = r.s32le();
        c.index = r.s32le();
        c.x = r.s32le();
        c.z = r.s32le();
        c.flags = r.s32le();
    }
    const int32_t count = r.s32le();
    int32_t stack[kSmashedChairs];
    for (int32_t& slot : stack) slot = r.s32le();
    const int32_t index = r.s32le();
    // Entries from `index` on are the free slots, each once and none in use; the slots in use are as
    // many as `index`. The entries below `index` are not read.
    bool ok = r.ok() && index >= 0 && index <= kSmashedChairs;
    bool free_slot[kSmashedChairs] = {};
    for (int i = index; ok && i < kSmashedChairs; ++i) {
        const int32_t slot = stack[i];
        // The range test must come first, because the tests after it use the slot as an index.
        ok = slot >= 0 && slot < kSmashedChairs && !free_slot[slot] && !(pool[slot].flags & kInUseBit);
        if (ok) free_slot[slot] = true;
    }
    int in_use = 0;
    for (int i = 0; ok && i < kSmashedChairs; ++i) {
        ok = pool[i].slot == i;
        in_use += (pool[i].flags & kInUseBit) ? 1 : 0;
    }
    // Completes the check: with index 2 there are 98 different free slots and 2 in use, so each of
    // the 100 is accounted for once.
    ok = ok && in_use == index;
    if (!ok) return LogFailure("Chairs: the checkpoint's smashed-chair block is damaged; the chairs stay as they are");
    std::copy(pool, pool + kSmashedChairs, SmashedChairs);
    std::copy(stack, stack + kSmashedChairs, SmashedAlloc);
    SmashedChairIndex = index;
    chair_count = count;
    // Needs the pool already copied and the level's lists already loaded, since only chairs
    // present now get their bit.
    MarkSmashedFromPool();
    return true;
}
