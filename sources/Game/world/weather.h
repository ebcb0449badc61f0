// Weather and the day's light: the sun or moon direction that vertex lighting uses.
#pragma once

#include "Game/shell/math_types.h"

extern VECTOR light_source;     // unit direction of the sunlight; (0, 0, -1) at start
