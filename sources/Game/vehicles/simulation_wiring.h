// The simulation's joins to the layers below it: the one place where the simulation installs the
// hook records it fills, after those of the world (WireWorld): what the world's smashable objects,
// pedestrians, level loading and night lighting need of the simulation (carnage and mission
// bonuses, the felony, the traffic's car footprints and spawn points, the denting set-up and the
// cars carrying a police beacon). WireRenderers calls it; programs
// that run the simulation without the layers above it (the simulation runner, the tools, the
// simulation's tests) call it themselves. Game thread only.
#pragma once

// Installs every hook record the world and the simulation fill (no drawing: nothing of GL is
// linked for it). Safe to call again.
void WireSimulation();
