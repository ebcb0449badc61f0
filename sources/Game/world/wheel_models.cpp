// The level-model lookup of the wheel and hub-cap models lives with the world because the level
// loader calls it and it reads the level's model names.
#include "Game/world/wheel_models.h"

#include "Game/world/level_models.h"

MODEL* gHubcapModelPtr = nullptr;
MODEL* gCleanWheelModelPtr = nullptr;
MODEL* gFastWheelModelPtr = nullptr;
MODEL* gDamWheelModelPtr = nullptr;

void InitModelNames() {
    gHubcapModelPtr = FindModelPtrWithName("HUBCAP");
    gCleanWheelModelPtr = FindModelPtrWithName("CLEANWHEEL");
    gFastWheelModelPtr = FindModelPtrWithName("FASTWHEEL");
    gDamWheelModelPtr = FindModelPtrWithName("DAMWHEEL");
}
