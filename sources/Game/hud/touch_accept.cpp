// AcceptTouchCommand: the gates, the handler of each kind, the replay queue and the log.
#include "Game/hud/touch_state.h"

#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/touch_pad.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/log.h"
#include "Game/vehicles/car_data.h"

namespace {
// The one value of global_score.type for which accepted commands go to the replay queue.
constexpr int kDirtTrack = 6;

// The result tells whether the handler acted on the command, which decides if it may be queued.
// The tilt commands carry the bits of a float, so they are unpacked instead of being read as x and
// y.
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
    // Commands count as recorded only in live play: no pause, no fly-by, the director off and
    // ReplayMode 1 or 3.
    const bool recording = !GamePaused && !FlyBy && (ReplayMode == 1 || ReplayMode == 3) && Director.mode == 0;
    // Outside recording, a command of another kind that gets here empties the queue, while a
    // scheme switch is still stored.
    if (!recording && c.command != TouchCommandSwitchControlScheme) {
        s.queueCount = 0;
        return false;
    }
    // With B arriving after a queued scheme switch A, the end of the queue becomes B, B and the
    // count grows by one.
    if (c.command == TouchCommandSwitchControlScheme && s.queueCount > 0 &&
        s.queue[s.queueCount - 1].command == TouchCommandSwitchControlScheme)
        s.queue[s.queueCount - 1] = c;   // Deliberate: the new command is appended as well
    // A full queue drops the new command, though a scheme switch has by then already replaced the
    // last entry.
    if (s.queueCount < 0 || s.queueCount >= kTouchQueueEntries) return false;
    s.queue[s.queueCount++] = c;
    return true;
}
}  // namespace

// Source 0 is the live input sent by UpdateKeys. Other sources act on whatever state currentState
// already points to, and their commands are handled but not queued.
void AcceptTouchCommand(const TouchCommand* command, unsigned source) {
    if (!command || gbGameDemo) return;
    const int kind = command->command;
    const bool always = kind == TouchCommandSwitchControlScheme || kind == TouchCommandResetAll;
    // A scheme switch and a full reset pass even while paused, in the fly-by or under the
    // director, but not during a game demo, which has already returned above. The director blocks
    // source 0 only.
    if ((GamePaused || FlyBy || (source == 0 && Director.mode != 0)) && !always) return;
    if (source == 0) {
        // This must come before Handle, because the handlers reach their state through
        // currentState.
        currentState = &mainTouchState;
        CHudRender_SetHudState(1);
    }
    if (!currentState) return;
    // Handle stands first so that it runs for every source; with the operands swapped, commands of
    // other sources would not be carried out.
    const bool accepted = Handle(*command) && source == 0;
    bool saved = false;
    // The three step commands that UpdateKeys sends at the end of a tick are kept out of the
    // queue.
    if (accepted && global_score.type == kDirtTrack && kind != TouchCommandGuideDetectMove &&
        kind != TouchCommandAccAcceptMove && kind != TouchCommandJoystickSetMoveDirections)
        saved = Queue(*currentState, *command);
    if (gDebugLogKeyTouchCommand) {
        LogTextF("Accept touch command: command = %u (%s); x = %u; y = %u; touch = %d. Command %s", unsigned(kind),
                 TouchCommandName(kind), unsigned(command->x), unsigned(command->y), int(command->touch),
                 saved ? "Saved" : "Not saved");
        const _CAR_DATA& car = car_data[0];
        // The autobrake byte is signed, so a stored 255 is logged as -1.
        LogTextF("Car data now: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d", car.world_pos[0],
                 car.world_pos[1], car.world_pos[2], car.wheel_angle, int(int8_t(car.autobrake)));
    }
}
