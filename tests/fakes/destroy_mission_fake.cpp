// DestroyMissionScript's fake (fakes.h), in its own object so that a shell test that records the
// game's end its own way links its definition instead of this one.
#include "fakes/fakes.h"

#include "Game/missions/mission.h"

void DestroyMissionScript() { FakeRecorder("DestroyMissionScript"); }
