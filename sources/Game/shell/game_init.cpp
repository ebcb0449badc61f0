/*
 * Brings a game up and takes it down again, and does the same in smaller form for a bare demo
 * level and for the car-park scene. GameInit runs its stages in a fixed order: counters and
 * demonstration choice, options and mission script, level file, the systems that live on the
 * level, and last the recording and camera start. The stages talk through shared globals, above
 * all exit_flag, GameMode, GameLevel and ReplayMode, so a stage often depends on what an earlier
 * one left there. A stage that fails returns false and the later ones do not run. GameExit stores
 * the player's car as a start position and then releases the level, the sounds and the mission
 * script.
 */
#include "Game/shell/game_init.h"

#include <cstdio>
#include <cstdlib>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/runtime/random.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/player_car_model.h"
#include "D3DGlide/car_draw/CEffectsDraw.h"
#include "D3DGlide/car_draw/CWeatherEffects.h"
#include "D3DGlide/car_draw/cut_scene_draw.h"
#include "D3DGlide/car_draw/sky.h"
#include "D3DGlide/car_draw/weather_effects.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/hud/level_overlays.h"
#include "Game/hud/navigator.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause.h"
#include "Game/hud/touch_input.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/demos.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/shell/camera_links.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/loadingbar.h"
#include "Game/shell/mission_hooks.h"
#include "Game/shell/screen_utils.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/tyre_tracks.h"
#include "Game/world/animated_objects.h"
#include "Game/world/effects.h"
#include "Game/world/lamps.h"
#include "Game/world/level.h"
#include "Game/world/level_cosmetics.h"
#include "Game/world/level_file.h"
#include "Game/world/level_models.h"
#include "Game/world/map_stream.h"
#include "Game/world/motion_capture.h"
#include "Game/world/pedestrians.h"
#include "Game/world/pvs_loader.h"
#include "Game/world/roads.h"
#include "Game/world/smashables.h"
#include "Game/world/view_arcs.h"
#include "Game/world/weather.h"
#include "SoundEngine/CSoundManager.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/front_end.h"
#include "saves/options.h"
#include "saves/profiles.h"

// Decides which director mode a playing demo gets in ChooseDirectorMode: the credits mode when
// nonzero, otherwise the rolling demo.
int32_t gDoCredits = 0;
// PlaceCamera stores the player's chosen view here before it forces view 0.
int32_t gCameraBeforeFlyBy = 0;
int32_t gShinyType = 0;
int32_t drawing_cut_scene = 0;
int32_t ExitTimer = 0;
int32_t frame_skip = 1;
int32_t NextSyncFrame = 0, ifps = 0;
float accumf = 0.0f, accumg = 0.0f;
int16_t last_camera_angle = 0;

