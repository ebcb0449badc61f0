/*
 * Holds one file-local copy of the simulation's hooks; every slot is null until SetWorldCarHooks
 * replaces the whole record.
 */
#include "Game/world/world_car_hooks.h"

#include "platform/hook_records.h"

namespace {
WORLD_CAR_HOOKS hooks{};
constexpr const char* kSlots[] = {"set_up_denting", "beacon_cars"};
}  // namespace

void SetWorldCarHooks(const WORLD_CAR_HOOKS& in) {
    hooks = in;
    InstallHookRecord("WORLD_CAR_HOOKS", hooks, kSlots);
}

const WORLD_CAR_HOOKS& WorldCarHooks() { return hooks; }
