// The level hooks (LEVEL_HOOKS of level_file.h) in a file of their own, so that a program that
// converts models without reading level files (the simulation's) does not link the file loader.
#include "Game/world/level_file.h"

#include "platform/hook_records.h"

namespace {
LEVEL_HOOKS level_hooks{};
constexpr const char* kLevelHookSlots[] = {"level_loaded"};
}  // namespace

void SetLevelHooks(const LEVEL_HOOKS& hooks) {
    level_hooks = hooks;
    InstallHookRecord("LEVEL_HOOKS", level_hooks, kLevelHookSlots);
}

const LEVEL_HOOKS& LevelHooks() { return level_hooks; }
