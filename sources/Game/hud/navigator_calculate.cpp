// The route navigator's plain entry point CGPSNavigator_calculateWay; one per file, so that a test of the game loop can
// stand in for it alone.
#include "Game/hud/navigator.h"
#include "Game/hud/navigator_class.h"

void CGPSNavigator_calculateWay(int) { CGPSNavigator::GetInstance().calculateWay(); }
