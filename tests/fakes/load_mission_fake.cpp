// LoadMission's fake (fakes.h), in its own object so that a shell test that records the mission
// load its own way links its definition instead of this one.
#include "fakes/fakes.h"

#include <string>

#include "Game/missions/mission.h"

int LoadMission(int mode) {
    FakeRecorder("LoadMission(" + std::to_string(mode) + ")");
    return 1;
}