namespace {
constexpr int kLevelCarPark = -1;    // not a level number: only for log lines
constexpr int kLevelInterview = 4, kLevelTraining = 5, kLevelNightCity = 2, kLevelSmallCity = 1;
constexpr int kPlayerCar = 0;
constexpr int kChaseCar = 65;
constexpr int kTouchCommandResetAll = 17;
constexpr int32_t kMissionCompleted = 0x8000;
constexpr uint32_t kCarParkLoadBytes = 14714179;
constexpr int kDirectorOff = 0, kDirectorMenu = 1, kDirectorRollingDemo = 7, kDirectorReplayOfLastGame = 11,
              kDirectorReplayFromFrontend = 13, kDirectorCreditsDemo = 14;

// Writes every field of a car record in order; 328 bytes.
void WriteCarRecord(ByteWriter& w, const _CAR_DATA& c) {
    // Writing field by field in little-endian order keeps the layout free of the compiler's
    // padding. The spare fields must be written too, because they hold the later offsets: the
    // eleven 32-bit values from wheels_on_ground start at byte 240 and end at 284, the six damage
    // zones end at 308, and there spare308 follows.
    w.u8(c.id);
    w.u8(c.spare1);
    w.u8(c.model);
    w.u8(c.pad_controlled);
    for (int16_t v : c.mat) w.s16le(v);
    w.bytes(c.padding22, sizeof c.padding22);
    for (int32_t v : c.pos) w.s32le(v);
    for (int32_t v : c.fpos) w.s32le(v);
    for (int32_t v : c.quat) w.s32le(v);
    for (int32_t v : c.vel) w.s32le(v);
    for (int32_t v : c.ang_vel) w.s32le(v);
    for (int32_t v : c.accel) w.s32le(v);
    w.s32le(c.spare100);
    for (int32_t v : c.ang_accel) w.s32le(v);
    w.s32le(c.spare116);
    for (const _CAR_WHEEL& wheel : c.wheel) {
        w.u8(wheel.susp);
        w.u8(wheel.locked);
        w.u8(wheel.surface);
        w.u8(wheel.unused);
    }
    for (const auto& corner : c.ground_point)
        for (int32_t v : corner) w.s32le(v);
    for (int32_t v : c.world_pos) w.s32le(v);
    w.s32le(c.spare212);
    for (int32_t v : c.vel_units) w.s32le(v);
    w.s32le(c.spare228);
    for (int16_t v : c.angles) w.s16le(v);
    w.s16le(c.spare238);
    w.s32le(c.wheels_on_ground);
    w.s32le(c.in_water);
    w.s32le(c.drive_torque);
    w.s32le(c.wheel_angle);
    w.s32le(c.heading);
    w.s32le(c.hand_brake);
    w.s32le(c.burnout);
    w.s32le(c.forward_speed);
    w.s32le(c.speed);
    w.s32le(c.front_slip);
    w.s32le(c.rear_slip);
    for (int32_t v : c.zone_damage) w.s32le(v);
    w.s32le(c.spare308);
    w.s32le(c.total_damage);
    w.s16le(c.collided);
    w.u8(c.cop_flag);
    w.u8(c.dent_pending);
    w.u8(c.autobrake);
    w.u8(uint8_t(c.steer_dir));
    w.u8(c.gear);
    w.u8(c.changing_gear);
    w.u16le(c.revs);
    w.s16le(c.idle_level);
}

// Into the current profile's folder, through the durable save: a crash while it is written
// leaves the previous file whole. Without a profile there is nowhere to write it.
void WriteStartPosition() {
    const char* directory = nullptr;
    CProfileManager_GetPath(0, &directory);
    if (!directory) return;
    char path[kMappedPathBytes];
    const int n = std::snprintf(path, sizeof path, "%s\\%s", directory, kStartPositionFile);
    // snprintf returns the length the whole text needs without its terminator, so a result equal
    // to the buffer size already means the path was cut.
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("%s: the profile's path is too long", kStartPositionFile);
        return;
    }
    const std::vector<uint8_t> bytes = StartPositionRecord(car_data[kPlayerCar]);
    // A failed save is logged and nothing more, so that GameExit still goes on to release the
    // level.
    if (!FileSave(path, 0, bytes.data(), bytes.size())) LogFailure("%s: could not be written", kStartPositionFile);
}

// Frees a block of the level and clears its pointer.
template <class T>
void FreeAndClear(T*& block) {
    // The pointer is taken by reference, so the owner's own variable becomes null and a second
    // call on it frees nothing.
    if (block) DebugFree(block);
    block = nullptr;
}

// The level's models, cells, converted geometry, textures and streamed regions (the level file's
// memory).
void FreeLevel() {
    KillModelMem();
    KillEventsModelMem();
    KillFakeModelMem();
    KillCellData();
    ClearGeometryProxy_NEW();
    CheckForFreeTextures();
    ReleaseSkyDomes();
    FreePackedRegionMem();
    ROADS_DeInitRoadMapRegions();
}

// The level's remaining buffers and tables, each through its owner.
void ReleaseLevelBuffers() {
    ReleaseLevelRoads();
    // The car shadows' height cache points into the road surfaces just released: the next level
    // must not find its last tile there.
    ResetMapHeightShadow();
    ReleaseLevelTextures();
    FreeAndClear(gRamTextureRawDataDump);
    // The size goes to zero together with the block, so the pair stays consistent for the next
    // level.
    gRamTextureRawDataDumpSize = 0;
    CPVSLoader_Clear();
    DestroyObjectRotationMatrices();
    ReleaseLevelModels();
    ReleaseMoveableObjects();
    FreeAndClear(map_data);
    FreeAndClear(normal_view_arc);
}

