// Shared set-up of the film director's tests: the car simulation's world (sine table, driving city,
// clean car table), the director reset with hooks that record what it asks of the layers above
// (pause requests, sounds, the listener, exit flags) and a key map the test presses keys on, and
// helpers that build cameras and waypoints.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/memory.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/director.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/vehicle_test_env.h"
#include "support/call_log.h"

namespace director_test {

// The key map the director reads through its hooks: held now and at the previous read.
inline uint8_t KeysNow[256], KeysBefore[256];
inline int ExitFlag = 0;
inline int WantedExit = 0;
inline const char* ProfileFolder = nullptr;

inline void InstallRecordingHooks() {
    DIRECTOR_HOOKS h{};
    h.check_key = [](int code) { return code >= 0 && code < 256 && KeysNow[code] && !KeysBefore[code] ? 1 : 0; };
    h.key_held = [](int code) { return code >= 0 && code < 256 ? int(KeysNow[code]) : 0; };
    h.pause_game = [](int pause) { Record("PauseGame(" + std::to_string(pause) + ")"); };
    h.exit_flag = [] { return ExitFlag; };
    h.set_wanted_exit_flag = [](int flag) { WantedExit = flag; };
    h.close_frontend_screen = [] { Record("CloseFrontendScreen"); };
    h.show_loading_bar = [] { Record("ShowLoadingBar"); };
    h.profile_folder = [] { return ProfileFolder; };
    SetDirectorHooks(h);
    // The director's sound pause and listener, through the simulation's sound record.
    SIMULATION_SOUND_HOOKS sound{};
    sound.PauseSounds = [] { Record("PauseSounds"); };
    sound.UnPauseSounds = [] { Record("UnPauseSounds"); };
    sound.SetListenerPosition = [](float x, float y, float z) {
        Record("Listener(" + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," + std::to_string(int(z)) +
               ")");
    };
    SetSimulationSoundHooks(sound);
}

}  // namespace director_test

class DirectorTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The city's scenery: its four regions are the loaded ones.
        ASSERT_TRUE(InstallCityScenery(DrivingCity().plan));
        ResetDirector();
        std::memset(director_test::KeysNow, 0, sizeof director_test::KeysNow);
        std::memset(director_test::KeysBefore, 0, sizeof director_test::KeysBefore);
        director_test::ExitFlag = 0;
        director_test::WantedExit = 0;
        director_test::ProfileFolder = nullptr;
        director_test::InstallRecordingHooks();
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        CutSceneActive = 0;
        GameLevel = 0;
        quit = 1;
        InitCameraGlobals();
        cameraview = 0;
        camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
        Director.replay_length = 3000;
        ClearCallLog();
    }
    void TearDown() override {
        ResetDirector();
        SetDirectorHooks({});
        SetSimulationSoundHooks({});
        UninstallCityScenery();
        VehicleTest::TearDown();
    }

    // A key goes down (it was up at the previous read) / is held / goes up.
    static void Press(int code) {
        director_test::KeysNow[code] = 0x80;
        director_test::KeysBefore[code] = 0;
    }
    static void Hold(int code) { director_test::KeysNow[code] = director_test::KeysBefore[code] = 0x80; }
    static void Release(int code) { director_test::KeysNow[code] = director_test::KeysBefore[code] = 0; }
    static void ReleaseAll() {
        std::memset(director_test::KeysNow, 0, sizeof director_test::KeysNow);
        std::memset(director_test::KeysBefore, 0, sizeof director_test::KeysBefore);
    }

    // One director tick at `frame`.
    static void TickAt(int frame) {
        game_frame = frame;
        HandleDirector();
    }

    static DIRECTOR_CAMERA Camera(int32_t type, int32_t start_frame = 0) {
        DIRECTOR_CAMERA c{};
        c.type = type;
        c.start_frame = start_frame;
        c.distance = c.max_distance = 1280;
        c.angle = 2048;
        c.offset[1] = -256;
        return c;
    }
    // Cameras of `type` starting at each tick given, in the list.
    static void AddCameras(std::initializer_list<int> starts, int32_t type = 0) {
        for (int s : starts) {
            const DIRECTOR_CAMERA c = Camera(type, s);
            ASSERT_NE(AddDirectorCamera(&c, s), nullptr) << s;
        }
    }
    static std::vector<int> Starts() {
        std::vector<int> out;
        for (int i = 0; i < Director.camera_count; ++i) out.push_back(Director.camera_list[i]->start_frame);
        return out;
    }
    // `count` waypoints at ticks 2 + 150 k, along +z from (x, z0) in steps of `step` units; by
    // default along the driving city's long straight road from its start.
    static void SetWaypoints(int count, int32_t x = DrivingCity().start.x, int32_t z0 = DrivingCity().start.z,
                             int32_t step = 1500) {
        DestroyWaypoints();
        auto* w = static_cast<WAYPOINT*>(DebugMalloc(sizeof(WAYPOINT) * size_t(count)));
        for (int k = 0; k < count; ++k) w[k] = {x, z0 + step * k, kFirstWaypointFrame + kWaypointSpacing * k};
        Director.waypoints = w;
        Director.waypoint_count = count;
    }
    // Traffic slot `slot` as a police car (car record slot + 1) at (x, z), pursuing or not.
    static void PoliceCar(int slot, int32_t x, int32_t z, bool pursuing = true) {
        civilian_ai_data[slot].cop_slot = 1;
        civilian_ai_data[slot].model = 1;
        civilian_ai_data[slot].state = pursuing ? kAiPursuit : 1;
        car_data[slot + 1].world_pos[0] = x;
        car_data[slot + 1].world_pos[2] = z;
    }
};
