// Test helpers for the scenery renderers: stored models installed as the level's models (converted
// and relocated, registered with the geometry proxy, with their draw pass and active flag), simple
// model shapes, and a camera placed through the game's own matrix and frustum code. Header-only.
#pragma once
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/view_arcs.h"
#include "Game/world/visibility.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/model_writer.h"
#include "support/model_block.h"

// The state every scenery drawing test starts from: the sine table loaded from the sample file
// written below `root`, the object rotation table built, and the game's rounding mode set (the
// caller restores it with FPURestore).
inline bool PrepareSceneMath(const std::string& root) {
    if (!WriteSampleSineTable(root) || !LoadSineTable() || !CalcObjectRotationMatrices(1)) return false;
    FPUInit();
    return true;
}

// The level's model tables filled from stored models for one test; emptied again on destruction.
class LevelScene {
public:
    LevelScene() : block_(4 << 20) { Clear(); }
    ~LevelScene() { Clear(); }
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    // Queues a stored model as the next level model with its draw pass; its index.
    int Add(const std::vector<uint8_t>& stored, uint8_t pass = kDrawAtOnce) {
        passes_.push_back(pass);
        return block_.Add(stored);
    }
    // Relocates the queued models, converts them and fills the level's model tables.
    bool Install() {
        if (!block_.RelocateAll()) return false;
        CGeometryProxy& proxy = CGeometryProxy::Instance();
        for (size_t i = 0; i < block_.models().size(); ++i) {
            MODEL* m = block_.models()[i];
            if (!proxy.ConvertModelDataAndLoadToVBO(m)) return false;
            model_pointers[i] = m;
            draw_type[i] = passes_[i];
            ModelActive[i] = 1;
        }
        num_level_models = int32_t(block_.models().size());
        return true;
    }
    MODEL* operator[](int i) const { return block_[i]; }

    static void Clear() {
        CGeometryProxy::Instance().Clear();
        std::memset(model_pointers, 0, sizeof model_pointers);
        std::memset(draw_type, 0, sizeof draw_type);
        std::memset(ModelActive, 0, sizeof ModelActive);
        num_level_models = 0;
    }

private:
    ModelBlock block_;
    std::vector<uint8_t> passes_;
};

struct Rgb8 {
    uint8_t r, g, b;
};

// A flat untextured quad in the model's x-y plane (z = 0) from (x0, y0) to (x1, y1), both windings
// (so culling never hides it).
inline std::vector<uint8_t> FlatQuadModel(float x0, float y0, float x1, float y1, Rgb8 colour, uint16_t flags = 0,
                                          uint32_t kind = 0) {
    StoredModelWriter w;
    w.Flags(flags).Kind(kind);
    const int v[4] = {w.Vertex(x0, y0, 0), w.Vertex(x1, y0, 0), w.Vertex(x1, y1, 0), w.Vertex(x0, y1, 0)};
    for (int side = 0; side < 2; ++side) {
        StoredPolygon p;
        p.type = 1;
        for (int i = 0; i < 4; ++i) p.vertices[i] = uint16_t(v[side ? 3 - i : i]);
        p.rgb[0][0] = colour.r;
        p.rgb[0][1] = colour.g;
        p.rgb[0][2] = colour.b;
        w.Polygon(p, {0.0f, 0.0f, side ? 1.0f : -1.0f, 0.0f});
    }
    return w.Build();
}

// A model of one untextured flat triangle with a vertex at (x, y, z) and two more beside it.
inline std::vector<uint8_t> MarkerModel(float x, float y, float z, uint16_t flags = 0, uint32_t kind = 0) {
    StoredModelWriter w;
    w.Flags(flags).Kind(kind);
    StoredPolygon p;
    p.type = 0;
    p.vertices[0] = uint16_t(w.Vertex(x, y, z));
    p.vertices[1] = uint16_t(w.Vertex(x + 1.0f, y, z));
    p.vertices[2] = uint16_t(w.Vertex(x, y + 1.0f, z));
    p.rgb[0][0] = p.rgb[0][1] = p.rgb[0][2] = 200;
    w.Polygon(p);
    return w.Build();
}

// The camera at world (x, y, z) turned by (pitch, heading): its angles, matrices (BuildWorldMatrix),
// the game cameras' projection distance and the frustum.
inline void PlaceTestCamera(float x, float y, float z, int heading, int pitch = 0) {
    camera_position = {x, y, z, 0.0f};
    camera_angle = {int16_t(pitch), int16_t(heading), 0, 0};
    BuildWorldMatrix();
    DIST = 384.0f;
    FlyBy = 0;
    SetupFrustrum();
    SetRotMatrix(&inv_camera_matrix);
}

