// What the film director and the attract demos take from the game layer: the keys of the key map,
// the pause request, the game sounds and their listener, the game's exit flags, the front end's
// closing frames and the loading bar, the profile's folder, and the front end's game start of an
// attract demo. Installed once at start-up.
#pragma once

// Installs the director's hooks (InstallDirectorHooks) and the attract demos' (InstallDemoHooks).
void InstallDirectorLinks();
