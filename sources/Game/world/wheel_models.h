// The wheel and hub-cap models of the loaded level, found by name once the level is read.
#pragma once

// Looks up "HUBCAP", "CLEANWHEEL", "FASTWHEEL" and "DAMWHEEL" (null where the level has none).
void InitModelNames();
