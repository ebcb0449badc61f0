/*
 * Keeps the two touch states and applies touch commands to whichever one currentState points at.
 * AcceptTouchCommand filters a command, Handle passes it to the handler of its kind, and Queue may
 * then save a live one for the replay. The HUD holds finger owners and highlights of its own, so
 * code that changes currentState selects the matching HUD state too. TouchState_Init has to run
 * before ResetAll does any work. The store and restore functions turn a state into a fixed byte
 * record and back.
 */
#include "Game/hud/touch_state.h"

#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_pad.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"


namespace {
constexpr int kGhostCar = 65;
constexpr const char* kDescriptionPath = "data\\hud\\description.txt";

// Indexed directly by command kind, so the order has to follow TouchCommandType. A kind added to
// the enum without a name here would leave a null pointer at the end of the table.
constexpr const char* kKindNames[kTouchCommandKinds] = {
    "TouchCommandNone",
    "TouchCommandGuideUpdate",
    "TouchCommandGuideDetectMove",
    "TouchCommandGuideOnMouseUp",
    "TouchCommandCrtCtrlUpdate",
    "TouchCommandCrtCtrlOnMouseUp",
    "TouchCommandAccControlSchemUpdate",
    "TouchCommandAccControlSchemOnMouseUp",
    "TouchCommandAccAcceptMove",
    "TouchCommandJoysticUpdate",
    "TouchCommandJoystickSetMoveDirections",
    "TouchCommandJoystickOnMouseUp",
    "TouchCommandLookEverythingUpdate",
    "TouchCommandLookEverythingOnMouseUp",
    "TouchCommandAccelerometerSetPhoneRotLeftRight",
    "TouchCommandAccelerometerSetPhoneRotSpeedLeftRight",
    "TouchCommandSwitchControlScheme",
    "TouchCommandResetAll",
};

// Sixteen (x, y) points: a ring of radius 128 about (90, 235) at 22.5 + k x 45 degrees, then one of
// radius 54 at k x 45 degrees.
constexpr float kDPadRings[32] = {138.98f, 353.26f, 208.26f, 283.98f, 208.26f, 186.02f, 138.98f, 116.74f,
                                  41.02f,  116.74f, -28.26f, 186.02f, -28.26f, 283.98f, 41.02f,  353.26f,
                                  90.0f,   289.0f,  128.18f, 273.18f, 144.0f,  235.0f,  128.18f, 196.82f,
                                  90.0f,   181.0f,  51.82f,  196.82f, 36.0f,   235.0f,  51.82f,  273.18f};

// Sets both indices together, so that a state cannot steer one car while setting the controller
// bits of the other: main gets 0 and 0, ghost gets 65 and 1.
void PointAt(TouchState& s, bool main) {
    s.car = main ? 0 : kGhostCar;
    s.controllerBits = main ? 0 : 1;
}


}  // namespace

const char* TouchCommandName(int kind) { return kind >= 0 && kind < kTouchCommandKinds ? kKindNames[kind] : "?"; }

// Splits the pattern without converting the number. For -1.0f the bits are 0xBF800000, so x
// becomes 0xBF80, which reads as -16512, and y becomes 0.
void PackTouchCommandFloat(TouchCommand* command, uint32_t bits) {
    command->x = int16_t(uint16_t(bits >> 16));
    command->y = int16_t(uint16_t(bits));
}

// The casts to uint16_t stop sign extension: a y of -1 has to give 0x0000FFFF, or it would
// overwrite the half that came from x.
uint32_t UnPackTouchCommandFloat(const TouchCommand* command) {
    return uint32_t(uint16_t(command->x)) << 16 | uint16_t(command->y);
}

