// The mission set pieces (the helicopter, the crate with its bomb) and the level's moveable objects.
#pragma once
#include <cstdint>

extern int32_t gDoChopper;   // the helicopter set piece is placed
extern int32_t gDoCrates;    // the crate set piece runs
extern int32_t TriggerBomb;  // 1 once the crate's bomb has gone off
extern int32_t ex_time;      // ticks since the bomb went off (the explosion camera shakes below 48)

// 0 from the tick, 1 from the frame drawing.
void ControlChopper(int pass);
void ControlCrate();
void DrawCrate();
void DoExplosionLamps();
void DrawExplosion();
void DrawMoveableObjects();
