// The wheel and hub-cap models of the loaded level, found by name once the level is read. The car
// renderer and the hub caps draw with them. Set by the level loader (InitModelNames, after the
// models are loaded); the level's model tables own the models.
#pragma once

struct MODEL;

extern MODEL* gHubcapModelPtr;       // "HUBCAP"; null when the level has none
extern MODEL* gCleanWheelModelPtr;   // "CLEANWHEEL"
extern MODEL* gFastWheelModelPtr;    // "FASTWHEEL"
extern MODEL* gDamWheelModelPtr;     // "DAMWHEEL"

// Looks up "HUBCAP", "CLEANWHEEL", "FASTWHEEL" and "DAMWHEEL" among the level's models by exact
// name (null where the level has none).
void InitModelNames();
