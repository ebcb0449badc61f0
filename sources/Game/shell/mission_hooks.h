// What the mission script asks of the game's upper layers (MISSION_HOOKS of
// Game/missions/mission_script.h), filled here and installed by the game's wiring: the mission
// sounds and sound bank, the 2-D text of its messages and timer, the player's pad stop, the
// checkpoint save and its notice, the navigator's switch, the videos, the restart question, the
// stored car type, the held keys (the trail recorder), the speech queue (the interview's
// comments), the profile's mission difficulty and the opponent bar that the bar objectives arm.
#pragma once

struct MISSION_HOOKS;

// The record, every slot filled.
MISSION_HOOKS GameMissionHooks();
