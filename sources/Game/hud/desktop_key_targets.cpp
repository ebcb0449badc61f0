// Where the keyboard's virtual fingers press, from the loaded HUD description's current layout:
// steering on the D-pad's left and right wedges or the joystick knob (dragged to full lock), the
// pedals, the hand brake and the pause button. The tilt layout has no steering control, and no key
// holds a finger while the front end's menus are on screen (loaded, and no game running) or the
// car park's car select runs.
#include "Game/hud/touch_input.h"

#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end.h"
#include "platform/display/desktop_keys.h"

namespace {
constexpr int kJoystickFullLock = 80;   // knob offset of full lock

// Where a finger presses element `element` of the current layout. A D-pad element's position
// only decides whether the D-pad is shown: its wedges lie about a fixed centre, so the finger aims
// at the middle of the wedge itself.
bool Place(int element, int* x, int* y) {
    *x = CHudRender_GetElementPosX(element);
    *y = CHudRender_GetElementPosY(element);
    if (*x < 0 || *y < 0) return false;
    if (element >= kHudDPadUp && element <= kHudDPadLD) CHudRender_GetDPadWedgeMiddle(element, x, y);
    return true;
}
}  // namespace

bool DesktopKeyTarget(int role, int* press_x, int* press_y, int* hold_x, int* hold_y) {
    // While the front end's menus or the game's menu are on screen the keys work the menus
    // (menus/menu_keys.h: Escape their way back, so no finger lands on the pause button to pause
    // again a game its back button resumed), and while the car park's car select runs they work
    // it: no finger lands where a pedal would be.
    if ((CSwfMenuManager_IsLoaded() && !gIsIngame) || CSwfInGameMenuManager_IsLoaded() ||
        CarSelectRuns())
        return false;
    const TouchState* state = TouchState_GetCurrentConst();
    if (!state) return false;
    const bool joystick = state->scheme == 1, dpad = state->scheme != 1 && state->scheme != 3;
    int element = -1, drag = 0;
    switch (role) {
    case kDesktopSteerLeft:
        if (joystick) element = kHudJoyTablet, drag = -kJoystickFullLock;
        else if (dpad) element = kHudDPadLeft;
        break;
    case kDesktopSteerRight:
        if (joystick) element = kHudJoyTablet, drag = kJoystickFullLock;
        else if (dpad) element = kHudDPadRight;
        break;
    case kDesktopAccelerate: element = joystick ? kHudJoyCrossRight : kHudAccelPedal; break;
    case kDesktopBrake: element = joystick ? kHudJoyCrossDown : kHudBackPedal; break;
    case kDesktopHandBrake: element = joystick ? kHudJoyCrossLeft : kHudAccBrake; break;
    case kDesktopBurnout: element = joystick ? kHudJoyCrossUp : kHudAccBurnout; break;
    case kDesktopPause: element = kHudPause; break;
    default: break;
    }
    if (element < 0 || !Place(element, press_x, press_y)) return false;
    *hold_x = *press_x + drag;
    *hold_y = *press_y;
    return true;
}