// Both generators restart from fixed numbers, so code that draws from them in the same order gets
// the same values on each load. Changing a seed, or adding a draw during the load, shifts the
// values that come after it.
void SeedGenerators() {
    std::srand(12345);
    RandomInit(54321, 217265);
}

// The first-edition detail settings every game fixes.
void SetDetailSettings() {
    gDoDebris = gDrawShadows = gDoLensFlare = gDoLightFlare = gFogAllowed = gDoMultiColouredCars = 1;
    gRealTimeLights = gDrawMap = gDoTexturedTyreTracks = gDoTyreTracks = gDoDetailedShadows = gDoSmoke = 1;
    gDoShinyCars = gDoRearViewMirror = gUltraLamps = DrawSubmergedObjects = 0;
    // This limit is provisional: StartGameSystems lowers it to 8 for recorded, set or replayed
    // missions before it creates the pedestrians.
    max_pedestrians = GameLevel == kLevelSmallCity ? 8 : 16;
    if (gFogAllowed) do_fogging = 1;
    mirror_far_clip = 15000.0f;
    frustrum_far_clip = 60000.0f;
}

// The per-game values of a fresh game.
void ResetPerGameValues() {
    // Runs after the mission has been loaded, so whatever the mission load left in these variables
    // is overwritten. A value that a mission has to choose must not be added here.
    CutSceneActive = StartCutScene = CutToCar = 0;
    CurrentRoad = CurrentJunction = -1;
    PlayerCar = kPlayerCar;
    ghost_controller_bits = 0;
    gPlayerCarDamage = 0;
    speed = 0;
    NextSyncFrame = 0;
    gStopPadReads = 0;
    gTicksTillKeysActive = 0;
    ifps = 0;
    accumf = accumg = 0.0f;
    gLastModelCollisionCheck = 0;
    gBatterPlayer = 0;
    gHeadTurnTarget = 0;
    gBobIndex = 0;
    DisplayedFrames = 0;
    FrameCount = 0;
    game_frame = 0;
    horizon_angle = 0;
    last_camera_angle = 0;
    gTrafficDensity = 21;
    // Full wetness from the first frame when it rains or snows, zero otherwise; StartGameSystems
    // works it out again once the level is loaded.
    wetness = (gDoRain || gDoSnow) ? 10000 : 0;
    controller_bits = 0x20;
    player_damage_factor = 100;
    // A car that sank in the game before does not sink the next one (a demonstration keeps the
    // game variables the last game left).
    gSinking = 0;
    gSinkingTimer = 180;
    frame_skip = 1;
}

// Plays a demonstration recording; false when it is missing.
bool StartDemo(const char* name) {
    // The second argument 1 marks a shipped demonstration; LoadGameSettings passes 0 for an
    // ordinary replay configuration.
    if (InitReplay(name, 1)) return true;
    return LogFailure("GameInit: the demonstration recording %s is missing", name);
}

// Besides choosing the recording, this test decides in LoadGameSettings whether the game variables
// and saved options are reset. A new demonstration mode therefore has to be added here as well as
// to the name table.
bool IsDemoMode(int32_t mode) { return mode == 200 || (mode >= 250 && mode <= 252); }

// Step 6: the shipped demonstrations. False when a recording is missing.
bool ChooseDemo() {
    static const char* const kDesertDemos[] = {"DESERTDEMO1", "DESERTDEMO2", "DESERTDEMO3"};
    if (IsDemoMode(GameMode)) {
        gbGameDemo = 1;
        gDoTraining = 1;
        // Flag 4 marks a playback. Together with gbGameDemo it makes ChooseDirectorMode select the
        // game-demo mode.
        exit_flag = 4;
        // IsDemoMode has already limited the mode to 250 to 252 here, so the index stays within
        // the three names: mode 251 gives index 1, DESERTDEMO2.
        if (GameMode != 200) return StartDemo(kDesertDemos[GameMode - 250]);
        // At difficulty 1, mode 200 plays no recording. It runs as training instead: gDoTraining
        // stays 1, gbGameDemo is taken back, and flag 6 matches neither playback case, so the
        // director stays off unless gbPlayingDemo is set.
        if (CProfileManager_getMissionDifficult() == 1) {
            gbGameDemo = 0;
            exit_flag = 6;
            return true;
        }
        return StartDemo("I_TRAINDEMO0");
    }
    gbGameDemo = 0;
    return true;
}

