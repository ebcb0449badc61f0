/*
 * Holds one shared copy of the missions' drawing callbacks; its slots are null until
 * SetMissionDrawHooks fills them.
 */
#include "Game/missions/mission_draw.h"

#include "platform/hook_records.h"

namespace {
MISSION_DRAW_HOOKS draw{};
constexpr const char* kSlots[] = {"display_events", "draw_cones", "draw_text", "draw_word"};
}  // namespace

void SetMissionDrawHooks(const MISSION_DRAW_HOOKS& hooks) {
    draw = hooks;
    InstallHookRecord("MISSION_DRAW_HOOKS", draw, kSlots);
}

const MISSION_DRAW_HOOKS& MissionDrawHooks() { return draw; }
