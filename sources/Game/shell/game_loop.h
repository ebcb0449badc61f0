// The game loop: one pass of the frame loop of a running game, the 20 ms simulation tick and the
// frame drawing. Owns the tick counter that the deterministic systems key on.
#pragma once

// Simulation tick counter: 0 after game initialisation, +1 at the end of every tick outside a
// fly-by.
extern int game_frame;
