// Road blocks: when the player is wanted badly enough the police close the road 30000 units ahead
// of the player (and the road beside it) with a line of standing police cars. The request holds
// free AI slots from the traffic top-up over the following ticks, then places all its cars at once.
// Game thread only, inside the simulation tick.
#pragma once
#include <cstdint>

extern int32_t RoadToBlock, AdjacentRoad;
extern uint8_t DirectionToBlock;
extern int32_t CarsNeededInitially, ExtraBlockCars, CarsNeededForBlock, LastCarsNeeded, CarsSavedForBlock;
extern int32_t BlockerSlots[32];
extern int32_t RoadBlockTimer;   // ticks before another block may be asked for
extern int32_t RoadblockTimer;   // what the timer starts with (mission variable, cop_ai.cpp)

inline constexpr int kBlockerSlots = 32;
inline constexpr int kBlockPoints = 16;

// 1 requested, 0 refused. A block needing more slots than can be held (32, or the traffic density)
// is refused at once rather than collecting slots for ever.
int RequestRoadBlock(int direction);
// 1 built, 0 not yet.
int SetupRoadBlock();
int CheckRoadBlockPos(int x, int z, int road, int direction);
void ControlRoadBlock();
void AbortRoadBlock();
void CleanupRoadBlock();
// Resets the road-block state at traffic start (all but ExtraBlockCars and RoadblockTimer).
void ResetRoadBlock();