// The order of the tests is the priority: a playing demo wins over the exit flag. Flag 4 then
// splits into shipped demonstration, saved replay and replay of the last game, and flag 5 opens
// the director menu. It must run after ChooseDemo, which can change both exit_flag and gbGameDemo.
void ChooseDirectorMode() {
    if (gbPlayingDemo)
        SetDirectorMode(gDoCredits ? kDirectorCreditsDemo : kDirectorRollingDemo, 0, 0);
    else if (exit_flag == 4)
        SetDirectorMode(gbGameDemo ? kDirectorGameDemo
                                   : (Director.saved_replay ? kDirectorReplayFromFrontend
                                                                    : kDirectorReplayOfLastGame),
                        0, 0);
    else if (exit_flag == 5)
        SetDirectorMode(kDirectorMenu, 1, 0);
    else
        SetDirectorMode(kDirectorOff, 0, 0);
}

// It releases the loaded sounds first, so it can be called again; LoadGameSettings does so on both
// sides of the mission load.
void LoadGameSoundLists() {
    ReleaseSounds();
    LoadSounds("master.zss", 0);
    LoadSounds("cops.zss", 0x8000);
}

// The first matching condition wins, so rain at night gets the night colour and the grey of 154 is
// left for rain by day. The interview level is black at night. With no condition set the sky
// colour is not touched.
void SetSkyColour() {
    if (gDoDawn)
        ChangeSkyRGB(gDawnRed, gDawnGreen, gDawnBlue);
    else if (gDoDusk)
        ChangeSkyRGB(gDuskRed, gDuskGreen, gDuskBlue);
    else if (gNight)
        GameLevel == kLevelInterview ? ChangeSkyRGB(0, 0, 0) : ChangeSkyRGB(gNightRed, gNightGreen, gNightBlue);
    else if (gDoRain)
        ChangeSkyRGB(154, 154, 154);
}

// Damage the player's car brings into the game.
void CarryPlayerDamage() {
    _CAR_DATA& player = car_data[kPlayerCar];
    if (gPlayerForceDamage) {
        // The damage is spread evenly over six zones and the division's remainder is dropped: 1000
        // gives 166 to each zone and 996 to the total. Adding 6 * share rather than the full
        // amount keeps the total in step with the zones.
        const int32_t share = gPlayerForceDamage / 6;
        for (int32_t& zone : player.zone_damage) zone += share;
        player.total_damage += 6 * share;
        // Cleared so that the forced damage is applied to one game and not again to the next.
        gPlayerForceDamage = 0;
        ActualDentCar(-1);
    } else if (Reuse_player_data) {
        // On an ordinary start the car continues from the state kept in MNext. After a restart or
        // for a playback MStart is left alone, so the game begins with the same damage as before.
        if (exit_flag == 0) {
            if (gDebugLogKeyGame) LogTextF("GAMEMAIN: Reusing player position (MStart = MNext)");
            MStart = MNext;
        }
        // Here the zones are assigned, not added to, so the car ends up with exactly the stored
        // damage.
        for (int i = 0; i < 6; ++i) player.zone_damage[i] = MStart.zone_damage[i];
        player.total_damage = MStart.total_damage;
        ActualDentCar(-1);
    }
}

// Turns an idle replay mode (0) into recording (1) and leaves when another mode is set, so a
// playback is not recorded over. A mission recording follows car 65; otherwise the player's car 0
// is recorded and key frames are built. The car must be chosen before InitPadRecording.
void StartPadRecording() {
    if (ReplayMode == 0) ReplayMode = 1;
    if (ReplayMode != 1) return;
    if (gMissionRecording) {
        TargetCar = kChaseCar;
        RecordingCar = 1;
    } else {
        RecordingCar = 0;
        TargetCar = 0;
        gBuildKeyFrames = 1;
    }
    InitPadRecording();
}

