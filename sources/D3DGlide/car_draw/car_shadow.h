// Car drop shadows: the car-shadow picture laid on the ground under a car's footprint before its
// wheels and body are drawn. The player's car may get a grid of 10 x 8 quads that follows the
// ground height point by point; every other car gets one darkening quad through its four
// footprint corners. Called by the car renderer for each car drawn in detail. Game thread only.
#pragma once

// The shadow of car record `car` (0 to 65; another number draws nothing, logged once). No shadow
// while shadows are off or the level has no shadow picture, over a road piece whose model has
// flag 0x80, or for car record 1 in a training game. Advances the renderer's vertex stamp
// (current_vertex_computed_value) by one, except for the training game's car record 1.
void DrawCarShadow(int car);
