// Players of the sample story's missions (ladder_writer.h) for the tests that play them through the
// game loop, steering as a thumb does: the courier tailed, then rammed, the client's car driven
// along the roads to the office and the garage. Needs the key set in place.
#pragma once
#include <cmath>
#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/mission_record.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/keys.h"
#include "fixtures/ladder_writer.h"
#include "support/touch_steering.h"

// The wheel turned in taps toward a heading by a thumb on the D-pad (the touch layout sets the wheel
// every tick); before the input system runs there is no layout, and the wheel stays straight.
class TappingWheel {
public:
    uint32_t Toward(int want) {
        thumb_.Steer(((want - car_data[0].heading + 2048) & 4095) - 2048);
        return 0;
    }

private:
    DPadThumb thumb_;
};

// The courier's pursuer: follows his trail round the corners (the wheel turned at where his car,
// car 65, was a second ago, as a player keeps to the road behind him) and tails him: the foot down
// while he is more than kTail off, off the pedal closer in, the brake on if nearly touching. Once
// the mission orders him rammed (the chase objective, 5), puts the foot down and, close in, aims at
// his car itself, as the pursuit's tests catch the getaway car. Stuck against a wall, backs off for
// a second with the wheel turned away.
class CourierRammer {
public:
    // One tick: the steering set; returns the pedal bits to hold (0x2 accelerate, 0x1 brake and reverse).
    uint32_t Step() {
        const _CAR_DATA &me = car_data[0], &lead = car_data[65];
        trail_[tick_ % kTrail][0] = lead.world_pos[0];
        trail_[tick_ % kTrail][1] = lead.world_pos[2];
        const int* behind = trail_[tick_ >= kTrail - 1 ? (tick_ + 1) % kTrail : 0];
        ++tick_;
        const double dx = lead.world_pos[0] - me.world_pos[0], dz = lead.world_pos[2] - me.world_pos[2];
        const double apart = std::sqrt(dx * dx + dz * dz);
        const bool ram = mission.objective == 5;
        const int at = ram && apart < 2 * kTail ? Arc_Tan(int(dx), int(dz))
                                            : Arc_Tan(behind[0] - me.world_pos[0], behind[1] - me.world_pos[2]);
        if (reversing_ > 0) {
            --reversing_;
            return 0x1 | wheel_.Toward(at + 2048);
        }
        stuck_ = std::abs(me.forward_speed) < 30000 && lead.forward_speed > 50000 ? stuck_ + 1 : 0;
        if (stuck_ > 50) {
            stuck_ = 0;
            reversing_ = 50;
        }
        const uint32_t steer = wheel_.Toward(at);
        if (ram) return 0x2 | steer;
        return steer | (apart > kTail ? 0x2u : apart < kTail / 2 && me.forward_speed > lead.forward_speed ? 0x1u : 0u);
    }

private:
    static constexpr double kTail = 3500;
    static constexpr int kTrail = 50;   // ticks: a second
    TappingWheel wheel_;
    int trail_[kTrail][2] = {};
    int tick_ = 0;
    int stuck_ = 0, reversing_ = 0;
};

// A driver along the roads, junction by junction through `points` (x, z pairs; the delivery's
// kSampleDeliveryRoute by default): the foot down on the straights and the brake on to take each
// corner slowly.
class DeliveryDriver {
public:
    DeliveryDriver() = default;
    DeliveryDriver(const int (*points)[2], int count) : route_(points), count_(count) {}
    uint32_t Step() {
        const _CAR_DATA& me = car_data[0];
        const int x = me.world_pos[0], z = me.world_pos[2];
        auto apart = [&](int k) { return std::abs(route_[k][0] - x) + std::abs(route_[k][1] - z); };
        while (next_ < count_ - 1 && apart(next_) < 2000) ++next_;
        const int tx = route_[next_][0], tz = route_[next_][1];
        const uint32_t steer = wheel_.Toward(Arc_Tan(tx - x, tz - z));
        const bool corner = next_ < count_ - 1 && apart(next_) < 6000;
        const int want = corner ? 110000 : 320000;
        return steer | (me.forward_speed < want ? 0x2u : me.forward_speed > want + want / 4 ? 0x1u : 0u);
    }
    void Restart() { next_ = 0; }

private:
    TappingWheel wheel_;
    const int (*route_)[2] = kSampleDeliveryRoute;
    int count_ = kSampleDeliveryWaypoints;
    int next_ = 0;
};

// The keys of a player of the sample story's missions, one call per tick: the courier rammed, the
// client's car driven to the office and on to the garage (the route begun again at each new game).
inline uint32_t SampleStoryMissionKeys() {
    static CourierRammer rammer;
    static DeliveryDriver driver;
    static int last_frame = 0;
    if (game_frame < last_frame) driver.Restart();
    last_frame = game_frame;
    return GameMode == kSampleStoryCourierMode ? rammer.Step() : driver.Step();
}
