// The player of the integration tests that run a game through the game loop on the test's clock
// (TestGameClock): the keys held for a tick's controller bits, the easy driving test driven by them,
// and the pieces of the game's sleeper (the test's wait) where the player acts once per game tick
// and where a finished game is left as the in-game menu would leave it.
#pragma once
#include <cstdint>
#include <functional>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"

// The player's keys: controller bits to the keys of the default key set that give them (the keys
// of the KeySet positions that make them); the keys of the bits not given are let go.
inline void Hold(uint32_t bits) {
    static const struct {
        int position;
        uint32_t bit;
    } kKeys[] = {{4, 0x8}, {5, 0x4}, {6, 0x2}, {7, 0x1}, {8, 0x10}, {9, 0x20}, {10, 0x40}, {14, 0x80}};
    for (const auto& k : kKeys) KeyMap[KeySet[k.position]] = (bits & k.bit) ? 1 : 0;
}

// The easy driving test by the keys, the controller bits of a tick: up to speed (the accelerator),
// the cruise control, a burnout and the hand brake while fast, then the brakes; nothing while the
// test is not running.
inline uint32_t EasyTest() {
    if (giInterviewState != kInterviewRunning) return 0;
    const bool fast = car_data[0].forward_speed > 260000;   // above 63 units a tick
    if (!TaskStatus[kTaskAccelerator] || !fast) return TaskStatus[kTaskHandBrake] ? 0x1 : 0x2;
    if (!TaskStatus[kTaskCruise]) return 0x80;
    if (!TaskStatus[kTaskBurnout]) return 0x40;
    if (!TaskStatus[kTaskHandBrake]) return 0x20;
    return 0x1;
}

// The player's turn in the game's sleeper, which the game calls one or more times a tick: on the
// first call of a new game tick (game_frame moved on from `last_frame`) it notes the tick, turns
// the lens flares off and calls `each_tick` (when set), and returns true; false on the tick's
// further calls.
inline bool PlayersTick(int& last_frame, const std::function<void()>& each_tick) {
    if (game_frame == last_frame) return false;
    last_frame = game_frame;
    gDoLensFlare = 0;
    if (each_tick) each_tick();
    return true;
}

// A finished game (completed, or failed) whose closing ticks are down to three is ended as the
// in-game menu would end it: failed ones left, completed ones continued.
inline void EndFinishedGame() {
    if ((mission.objective & 0x8000 || mission.objective == kObjectiveFailed) && mission.end_ticks == 3) {
        wanted_exit_flag = mission.objective == kObjectiveFailed ? 1 : 2;
        quit = 0;
    }
}
