// Puts a planned city's road network straight into the world's tables (road map, roads,
// junctions, bounds), without a level file or a
// GL context: the packed road map and information grid (unpacked into the four road-region slots
// by the world's own code), the collision surfaces (looked up by the world's own code), the tile
// models' flag words, and the car cosmetics rows. Used by the car simulation's tests, the headless
// simulation runner and the simulation benchmark. The map must have at most 2 x 2 regions, so all
// of it is resident.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Core/runtime/memory.h"
#include "Core/shared/car_level_data.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/vehicles/car_handling.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/level_roads.h"
#include "Game/world/map_stream.h"
#include "Game/world/roads.h"
#include "fixtures/car_cosmetics_writer.h"
#include "fixtures/city_writer.h"

namespace driving_city {

inline std::vector<MODEL>& TileModels() {
    static std::vector<MODEL> models;
    return models;
}

inline uint8_t* Copy(const std::vector<uint8_t>& bytes, size_t& size) {
    size = bytes.size();
    uint8_t* block = static_cast<uint8_t*>(DebugMalloc(size ? size : 1));
    if (block && size) std::memcpy(block, bytes.data(), size);
    return block;
}

}  // namespace driving_city

// Removes what InstallCity put in.
inline void UninstallCity() {
    NumRoads = NumJunctions = 0;
    ROADS_DeInitRoadMapRegions();
    DebugFree(MapData);
    DebugFree(MapInfo);
    DebugFree(OrigSurfaceData);
    MapData = MapInfo = SurfaceData = OrigSurfaceData = nullptr;
    MapDataBytes = MapInfoBytes = SurfaceDataBytes = 0;
    std::memset(SurfacePtrs, 0, sizeof SurfacePtrs);
    std::memset(model_pointers, 0, sizeof model_pointers);
    num_level_models = 0;
    for (int i = 0; i < kRoadRegionSlots; ++i) RoadMapRegions[i] = -1;
    RoadMapWidth = RoadMapHeight = RoadMapUnitXMid = RoadMapUnitZMid = 0;
    road_region_size = regions_across = regions_down = 0;
}

// Installs the plan's roads and the cosmetics rows (then decoded by LoadCarModels). False when the
// plan's map has more than 2 x 2 regions.
inline bool InstallCity(const CityPlan& plan, const std::vector<CarCosmeticsRow>& cars) {
    UninstallCity();
    const RoadGridShape& g = plan.grid;
    if (g.regions_across > 2 || g.regions_down > 2) return false;
    RoadMapWidth = g.width;
    RoadMapHeight = g.height;
    RoadMapUnitWidth = g.width * 1500;
    RoadMapUnitHeight = g.height * 1500;
    RoadMapUnitXMid = (g.width * 1500) >> 1;
    RoadMapUnitZMid = (g.height * 1500) >> 1;
    RoadMapXMid = g.width / 2;
    RoadMapZMid = g.height / 2;
    road_region_size = g.region_units;
    regions_across = g.regions_across;
    regions_down = g.regions_down;
    MapData = driving_city::Copy(PackRoadGrid(g, plan.road_map), MapDataBytes);
    MapInfo = driving_city::Copy(PackInfoGrid(g, plan.info_map), MapInfoBytes);
    ROADS_InitRoadMapRegions();
    // Map regions count rows from the low-z edge, road regions from the high-z edge.
    for (int row = 0; row < g.regions_down; ++row)
        for (int col = 0; col < g.regions_across; ++col) {
            const int region = col + g.regions_across * row, slot = (col & 1) | ((row & 1) << 1);
            const int road_region = col + g.regions_across * (g.regions_down - row - 1);
            ROADS_UnpackRoadRegion(road_region, RoadMapDataRegions[slot]);
            ROADS_UnpackRoadInfoRegion(road_region, RoadMapInfoRegions[slot]);
            RoadMapRegions[slot] = region;
        }
    // The road and junction tables the traffic reads, field by field.
    std::memset(Roads, 0, sizeof Roads);
    std::memset(RoadBounds, 0, sizeof RoadBounds);
    std::memset(Junctions, 0, sizeof Junctions);
    std::memset(JunctionPositions, 0, sizeof JunctionPositions);
    NumRoads = int32_t(plan.roads.size() < size_t(kMaxRoads) ? plan.roads.size() : size_t(kMaxRoads));
    for (int r = 0; r < NumRoads; ++r) {
        const RoadRecord& in = plan.roads[size_t(r)];
        Roads[r].flags = in.flags;
        Roads[r].junction[0] = in.junction[0];
        Roads[r].junction[1] = in.junction[1];
        Roads[r].lanes = in.lanes;
        Roads[r].lane_bits = in.lane_bits;
        Roads[r].length = in.length;
        if (size_t(r) < plan.road_bounds.size()) {
            const RoadBoundsRecord& b = plan.road_bounds[size_t(r)];
            RoadBounds[r] = {b.x0, b.z0, b.x1, b.z1, b.axis, {0, 0, 0}};
        }
    }
    NumJunctions = int32_t(plan.junctions.size() < size_t(kMaxJunctions) ? plan.junctions.size() : size_t(kMaxJunctions));
    for (int j = 0; j < NumJunctions; ++j) {
        const JunctionRecord& in = plan.junctions[size_t(j)];
        Junctions[j].kind = in.kind;
        for (int e = 0; e < 4; ++e) Junctions[j].exits[e] = {in.exits[e].road, in.exits[e].flags, in.exits[e].junction, 0};
        if (size_t(j) < plan.junction_positions.size())
            JunctionPositions[j] = {plan.junction_positions[size_t(j)].x, plan.junction_positions[size_t(j)].z_negated};
    }
    OrigSurfaceData = driving_city::Copy(RoadSurfacesLump(plan.surfaces), SurfaceDataBytes);
    SurfaceData = OrigSurfaceData;
    ROADS_InitSurfaceLookup();
    std::vector<MODEL>& models = driving_city::TileModels();
    models.assign(plan.models.size(), MODEL{});
    for (size_t i = 0; i < plan.models.size() && i < size_t(kMaxLevelModels); ++i) {
        const std::vector<uint8_t>& stored = plan.models[i].stored;
        if (stored.size() >= 12) {
            models[i].flags = uint16_t(stored[2] | stored[3] << 8);
            models[i].kind = uint32_t(stored[8]) | uint32_t(stored[9]) << 8 | uint32_t(stored[10]) << 16 |
                             uint32_t(stored[11]) << 24;
        }
        model_pointers[i] = &models[i];
    }
    num_level_models = int32_t(plan.models.size());
    for (int row = 0; row < kCarCosmeticsRows; ++row) {
        const CarCosmeticsRow& source = cars.empty() ? CarCosmeticsRow{} : cars[size_t(row) < cars.size() ? size_t(row) : 0];
        const std::vector<uint8_t> bytes = EncodeCarCosmeticsRow(source);
        std::memcpy(car_cosmetics[row].bytes, bytes.data(), kCarCosmeticsBytes);
    }
    LoadCarModels();
    return true;
}

