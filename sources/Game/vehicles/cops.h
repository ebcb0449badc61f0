// What the game loop and the game initialisation use of the police. (The felony rating is
// felony.h's; the police's pedestrian check is the traffic AI's, traffic_ai.h.)
#pragma once
#include <cstdint>

extern int32_t gBatterPlayer;               // the cop flag traced each tick
extern int32_t gOpponentBarForCarDestroy;   // 0 at each game start
extern int32_t gPuppyDogCop;                // 0 at each game start

void InitCops();
void ControlCops();
