/*
 * Turns the finger positions and the tilt into touch commands once per tick and draws the touch
 * HUD. Live commands go through AcceptTouchCommand with source 0, which selects the state the
 * handlers change. A tick runs in a fixed order: the pads are refreshed, the tilt is sent, fingers
 * that are down are routed, lifted fingers are released, and the step commands then turn the
 * resulting flags into steering and pad bits. Presses that are not drive input go directly to the
 * pause, map, menu and director consumers.
 */
#include "Game/hud/touch_input.h"

#include <cstring>

#include "Core/runtime/game_flags.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/overlays.h"
#include "Game/hud/touch_pad.h"
#include "Game/hud/touch_routing.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/shell/CTouchQueue.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"

namespace {
void Send(int kind, int x, int y, int touch) {
    const TouchCommand command{kind, int16_t(x), int16_t(y), int16_t(touch)};
    AcceptTouchCommand(&command, 0);
}

// The float's bits are copied unchanged into the command, and touch_pad.cpp copies them back in
// FloatOf, so the value arrives exactly.
void SendFloat(int kind, float value) {
    TouchCommand command{kind, 0, 0, 0};
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PackTouchCommandFloat(&command, bits);
    AcceptTouchCommand(&command, 0);
}

bool DirectorOff() { return Director.mode == 0; }

// The radio buttons' step for a position: -1, +1, or 0 off both buttons.
int RadioStepAt(int x, int y) {
    if (CHudRender_IsPtInElement(x, y, kHudRadioButtonLeft)) return -1;
    if (CHudRender_IsPtInElement(x, y, kHudRadioButtonRight)) return 1;
    return 0;
}
}  // namespace


// TouchPad_Update has to run first, since the phases tested below (1 pressed, 3 lifted) are the
// ones it sets for this tick.
void UpdateKeys() {
    TouchPad_Update();
    SendFloat(TouchCommandAccelerometerSetPhoneRotLeftRight, float(GetPhoneRotLeftRight()));
    SendFloat(TouchCommandAccelerometerSetPhoneRotSpeedLeftRight, float(GetPhoneRotSpeedLeftRight()));
    // The tilt commands above point currentState at mainTouchState when AcceptTouchCommand lets
    // them through; until that has happened there are no pads to read.
    if (!currentState) return;

    if (TouchPad_IsPadTouched()) {
        int consumed = 0;
        for (int i = 0; i < kTouchFingers; ++i) {
            const TouchPadState& pad = currentState->pads[i];
            if (!pad.down) continue;
            const int x = pad.x, y = pad.y;
            const bool pressed = TouchPad_GetState(i) == 1;
            if (!GamePaused && !gbGameDemo && !CheckWantChangePause()) {
                Send(TouchCommandJoysticUpdate, x, y, i);
                Send(TouchCommandGuideUpdate, x, y, i);
                // Cruise control is a toggle, so it is sent on the press only; a finger that
                // slides onto the speedometer later does not switch it.
                if (pressed) Send(TouchCommandCrtCtrlUpdate, x, y, i);
                Send(TouchCommandAccControlSchemUpdate, x, y, i);
                Send(TouchCommandLookEverythingUpdate, x, y, i);
            }
            // consumed outlives one turn of the loop: after a press has been used here, a later
            // finger that is merely held is skipped for this tick, while a later press in the
            // paused state is offered afresh.
            if (GamePaused && DirectorOff() && pressed) {
                if (HighScore_Update(x, y, i) || PauseKeyControlTouch(x, y)) {
                    consumed = 1;
                    continue;
                }
                consumed = 0;
            } else if (consumed) {
                continue;
            }
            // This is not limited to the press, so a finger kept on a radio button asks for a step
            // again on later ticks.
            if (DirectorOff() && !GamePaused) {
                if (const int step = RadioStepAt(x, y)) SwitchRadioStation(step);
            }
            if (pressed) {
                consumed = MinimapKeyControlTouch(x, y);
                if (consumed) continue;
            }
            if (!FlyBy && pressed) {
                Menu_update(x, y, i);
                Director_Update(x, y, i);
                CarSelect_Update(x, y, i);
                Cheats_Update(x, y, i);
                consumed = 0;
            }
        }
        // It runs only while a finger is down; the head is turned back by
        // LookEverything_OnMouseUp.
        ProcessLooking();
    }

    // Phase 3 lasts one tick, so a lift is reported once. The release handlers identify the finger
    // by its number, which is why x and y are sent as 0.
    for (int i = 0; i < kTouchFingers; ++i) {
        if (TouchPad_GetState(i) != 3) continue;
        if (!gbGameDemo && !CheckWantChangePause()) {
            Send(TouchCommandJoystickOnMouseUp, 0, 0, i);
            Send(TouchCommandGuideOnMouseUp, 0, 0, i);
            Send(TouchCommandCrtCtrlOnMouseUp, 0, 0, i);
            Send(TouchCommandLookEverythingOnMouseUp, 0, 0, i);
            Send(TouchCommandAccControlSchemOnMouseUp, 0, 0, i);
        }
        if (!FlyBy) Menu_OnMouseUp(i);
    }

    // The steps come after the releases so that a button let go in this tick no longer steers.
    if (!CheckWantChangePause()) {
        Send(TouchCommandGuideDetectMove, 0, 0, 0);
        Send(TouchCommandAccAcceptMove, 0, 0, 0);
        Send(TouchCommandJoystickSetMoveDirections, 0, 0, 0);
    }
}

int IsDontWantRenderInput() {
    const int mode = Director.mode;
    return (mode != 0 && mode != kDirectorGameDemo) || wanted_exit_flag == 4 || wanted_exit_flag == 5;
}

void RenderInput() {
    if (IsDontWantRenderInput() || gbFullscreenMap || FlyBy) return;
    // While gbGameDemo is set the drive controls are left out, but the pause part is still drawn.
    if (!gbGameDemo) CHudRender_Render();
    CHudRender_RenderPause();
}

// ---- the input system's set-up ----------------------------------------------------------------------

void InitInputSys() {
    // -1 stands for no finger; 0 would be the first finger.
    Menu_inital_touch_id = -1;
    Menu_m_touch_id = -1;
    gbDoubleReadLocker = 0;
    TouchState_Init();
}

int isSwitchRadio(const STouchEvent* event) {
    if (!event || !DirectorOff() || GamePaused) return 0;
    const int step = RadioStepAt(event->x, event->y);
    if (step == 0) return 0;
    SwitchRadioStation(step);
    return 1;
}

int isSwitchTrack(const STouchEvent*) { return 0; }