// Camera-space position of a world point for the placed camera.
inline VECTOR ToCameraSpace(float x, float y, float z) {
    VECTOR p = {x - camera_position.x, y - camera_position.y, z - camera_position.z, 0.0f};
    const auto& M = inv_camera_matrix.m;
    return {p.x * M[0][0] + p.y * M[1][0] + p.z * M[2][0], p.x * M[0][1] + p.y * M[1][1] + p.z * M[2][1],
            p.x * M[0][2] + p.y * M[1][2] + p.z * M[2][2], 0.0f};
}

// A streamed map for one test: a 40 x 40 cell map of 2 x 2 regions of 20 cells with empty cell
// tables, every heading seeing the whole 31 x 31 square, every cell visible, the camera's map
// position in cell (20, 20). Objects are placed and listed by hand; emptied again on destruction.
class TestCityMap {
public:
    static constexpr int kCells = 40;
    static constexpr int kRegionCells = 20;
    static constexpr int kStraddlers = 4;

    TestCityMap() {
        cells_across = cells_down = kCells;
        region_size = kRegionCells;
        regions_across = regions_down = 2;
        num_regions = 4;
        view_dist = 15;
        pvs_square = 31;
        pvs_square_sq = 961;
        units_across_halved = units_down_halved = kMapCellSize * (kCells / 2);
        num_straddlers = kStraddlers;
        ok_ = InitCellData(kStraddlers);
        for (VIEW_ARC& arc : view_arc) arc = FullArc();
        arc_view = view_arc;
        std::memset(CurrentPVS, 1, sizeof CurrentPVS);
        SetCameraCell(20, 20);
    }
    ~TestCityMap() {
        KillCellData();
        cells_across = cells_down = region_size = num_regions = 0;
        num_straddlers = 0;
        camera = {};
    }
    TestCityMap(const TestCityMap&) = delete;
    TestCityMap& operator=(const TestCityMap&) = delete;
    bool ok() const { return ok_; }

    // Every cell of the 31 x 31 square.
    static VIEW_ARC FullArc() {
        VIEW_ARC arc{};
        arc.pairs[0][0] = 0;
        arc.pairs[0][1] = 31;
        for (int r = 0; r < 31; ++r) {
            arc.pairs[r + 1][0] = 0;
            arc.pairs[r + 1][1] = 31;
        }
        return arc;
    }
    static void SetCameraCell(int x, int z) {
        camera = {};
        camera.cell_x = x;
        camera.cell_z = z;
        camera.cell = x + cells_across * z;
        camera.region_x = x / region_size;
        camera.region_z = z / region_size;
        camera.region = camera.region_x + regions_across * camera.region_z;
        camera.cell_in_region_x = x % region_size;
        camera.cell_in_region_z = z % region_size;
    }
    // World x or z of the middle of cell c.
    static float CellMiddle(int c) { return float(c - kCells / 2) * kMapCellSize + kMapCellSize / 2.0f; }

    // Object `index` of the cell objects: model `model` in the middle of cell (x, z), 2000 units up.
    _OUT_CELL_OBJECT* Place(int index, int model, int cx, int cz) {
        _OUT_CELL_OBJECT* o = &cell_objects[index];
        *o = {0, model, CellMiddle(cx), -2000.0f, CellMiddle(cz), 1.0f, 0, 0};
        ListIn(index, cx, cz);
        return o;
    }
    // Lists object `index` in cell (x, z): a new entry in front of the cell's list.
    void ListIn(int index, int cx, int cz) {
        const int slot = ((cx / region_size) & 1) | (((cz / region_size) & 1) << 1);
        const int cell = cx % region_size + region_size * (cz % region_size);
        int32_t& head = cell_ptrs[slot * region_size * region_size + cell];
        const int entry = slot * kSlotCellData + used_[slot]++;
        cells[entry] = {index, head};
        head = entry;
    }
    // The first cell-list entry of cell (x, z).
    int32_t Head(int cx, int cz) const {
        const int slot = ((cx / region_size) & 1) | (((cz / region_size) & 1) << 1);
        return cell_ptrs[slot * region_size * region_size + cx % region_size + region_size * (cz % region_size)];
    }

private:
    bool ok_ = false;
    int used_[kRegionSlots] = {};
};
