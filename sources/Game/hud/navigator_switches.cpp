// The route navigator's plain entry points CGPSNavigator_IsUnpackRoadsOnly and CGPSNavigator_enableNavigator; one per file, so that a test of the game loop can
// stand in for them alone.
#include "Game/hud/navigator.h"
#include "Game/hud/navigator_class.h"

int CGPSNavigator_IsUnpackRoadsOnly() { return CGPSNavigator::GetInstance().m_roadsOnly; }
void CGPSNavigator_enableNavigator(int on) { CGPSNavigator::GetInstance().m_enabled = on != 0; }
