#include "Core/runtime/fpu.h"

#include <cfenv>

namespace {
struct FpuState {
    std::fenv_t previous;   // environment before FPUInit
    bool saved = false;     // previous holds an environment not yet restored
} s;
}  // namespace

void FPUInit() {
    // A second FPUInit keeps the first saved environment, so FPURestore returns to the state
    // from before the game changed anything.
    if (!s.saved) s.saved = std::fegetenv(&s.previous) == 0;
    std::fesetround(FE_TOWARDZERO);
}

void FPUMaintain() {}

void FPURestore() {
    if (!s.saved) return;
    std::fesetenv(&s.previous);
    s.saved = false;
}
