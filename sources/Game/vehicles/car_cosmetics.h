// The small car operations that sit beside the car drawing: the player's car model put into the
// level's cosmetics, a traffic car's damage for the mission objectives and the choice of a
// mission's gang car. Game thread only.
#pragma once
#include <cstdint>

#include "Core/shared/car_level_data.h"
#include "Core/shared/player_car_model.h"

// The cosmetics rows of the player car types, built in (the level files hold only the rows of
// the level's own models). Type 10 is the player's police car.
extern const CAR_COSMETICS player_car_cosmetics[kPlayerCarTypes];

// InitCarCosmetics (cars.h) copies row gPlayerCarModelType of player_car_cosmetics into row 0 of
// car_cosmetics; a type outside 0..17 is logged and type 0's row is used, as the denting set-up
// does for the same type.

// The total_damage of the car driven by traffic slot `slot` (car record slot + 1); 0, logged,
// for a slot outside 0..64.
int32_t GetCarDamage(int slot);

// The mission's gang car: a slot already marked gang_car is returned as it is; otherwise the
// first moving traffic car (not police, not model 1, undamaged) that is out of sight of the
// player's position, heads at least a quarter turn away from the player's heading and has the
// player within 712 of its own heading is marked and returned. -1 when none qualifies.
int SelectGangCar();
