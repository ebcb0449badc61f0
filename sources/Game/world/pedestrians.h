// What the game loop and the game initialisation use of the pedestrians.
#pragma once
#include <cstdint>

extern int32_t max_pedestrians;   // the most that may be in use

void InitPedestrians();
void HandlePedestrians();
void DisplayPedestrians();
