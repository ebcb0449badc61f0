// Shared set-up of the car simulation's tests: the game's rounding mode, the sample sine table,
// the driving city installed in the world's tables with the driving car models, and a clean car
// table; helpers that place the player's car and run ticks the way the game's tick does (the pad
// step queues the car, then the physics step).
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Game/missions/mission.h"
#include "Game/replay/replay.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/traffic.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"
#include "support/temp_root.h"

class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        ASSERT_TRUE(InstallCity(DrivingCity().plan, DrivingCarRows()));
        std::memset(car_data, 0, sizeof car_data);
        PlayerCar = 0;
        game_frame = 0;
        gMissionRecording = gMissionReplaying = 0;
        gDoTraining = gTrainingMode = 0;
        Reuse_player_data = 0;
        gAutobrake = 1;
        wetness = 0;
        ResetCarPad();
        ResetMapHeightShadow();
    }
    void TearDown() override {
        UninstallCity();
        FPURestore();
    }
    // The player's car at rest on the road at (x, z), facing `heading`, as a game start puts it.
    void PlacePlayer(int32_t x, int32_t z, int32_t heading = 0) {
        const IVECTOR at{x, 0, z, 0};
        InitCarPhysics(&car_data[0], &at);
        car_data[0].heading = heading;
        InitialiseCarHandling();
    }
    // One tick of the player's car under `bits`.
    void Tick(uint32_t bits) {
        num_active_cars = 0;
        ProcessCarPad(0, bits, 0);
        StepCarPhysics(&car_data[0], 1);
        GlobalTimeStep();
        ++game_frame;
    }
    void Ticks(int n, uint32_t bits) {
        for (int i = 0; i < n; ++i) Tick(bits);
    }

    TempDataRoot root_;
};
