// The sound layer's joins to the layers below it: the one place where the sound layer installs the
// hook records whose slots it fills, wholly or with the renderers' and the simulation's (the car
// simulation's sounds and police radio, the weather's sky, street lamps, thunder and beacons, the
// countdown's beeps and words, the video library's sound sink and log line), after every lower
// layer's (WireRenderers). WireGame calls it; a
// program that stops at the sound layer calls it itself. Game thread only.
#pragma once

// Installs every hook record of the sound layer and the layers below it. Safe to call again.
void WireSound();
