// Helpers of the level loader's tests: a small written city, its level file put where the first
// city's game opens it, and the game switches that choose the level file set to that city.
#pragma once
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Game/missions/mission.h"
#include "fixtures/city_writer.h"
#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

// Two by two blocks on a map of two by two regions of six cells.
inline CityLayout SmallCityLayout() {
    CityLayout layout;
    layout.blocks_across = 2;
    layout.blocks_down = 2;
    layout.block_units = 4;
    layout.region_cells = 6;
    layout.player_car_types = 2;
    return layout;
}

inline const CityPlan& SmallCity() {
    static const CityPlan plan = *PlanCity(SmallCityLayout());
    return plan;
}

// The city's level file; without its texture lump (which needs a GL context) unless asked.
inline LevelFileWriter CityLevelWithoutTextures(const CityPlan& plan) {
    LevelFileWriter w = CityLevelFile(plan);
    w.Remove(kLumpTextures);
    return w;
}

// A level file holding only what every level needs, the map lump (one empty region of 20 x 20
// cells); tests add the lumps they are about.
inline LevelFileWriter LevelWithMapOnly() {
    MapHeaderRecord h;
    h.cells_across = h.cells_down = 20;
    h.region_size = 20;
    h.num_regions = 1;
    LevelFileWriter w;
    w.Add(kLumpMap, EmptyMapLump(h));
    return w;
}

// The first city's level (level 0, no mission, no car park, interview or training).
inline void SelectFirstCity() {
    GameLevel = 0;
    gDoMotelRoom = 0;
    gDoInterview = 0;
    gRecordTraining = 0;
    mission.map_name = nullptr;
}

inline bool WriteLevelBytes(const TempDataRoot& root, const std::vector<uint8_t>& bytes) {
    return WriteFixtureFile(root.path(), "levels/miami_01.lev", bytes);
}

inline std::string DebugLogText(const TempDataRoot& root) { return ReadTextFile(root.documents("debug.log")); }
