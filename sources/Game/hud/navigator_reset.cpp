// The route navigator's plain entry point CGPSNavigator_resetNavigator; one per file, so that a test of the game loop can
// stand in for it alone.
#include "Game/hud/navigator.h"
#include "Game/hud/navigator_class.h"

void CGPSNavigator_resetNavigator() { CGPSNavigator::GetInstance().resetNavigator(); }
