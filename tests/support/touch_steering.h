// Steering the player's car as a player on the touch screen does, for tests that drive through the
// game's loop. Every tick the touch controls of the current scheme set the wheel (straight ahead
// while none of them is touched), so the keys' steering bits move it one step at most; the pedals'
// bits (accelerate, brake) still come from the keys. A finger held on the D-pad's right or left
// wedge turns the wheel as the game's touch pad does, in the D-pad scheme (the options' default).
#pragma once
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/touch_state.h"

inline constexpr int kDPadScheme = 5;
inline constexpr int kSteeringFinger = 0;

// Holds the steering finger on the D-pad's right wedge (turn > 0: the wheel angle grows, as the
// steering bit 0x4 makes it), its left wedge (turn < 0) or lifts it (turn 0). Switches the current
// touch state to the D-pad scheme first when it is in another; nothing before the input system has
// a current state. The touch pad reads the finger at the next tick's input step.
inline void SteerOnTheDPad(int turn) {
    const TouchState* state = TouchState_GetCurrentConst();
    if (state == nullptr) return;
    if (state->scheme != kDPadScheme) {
        const TouchCommand choose{TouchCommandSwitchControlScheme, int16_t(kDPadScheme), 0, 0};
        AcceptTouchCommand(&choose, 0);
    }
    if (turn == 0) {
        TouchState_SetMouseStatus(kSteeringFinger, 0, 0, 0);
        return;
    }
    const HudPoint at = CHudRender::Instance().DPadWedgeMiddle(turn > 0 ? kHudDPadRight : kHudDPadLeft);
    TouchState_SetMouseStatus(kSteeringFinger, at.x, at.y, 1);
}

// A driver's thumb on the D-pad: holding a wedge turns the wheel 10 a tick up to full lock and
// lifting straightens it, so the thumb steers toward a heading in taps. `turn` is the heading
// still to turn (4096 a full turn; > 0 the way the wheel angle grows): within `dead` of straight
// the thumb is lifted; otherwise it holds the wedge for a run of |turn| / 16 ticks (1 to 20), then
// lifts it for a tick, and so on. One call per tick.
class DPadThumb {
public:
    void Steer(int turn, int dead = 30) {
        const int size = turn < 0 ? -turn : turn;
        const int run = size / 16 < 1 ? 1 : size / 16 > 20 ? 20 : size / 16;
        if (size <= dead || held_ >= run) {
            held_ = 0;
            SteerOnTheDPad(0);
            return;
        }
        ++held_;
        SteerOnTheDPad(turn > 0 ? 1 : -1);
    }
    void Lift() {
        held_ = 0;
        SteerOnTheDPad(0);
    }

private:
    int held_ = 0;
};