// The order of the writes is the record layout, and DeserialiseTouchState has to read in exactly
// the same order and widths. A field added or moved must change in both functions, and the writes
// must still add up to kTouchStateBytes, since the final copy takes that many bytes whatever was
// written.
void SerialiseTouchState(const TouchState& s, uint8_t* out) {
    ByteWriter w;
    for (int16_t v : s.rawX) w.s16le(v);
    for (int16_t v : s.rawY) w.s16le(v);
    for (int32_t v : s.rawDown) w.s32le(v);
    // All eight pads of this tick come first, then all eight of the previous tick; the two sets
    // are not interleaved by finger.
    for (const TouchPadState* pads : {s.pads, s.prevPads})
        for (int i = 0; i < kTouchFingers; ++i) {
            w.u16le(pads[i].x);
            w.u16le(pads[i].y);
            w.u16le(pads[i].down);
            w.u16le(pads[i].phase);
        }
    for (int32_t v : s.startFrame) w.s32le(v);
    for (const uint16_t* a : {s.began, s.ended, s.startX, s.startY})
        for (int i = 0; i < kTouchFingers; ++i) w.u16le(a[i]);
    for (const TouchCommand& c : s.queue) {
        w.s32le(c.command);
        w.s16le(c.x);
        w.s16le(c.y);
        w.s16le(c.touch);
    }
    w.s32le(s.queueCount);
    w.s32le(s.car);   // the index stands where the record kept its 4-byte reference
    w.s32le(s.countdown);
    for (int32_t v : s.padState) w.s32le(v);
    w.s32le(s.joyBaseX);
    w.s32le(s.joyBaseY);
    w.s32le(s.joyRadius);
    w.s32le(s.reserved1624);
    for (int32_t v : s.joyDrag) w.s32le(v);
    w.s32le(s.joyTouchId);
    w.s32le(s.reserved1668);
    w.u8(s.joyActive);
    for (uint8_t v : s.reserved1673) w.u8(v);
    w.f32le(s.joyScale);
    w.f32le(s.joyScaleStep);
    for (uint16_t v : {s.dpadDown, s.dpadUp, s.dpadLeft, s.dpadRight, s.dpadLeftUp, s.dpadRightUp, s.dpadLeftDown,
                       s.dpadRightDown, s.dpadReleased, s.reserved1702})
        w.u16le(v);
    w.s32le(s.dpadTouchId);
    for (float v : s.dpadRings) w.f32le(v);
    w.u32le(s.reserved1836);
    for (uint16_t v : {s.pedalAccel, s.pedalBrake, s.pedalBurnout, s.pedalHandbrake}) w.u16le(v);
    w.s32le(s.controllerBits);
    w.s32le(s.cruiseTouchId);
    w.u16le(s.cruiseOn);
    w.u16le(s.cruiseTouchActive);
    w.s32le(s.reserved1860);
    w.s32le(s.reserved1864);
    w.f32le(s.tiltSpeed);
    for (int32_t v : {s.lookRight, s.lookLeft, s.lookBack, s.lookTouchId, s.scheme}) w.s32le(v);
    std::memcpy(out, w.data().data(), kTouchStateBytes);
}

