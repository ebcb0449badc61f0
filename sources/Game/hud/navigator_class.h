// The route navigator's object: breadth-first waves over the junction graph of the road network
// from the player's road to the nearest mission target's road, and near the target a fine wave
// over a 200 x 200 grid of 700-unit cells. Game thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "Core/runtime/math_types.h"

struct __WAVE_STUFF {
    uint32_t cost;    // road length summed from the wave's start; 0xFFFFFFFF unreached
    int16_t prev;     // junction the cost came from, -1 none
};

struct MINI_WAVE_CELL {
    uint8_t blocked;  // 1 when the road map refuses the cell
    uint32_t cost;    // 0xFFFFFFFF unreached
    int32_t prev;     // cell the cost came from, -1 none
    int32_t x, z;     // world position of the cell's sample point
};

struct NEAREST_ROAD {
    int32_t x, y, z, w;   // probe position at which the road was found (or the last probe)
    int32_t road;         // -1 none
    int32_t juncA, juncB;
};

inline constexpr int kMiniWaveSide = 200;
inline constexpr int kMiniWaveCells = kMiniWaveSide * kMiniWaveSide;
inline constexpr int kMiniWaveGridCells = 40804;
inline constexpr int kMiniWaveResetCells = 40400;
inline constexpr int kMiniWaveCellSize = 700;
inline constexpr int kMiniWaveReach = 70000;

class CGPSNavigator {
public:
    static CGPSNavigator& GetInstance() { return m_instance; }

    void Init();
    void resetNavigator();
    void calculateWay();
    int getNearestJunctions();
    int getNearestTarget() const;
    void FindNearestTargetJunctions();
    NEAREST_ROAD GetNearestRoad(const int32_t position[4]);
    NEAREST_ROAD GetNearestRoad(const IVECTOR& position);
    void CheckEnvironmentChange();
    void resetWaveStuff();
    void BestFromFourPaths();
    uint32_t calculateWaveWay(__WAVE_STUFF* buffer, int start, int target);
    int MiniWaveGenerateGrid();
    int MiniWaveCalculate();
    void MiniWaveGenerateNeighbourIndexes(int* out, int cell) const;
    void FixJunctions();
    void UnFixJunctions();
    void ResetEnvironment() { m_playerChanged = m_targetChanged = 0; }
    void ResetMiniWaveStuff();
    // The grid cell of world (x, z) for a grid whose first cell lies at (origin_x, origin_z); -1
    // outside columns and rows 0 to 198.
    int MiniWaveGetGridIndex(int x, int z, int origin_x, int origin_z) const;
    // The world position of a cell of the current grid (origin plus 700 per column and row) into
    // x and z, 1; 0 for a cell whose column is past 200 (or a negative cell), nothing written.
    int MiniWaveGetCoordByIndex(int16_t cell, int32_t* x, int32_t* z) const;
    // An earlier nearest-junction search, kept as an entry point: it finds nothing.
    int FindOldStyleVeryNearestJunction(const IVECTOR& position) const;
    // Debug helpers nothing calls: the junction nearest to the player and the chosen junctions to
    // the log, and the occupancy grid as points on the full-screen map.
    void DebugLogNearestJunction();
    void DebugDrawOccupancyGrid();
    // Drawing on the map being shown (navigator_draw.cpp): the fine way (1 when it reached the
    // player) and the whole way.
    int DrawMiniWaveWay();
    void drawWay();

    // The junctions of the chosen way from the target's end back to its start (empty when none).
    std::vector<int> WayJunctions() const;

    __WAVE_STUFF* m_curWave = nullptr;
    std::vector<__WAVE_STUFF> m_waves[4];
    std::vector<int16_t> m_curList, m_nextList;
    int32_t m_nextCount = 0, m_curCount = 0;
    std::vector<MINI_WAVE_CELL> m_grid;
    std::vector<int32_t> m_curCells, m_nextCells;
    int32_t m_miniGen = 0, m_nextCellCount = 0, m_curCellCount = 0;
    int32_t m_playerCell = -1, m_targetCell = -1;
    uint8_t m_drawMini = 0, m_miniOff = 0;
    int32_t m_gridX = -1, m_gridZ = -1;
    int32_t m_lastPlayerCell = -1, m_lastTargetCell = -1;
    uint8_t m_miniFound = 0;   // the last fine wave reached the target
    int32_t m_gridTargetZ = -1;
    int32_t m_target = -1;
    uint8_t m_enabled = 0, m_wayReady = 0, m_lineGreen = 0, m_playerRoadFound = 0;
    int32_t m_playerPos[4] = {};
    int32_t m_pathTarget = -1, m_pathStart = -1;
    int32_t m_playerJuncA = -1, m_playerJuncB = -1;
    int32_t m_lastPlayerJuncA = -2, m_lastPlayerJuncB = -2;
    int32_t m_targetJuncA = -1, m_targetJuncB = -1;
    int32_t m_targetRoad = -2, m_playerRoad = -1;
    int32_t m_lastTargetPos[4] = {};
    uint8_t m_roadsOnly = 0;
    uint8_t m_targetChanged = 1, m_playerChanged = 1;

private:
    static CGPSNavigator m_instance;
    int CellOf(int x, int z) const;
    void Unblock(int cell);
};

// Calls before the next computation (15 at program start; counts down to 0, then computes).
extern int32_t nFPSBoost;
void CGPSNavigator_enableNavigator(int on);
