// The film director and the attract demos of the simulation layer, as the game layer's objects
// reach them. Weak definitions: a test that observes one of them defines its own, which wins.
#include "fakes/fakes.h"

#include <string>

#include "Game/replay/demos.h"
#include "Game/replay/director.h"

#define FAKE_WEAK __attribute__((weak))

FAKE_WEAK DIRECTOR_DATA Director = {};
FAKE_WEAK int32_t bOverlaysDisabled = 0;
// The mode is not changed: the game layer's own steps are what these tests observe.
FAKE_WEAK int SetDirectorMode(int mode, int arg, int value) {
    FakeRecorder("SetDirectorMode(" + std::to_string(mode) + "," + std::to_string(arg) + "," + std::to_string(value) +
                 ")");
    return Director.mode;
}
FAKE_WEAK void HandleDirector() { FakeRecorder("HandleDirector"); }
FAKE_WEAK void InitialiseDirector() { FakeRecorder("InitialiseDirector"); }
FAKE_WEAK void InitialiseDirectorMenus() { FakeRecorder("InitialiseDirectorMenus"); }
FAKE_WEAK void ShutdownDirector() { FakeRecorder("ShutdownDirector"); }
FAKE_WEAK void DestroyCameras() { FakeRecorder("DestroyCameras"); }
FAKE_WEAK void DestroyWaypoints() { FakeRecorder("DestroyWaypoints"); }
FAKE_WEAK void DeleteWaypoints() { FakeRecorder("DeleteWaypoints"); }
FAKE_WEAK void Director_Update(int, int, int) { FakeRecorder("Director_Update"); }
FAKE_WEAK REPLAY_MENU_ITEM* GetMenuItemPtr(int) { return nullptr; }
FAKE_WEAK void SetDirectorHooks(const DIRECTOR_HOOKS&) {}   // hook installer: nothing to observe
FAKE_WEAK void StartRollingDemo(int index) { FakeRecorder("StartRollingDemo(" + std::to_string(index) + ")"); }
