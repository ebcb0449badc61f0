// The sound layer's joins to the layers below it: the one place where the sound layer installs the
// hook records whose slots it fills (the simulation's sounds: the cars, the police radio, the
// missions' samples, banks, countdown and speech queue, the replays' sound pause and listener; and
// what the sound engine asks of it), after the sound engine's (WireSoundEngine: the video
// library's sound sink) and every lower layer's (WireRenderers). WireGame calls it; a program that
// stops at the sound layer calls it itself. Game thread only.
#pragma once

// Installs every hook record of the sound layer and the layers below it. Safe to call again.
void WireSound();
