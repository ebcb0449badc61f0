// Car-to-car contacts of the physics time step (CarBoxPass and ResolveCarContacts are declared in
// car_externals.h, where the time step meets them): the box pass marks every pair of car records
// whose boxes overlap, and the pair resolution pushes touching queued cars apart with impulses,
// damages them and makes the crash effects. Game thread only.
#pragma once
#include <cstdint>

#include "Core/shared/car_data.h"

// Per car record {x min, y min, z min, x max, y max, z max} in units of 16 world units, as the
// last box pass left them.
extern int32_t bbox[kCarDataRecords][6];
extern int32_t gChaseModeHits;     // hits counted on the chase car (kept in the checkpoint)
extern int32_t gCarCarCollision;   // 1 once the player's car crashed in the interview game