// ---- Scenery: the plan's objects in the streamed map's cell tables, all four region slots
// resident, with each model's collision table taken from its stored bytes and the object rotation
// table built (the sine table must be loaded). Used where cars must meet the city's buildings and
// street furniture without a level file.

namespace driving_city {

inline std::vector<std::vector<uint8_t>>& CollisionTables() {
    static std::vector<std::vector<uint8_t>> tables;
    return tables;
}

inline int32_t StoredS32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                        uint32_t(b[at + 3]) << 24)
                              : 0;
}

inline int CellOfCoordinate(float v, int cells) {
    const int c = int((float(kMapCellSize) * float(cells / 2) + v) / float(kMapCellSize));
    return c < 0 ? 0 : c >= cells ? cells - 1 : c;
}

// Collision table and radius of a stored model (model_writer.h layout) into `model`, the table's
// bytes kept in `table`; false when it has none.
inline bool TakeStoredCollision(const std::vector<uint8_t>& stored, std::vector<uint8_t>& table, MODEL& model) {
    const int32_t offset = StoredS32(stored, 52);
    if (offset <= 0) return false;
    const int32_t count = StoredS32(stored, size_t(offset));
    if (count <= 0 || size_t(offset) + CollisionTableBytes(count) > stored.size()) return false;
    table.assign(stored.begin() + offset, stored.begin() + offset + long(CollisionTableBytes(count)));
    model.collision = reinterpret_cast<MODEL_COLLISION_TABLE*>(table.data());
    float radius = 0;
    for (int32_t b = 0; b < count; ++b) {
        const MODEL_COLLISION_BOX& box = CollisionBoxes(model.collision)[b];
        const float x = std::fabs(float(box.x)) + box.width / 2.0f, y = std::fabs(float(box.y)) + box.height / 2.0f,
                    z = std::fabs(float(box.z)) + box.depth / 2.0f;
        radius = std::max(radius, std::sqrt(x * x + y * y + z * z));
    }
    model.radius = radius;
    return true;
}

inline std::vector<MODEL>& EventModels() {
    static std::vector<MODEL> models;
    return models;
}
inline std::vector<std::vector<uint8_t>>& EventCollisionTables() {
    static std::vector<std::vector<uint8_t>> tables;
    return tables;
}

}  // namespace driving_city

// The plan's event models as the level's event models (event_model_list), each with the collision
// table of its stored bytes; for the event scripts' moving pieces. Undone by UninstallCityEventModels.
inline void InstallCityEventModels(const CityPlan& plan) {
    std::vector<MODEL>& models = driving_city::EventModels();
    std::vector<std::vector<uint8_t>>& tables = driving_city::EventCollisionTables();
    const size_t n = std::min(plan.event_models.size(), size_t(kMaxEventModels));
    models.assign(n, MODEL{});
    tables.assign(n, {});
    for (size_t i = 0; i < n; ++i) {
        driving_city::TakeStoredCollision(plan.event_models[i], tables[i], models[i]);
        event_model_list[i] = &models[i];
    }
    num_event_models = int32_t(n);
}
inline void UninstallCityEventModels() {
    for (int i = 0; i < num_event_models && i < kMaxEventModels; ++i) event_model_list[i] = nullptr;
    num_event_models = 0;
    driving_city::EventModels().clear();
    driving_city::EventCollisionTables().clear();
}

