/*
 * Defines the player car model type as 0 unless the link holds a strong definition.
 */
#include "Game/shared/player_car_model.h"
#include "pending/pending.h"

PENDING_WEAK int gPlayerCarModelType = 0;
