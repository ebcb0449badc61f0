// Smashable objects: the knocked pieces' flight, each tick. The scenery collision that knocks them
// is the simulation's (Game/vehicles/scenery_collision.h).
#pragma once

void MoveSmashable_object();
