// The world layer's fakes (fakes.h): the level file and its memory, view arcs, visibility sets,
// map streaming, roads and traffic lights, lamps and chairs.
#include "fakes/fakes.h"

#include <cstdio>

#include "Game/world/chairs.h"
#include "Game/world/effects.h"
#include "Game/world/lamps.h"
#include "Game/world/level.h"
#include "Game/world/level_cosmetics.h"
#include "Game/world/level_file.h"
#include "Game/world/map_stream.h"
#include "Game/world/pvs_loader.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"
#include "Game/world/view_arcs.h"
#include "support/call_log.h"

void (*FakeRecorder)(const std::string& call) = Record;
FakeResults fake_results;

namespace {
void (*level_loaded_hook)() = nullptr;
}  // namespace

void ResetFakes() {
    FakeRecorder = Record;
    fake_results = {};
    level_loaded_hook = nullptr;
}

#define FAKE_CALL(name) \
    void name() { FakeRecorder(#name); }

// The level file and its memory.
TEXTURE_DETAILS* tinfo_block = nullptr;
int32_t num_textures = 0;

int ReadLevelFile() {
    FakeRecorder("ReadLevelFile");
    if (!fake_results.read_level_file) return 0;
    if (level_loaded_hook) level_loaded_hook();
    return fake_results.read_level_file;
}
void SetLevelLoadedHook(void (*hook)()) { level_loaded_hook = hook; }
FAKE_CALL(LoadCosmeticsAndDentData)
FAKE_CALL(InitPackedRegionMem)
FAKE_CALL(FreePackedRegionMem)
FAKE_CALL(KillModelMem)
FAKE_CALL(KillEventsModelMem)
FAKE_CALL(KillFakeModelMem)
FAKE_CALL(KillCellData)
FAKE_CALL(CheckForFreeTextures)
FAKE_CALL(ReleaseLevelRoads)
FAKE_CALL(ReleaseLevelTextures)
FAKE_CALL(ReleaseLevelModels)
FAKE_CALL(ReleaseMoveableObjects)

// View arcs and visibility sets.
VIEW_ARC view_arc[kViewArcs] = {};
VIEW_ARC* arc_view = nullptr;
VIEW_ARC* normal_view_arc = nullptr;

int LoadViewArc() {
    FakeRecorder("LoadViewArc");
    return fake_results.load_view_arc;
}
FAKE_CALL(CalculateNormalViewArc)
void CalculateMirrorViewArc(float distance) {
    char call[64];
    std::snprintf(call, sizeof call, "CalculateMirrorViewArc(%g)", double(distance));
    FakeRecorder(call);
}
FAKE_CALL(KillMirrorViewArc)
FAKE_CALL(CPVSLoader_Clear)

// Map streaming, roads and traffic lights.
int16_t CurrentRoad = -1;
int16_t CurrentJunction = -1;

// The fake streaming unpacks no region, so it never asks the query.
void SetRoadsOnlyQuery(int (*)()) {}
FAKE_CALL(InitMap)
FAKE_CALL(ROADS_InitRoadMapRegions)
FAKE_CALL(ROADS_DeInitRoadMapRegions)
FAKE_CALL(ROADS_InitTrafficLights)
FAKE_CALL(ROADS_ControlTrafficLights)

// Lamps and chairs.
FAKE_CALL(DestroyLamps)
FAKE_CALL(ProcessLamps)
FAKE_CALL(InitialiseChairs)
FAKE_CALL(ShutdownChairs)
FAKE_CALL(HandleChairs)

// Scenery collisions and smashable objects.
int32_t gLastModelCollisionCheck = 0;
void DoScenaryCollisions() { FakeRecorder("DoScenaryCollisions"); }
void MoveSmashable_object() { FakeRecorder("MoveSmashable_object"); }
void InitialiseSmashableObjects() { FakeRecorder("InitialiseSmashableObjects"); }
void InitialiseDebris() { FakeRecorder("InitialiseDebris"); }
void HandleEffects() { FakeRecorder("HandleEffects"); }
void StartOfEffectsFrame() { FakeRecorder("StartOfEffectsFrame"); }
void PreLampStreak() { FakeRecorder("PreLampStreak"); }
void AddGroundDebris() { FakeRecorder("AddGroundDebris"); }
void DisplayEffects() { FakeRecorder("DisplayEffects"); }
void DrawCarPools() { FakeRecorder("DrawCarPools"); }
void DrawAllPedShadows() { FakeRecorder("DrawAllPedShadows"); }
void FindSmashableModels() { FakeRecorder("FindSmashableModels"); }