inline void UninstallCityScenery() {
    KillCellData();
    DestroyObjectRotationMatrices();
    for (int i = 0; i < kRegionSlots; ++i) regions_unpacked[i] = -1;
    for (MODEL& m : driving_city::TileModels()) m.collision = nullptr;
    driving_city::CollisionTables().clear();
    cells_across = cells_down = region_size = num_straddlers = 0;
}

// False when the plan's map has more than 2 x 2 regions or a slot overflows. Call after InstallCity.
inline bool InstallCityScenery(const CityPlan& plan) {
    UninstallCityScenery();
    const MapHeaderRecord& h = plan.header;
    if (h.cells_across != h.region_size * plan.grid.regions_across || plan.grid.regions_across > 2 ||
        plan.grid.regions_down > 2)
        return false;
    cell_size = kMapCellSize;
    cells_across = h.cells_across;
    cells_down = h.cells_down;
    region_size = h.region_size;
    num_regions = h.num_regions;
    regions_across = plan.grid.regions_across;
    regions_down = plan.grid.regions_down;
    cells_across_halved = cells_across / 2;
    cells_down_halved = cells_down / 2;
    units_across_halved = cell_size * cells_across_halved;
    units_down_halved = cell_size * cells_down_halved;
    num_straddlers = 0;
    if (!InitCellData(0) || !CalcObjectRotationMatrices(1)) return false;
    std::vector<MODEL>& models = driving_city::TileModels();
    driving_city::CollisionTables().assign(models.size(), {});
    for (size_t i = 0; i < models.size(); ++i) {
        const std::vector<uint8_t>& stored = plan.models[i].stored;
        const int32_t offset = driving_city::StoredS32(stored, 52);
        if (offset <= 0) continue;
        const int32_t count = driving_city::StoredS32(stored, size_t(offset));
        if (count <= 0 || size_t(offset) + CollisionTableBytes(count) > stored.size()) continue;
        std::vector<uint8_t>& table = driving_city::CollisionTables()[i];
        table.assign(stored.begin() + offset, stored.begin() + offset + long(CollisionTableBytes(count)));
        models[i].collision = reinterpret_cast<MODEL_COLLISION_TABLE*>(table.data());
        float radius = 0;
        for (int32_t b = 0; b < count; ++b) {
            const MODEL_COLLISION_BOX& box = CollisionBoxes(models[i].collision)[b];
            const float x = std::fabs(float(box.x)) + box.width / 2.0f, y = std::fabs(float(box.y)) + box.height / 2.0f,
                        z = std::fabs(float(box.z)) + box.depth / 2.0f;
            radius = std::max(radius, std::sqrt(x * x + y * y + z * z));
        }
        models[i].radius = radius;
    }
    for (int i = 0; i < kMaxLevelModels; ++i) ModelActive[i] = 1;
    int32_t objects[kRegionSlots] = {}, entries[kRegionSlots] = {};
    for (const CityObject& o : plan.objects) {
        if (o.model >= models.size() || !models[o.model].collision) continue;
        const int c0 = driving_city::CellOfCoordinate(o.x - o.half_x, cells_across);
        const int c1 = driving_city::CellOfCoordinate(o.x + o.half_x, cells_across);
        const int r0 = driving_city::CellOfCoordinate(o.z - o.half_z, cells_down);
        const int r1 = driving_city::CellOfCoordinate(o.z + o.half_z, cells_down);
        int32_t placed[kRegionSlots] = {-1, -1, -1, -1};
        for (int cz = r0; cz <= r1; ++cz)
            for (int cx = c0; cx <= c1; ++cx) {
                const int rx = cx / region_size, rz = cz / region_size, slot = (rx & 1) | ((rz & 1) << 1);
                regions_unpacked[slot] = rx + regions_across * rz;
                if (placed[slot] < 0) {
                    if (objects[slot] >= kSlotObjects) return false;
                    placed[slot] = slot * kSlotObjects + objects[slot]++;
                    cell_objects[placed[slot]] = {0, o.model, o.x, o.y, o.z, 0.0f, o.angle, o.hidden ? 1 : 0};
                }
                if (entries[slot] >= kSlotCellData) return false;
                const int32_t entry = slot * kSlotCellData + entries[slot]++;
                int32_t& head = cell_ptrs[slot * region_size * region_size + cx % region_size + region_size * (cz % region_size)];
                cells[entry] = {placed[slot], head};
                head = entry;
            }
    }
    for (int rz = 0; rz < regions_down; ++rz)
        for (int rx = 0; rx < regions_across; ++rx) regions_unpacked[(rx & 1) | ((rz & 1) << 1)] = rx + regions_across * rz;
    return true;
}
