// The second form of the road-extent query. The road network describes it exactly as the first
// (a road's lane-adjusted extent for one direction into RoadBox), so it is that query.
#include "Game/world/roads.h"

void ROADS_GetRoadBounds2(int road, int direction) { ROADS_GetRoadBounds(road, direction); }
