// The sky dome, horizon and water.
#pragma once
#include <cstdint>

extern int32_t horizon_angle;   // 0 at each game start

void InitHorizon();
void DrawHorizon();
void DrawWater();
