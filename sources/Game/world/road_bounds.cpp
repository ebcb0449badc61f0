// The second form of the road-extent query: the same lane-adjusted extent as the first.
#include "Game/world/roads.h"

void ROADS_GetRoadBounds2(int road, int direction) { ROADS_GetRoadBounds(road, direction); }
