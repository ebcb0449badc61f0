// Scenery collision and smashable objects.
#pragma once
#include <cstdint>

extern int32_t gLastModelCollisionCheck;   // 0 at each game start

void DoScenaryCollisions();
void MoveSmashable_object();
