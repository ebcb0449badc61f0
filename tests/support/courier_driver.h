// Players of the sample story's missions (ladder_writer.h) for the tests that play them through the
// game loop, steering as a thumb does: the courier rammed (the foot down and the wheel turned at his
// car, car 65, as the pursuit's tests catch the getaway car), the client's car driven along the
// roads to the office and the garage. Needs the key set in place.
#pragma once
#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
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

class CourierRammer {
public:
    // One tick: steers at the courier; returns the pedal bits to hold (0x2 accelerate).
    uint32_t Step() {
        const _CAR_DATA &me = car_data[0], &lead = car_data[65];
        return 0x2 | wheel_.Toward(Arc_Tan(lead.world_pos[0] - me.world_pos[0], lead.world_pos[2] - me.world_pos[2]));
    }

private:
    TappingWheel wheel_;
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
