// What the film director takes from the game layer (DIRECTOR_HOOKS of Game/replay/director.h),
// filled here and installed by the game's wiring: the keys of the key map, the pause request, the
// game's exit flags, the front end's closing frames and the loading bar, and the profile's folder.
#pragma once

struct DIRECTOR_HOOKS;

// The record, every slot filled.
DIRECTOR_HOOKS GameDirectorHooks();