// Reads into a local state and copies it out only after the checks at the end, so a refused record
// cannot leave the caller with a half-read state.
bool DeserialiseTouchState(const uint8_t* in, TouchState* out) {
    ByteReader r(in, kTouchStateBytes);
    TouchState s{};
    for (int16_t& v : s.rawX) v = r.s16le();
    for (int16_t& v : s.rawY) v = r.s16le();
    for (int32_t& v : s.rawDown) v = r.s32le();
    for (TouchPadState* pads : {s.pads, s.prevPads})
        for (int i = 0; i < kTouchFingers; ++i) {
            pads[i].x = r.u16le();
            pads[i].y = r.u16le();
            pads[i].down = r.u16le();
            pads[i].phase = r.u16le();
        }
    for (int32_t& v : s.startFrame) v = r.s32le();
    for (uint16_t* a : {s.began, s.ended, s.startX, s.startY})
        for (int i = 0; i < kTouchFingers; ++i) a[i] = r.u16le();
    for (TouchCommand& c : s.queue) {
        c.command = r.s32le();
        c.x = r.s16le();
        c.y = r.s16le();
        c.touch = r.s16le();
    }
    s.queueCount = r.s32le();
    s.car = r.s32le();
    s.countdown = r.s32le();
    for (int32_t& v : s.padState) v = r.s32le();
    s.joyBaseX = r.s32le();
    s.joyBaseY = r.s32le();
    s.joyRadius = r.s32le();
    s.reserved1624 = r.s32le();
    for (int32_t& v : s.joyDrag) v = r.s32le();
    s.joyTouchId = r.s32le();
    s.reserved1668 = r.s32le();
    s.joyActive = r.u8();
    for (uint8_t& v : s.reserved1673) v = r.u8();
    s.joyScale = r.f32le();
    s.joyScaleStep = r.f32le();
    for (uint16_t* v : {&s.dpadDown, &s.dpadUp, &s.dpadLeft, &s.dpadRight, &s.dpadLeftUp, &s.dpadRightUp,
                        &s.dpadLeftDown, &s.dpadRightDown, &s.dpadReleased, &s.reserved1702})
        *v = r.u16le();
    s.dpadTouchId = r.s32le();
    for (float& v : s.dpadRings) v = r.f32le();
    s.reserved1836 = r.u32le();
    for (uint16_t* v : {&s.pedalAccel, &s.pedalBrake, &s.pedalBurnout, &s.pedalHandbrake}) *v = r.u16le();
    s.controllerBits = r.s32le();
    s.cruiseTouchId = r.s32le();
    s.cruiseOn = r.u16le();
    s.cruiseTouchActive = r.u16le();
    s.reserved1860 = r.s32le();
    s.reserved1864 = r.s32le();
    s.tiltSpeed = r.f32le();
    for (int32_t* v : {&s.lookRight, &s.lookLeft, &s.lookBack, &s.lookTouchId, &s.scheme}) *v = r.s32le();
    // A count outside 0..128 would index past the queue; a queued command names a finger 0..7.
    if (s.queueCount < 0 || s.queueCount > kTouchQueueEntries)
        return LogFailure("Touch state: stored queue count %d (0 to %d)", int(s.queueCount), kTouchQueueEntries);
    // Checks all 128 entries, not just the first queueCount, because the record carries the unused
    // ones too. Zeroed entries pass, as they name finger 0.
    for (int i = 0; i < kTouchQueueEntries; ++i)
        if (s.queue[i].touch < 0 || s.queue[i].touch >= kTouchFingers)
            return LogFailure("Touch state: stored command %d names finger %d", i, int(s.queue[i].touch));
    *out = s;
    return true;
}

// Any index other than 65 falls back to car 0, so a stray value in the state cannot index outside
// car_data.
_CAR_DATA& TouchCar(const TouchState& s) { return car_data[s.car == kGhostCar ? kGhostCar : 0]; }
int32_t& TouchControllerBits(const TouchState& s) { return s.controllerBits ? ghost_controller_bits : controller_bits; }


// Rebuilds one state from zero while leaving the HUD selection as it found it. The state has to be
// made current for a moment, because ResetAll works on currentState and on the selected HUD state
// rather than on a parameter.
void TouchState_InitSpecific(int main) {
    const int hud_before = CHudRender_SetHudState(main ? 1 : 0);
    // Also false when no state is current yet; the ghost state is then left current at the end,
    // and TouchState_Init corrects that by choosing the main one.
    const bool main_was_current = currentState == &mainTouchState;
    TouchState& s = main ? mainTouchState : ghostTouchState;
    // Zeroing also empties the queue, switches cruise control off and leaves scheme at 0, which
    // nothing below changes. Finger ids need -1 set afterwards, since 0 is a real finger.
    s = TouchState{};
    s.dpadReleased = 1;
    s.dpadTouchId = -1;
    std::memcpy(s.dpadRings, kDPadRings, sizeof s.dpadRings);
    s.joyRadius = 35;
    s.joyBaseX = 128;
    s.joyBaseY = 240;
    for (int32_t& f : s.startFrame) f = -1;
    s.joyTouchId = -1;
    s.cruiseTouchId = -1;
    s.reserved1860 = s.reserved1864 = -1;
    s.lookTouchId = -1;
    s.joyScale = 0.0f;
    s.joyScaleStep = 8.0f;
    CHudRender_LoadHudAtlas(kDescriptionPath);
    PointAt(s, main != 0);
    currentState = &s;
    CHudRender_SetHudState(main ? 1 : 0);
    // Does nothing during the first TouchState_Init, because gInputSystemInit is still 0 then. On
    // a later initialisation it clears the owners and highlights left in this HUD state.
    ResetAll();
    currentState = main_was_current ? &mainTouchState : &ghostTouchState;
    CHudRender_SetHudState(main_was_current ? 1 : 0);
    // This last call decides the HUD selection, whatever the call before it chose.
    CHudRender_SetHudState(hud_before);
}

