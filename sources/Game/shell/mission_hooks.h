// What the mission script asks of the game layer (MISSION_HOOKS of Game/missions/mission_script.h),
// filled here and installed by the game's wiring: the player's pad stop, the checkpoint save and
// its notice, the navigator's switch, the videos, the restart question, the stored car type, the
// held keys (the trail recorder), the profile's mission difficulty and the opponent bar that the
// bar objectives arm. Its sounds and drawing are the sound layer's and the renderers' records.
#pragma once

struct MISSION_HOOKS;

// The record, every slot filled.
MISSION_HOOKS GameMissionHooks();
