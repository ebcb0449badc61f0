// The one place that wires the game: every hook record by which a lower layer reaches an upper one
// is installed here, at start-up, before anything runs. WireGame first runs the lower layers' own
// wiring (WireSound, which runs WireRenderers, WireSimulation, WireWorld and WireEngine in turn:
// the records whose slots those layers fill), then installs the records whose slots the game layer
// fills: the file layer's load progress, the strings' unknown language, the keyboard's finger
// targets, the Flash kit's font-file lookup of the menu text, the device-drawn loading screen, the
// HUD's set-up of a read level, the map streaming's roads-only question, the cut scene's,
// fly-bys', camera's and mission script's questions to the game, the pad streams' touch and HUD
// state and the profile's files, the attract demos' game start, what the film director needs of
// the game (its keys, the pause, the exit flags, the front end, the loading bar and the profile's
// folder), the pad step's touch control scheme, the police grid picture's quads and what the game's
// sound reads of the game. Each installer reports an empty slot in the log; after
// WireGame no slot of any record is empty. Tests that need the whole game call it too.
// Game thread only.
#pragma once

// Installs every hook record of every layer. Safe to call again.
void WireGame();