// Leaves the main state and its HUD current, whatever was current before. The flag is raised only
// after both states are built.
void TouchState_Init() {
    TouchState_InitSpecific(1);
    TouchState_InitSpecific(0);
    gInputSystemInit = 1;
    currentState = &mainTouchState;
    CHudRender_SetHudState(1);
}

// The result can be passed back to this function to undo the switch, provided a state was current
// before; with none current it returns 0, which would select the ghost.
int TouchState_Switch(int main) {
    const int was_main = currentState == &mainTouchState;
    currentState = main ? &mainTouchState : &ghostTouchState;
    CHudRender_SetHudState(main ? 1 : 0);
    return was_main;
}

const TouchState* TouchState_GetCurrentConst() { return currentState; }

void TouchState_StoreCurrentState(void* out) {
    if (!currentState) {
        std::memset(out, 0, kTouchStateBytes);
        return;
    }
    SerialiseTouchState(*currentState, static_cast<uint8_t*>(out));
}

// The second parameter is ignored: the target is the state that is current, so the caller has to
// switch to the right one first. HUD owners and highlights are not part of the record and stay as
// they are.
void TouchState_RestoreCurrentState(const void* stored, int) {
    if (!currentState || !stored) return;
    TouchState read{};
    if (!DeserialiseTouchState(static_cast<const uint8_t*>(stored), &read)) return;
    *currentState = read;
    // The record may have been stored from the other state. Without this, a ghost record read into
    // the main state would make live input drive car 65.
    PointAt(*currentState, currentState == &mainTouchState);
}

// Drops only the count; the old entries stay in the array and still go into a stored record.
// ResetAcceptTouchCommandBuffer zeroes them as well.
void TouchState_ResetQueue() {
    if (currentState) currentState->queueCount = 0;
}

void ResetAcceptTouchCommandBuffer() {
    if (!currentState) return;
    std::memset(currentState->queue, 0, sizeof currentState->queue);
    currentState->queueCount = 0;
}


// Releases every control by clearing both sides of it: the fields in the touch state and the
// finger owner and highlight in the HUD. Clearing one side alone would leave a control drawn as
// pressed or still owned by a finger. cruiseOn, the scheme, the pads and the queue are not
// assigned here.
int ResetAll() {
    if (!gInputSystemInit || !currentState) return 0;
    TouchState& s = *currentState;
    _CAR_DATA& car = TouchCar(s);
    s.lookTouchId = -1;
    gHeadTurnTarget = 0;
    s.lookLeft = s.lookRight = s.lookBack = 0;
    Guide_reset();
    // Relies on the D-pad elements being numbered consecutively from kHudDPadUp to kHudDPadLD.
    // Note the argument order: the highlight call takes the element first, the touch call takes it
    // last.
    for (int e = kHudDPadUp; e <= kHudDPadLD; ++e) {
        CHudRender_SetHighlighted(e, 0);
        CHudRender_SetElementTouch(-1, e);
    }
    s.dpadTouchId = -1;
    s.reserved1860 = -1;
    s.pedalAccel = s.pedalBrake = s.pedalBurnout = s.pedalHandbrake = 0;
    for (int e : {13, 14, 15, 16, 20, 21, 22, 23}) {
        CHudRender_SetElementTouch(-1, e);
        CHudRender_SetHighlighted(e, 0);
    }
    CHudRender_SetAccZoneTouch(-1);
    s.cruiseTouchId = -1;
    s.cruiseTouchActive = 0;
    CHudRender_SetElementTouch(-1, kHudSpeedometer);
    CHudRender_SetHighlighted(kHudSpeedometer, 0);
    for (int32_t& d : s.joyDrag) d = 0;
    s.joyTouchId = -1;
    // The angle lives in the car, not in the touch state, so clearing the joystick fields alone
    // would leave the last steering angle in place.
    car.wheel_angle = 0;
    s.joyActive = 0;
    CHudRender_SetJoystickOffset(0);
    CHudRender_SetElementTouch(-1, kHudJoyTablet);
    CHudRender_SetHighlighted(kHudJoyTablet, 0);
    return 1;
}


