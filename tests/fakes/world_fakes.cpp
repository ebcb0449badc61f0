// The world layer's fakes (fakes.h): the level file and its memory, view arcs, visibility sets,
// map streaming, roads and traffic lights, lamps and chairs, pedestrians, motion-capture clips,
// animated objects.
#include "fakes/fakes.h"

#include <cstdio>

#include "Core/shared/daylight.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/world/animated_objects.h"
#include "Game/world/chairs.h"
#include "Game/world/effects.h"
#include "Game/world/lamps.h"
#include "Game/world/level.h"
#include "Game/world/level_cosmetics.h"
#include "Game/world/level_file.h"
#include "Game/world/level_map.h"
#include "Game/world/level_roads.h"
#include "Game/world/map_position.h"
#include "Game/world/map_stream.h"
#include "Game/world/motion_capture.h"
#include "Game/world/pedestrians.h"
#include "Game/world/pvs_loader.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"
#include "Game/world/view_arcs.h"
#include "Game/world/visibility.h"
#include "support/call_log.h"

// The functions here report their name, and often their arguments, as a string through the
// FakeRecorder pointer, apart from a few queries and setters that stay silent. They return neutral
// constants or a value that a test has placed in fake_results. ReadLevelFile can also call back
// into the game, through the hook that SetLevelHooks stores. ResetFakes restores the recorder, the
// results and that hook but none of the world globals defined here, so a value written into one of
// those carries over to the next test.
void (*FakeRecorder)(const std::string& call) = Record;
FakeResults fake_results;

namespace {
// Null means that a successful ReadLevelFile finishes without calling back.
void (*level_loaded_hook)() = nullptr;
}  // namespace

// A test that needs the level-loaded callback must install it after this call, because the reset
// drops it.
void ResetFakes() {
    FakeRecorder = Record;
    fake_results = {};
    level_loaded_hook = nullptr;
}