// The camera is first placed in view 0. Without a fly-by the saved view then comes back and the
// camera is placed a second time; during a fly-by view 0 stays and gCameraBeforeFlyBy keeps the
// player's choice.
void PlaceCamera() {
    gCameraBeforeFlyBy = cameraview;
    cameraview = 0;
    viewport_reset = 2;
    ControlCamera(0);
    if (!FlyBy) {
        cameraview = uint8_t(gCameraBeforeFlyBy);
        ControlCamera(0);
    }
}

// The sine table, view arcs, region memory and road regions, then the level file.
bool LoadLevel(int level_for_log) {
    // The level argument appears in the log messages and nowhere else, which is why the car park
    // can pass -1. The region memory and road regions are prepared before the level file is read,
    // the same order as in DemoInit.
    if (!LoadSineTable())
        return LogFailure("GameInit: the sine table could not be loaded for level %d", level_for_log);
    LoadViewArc();
    InitPackedRegionMem();
    ROADS_InitRoadMapRegions();
    if (!ReadLevelFile()) return LogFailure("GameInit: the level file of level %d could not be read", level_for_log);
    return true;
}
}  // namespace

std::vector<uint8_t> StartPositionRecord(const _CAR_DATA& car) {
    // Works on a copy, so the live car keeps its motion and damage. Position, orientation, gear
    // and the other fields not cleared below go into the record unchanged.
    _CAR_DATA c = car;
    for (int32_t& v : c.vel) v = 0;
    for (int32_t& v : c.ang_vel) v = 0;
    for (int32_t& v : c.accel) v = 0;
    // The vertical acceleration gets the gravity constant after the loop has cleared it; the order
    // matters, or the value would be wiped.
    c.accel[1] = kStartPositionGravity;
    for (int32_t& v : c.ang_accel) v = 0;
    c.drive_torque = 0;
    c.wheel_angle = 0;
    c.forward_speed = 0;
    c.speed = 0;
    c.front_slip = 0;
    c.rear_slip = 0;
    for (int32_t& v : c.zone_damage) v = 0;
    c.total_damage = 0;
    for (_CAR_WHEEL& wheel : c.wheel) wheel.susp = 0;
    ByteWriter w;
    WriteCarRecord(w, c);
    return w.take();
}

