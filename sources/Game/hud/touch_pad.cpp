/*
 * Keeps the finger pads and turns touch commands into steering, autobrake and pad bits of the car
 * that TouchCar gives for the current state. TouchPad_Update derives the pads and phases from the
 * raw input. The update handlers give a HUD element to the finger that touches it and set flags,
 * the mouse-up handlers free it again, and the step functions carry the flags over to the car.
 * Handlers check the active scheme, so commands of another scheme have no effect. Nearly
 * everything works on currentState, which may be null, hence the checks at the entry points.
 */
#include "Game/hud/touch_pad.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause.h"
#include "Game/hud/touch_routing.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/director.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/vehicles/car_handling.h"

// Tilt angle at which the last steering step was taken, 0 while the device is held level. Its sign
// tells the side.
float dps = 0.0f;
int Menu_inital_touch_id = -1;
int Menu_m_touch_id = -1;
int gbDoubleReadLocker = 0;

namespace {
constexpr int kSchemeJoystick = 1, kSchemeTilt = 3, kSchemeDPad = 5;
constexpr int kBitBrake = 0x1, kBitAccelerate = 0x2, kBitHandBrake = 0x20, kBitBurnout = 0x40, kBitCruise = 0x80;
constexpr int kFullLock = 511;
// Head angles have 16 fraction bits, and a full turn is 4096 units: 1024 is a quarter of that. The
// half turn, 134217728, still fits in 32 bits.
constexpr int32_t kQuarterTurn = 1024 * 65536;
constexpr int32_t kHalfTurn = 2048 * 65536;
// HUD elements that ReleasePedals lets go, whichever scheme is active.
constexpr int kPedalElements[8] = {13, 14, 15, 16, 20, 21, 22, 23};

// Callers must have checked HaveState first, since this dereferences currentState.
TouchState& S() { return *currentState; }
bool HaveState() { return currentState != nullptr; }

// An element's touch is the number of the finger that holds it; -1 makes it free for the next one.
void Release(int element) {
    CHudRender_SetElementTouch(-1, element);
    CHudRender_SetHighlighted(element, 0);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The autobrake byte is signed.
int Autobrake(const _CAR_DATA& car) { return int8_t(car.autobrake); }
void SetAutobrake(_CAR_DATA& car, int v) { car.autobrake = uint8_t(int8_t(v)); }

// Callers pass d-pad elements only: any other number would fall through to the left-down flag.
uint16_t* DPadFlag(TouchState& s, int element) {
    switch (element) {
    case kHudDPadUp: return &s.dpadUp;
    case kHudDPadRight: return &s.dpadRight;
    case kHudDPadDown: return &s.dpadDown;
    case kHudDPadLeft: return &s.dpadLeft;
    case kHudDPadLU: return &s.dpadLeftUp;
    case kHudDPadRU: return &s.dpadRightUp;
    case kHudDPadRD: return &s.dpadRightDown;
    default: return &s.dpadLeftDown;
    }
}

void ReleasePedals(TouchState& s) {
    for (int e : kPedalElements) Release(e);
    s.pedalAccel = s.pedalBrake = s.pedalBurnout = s.pedalHandbrake = 0;
}

bool AnyLook(const TouchState& s) { return s.lookLeft || s.lookRight || s.lookBack; }

float FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
}  // namespace

// Works in two passes: the first copies the raw input into the pads, the second moves each
// finger's padState on by one tick.
void TouchPad_Update() {
    if (!HaveState()) return;
    TouchState& s = S();
    s.countdown = s.countdown > 0 ? s.countdown - 1 : 0;
    for (int i = 0; i < kTouchFingers; ++i) {
        s.prevPads[i] = s.pads[i];
        TouchPadState& pad = s.pads[i];
        pad.down = s.rawDown[i] ? 1 : 0;
        if (pad.down) {
            pad.x = uint16_t(s.rawX[i]);
            pad.y = uint16_t(s.rawY[i]);
            pad.phase = 0;
        } else {
            // On a lift the last touched position is kept, and the raw one is ignored.
            pad.x = s.prevPads[i].x;
            pad.y = s.prevPads[i].y;
            pad.phase = 3;
        }
        s.began[i] = 0;
    }
    // padState runs 0 idle, 1 pressed, 2 held, 3 lifted. Input of down, down, up, up gives 1, 2,
    // 3, 0, so 1 and 3 each last a single tick and can serve as events. It is separate from
    // pad.phase, which is only 0 or 3.
    for (int i = 0; i < kTouchFingers; ++i) {
        const bool down = s.pads[i].down != 0;
        int32_t& phase = s.padState[i];
        if (phase == 1 || phase == 2) phase = down ? 2 : 3;
        else phase = down ? 1 : 0;
    }
}

// A bad finger number or a missing state reads as idle.
int TouchPad_GetState(int touch) {
    if (!HaveState() || touch < 0 || touch >= kTouchFingers) return 0;
    return S().padState[touch];
}

int TouchPad_IsPadTouched() {
    if (!HaveState()) return 0;
    for (const TouchPadState& pad : S().pads)
        if (pad.down) return 1;
    return 0;
}

// x and y must not be null: they are written in both cases, with 0 when there is no touch.
int TouchPad_GetFirstTouch(unsigned* x, unsigned* y, int touch) {
    if (HaveState() && touch >= 0 && touch < kTouchFingers && (S().pads[touch].down || S().began[touch])) {
        *x = S().pads[touch].x;
        *y = S().pads[touch].y;
        return 1;
    }
    *x = *y = 0;
    return 0;
}

// Clears flags and highlights but leaves the buttons' finger ownership alone;
// Guide_NEW_Reset_ExceptOne deals with that.
void Guide_reset() {
    TouchState& s = S();
    s.dpadDown = s.dpadUp = s.dpadLeft = s.dpadRight = 0;
    s.dpadLeftUp = s.dpadRightUp = s.dpadLeftDown = s.dpadRightDown = 0;
    s.dpadReleased = 1;
    for (int e = kHudDPadUp; e <= kHudDPadLD; ++e) CHudRender_SetHighlighted(e, 0);
}

void Guide_NEW_Reset_ExceptOne(int element) {
    for (int e = kHudDPadUp; e <= kHudDPadLD; ++e)
        if (e != element) Release(e);
}

// One d-pad button is active at a time, across all fingers: the button now touched releases the
// other seven, so a finger can slide from one to the next without lifting.
bool Guide_Update(int x, int y, int touch) {
    if (!HaveState() || S().scheme != kSchemeDPad) return false;
    // Elements 4 to 7 are tried before 0 to 3, so they win where two areas overlap.
    static constexpr int kOrder[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    int element = -1;
    for (int e : kOrder)
        if (CHudRender_IsPtInElement(x, y, e)) {
            element = e;
            break;
        }
    if (element < 0) return false;
    if (CHudRender_GetElementTouch(element) == -1) CHudRender_SetElementTouch(touch, element);
    // The button belongs to the finger that took it first; a second finger on it is refused.
    if (CHudRender_GetElementTouch(element) != touch) return false;
    Guide_reset();
    Guide_NEW_Reset_ExceptOne(element);
    CHudRender_SetHighlighted(element, 1);
    *DPadFlag(S(), element) = 1;
    S().dpadReleased = 0;
    // This step is in addition to the one UpdateKeys sends at the end of the tick, so a held right
    // button turns the wheel by 20 per tick, not 10.
    Guide_detect_move();
    return true;
}

// Only the finger that holds a button straightens the wheel; lifting any other finger leaves the
// steering as it is.
bool Guide_OnMouseUp(int touch) {
    if (!HaveState() || S().scheme != kSchemeDPad) return false;
    for (int e = kHudDPadUp; e <= kHudDPadLD; ++e) {
        if (CHudRender_GetElementTouch(e) != touch) continue;
        Release(e);
        *DPadFlag(S(), e) = 0;
        S().dpadReleased = 1;
        _CAR_DATA& car = TouchCar(S());
        car.wheel_angle = 0;
        SetAutobrake(car, 0);
        return true;
    }
    return false;
}

// One step of d-pad steering. The branches exclude each other, and the wheel moves on from its
// present angle, so sliding from left to right first works off the negative angle.
int Guide_detect_move() {
    if (!HaveState() || S().scheme != kSchemeDPad) return 0;
    TouchState& s = S();
    _CAR_DATA& car = TouchCar(s);
    int32_t& bits = TouchControllerBits(s);
    if (s.dpadDown) {
        car.wheel_angle = 0;
        SetAutobrake(car, 0);
        bits |= kBitHandBrake;
    } else if (s.dpadUp) {
        car.wheel_angle = 0;
        SetAutobrake(car, 0);
        bits |= kBitBurnout;
    } else if (s.dpadRight) {
        // The wheel stops at 511, and the autobrake counts up by one per step to 16.
        car.wheel_angle = std::min(car.wheel_angle + 10, kFullLock);
        SetAutobrake(car, std::min(Autobrake(car) + 1, 16));
    } else if (s.dpadLeft) {
        car.wheel_angle = std::max(car.wheel_angle - 10, -kFullLock);
        SetAutobrake(car, std::min(Autobrake(car) + 1, 16));
    } else if (s.dpadRightUp) {
        bits |= kBitBurnout;
        // The diagonal limit also cuts back a larger angle at once: from 300, min(308, 150) gives
        // 150.
        car.wheel_angle = std::min(car.wheel_angle + 8, 150);
        SetAutobrake(car, std::min(Autobrake(car) + 1, 4));
    } else if (s.dpadLeftUp) {
        bits |= kBitBurnout;
        car.wheel_angle = std::max(car.wheel_angle - 8, -150);
        SetAutobrake(car, std::min(Autobrake(car) + 1, 4));
    } else if (s.dpadRightDown) {
        bits |= kBitHandBrake;
        // Unlike the other directions this goes to full lock in one step.
        car.wheel_angle = kFullLock;
    } else if (s.dpadLeftDown) {
        bits |= kBitHandBrake;
        car.wheel_angle = -kFullLock;
    } else {
        // With no button held the wheel is centred at every step, not just on release.
        car.wheel_angle = 0;
        SetAutobrake(car, 0);
    }
    return 1;
}

bool CrtCtrl_Update(int x, int y, int touch) {
    if (!HaveState()) return false;
    TouchState& s = S();
    // A press is refused while the player looks around, and while a finger already holds the
    // speedometer, so one touch toggles once.
    if (AnyLook(s) || !IsNeedTouchCruiseControl() || !CHudRender_IsPtInElement(x, y, kHudSpeedometer) ||
        CHudRender_GetElementTouch(kHudSpeedometer) != -1)
        return false;
    CHudRender_SetElementTouch(touch, kHudSpeedometer);
    s.cruiseTouchId = touch;
    s.cruiseOn = s.cruiseOn ? 0 : 1;
    s.cruiseTouchActive = 1;
    // Switching on raises the pad bit; switching off clears both stored speeds instead.
    if (s.cruiseOn) {
        TouchControllerBits(s) |= kBitCruise;
    } else {
        gCruiseControlSpeed = 0;
        gTEMP_CCSpeed = 0;
    }
    CHudRender_SetHighlighted(kHudSpeedometer, s.cruiseOn ? 1 : 0);
    return true;
}

// Lifting only frees the speedometer; cruiseOn keeps its value until the next press.
bool CrtCtrl_OnMouseUp(int touch) {
    if (!HaveState()) return false;
    TouchState& s = S();
    if (AnyLook(s) || !IsNeedTouchCruiseControl() || CHudRender_GetElementTouch(kHudSpeedometer) != touch)
        return false;
    s.cruiseTouchId = -1;
    s.cruiseTouchActive = 0;
    CHudRender_SetElementTouch(-1, kHudSpeedometer);
    return true;
}

// The first finger inside the pedal zone owns it until lifted and may then slide from pedal to
// pedal, even outside the zone. All pedals are released before the new one is set, so at most one
// is down; between pedals none is, and the result is 0.
int AccControlSchem_Update(int x, int y, int touch) {
    if (!HaveState()) return 0;
    TouchState& s = S();
    if (s.scheme != kSchemeJoystick && s.scheme != kSchemeTilt && s.scheme != kSchemeDPad) return 0;
    int owner = CHudRender_GetAccZoneTouch();
    if (owner == -1) {
        if (!CHudRender_IsInAccZone(x, y)) return 0;
        CHudRender_SetAccZoneTouch(touch);
        owner = touch;
    }
    if (owner != touch) return 0;
    ReleasePedals(s);
    const bool joystick = s.scheme == kSchemeJoystick;
    const int order[4] = {joystick ? kHudJoyCrossUp : kHudAccBurnout, joystick ? kHudJoyCrossLeft : kHudAccBrake,
                          joystick ? kHudJoyCrossRight : kHudAccelPedal, joystick ? kHudJoyCrossDown : kHudBackPedal};
    // Entry i belongs to order[i] above, so both arrays must keep the same order.
    uint16_t* flags[4] = {&s.pedalBurnout, &s.pedalHandbrake, &s.pedalAccel, &s.pedalBrake};
    for (int i = 0; i < 4; ++i) {
        if (!CHudRender_IsPtInElement(x, y, order[i])) continue;
        CHudRender_SetHighlighted(order[i], 1);
        *flags[i] = 1;
        return 1;
    }
    return 0;
}

bool AccControlSchem_OnMouseUp(int touch) {
    if (!HaveState()) return false;
    TouchState& s = S();
    if (s.scheme != kSchemeJoystick && s.scheme != kSchemeTilt && s.scheme != kSchemeDPad) return false;
    // Without the -1 test, a call with touch -1 would match a zone that no finger owns.
    if (CHudRender_GetAccZoneTouch() != touch || touch == -1) return false;
    ReleasePedals(s);
    CHudRender_SetAccZoneTouch(-1);
    return true;
}

bool AccControlSchem_AcceptMove() {
    if (!HaveState()) return false;
    TouchState& s = S();
    if (s.scheme != kSchemeJoystick && s.scheme != kSchemeTilt && s.scheme != kSchemeDPad) return false;
    // Bits are only added here, never removed, so those set by other handlers survive.
    int32_t& bits = TouchControllerBits(s);
    if (s.pedalAccel) bits |= kBitAccelerate;
    if (s.pedalBrake) bits |= kBitBrake;
    if (s.pedalBurnout) bits |= kBitBurnout;
    if (s.pedalHandbrake) bits |= kBitHandBrake;
    return s.pedalAccel || s.pedalBrake || s.pedalBurnout || s.pedalHandbrake;
}

bool Joystick_Update(int x, int y, int touch) {
    if (!HaveState() || S().scheme != kSchemeJoystick) return false;
    bool handled = false;
    if (CHudRender_GetElementTouch(kHudJoyTablet) == -1 && CHudRender_IsPtInElement(x, y, kHudJoyTablet)) {
        CHudRender_SetElementTouch(touch, kHudJoyTablet);
        handled = true;
    }
    // After the first touch the finger need not stay on the tablet, as only its ownership is
    // tested.
    if (CHudRender_GetElementTouch(kHudJoyTablet) != touch) return handled;
    const int delta = x - CHudRender_GetElementPosX(kHudJoyTablet);
    if (delta == 0) return handled;
    // The offset is the horizontal distance from the tablet's position: 130 to the right becomes
    // 80, 35 to the left stays -35.
    CHudRender_SetJoystickOffset(Clamp(delta, -80, 80));
    S().joyActive = 1;
    Joystick_SetMoveDirections();
    return true;
}

// Zeroes the drag, the offset and the wheel, and clears joyActive, so that the following steps
// keep the wheel centred.
bool Joystick_OnMouseUp(int touch) {
    if (!HaveState() || S().scheme != kSchemeJoystick) return false;
    if (CHudRender_GetElementTouch(kHudJoyTablet) != touch) return false;
    TouchState& s = S();
    Release(kHudJoyTablet);
    for (int32_t& d : s.joyDrag) d = 0;
    s.joyTouchId = -1;
    TouchCar(s).wheel_angle = 0;
    s.joyActive = 0;
    CHudRender_SetJoystickOffset(0);
    return true;
}

int Joystick_SetMoveDirections() {
    if (!HaveState() || S().scheme != kSchemeJoystick || gbGameDemo) return 0;
    _CAR_DATA& car = TouchCar(S());
    if (!S().joyActive) {
        car.wheel_angle = 0;
        SetAutobrake(car, 0);
        return 1;
    }
    const int o = CHudRender_GetJoystickOffset();
    // Deliberate: offsets 1 to 10 steer slightly the other way, as the recorded games expect.
    if (o == 80) {
        // Full lock needs the clamped end of the range: an offset of 79 steers 79, while 80 steers
        // 511.
        car.wheel_angle = kFullLock;
        SetAutobrake(car, 15);
    } else if (o == -80) {
        car.wheel_angle = -kFullLock;
        SetAutobrake(car, 15);
    } else if (o > 10) {
        car.wheel_angle = o;
        SetAutobrake(car, 3);
    } else {
        car.wheel_angle = -std::abs(o);
        SetAutobrake(car, 3);
    }
    return 1;
}

// Sets the look flags that ProcessLooking turns into a head angle. The finger that starts the look
// keeps it until release and chooses the direction by where it is dragged.
bool LookEverything_Update(int x, int y, int touch) {
    if (!HaveState()) return false;
    TouchState& s = S();
    if (s.lookTouchId == -1) {
        const int dx = x - 240, dy = y - 160;
        // The look has to start less than 40 units from the centre of the 480 x 320 frame (40 * 40
        // = 1600).
        if (dx * dx + dy * dy >= 1600) return false;
        s.lookTouchId = touch;
    }
    if (s.lookTouchId != touch) return false;
    // Left is tested first, so (200, 250) looks left and not back; (320, 180) looks right and
    // (320, 220) back. In the area that matches none, such as (250, 170), the previous direction
    // stays.
    if (x <= 210) {
        s.lookLeft = 1;
        s.lookRight = s.lookBack = 0;
    } else if (x >= 300 && y <= 200) {
        s.lookRight = 1;
        s.lookLeft = s.lookBack = 0;
    } else if (y >= 200) {
        s.lookBack = 1;
        s.lookLeft = s.lookRight = 0;
    } else {
        return false;
    }
    return true;
}

bool LookEverything_OnMouseUp(int) {
    if (!HaveState()) return false;
    TouchState& s = S();
    s.lookTouchId = -1;
    gHeadTurnTarget = 0;
    s.lookLeft = s.lookRight = s.lookBack = 0;
    return true;
}

void ProcessLooking() {
    if (!HaveState()) return;
    const TouchState& s = S();
    // A look back continues the way the head is already turned: after a right look it goes to plus
    // half a turn, from 0 or a left look to minus half. The sign then repeats on later ticks, so
    // the head does not swing round.
    if (s.lookLeft) gHeadTurnTarget = -kQuarterTurn;
    else if (s.lookRight) gHeadTurnTarget = kQuarterTurn;
    else if (s.lookBack) gHeadTurnTarget = gHeadTurnTarget < 1 ? -kHalfTurn : kHalfTurn;
}

// Steers in steps of 20, one for each call in which the tilt has grown by at least 100 since the
// last step. Starting level, 310 makes a step and sets dps to 310, 400 makes none, 410 makes the
// next. Easing the tilt back does not reduce the angle; only the range between -300 and 300
// centres the wheel.
bool Accelerometer_SetPhoneRotLeftRight(uint32_t angle_bits) {
    if (!HaveState() || S().scheme != kSchemeTilt) return false;
    const float a = FloatOf(angle_bits);
    _CAR_DATA& car = TouchCar(S());
    if (a > -300.0f && a < 300.0f) {
        car.wheel_angle = 0;
        SetAutobrake(car, 0);
        dps = 0.0f;
    } else if (a > 300.0f) {
        // A jump from one side to the other between two calls skips the level range, so the mark
        // left by the other side is dropped here.
        if (dps < 0.0f) dps = 0.0f;
        if (a - dps >= 100.0f) {
            dps = a;
            car.wheel_angle += 20;
            // From a centred wheel this is first reached at the fifth step, with an angle of 100.
            if (car.wheel_angle >= 91) SetAutobrake(car, 10);
        }
        car.wheel_angle = std::min(car.wheel_angle, kFullLock);
    } else if (a < -300.0f) {
        if (dps > 0.0f) dps = 0.0f;
        if (dps - a >= 100.0f) {
            dps = a;
            car.wheel_angle -= 20;
            if (car.wheel_angle <= -91) SetAutobrake(car, 10);
        }
        car.wheel_angle = std::max(car.wheel_angle, -kFullLock);
    }
    return true;
}

bool Accelerometer_SetPhoneRotSpeedLeftRight(uint32_t speed_bits) {
    if (!HaveState() || S().scheme != kSchemeTilt) return false;
    S().tiltSpeed = FloatOf(speed_bits);
    return true;
}

bool SwitchControlScheme(int scheme) {
    if (!HaveState()) return false;
    // The HUD numbers its layouts differently: scheme 1 is layout 1, scheme 3 is layout 2, and any
    // other, such as 5, is layout 0.
    CHudRender_SwitchControlsScheme(scheme == kSchemeJoystick ? 1 : scheme == kSchemeTilt ? 2 : 0);
    S().scheme = scheme;
    return true;
}

// Marks the pause button as held by this finger; the pause itself waits for Menu_OnMouseUp.
void Menu_update(int x, int y, int touch) {
    if (gbFullscreenMap) {
        Release(kHudPause);
        return;
    }
    if (CHudRender_GetElementTouch(kHudPause) == -1 && CHudRender_IsPtInElement(x, y, kHudPause)) {
        CHudRender_SetElementTouch(touch, kHudPause);
        CHudRender_SetHighlighted(kHudPause, 1);
    }
    if (CHudRender_GetElementTouch(kHudPause) == touch && !CHudRender_IsPtInElement(x, y, kHudPause))
        Release(kHudPause);
}

// Pauses the game when the finger that holds the pause button lifts. With the full-screen map open
// the button is just released.
void Menu_OnMouseUp(int touch) {
    if (gbFullscreenMap) {
        Release(kHudPause);
        return;
    }
    if (CHudRender_GetElementTouch(kHudPause) != touch) return;
    Release(kHudPause);
    if (GamePaused) return;
    // Demo mode is left before the pause is requested.
    if (Director.mode == kDirectorGameDemo) SetDirectorMode(0, 1, 0);
    FE_PlayClickSound();
    PauseGame(1);
}

void TouchScreen_ResetPause() { Release(kHudPause); }

// The left and top edges belong to the rectangle, the right and bottom ones do not: left 10 with
// width 5 covers 10 to 14.
int Math_IsPointInsideRect(int px, int py, int left, int top, int width, int height) {
    return left <= px && px < left + width && top <= py && py < top + height;
}

// Signed area of a triangle, whose sign depends on the order of the corners, so the caller takes
// the absolute value. (0,0), (4,0), (0,3) gives 6.
float Square(float x1, float y1, float x2, float y2, float x3, float y3) {
    return 0.5f * (x1 * y2 + y1 * x3 + x2 * y3 - y2 * x3 - x1 * y3 - y1 * x2);
}

// The point splits the triangle into three, whose areas add up to the whole only when it is inside
// or on an edge. For (0,0), (4,0), (0,3) with area 6, point (1,1) gives 2.5 + 1.5 + 2 = 6, while
// (4,3) gives 18.
int Math_IsPointInsideTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    const float whole = std::fabs(Square(x1, y1, x2, y2, x3, y3));
    const float parts = std::fabs(Square(px, py, x2, y2, x3, y3)) + std::fabs(Square(x1, y1, px, py, x3, y3)) +
                        std::fabs(Square(x1, y1, x2, y2, px, py));
    // The margin of 0.1 absorbs float rounding, so points a little outside an edge count as inside
    // too.
    return std::fabs(parts - whole) <= 0.1f;
}
