// Floating-point control. From the drawing system's start-up on, all float arithmetic of the game
// rounds toward zero; replays re-simulate bit for bit only under that mode. The rounding mode is
// per thread: call these on the game thread. The drawing-system start-up calls FPUInit, its
// shut-down FPURestore; tests of simulation and transform code do the same around their bodies.
#pragma once

// Saves the current floating-point environment (unless one is already saved by an FPUInit not yet
// restored) and sets rounding toward zero.
void FPUInit();
// Once per simulation tick; keeps nothing that anyone reads.
void FPUMaintain();
// Restores the environment saved by FPUInit; nothing when none is saved.
void FPURestore();
