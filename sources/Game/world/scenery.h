// Smashable objects: the knocked pieces' flight, each tick. The scenery collision that knocks them
// is the simulation's, beside the cars it moves.
#pragma once

void MoveSmashable_object();