namespace {

// Keeps the screen from being cleared while a game loads; the setting found comes back when the
// guard's scope ends, on every way out.
class ScreenClearOff {
public:
    ScreenClearOff() : saved_(do_clear) { do_clear = 0; }
    ~ScreenClearOff() { do_clear = saved_; }
    // Copying is forbidden because a second guard would also write its saved value back when it
    // ends, perhaps in the middle of another load.
    ScreenClearOff(const ScreenClearOff&) = delete;
    ScreenClearOff& operator=(const ScreenClearOff&) = delete;

private:
    unsigned char saved_;
};

// The loading bar, the per-game counters and flags, the demonstration and the director. False when
// no demonstration can be chosen.
bool BeginGameLoad() {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
    FE_ClickSoundWait();
    last_state = kCombineUnknown;
    last_tset = -1;
    // Waypoints are dropped on an ordinary start and kept for restarts and playbacks. The test
    // comes before ChooseDemo, so a demonstration begun with flag 0 still loses the old ones.
    if (exit_flag == 0) DeleteWaypoints();
    if (gMissionRecording && (GameLevel == kLevelInterview || GameLevel == kLevelTraining)) gDoTraining = 1;

    DisplayedFrames = 0;
    gOpponentBarForCarDestroy = 0;
    gPuppyDogCop = 0;
    gBatterPlayer = 0;
    gHeadTurnTarget = 0;
    ResetFrameRateCounters();
    game_frame = 0;
    // Stays set through the following stages until FinishGameStart clears it.
    gGameLoading = 1;
    ReleaseSounds();

    // Has to come before ChooseDirectorMode, which reads the flags set here.
    if (!ChooseDemo()) return false;
    InitialiseDirector();
    ChooseDirectorMode();
    return true;
}

// Options, replay settings, sounds and the mission script, then the camera, effects, cosmetics
// and event globals. False when a replay's configuration cannot be opened.
bool LoadGameSettings() {
    // The demonstration modes keep their training flag, also mode 200 when it runs as training.
    if (!IsDemoMode(GameMode)) {
        // Skipped for demonstrations, because clearing gDoTraining would undo what ChooseDemo has
        // just set. They also run without the saved options being loaded again.
        ResetGameVariables();
        ExitTimer = 0;
        LoadSavedOptions();
        gDoTraining = 0;
        gNight = 0;
        gDoLightning = 0;
    }

    InitLapTimes();
    // Cleared before the mission load, so CarryPlayerDamage reuses old damage only if a later step
    // of this load asks for it.
    Reuse_player_data = 0;
    InitReplayGlobals();
    if (DoingReplay && !InitReplay(ReplayConfigName, 0))
        return LogFailure("GameInit: the replay configuration could not be opened");

    // The three training script numbers are kept across the mission load and put back for the
    // interview level, so the script that was queued is the one that runs.
    const int32_t next_script = giNextScript, try_it_script = giTryItScript, demo_script = giDemoScript;

    FE_ClickSoundWait();
    LoadGameSoundLists();
    SetSoundEnvironment(1);
    gInGameSounds = 1;
    FE_ClickSoundWait();

    LoadMission(GameMode);
    LoadGameSoundLists();

    if (GameLevel == kLevelInterview) {
        giNextScript = next_script;
        giTryItScript = try_it_script;
        giDemoScript = demo_script;
        gNight = 1;
    } else if (GameLevel == kLevelNightCity) {
        // Set after LoadMission, so this level is dark whatever the mission asked for; the
        // interview level above is treated the same way.
        gNight = 1;
    }
    // Repeated from BeginGameLoad because the reset above has cleared the training flag since
    // then.
    if (gMissionRecording && (GameLevel == kLevelInterview || GameLevel == kLevelTraining)) gDoTraining = 1;

    GetCurrentStringMngPack();
    InitCameraGlobals();
    InitEffectGlobals();
    LoadCosmeticsAndDentData();
    InitCarCosmetics();
    InitEventGlobals();
    return true;
}

// The per-game values, the engine, the random generators, lamps and detail settings, then the
// level itself. False when the level cannot be loaded.
bool LoadLevelForGame() {
    ResetPerGameValues();
    InitEngineGlobals();
    ReleaseMoveableObjects();

    // Seeding comes before the level and its systems are built, so random draws made while loading
    // also start from the fixed seeds.
    SeedGenerators();
    if (gDoCrates) gPlayerCarModelType = 1;
    DestroyLamps();
    SetDetailSettings();

    ResetViewport(0, 0, 0);
    return LoadLevel(GameLevel);
}

// Everything that runs on the loaded level: object rotations, the world's living parts, cars,
// police, pedestrians, the map, the AI, weather and sky, the mission's first step. False when the
// object rotation table cannot be built.
bool StartGameSystems() {
    InitialiseDirectorMenus();
    if (!CalcObjectRotationMatrices(1)) return LogFailure("GameInit: the object rotation table could not be built");
    BuildJunctionPingInfo();
    InitTyreTracks();
    InitialiseDebris();
    InitialiseSmashableObjects();
    InitShadow();

    // MissionNumber receives the level number here, not GameMode.
    MissionNumber = GameLevel;
    InitReplayFiles(GameLevel);
    InitPlayerCarPosition();
    InitCops();
    InitHubcap();
    ROADS_InitTrafficLights();
    ResetBoxes();
    InitMotionCaptureData();
    InitAnimatingObjects();
    FindSmashableModels();
    InitCarnage();

    // These were cleared before the level load. They are cleared again so that the game starts
    // from zero whatever the load and the setup calls above did to them.
    last_camera_angle = 0;
    game_frame = 0;
    horizon_angle = 0;
    FrameCount = 0;
    if (ReplayMode == 2) InitReplayCars();

    wetness = (gDoRain || gDoSnow) ? 10000 : 0;
    // Must stay ahead of InitPedestrians for the lower limit to be in place when the pedestrians
    // are set up.
    if (gMissionRecording || gMissionSetting || gMissionReplaying) max_pedestrians = 8;
    InitPedestrians();

    // A fly-by is prepared for ordinary play; replays and demonstrations have a director mode set
    // and go without it.
    if (Director.mode == kDirectorOff) InitialiseFlyBy();
    TouchCommand reset{kTouchCommandResetAll, 0, 0, 0};
    AcceptTouchCommand(&reset, 0);

    InitMap();
    InitialiseAI();
    InitialiseCarHandling();
    if (GameLevel == kLevelInterview || GameLevel == kLevelTraining) InitInterview();
    InitCheckPointMode();
    if (gRecordTraining) InitRecTrainingModeCounter();

    if (gNight) SetupLightning();
    // Rain wins when both flags are set: snow is switched off, so later tests of gDoSnow see one
    // kind of weather. Both kinds share the same list.
    if (gDoRain) {
        SetupRain(gNormalRainList);
        gDoSnow = 0;
        gRainList = gNormalRainList;
    } else if (gDoSnow) {
        SetupSnow(gNormalRainList);
        gRainList = gNormalRainList;
    }
    InitHorizon();

    // The exception is the case ChooseDemo turned into training: no recording was opened for it,
    // so there is no mission replay to start.
    if (gMissionReplaying && !(GameMode == 200 && CProfileManager_getMissionDifficult() == 1)) InitMissionReplay();

    TextColour(255, 255, 0);
    drawing_cut_scene = 0;
    StopLoadingBar();
    CalculateMirrorViewArc(15.0f);
    CalculateNormalViewArc();
    MissionHandler();
    CompileEventScript();

    SetSkyColour();
    InitJobFXGlobals();
    // Comes after InitPlayerCarPosition, because the forced damage is added to what the car's
    // record already holds.
    CarryPlayerDamage();

    viewport_reset = 1;
    return true;
}

// Trails, fog, pad recording, the timers of a replayed chase, the first tick boundary, the
// navigator and the weather's fog, the end of the loading bar and the camera's first place.
void FinishGameStart() {
    if (SaveTrail) InitSaveTrail();
    if (TestTrail) InitTestTrail();
    SetFogType();
    StartPadRecording();
    // The chase timer is set from the number of recorded pad entries; training and interviews are
    // left out although they may be replaying too.
    if (gMissionReplaying && !gDoTraining && !gDoInterview) ZMSInitTimerFrames(mission.timer, NumReplayPads);
    if (GamePaused) PauseSounds();

    WaitForSync(0);
    gShinyType = 0;
    // The filter call goes to the graphics device and is skipped when there is none.
    if (got_3d_device) grTexFilterMode(0, 1, 1);
    if (gMissionRecording) gAutobrake = 1;
    if (gDebugLogKeyGame)
        LogTextF("Interview %d, training %d, training mode %d, chase recording %d, chase replay %d",
                 int(gDoInterview), int(gDoTraining), int(gTrainingMode), int(gMissionRecording),
                 int(gMissionReplaying));
    CGPSNavigator_Init();
    CWeatherEffects_SetWeatherFog((gDoRain || gDoSnow) ? 1 : 0);
    gGameLoading = 0;
    ShowLoadingBarEnd();
    PlaceCamera();
}
}  // namespace

