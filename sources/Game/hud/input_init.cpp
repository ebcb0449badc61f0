/*
 * Clears the menu touch ids, then readies touch and key input.
 */
#include "Game/hud/touch_input.h"

#include "Game/hud/touch_pad.h"

void InitInputSys() {
    Menu_inital_touch_id = -1;
    Menu_m_touch_id = -1;
    gbDoubleReadLocker = 0;
    TouchState_Init();
    InstallDesktopKeyTargets();
}