// Fits only functions that take and return nothing. The stringised name is the whole log entry, so
// FAKE_CALL(InitMap) defines InitMap() and records "InitMap".
#define FAKE_CALL(name) \
    void name() { FakeRecorder(#name); }

// The level file and its memory.
TEXTURE_DETAILS* tinfo_block = nullptr;
// ReadLevelFile fills none of these texture globals; they stay null or zero unless the hook or a
// test sets them.
TEXTURE_DETAILS* pedshadow_texture = nullptr;
int32_t num_textures = 0;
uint8_t* gRamTextureRawDataDump = nullptr;
uint32_t gRamTextureRawDataDumpSize = 0;

// The call is recorded before the result is checked, so a failed load still shows in the log. A
// zero result returns early without running the hook; any other value is returned unchanged after
// the hook, whose own recorded calls therefore follow "ReadLevelFile".
int ReadLevelFile() {
    FakeRecorder("ReadLevelFile");
    if (!fake_results.read_level_file) return 0;
    if (level_loaded_hook) level_loaded_hook();
    return fake_results.read_level_file;
}
// Only the function pointer is copied, so the caller's structure need not outlive the call.
void SetLevelHooks(const LEVEL_HOOKS& hooks) { level_loaded_hook = hooks.level_loaded; }
FAKE_CALL(LoadCosmeticsAndDentData)
FAKE_CALL(InitPackedRegionMem)
FAKE_CALL(FreePackedRegionMem)
FAKE_CALL(KillModelMem)
FAKE_CALL(KillEventsModelMem)
FAKE_CALL(KillFakeModelMem)
FAKE_CALL(KillCellData)
FAKE_CALL(CheckForFreeTextures)
FAKE_CALL(ReleaseSkyDomes)
FAKE_CALL(ReleaseLevelRoads)
FAKE_CALL(ReleaseLevelTextures)
FAKE_CALL(ReleaseLevelModels)
FAKE_CALL(ReleaseMoveableObjects)

// View arcs and visibility sets.
VIEW_ARC view_arc[kViewArcs] = {};
// The arc calculations below only record, so neither pointer is ever aimed into view_arc here.
VIEW_ARC* arc_view = nullptr;
VIEW_ARC* normal_view_arc = nullptr;

int LoadViewArc() {
    FakeRecorder("LoadViewArc");
    return fake_results.load_view_arc;
}
FAKE_CALL(CalculateNormalViewArc)
void CalculateMirrorViewArc(float distance) {
    // %g keeps the entry short: 1500.0f gives "CalculateMirrorViewArc(1500)", where std::to_string
    // would add six decimals. The longest float still fits in 64 bytes.
    char call[64];
    std::snprintf(call, sizeof call, "CalculateMirrorViewArc(%g)", double(distance));
    FakeRecorder(call);
}
FAKE_CALL(KillMirrorViewArc)
FAKE_CALL(CPVSLoader_Clear)

// Map streaming, roads and traffic lights.
int16_t CurrentRoad = -1;
// Starts at -1, the same value the road queries below return.
int16_t CurrentJunction = -1;

// The fake streaming unpacks no region, so it never asks the query.
void SetMapStreamHooks(const MAP_STREAM_HOOKS&) {}
FAKE_CALL(InitMap)
FAKE_CALL(ROADS_InitRoadMapRegions)
// The road network and map position the route navigator reads: no roads, no map.
ROAD Roads[kMaxRoads] = {};
JUNCTION Junctions[kMaxJunctions] = {};
int32_t NumJunctions = 0;
JUNCTION_POSITION JunctionPositions[kMaxJunctions] = {};
// Multiplying by this divides by 1500, so 3000 becomes 2.
float road_recip = 1.0f / 1500.0f;
// This entry has a space after the comma, unlike the others with several arguments: the point (10,
// 20) is logged as "ROADS_GetRoadOrJunction(10, 20)", and expected strings must match that.
int16_t ROADS_GetRoadOrJunction(int x, int z) {
    FakeRecorder("ROADS_GetRoadOrJunction(" + std::to_string(x) + ", " + std::to_string(z) + ")");
    return -1;
}
// Asked by the game loop's play-test watch only (its switch is off in these tests).
bool ROADS_IsOnMap(int, int) { return true; }
MAP_POSITION player = {};
MAP_POSITION camera = {};
uint8_t CurrentPVS[kCurrentPVSBytes] = {};
// The log shows only that the question was asked, not for which position.
int PositionVisible(const VECTOR*, const uint8_t*, int, int) {
    FakeRecorder("PositionVisible");
    return 0;
}
void DrawPedShadow(const VECTOR*, int) { FakeRecorder("DrawPedShadow"); }
int32_t region_size = 0;
int32_t regions_unpacked[kRegionSlots] = {};
int32_t units_across_halved = 0, units_down_halved = 0;
int ROADS_GetCurrentRoad(int car) {
    FakeRecorder("ROADS_GetCurrentRoad(" + std::to_string(car) + ")");
    return -1;
}
// Every coordinate falls in cell 0, and the query leaves no trace in the log.
int32_t MapCellCoord(float) { return 0; }
// Unlike its neighbours this one also changes state: it writes the two cell fields through the
// reference and leaves the rest of the position as it was.
void SetMapPosition(MAP_POSITION& p, int32_t cell_x, int32_t cell_z) {
    FakeRecorder("SetMapPosition(" + std::to_string(cell_x) + "," + std::to_string(cell_z) + ")");
    p.cell_x = cell_x;
    p.cell_z = cell_z;
}
// regions_unpacked is not updated, so the log is the only sign of an unpacked region.
void UnpackRegion(int region, int slot) {
    FakeRecorder("UnpackRegion(" + std::to_string(region) + "," + std::to_string(slot) + ")");
}
FAKE_CALL(CheckUnpackNewRegions)
FAKE_CALL(ROADS_DeInitRoadMapRegions)
FAKE_CALL(ROADS_InitTrafficLights)
FAKE_CALL(ROADS_ControlTrafficLights)

// Lamps and chairs.
FAKE_CALL(DestroyLamps)
FAKE_CALL(ProcessLamps)
FAKE_CALL(InitialiseChairs)
FAKE_CALL(ShutdownChairs)
FAKE_CALL(HandleChairs)

// Pedestrians.
int32_t max_pedestrians = 32;
FAKE_CALL(InitPedestrians)
FAKE_CALL(HandlePedestrians)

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

// The countdown words.
#include "Game/missions/countdown.h"
FAKE_CALL(Draw3dText)

// Weather and the day's light.
#include "Game/world/weather.h"
int32_t gDoRain = 0, gDoSnow = 0, gDoLightning = 0, gDoDawn = 0, gDoDusk = 0;
int32_t gNumLightReflections = 0;
// DoDawn and DoDusk only record, so calling them does not move these colours.
uint8_t gDawnRed = 50, gDawnGreen = 50, gDawnBlue = 50;
uint8_t gDuskRed = 255, gDuskGreen = 255, gDuskBlue = 255;
uint8_t gNightRed = 128, gNightGreen = 128, gNightBlue = 128;
RAIN_LIST* gNormalRainList = nullptr;
RAIN_LIST* gRainList = nullptr;
FAKE_CALL(InitEffectGlobals)
// The weather's own reset, as the world layer does it (its flags are the fakes' own).
void ResetWeatherChoice() { gNight = gDoRain = gDoSnow = 0; }
FAKE_CALL(SetupLightning)
FAKE_CALL(AddSnow)
FAKE_CALL(HandleSnow)
FAKE_CALL(AddRainDrops)
FAKE_CALL(HandleRainDrops)
FAKE_CALL(DoDawn)
FAKE_CALL(DoDusk)
FAKE_CALL(DoNightSpecificStuff)
void SetupRain(RAIN_LIST*) { FakeRecorder("SetupRain"); }
// As with SetupRain, the list passed in is not logged, so a test cannot tell from the log which
// one was chosen.
void SetupSnow(RAIN_LIST*) { FakeRecorder("SetupSnow"); }
void ChangeSkyRGB(int red, int green, int blue) {
    FakeRecorder("ChangeSkyRGB(" + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + ")");
}

// Motion-capture clips.
int InitMotionCaptureData() {
    FakeRecorder("InitMotionCaptureData");
    // A fixed result, so a test cannot choose it through fake_results as it can for ReadLevelFile.
    return 1;
}
FAKE_CALL(FreeMotionCaptureData)

// Animated objects and neon.
FAKE_CALL(InitAnimatingObjects)
FAKE_CALL(DoNeonColourCycle)

TEXTURE_DETAILS* GetTextureDetails(const char* name) { FakeRecorder(std::string("GetTextureDetails(") + name + ")"); return nullptr; }
