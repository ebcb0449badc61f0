// What the game loop and the game initialisation use of the traffic AI.
#pragma once
#include <cstdint>

extern int32_t gTrafficDensity;   // traffic cars allowed; 21 at each game start
extern int32_t gAutobrake;        // the player's brake assistance (option, 1 by default; 1 while a chase is recorded)

void ControlAI();
void InitialiseAI();
void BuildJunctionPingInfo();