int IsInputSystem() { return gInputSystemInit; }

// With currentState null, the functions here that check it return early until TouchState_Init runs
// again.
void TouchState_ResetModule() {
    mainTouchState = TouchState{};
    ghostTouchState = TouchState{};
    currentState = nullptr;
    gInputSystemInit = 0;
}

// ---- the touch states and the chase car's pad word --------------------------------------------------

TouchState mainTouchState;
TouchState ghostTouchState;
TouchState* currentState = nullptr;
int gInputSystemInit = 0;
int32_t ghost_controller_bits = 0;

// ---- AcceptTouchCommand: the gates, the handler of each kind, the replay queue and the log ----------

namespace {
constexpr int kDirtTrack = 6;

// The result says whether the handler took effect, and only then may the command be queued.
// Handlers returning int count as effective on any nonzero value; TouchCommandNone and unknown
// kinds give false.
bool Handle(const TouchCommand& c) {
    switch (c.command) {
    case TouchCommandGuideUpdate: return Guide_Update(c.x, c.y, c.touch);
    case TouchCommandGuideDetectMove: return Guide_detect_move();
    case TouchCommandGuideOnMouseUp: return Guide_OnMouseUp(c.touch);
    case TouchCommandCrtCtrlUpdate: return CrtCtrl_Update(c.x, c.y, c.touch);
    case TouchCommandCrtCtrlOnMouseUp: return CrtCtrl_OnMouseUp(c.touch);
    case TouchCommandAccControlSchemUpdate: return AccControlSchem_Update(c.x, c.y, c.touch);
    case TouchCommandAccControlSchemOnMouseUp: return AccControlSchem_OnMouseUp(c.touch);
    case TouchCommandAccAcceptMove: return AccControlSchem_AcceptMove();
    case TouchCommandJoysticUpdate: return Joystick_Update(c.x, c.y, c.touch);
    case TouchCommandJoystickSetMoveDirections: return Joystick_SetMoveDirections();
    case TouchCommandJoystickOnMouseUp: return Joystick_OnMouseUp(c.touch);
    case TouchCommandLookEverythingUpdate: return LookEverything_Update(c.x, c.y, c.touch);
    case TouchCommandLookEverythingOnMouseUp: return LookEverything_OnMouseUp(c.touch);
    // For the two tilt kinds x and y are halves of a float, not a position.
    case TouchCommandAccelerometerSetPhoneRotLeftRight: return Accelerometer_SetPhoneRotLeftRight(UnPackTouchCommandFloat(&c));
    case TouchCommandAccelerometerSetPhoneRotSpeedLeftRight:
        return Accelerometer_SetPhoneRotSpeedLeftRight(UnPackTouchCommandFloat(&c));
    case TouchCommandSwitchControlScheme: return SwitchControlScheme(c.x);
    case TouchCommandResetAll: return ResetAll() != 0;
    default: return false;
    }
}

// True when the command was saved in the queue.
bool Queue(TouchState& s, const TouchCommand& c) {
    // Outside recording the queue is emptied, so commands from before a pause or fly-by do not
    // linger. A scheme switch is exempt and gets queued even then.
    const bool recording = !GamePaused && !FlyBy && (ReplayMode == 1 || ReplayMode == 3) && Director.mode == 0;
    if (!recording && c.command != TouchCommandSwitchControlScheme) {
        s.queueCount = 0;
        return false;
    }
    // With a switch to scheme 1 last in the queue, a switch to 3 turns that entry into 3 and adds
    // a second 3. When the queue is full the overwrite still happens, but the function returns
    // false.
    if (c.command == TouchCommandSwitchControlScheme && s.queueCount > 0 &&
        s.queue[s.queueCount - 1].command == TouchCommandSwitchControlScheme)
        s.queue[s.queueCount - 1] = c;   // Deliberate: the new command is appended as well
    // A full queue drops the command from the replay only; its effect on the state has already
    // happened.
    if (s.queueCount < 0 || s.queueCount >= kTouchQueueEntries) return false;
    s.queue[s.queueCount++] = c;
    return true;
}
}  // namespace