int GameInit() {
    if (!BeginGameLoad()) return 0;
    {
        gBobIndex = 0;
        const ScreenClearOff loading;
        // The stages are joined by ||, so the first failure stops the rest. The guard puts the
        // screen-clear setting back on the failing return as well as at the end of this block,
        // before FinishGameStart runs.
        if (!LoadGameSettings() || !LoadLevelForGame() || !StartGameSystems()) return 0;
    }
    FinishGameStart();
    return 1;
}

void GameExit() {
    if (gDebugLogKeyGame) LogTextF("GameExit");
    // Written first, while the player's car still stands as the game left it.
    WriteStartPosition();

    FreeLevel();
    // Training counts here too because it can use pad recordings while ReplayMode is 0.
    if (ReplayMode != 0 || gDoTraining) DeInitPadPlayRec();
    FreeTextDents();
    ReleaseLevelBuffers();

    DestroyLamps();
    FreeMotionCaptureData();
    DestroyEvents();
    ShutdownDirector();
    ReleaseGameSounds();
    gInGameSounds = 0;
    KillMirrorViewArc();
    // The closing videos play when the objective equals 0x8000 exactly; a value with further bits
    // set does not count. This must come before DestroyMissionScript, and the level and sounds
    // have already been released by now.
    if (mission.objective == kMissionCompleted) PlayRender(MissionNotSoQuickRender[0], MissionNotSoQuickRender[1]);
    // Reset to -1 whether or not they were played, so the next game does not inherit them.
    MissionNotSoQuickRender[0] = MissionNotSoQuickRender[1] = -1;
    DestroyMissionScript();
    if (SaveTrail) ExitSaveTrail();
    if (TestTrail) ExitTestTrail();
    // The torque is zeroed before UpdateForces so that this last update works with no steering
    // force from the finished game.
    steeringTorque = 0;
    UpdateForces();
    CSwfInGameMenuManager_ReleaseMenus(0);
    StopBackgroundMusic();
    DeinitFontSprite();
    TouchScreen_ResetAll();
}

