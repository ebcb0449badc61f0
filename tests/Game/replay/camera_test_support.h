// Shared set-up of the camera tests: the sine table, a clean camera and car table, and a small
// streamed map (2 x 2 cells of 3000 units around the origin, one region) whose cells list the
// scenery objects the test places, each with one collision box.
#pragma once
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/model.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/director.h"
#include "Game/vehicles/car_externals.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_stream.h"

inline void FillSineTable() {
    for (int a = 0; a < 4096; ++a) fsintab[a] = float(std::sin(double(a) * 2.0 * M_PI / 4096.0));
    for (int a = 0; a < 1024; ++a) fsintab[4096 + a] = fsintab[a];
}

inline void ResetCameraWorld() {
    FillSineTable();
    std::memset(car_data, 0, sizeof car_data);
    InitCameraGlobals();
    cameraview = 0;
    camera_position = {0, 0, 0, 0};
    camera_angle = {0, 0, 0, 0};
    Director.mode = 0;
    Director.smooth_follow = 0;
    GamePaused = 0;
    gDoTraining = 0;
    gTrainingMode = 2;
    gbGameDemo = 0;
    CutSceneActive = 0;
    std::memset(gCheatFlags, 0, sizeof gCheatFlags);
    SetCameraHooks({nullptr, nullptr});
}

// One box model and the objects that use it, listed in every cell of the map.
class SmallMap {
public:
    struct Box {
        int16_t width, height, depth;
        int16_t y = 0;        // centre offset (object frame, y down)
        int16_t yaw = 0;
    };
    SmallMap() {
        cell_size = 3000;
        cells_across = cells_down = 2;
        region_size = 2;
        regions_across = regions_down = 1;
        units_across_halved = units_down_halved = 3000;
        num_straddlers = 0;
        for (int& r : regions_unpacked) r = -1;
        regions_unpacked[0] = 0;
        ptrs_.assign(size_t(4) * kRegionSlots, -1);
        cells_.assign(size_t(kSlotCellData) * kRegionSlots, CELL_DATA{0, -1});
        objects_.assign(size_t(kSlotObjects) * kRegionSlots, _OUT_CELL_OBJECT{});
        cell_ptrs = ptrs_.data();
        cells = cells_.data();
        cell_objects = objects_.data();
        num_level_models = 0;
    }
    ~SmallMap() {
        cell_ptrs = nullptr;
        cells = nullptr;
        cell_objects = nullptr;
        for (int i = 0; i < num_level_models; ++i) model_pointers[i] = nullptr;
        num_level_models = 0;
        regions_unpacked[0] = -1;
    }
    // Adds a model with one box (kind 0 unless given) and an object of it at (x, y, z, angle).
    void Add(const Box& b, float x, float y, float z, int angle, float radius = 5000.0f, uint16_t flags = 0,
             int16_t kind = 0) {
        const int m = num_level_models++;
        tables_.emplace_back(CollisionTableBytes(1), 0);
        auto* table = reinterpret_cast<MODEL_COLLISION_TABLE*>(tables_.back().data());
        table->count = 1;
        MODEL_COLLISION_BOX& box = CollisionBoxes(table)[0];
        box = {};
        box.kind = kind;
        box.y = b.y;
        box.yaw = b.yaw;
        box.width = b.width;
        box.height = b.height;
        box.depth = b.depth;
        models_.push_back(std::make_unique<MODEL>());
        MODEL& model = *models_.back();
        model = {};
        model.flags = flags;
        model.xz_radius = radius;
        model.collision = table;
        model_pointers[m] = &model;
        const int o = count_++;
        objects_[size_t(o)] = {0, m, x, y, z, 0.0f, angle, 0};
        // List the object in each of the four cells (entries 4o + cell, chained in front).
        for (int c = 0; c < 4; ++c) {
            const int entry = 4 * o + c;
            cells_[size_t(entry)] = {o, ptrs_[size_t(c)]};
            ptrs_[size_t(c)] = entry;
        }
    }
    void EmptyCellAt(int cell) { ptrs_[size_t(cell)] = -1; }

private:
    std::vector<int32_t> ptrs_;
    std::vector<CELL_DATA> cells_;
    std::vector<_OUT_CELL_OBJECT> objects_;
    std::vector<std::vector<uint8_t>> tables_;
    std::vector<std::unique_ptr<MODEL>> models_;
    int count_ = 0;
};
