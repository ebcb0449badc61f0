// The world's joins to the layers below it: the one place where the world installs the hook
// records it fills (the lamps' visibility test of the engine), and where the hook records' reports
// are pointed at the game's log. WireSimulation calls it; a program that stops at the world layer
// calls it itself. The device's texture hooks (WireEngine) belong to the drawing: a program that
// draws runs them too (WireRenderers does), one that only simulates links no GL. Game thread only.
#pragma once

// Installs every hook record the world fills. Safe to call again.
void WireWorld();
