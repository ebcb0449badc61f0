// Helpers of the map streaming, road, visibility and chair tests: a written city loaded the way a
// game start loads it (view arcs, road grids, the level file with its region and visibility files),
// the player's car placed on it, and the unpacked cells read back as object lists.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "Game/world/level_map.h"
#include "Game/world/map_position.h"
#include "Game/world/map_stream.h"
#include "Game/world/roads.h"
#include "Game/world/view_arcs.h"

// Three by three regions of 40 cells (the smallest regions the 20-cell streaming window fits), a
// city of eight by eight blocks in the middle whose roads cross the region borders.
inline CityLayout StreamingCityLayout() {
    CityLayout layout;
    layout.blocks_across = 8;
    layout.blocks_down = 8;
    layout.block_units = 10;
    layout.region_cells = 40;
    layout.regions_across = 3;
    layout.regions_down = 3;
    layout.player_car_types = 1;
    return layout;
}

// World x (or z) of the centre of map cell `cell` of a map `cells` cells across.
inline float CellCentre(int cell, int cells) { return float(cell * 3000 - cells / 2 * 3000 + 1500); }

// Car 0 at the centre of map cell (cell_x, cell_z) of the loaded map.
inline void PlaceCarInCell(int cell_x, int cell_z) {
    car_data[0] = {};
    car_data[0].world_pos[0] = int32_t(CellCentre(cell_x, cells_across));
    car_data[0].world_pos[2] = int32_t(CellCentre(cell_z, cells_down));
}

// The files of a plan as the tests load them: the level without its texture lump (it needs a GL
// context).
inline CityFiles TestCityFiles(const CityPlan& plan) {
    CityFiles files = BuildCityFiles(plan);
    files.level = CityLevelWithoutTextures(plan).Build();
    return files;
}

// Writes the files under the first city's names and loads them as a game start does. True when
// the level file was read.
inline bool LoadCityFiles(const TempDataRoot& root, const CityFiles& files) {
    SelectFirstCity();
    if (!WriteCityFiles(root.path(), files, "Levels\\Miami_01.lev", "LEVELS\\MIAMI_01.COS", "LEVELS\\miami_01.DEN"))
        return false;
    LoadViewArc();
    ROADS_InitRoadMapRegions();
    return ReadLevelFile() == 1;
}

// One scenery object as the streamed cells hold it.
struct CellObjectSummary {
    int model;
    float x, z;
    bool operator==(const CellObjectSummary&) const = default;
};

// The objects of a cell's list in slot `slot` (cell in region `cell`), following the links; stops
// (failing the test) after more entries than a slot holds.
inline std::vector<CellObjectSummary> SlotCellObjects(int slot, int cell) {
    std::vector<CellObjectSummary> out;
    int32_t entry = cell_ptrs[slot * region_size * region_size + cell];
    for (int steps = 0; entry >= 0 && entry < kRegionSlots * kSlotCellData; ++steps) {
        if (steps > kSlotCellData) {
            ADD_FAILURE() << "cell list of slot " << slot << " cell " << cell << " does not end";
            break;
        }
        const _OUT_CELL_OBJECT& o = cell_objects[cells[entry].object];
        out.push_back({o.model, o.x, o.z});
        entry = cells[entry].next;
    }
    return out;
}

// The objects the plan puts in cell `cell` of region `region`, in list order.
inline std::vector<CellObjectSummary> PlannedCellObjects(const CityRegions& packed, int region, int cell) {
    std::vector<CellObjectSummary> out;
    const RegionContent& r = packed.regions[size_t(region)];
    const size_t straddlers = packed.straddlers.size();
    for (uint16_t number : r.cells[size_t(cell)]) {
        if (number < straddlers) {
            const StraddlerRecord& s = packed.straddlers[number];
            out.push_back({s.model, s.x, s.z});
        } else {
            const PackedObjectRecord& o = r.objects[number - straddlers];
            out.push_back({o.model, o.x, o.z});
        }
    }
    return out;
}

inline std::set<int> UnpackedRegions() {
    std::set<int> out;
    for (int32_t r : regions_unpacked)
        if (r >= 0) out.insert(r);
    return out;
}

// Rounding toward zero as the game runs it, and the stamp of a drawing system's start.
class StreamedCityTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        cell_recip = 0.000333333f;
        car_data[0] = {};
    }
    void TearDown() override {
        ROADS_DeInitRoadMapRegions();
        SelectFirstCity();
        FPURestore();
    }
    std::string Log() const { return DebugLogText(root_); }
    // Loads a level holding only an empty map of 40 x 40 cells in four regions of 20, first city.
    void LoadEmptyMap40() {
        SelectFirstCity();
        MapHeaderRecord h;
        h.cells_across = h.cells_down = 40;
        h.region_size = 20;
        h.num_regions = 4;
        ASSERT_TRUE(WriteLevelBytes(root_, LevelFileWriter().Add(kLumpMap, EmptyMapLump(h)).Build()));
        ASSERT_EQ(ReadLevelFile(), 1);
    }

    TempDataRoot root_;
};
