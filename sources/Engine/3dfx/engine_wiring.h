// The engine's joins to the layers below it: the one place where the engine installs the hook
// records it fills (what the Glide-style device asks of the texture loader and the batcher), and
// where the hook records' reports are pointed at the game's log. WireRenderers calls it; a program
// that draws without the renderers calls it itself before it starts the drawing system.
// Game thread only.
#pragma once

// Installs every hook record the engine fills. Safe to call again.
void WireEngine();