void AcceptTouchCommand(const TouchCommand* command, unsigned source) {
    if (!command || gbGameDemo) return;
    // Every command comes from a finger 0..7 (the handlers own controls by finger).
    if (command->touch < 0 || command->touch >= kTouchFingers) {
        static LogOnce refused;
        refused("Accept touch command: command %d from finger %d refused", int(command->command), int(command->touch));
        return;
    }
    const int kind = command->command;
    // These two kinds pass the pause, fly-by and director gate, but not the game demo or finger
    // checks above.
    const bool always = kind == TouchCommandSwitchControlScheme || kind == TouchCommandResetAll;
    // Director.mode blocks live input only; playback carries on through it, yet still stops for a
    // pause or fly-by.
    if ((GamePaused || FlyBy || (source == 0 && Director.mode != 0)) && !always) return;
    // Live input belongs to the main state even if the ghost was current, and the main state stays
    // current afterwards.
    if (source == 0) {
        currentState = &mainTouchState;
        CHudRender_SetHudState(1);
    }
    if (!currentState) return;
    // Handle has to stand first: with the operands swapped, playback commands would skip their
    // handler and do nothing.
    const bool accepted = Handle(*command) && source == 0;
    bool saved = false;
    // The three step kinds are applied but never reach Queue, so they neither fill the queue nor
    // empty it.
    if (accepted && global_score.type == kDirtTrack && kind != TouchCommandGuideDetectMove &&
        kind != TouchCommandAccAcceptMove && kind != TouchCommandJoystickSetMoveDirections)
        saved = Queue(*currentState, *command);
    // Runs after the handler, so the car values show the command's result. Car 0 is logged even
    // when the command drove the ghost.
    if (gDebugLogKeyTouchCommand) {
        LogTextF("Accept touch command: command = %u (%s); x = %u; y = %u; touch = %d. Command %s", unsigned(kind),
                 TouchCommandName(kind), unsigned(command->x), unsigned(command->y), int(command->touch),
                 saved ? "Saved" : "Not saved");
        const _CAR_DATA& car = car_data[0];
        LogTextF("Car data now: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d", car.world_pos[0],
                 car.world_pos[1], car.world_pos[2], car.wheel_angle, int(int8_t(car.autobrake)));
    }
}

// ---- the raw finger positions -----------------------------------------------------------------------

void TouchState_SetMouseStatus(int touch, int x, int y, int down) {
    // Only records the report; TouchPad_Update later turns it into pads and phases. Coordinates
    // are cut to 16 bits, so 40000 would be stored as -25536.
    if (!currentState || touch < 0 || touch >= kTouchFingers) return;
    currentState->rawX[touch] = int16_t(x);
    currentState->rawY[touch] = int16_t(y);
    currentState->rawDown[touch] = down;
}

// ---- resetting every touch control ------------------------------------------------------------------

void TouchScreen_ResetAll() {
    // ResetAll leaves cruiseOn as it was, so it is cleared separately, even when ResetAll returned
    // 0 because initialisation had not finished.
    ResetAll();
    if (currentState) currentState->cruiseOn = 0;
    CHudRender_SetHighlighted(kHudSpeedometer, 0);
}
