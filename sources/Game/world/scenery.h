// Scenery collision and smashable objects.
#pragma once
#include <cstdint>

extern int32_t gLastModelCollisionCheck;   // 0 at each game start

void DoScenaryCollisions();
void MoveSmashable_object();
// 0 before the water, 1 after it.
void DrawSmashable_sprites(int pass);
