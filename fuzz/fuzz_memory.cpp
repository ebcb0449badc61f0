// The game's block allocation (Core/runtime/memory.h) for the libFuzzer programs only: large blocks
// are kept for the next request of the same size instead of going back to the heap. Under the
// address sanitizer every large block is a fresh mapping of its own, so a level load (the cell
// tables and the model memory: several megabytes) spent most of its time faulting new pages in,
// far below 1,000 inputs a second. A kept block is poisoned until it is handed out again, so a use
// after its release is still reported; blocks are handed out at exactly the size asked for, so
// overruns are still reported too. Linked before the game libraries, it replaces their memory.cpp.
#include "Core/runtime/memory.h"

#include <cstdlib>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#include <vector>

namespace {

constexpr size_t kKeptFrom = 64 * 1024;         // smaller blocks come from the heap as they are
constexpr size_t kKeptBytesLimit = 64u << 20;   // past this, released blocks go back to the heap

struct KeptBlock {
    void* block;
    size_t size;
};

struct MemoryState {
    std::vector<KeptBlock> kept;
    size_t kept_bytes = 0;
};
// Made on first use (also from static constructors) and never destroyed: the kept blocks stay
// reachable for the leak check at exit.
MemoryState& State() {
    static MemoryState* state = new MemoryState;
    return *state;
}

}  // namespace

void* DebugMalloc(size_t size) {
    MemoryState& s = State();
    if (size >= kKeptFrom) {
        for (size_t i = 0; i < s.kept.size(); ++i) {
            if (s.kept[i].size != size) continue;
            void* block = s.kept[i].block;
            s.kept[i] = s.kept.back();
            s.kept.pop_back();
            s.kept_bytes -= size;
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            return block;
        }
    }
    return std::malloc(size);
}

void DebugFree(void* block) {
    if (!block) return;
    MemoryState& s = State();
    const size_t size = __sanitizer_get_allocated_size(block);
    if (size >= kKeptFrom && s.kept_bytes + size <= kKeptBytesLimit) {
        ASAN_POISON_MEMORY_REGION(block, size);
        s.kept.push_back({block, size});
        s.kept_bytes += size;
        return;
    }
    std::free(block);
}

void InitMemDebug() {}
void CloseMemDebug() {}
