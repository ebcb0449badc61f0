/*
 * Clears the current state's touch controls, then cruise control as well.
 */
#include "Game/hud/touch_state.h"

#include "D3DGlide/car_draw/CHudRender.h"

void TouchScreen_ResetAll() {
    ResetAll();
    if (currentState) currentState->cruiseOn = 0;
    CHudRender_SetHighlighted(kHudSpeedometer, 0);
}
