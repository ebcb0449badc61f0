// The renderers' joins to the layers below them: the one place where the renderers install the
// hook records they fill (the device's 2-D textured quad, the effects' and car lamps' drawing, the
// mini cut scene's figures, the missions' drawing: event models, cones, texts and countdown words,
// and the weather's sky colour and street lamps), after those of the engine (WireEngine) and of the simulation and the
// world (WireSimulation). WireSound calls it; a program that stops at the renderers calls it itself.
// Game thread only.
#pragma once

// Installs every hook record of the renderers and the layers below them. Safe to call again.
void WireRenderers();
