// The simulation's joins to the layers below it: the one place where the simulation installs the
// hook records it fills, after those of the world (WireWorld). What the world's
// scenery collision, smashable objects, effects and pedestrians need of the car simulation: the
// car-to-building collision, the dent queue, the traffic's scenery pass, the road height, the
// ghost switch, the helicopter and event objects, carnage and mission bonuses, the police sirens,
// the felony and the traffic's car footprints and spawn points. WireRenderers calls it; programs
// that run the simulation without the layers above it (the simulation runner, the tools, the
// simulation's tests) call it themselves. Game thread only.
#pragma once

// Installs every hook record the world and the simulation fill (no drawing: nothing of GL is
// linked for it). Safe to call again.
void WireSimulation();
