// What the game initialisation and the tick use of the road network and the traffic lights.
#pragma once
#include <cstdint>

extern int16_t CurrentRoad;       // -1 at each game start
extern int16_t CurrentJunction;   // -1 at each game start

void ROADS_InitRoadMapRegions();
void ROADS_DeInitRoadMapRegions();
void ROADS_InitTrafficLights();
void ROADS_ControlTrafficLights();