// Loads level 0 with its regions and nothing that runs on it: no cars, sounds, mission or sine
// table. The result is that of ReadLevelFile, and DemoExit is the counterpart that releases the
// level.
int DemoInit() {
    GameLevel = 0;
    InitPackedRegionMem();
    ROADS_InitRoadMapRegions();
    return ReadLevelFile();
}

void DemoExit() {
    FreeLevel();
    ReleaseLevelBuffers();
    DestroyLamps();
}

namespace {
// The car-park scene's level and what runs on it. False when it cannot be loaded.
bool LoadCarPark() {
    // A cut-down form of the GameInit stages: the level, the player's car, the map and the AI are
    // set up, but no mission script, police, pedestrians, weather or recording. The game-mode and
    // time-of-day flags are cleared first so that the last game's settings do not reach this
    // scene.
    GetCurrentStringMngPack();
    gDoDusk = 0;
    gPlayerCarModelType = 0;
    PlayerCar = kPlayerCar;
    gStopPadReads = 0;
    gTicksTillKeysActive = 0;
    ResetGameModeFlags();
    gDoLightFlare = 0;
    gNight = 0;
    gDarkNight = 0;
    gDoDawn = 0;
    ResetFrameRateCounters();
    DisplayedFrames = 0;
    FrameCount = 0;
    game_frame = 0;
    frame_skip = 1;
    MissionQuickRender[0] = MissionQuickRender[1] = -1;
    MissionNotSoQuickRender[0] = MissionNotSoQuickRender[1] = -1;
    InitEngineGlobals();
    InitCameraGlobals();
    ReleaseMoveableObjects();
    SeedGenerators();
    DestroyLamps();
    // The loading bar gets this scene's own total, while BeginGameLoad passes 1.
    StartLoadingBarNormal(kCarParkLoadBytes);
    if (!LoadLevel(kLevelCarPark)) return false;
    if (!CalcObjectRotationMatrices(1)) return LogFailure("FlatInit: the object rotation table could not be built");
    InitPlayerCarPosition();
    // Zeroed again after the level load, as StartGameSystems does for a game.
    horizon_angle = 0;
    FrameCount = 0;
    last_camera_angle = 0;
    game_frame = 0;
    InitMap();
    InitialiseAI();
    StopLoadingBar();
    return true;
}
}  // namespace

int FlatInit() {
    {
        // The inner scope ends the guard before the function returns success, and the early return
        // restores the clear setting as well.
        const ScreenClearOff loading;
        if (!LoadCarPark()) return 0;
    }
    gShinyType = 0;
    return 1;
}

// Puts variables back to their start values and releases nothing, so it does not replace GameExit.
// frame_skip starts at 1, not 0, as in ResetPerGameValues.
void ResetGameInitState() {
    gGameLoading = 0;
    gbGameDemo = 0;
    gbPlayingDemo = 0;
    gDoCredits = 0;
    gInGameSounds = 0;
    gCameraBeforeFlyBy = 0;
    gShinyType = 0;
    drawing_cut_scene = 0;
    ExitTimer = 0;
    frame_skip = 1;
    NextSyncFrame = ifps = 0;
    accumf = accumg = 0.0f;
    last_camera_angle = 0;
}
