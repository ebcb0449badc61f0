// The sound engine's part of the start-up wiring: installs the hook records whose slots the sound
// engine fills (the video library's sound sink and log line, CINEMA_HOOKS). Run by the sound
// layer's wiring (WireSound), before anything plays.
#pragma once

void WireSoundEngine();
