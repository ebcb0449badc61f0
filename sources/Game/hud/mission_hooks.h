// What the mission script asks of the game's upper layers (MISSION_HOOKS of
// Game/missions/mission_script.h), filled here and installed by the game's wiring: the mission
// sounds and sound bank, the 2-D text of its messages and timer, the player's pad stop, the
// score's valid flag, the checkpoint save and its notice, the navigator's switch, the events, the
// videos, the restart question and the stored car type.
#pragma once

struct MISSION_HOOKS;

// The record, every slot filled (the events are not built yet: their slots are their entry points
// that log so).
MISSION_HOOKS GameMissionHooks();
