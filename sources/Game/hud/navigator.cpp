// The route navigator.
#include "Game/hud/navigator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Game/hud/navigator_class.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_map.h"
#include "Game/world/level_roads.h"
#include "Game/world/map_position.h"
#include "Game/world/map_stream.h"
#include "Game/world/roads.h"

// Finds the way from the player's car to the nearest mission target at two scales. Init sizes the
// buffers for the loaded level; after that calculateWay, paced by nFPSBoost, picks the target,
// looks up the roads under both ends and tries a fine wave over a square grid around the player.
// When that gives nothing, junction waves run between the ends of the two roads. Either result is
// left as parent links, from m_grid's target cell or from m_curWave's m_pathTarget back to the
// start. On level 1 the shared road tables are patched for a search and put back after it.
CGPSNavigator CGPSNavigator::m_instance;
int32_t nFPSBoost = 15;

namespace {
constexpr uint32_t kUnreached = 0xFFFFFFFFu;

// Init gives the wave buffers NumJunctions entries, so an index that passes here also fits them,
// provided Init has run for the loaded level.
bool Usable(int junction) { return junction >= 0 && junction < NumJunctions; }

// The cost of a road for the junction wave: its length. A negative length (damaged level data)
// would wrap the unsigned sum into a small cost and let the wave run round that road for a very
// long time; such a road counts as free, and the first one is logged.
uint32_t RoadCost(int road) {
    const int16_t length = Roads[road].length;
    if (length >= 0) return static_cast<uint32_t>(length);
    static LogOnce negative;
    if (gDebugLogKeyFatalError) negative("Navigator: road %d has the length %d, taken as 0", road, int(length));
    return 0;
}

// The hand-made links of level 1: junction, exit, linked junction.
struct Link {
    int junction, exit, to;
};
// The entries come in pairs, one per direction (224 to 222 and 222 to 224), because a wave follows
// an exit one way only. Just the exit's junction is replaced; its road, and so its cost, stays the
// level's own.
constexpr Link kLevel1Links[] = {{224, 2, 222}, {222, 2, 224}, {131, 2, 130}, {130, 1, 131}, {87, 3, 86},
                                 {86, 1, 87},   {38, 0, 29},   {29, 2, 38},   {27, 2, 36},   {36, 0, 27},
                                 {34, 0, 25},   {25, 2, 34},   {207, 1, 208}, {208, 3, 207}};
constexpr int kLinks = sizeof kLevel1Links / sizeof kLevel1Links[0];
int16_t saved_links[kLinks];
int16_t saved_road68_end = -1;
// Says that the saved values above are valid and the tables are patched.
bool links_set = false;
}  // namespace

// getNearestJunctions and calculateWaveWay each bracket their level 1 work with this and
// UnFixJunctions, so other users of the road tables see the level's own values.
void CGPSNavigator::FixJunctions() {
    // A second pass would save the patched links as if they were the level's own, and
    // UnFixJunctions could no longer restore them.
    if (links_set) return;
    for (int i = 0; i < kLinks; ++i) {
        const Link& l = kLevel1Links[i];
        if (l.junction >= kMaxJunctions) continue;
        saved_links[i] = Junctions[l.junction].exits[l.exit].junction;
        Junctions[l.junction].exits[l.exit].junction = static_cast<int16_t>(l.to);
    }
    saved_road68_end = Roads[68].junction[1];
    // getNearestJunctions reads the ends of the player's road while this holds, so a player on
    // road 68 gets 40 as junction B.
    Roads[68].junction[1] = 40;
    links_set = true;
    if (m_playerRoad == 360 && m_target == 0 && MissionTargets[0].pos[0] == 51428) m_playerRoad = m_targetRoad;
    // Makes calculateWay skip the fine wave. When getNearestJunctions calls, m_playerRoad still
    // comes from the previous computation, so the switch follows the player one computation late.
    m_miniOff = m_playerRoad == 332 ? 1 : 0;
}

// Puts back what FixJunctions changed (the level's own values, not -1, so that a level whose exits
// held junctions there keeps them).
void CGPSNavigator::UnFixJunctions() {
    if (!links_set) return;
    for (int i = 0; i < kLinks; ++i) {
        const Link& l = kLevel1Links[i];
        Junctions[l.junction].exits[l.exit].junction = saved_links[i];
    }
    Roads[68].junction[1] = saved_road68_end;
    links_set = false;
    if (m_playerRoad == 360 && m_target == 0 && MissionTargets[0].pos[0] == 51428) m_playerRoad = m_targetRoad;
}

// Clears only cost and parent. The blocked flags and positions stay, so the wave can run again on
// the same grid when the player has merely moved to another cell.
void CGPSNavigator::ResetMiniWaveStuff() {
    for (int i = 0; i < kMiniWaveResetCells && i < static_cast<int>(m_grid.size()); ++i) {
        m_grid[i].cost = kUnreached;
        m_grid[i].prev = -1;
    }
}

void CGPSNavigator::Init() {
    const int n = std::max<int>(NumJunctions, 0);
    if (n == 0 && gDebugLogKeyFatalError) LogText("Navigator: the level has no road junctions, no way can be shown");
    for (auto& w : m_waves) w.assign(n, __WAVE_STUFF{kUnreached, -1});
    // A junction can enter a generation once per exit that improves it: four entries per junction.
    m_curList.assign(4 * n + 1, -1);
    m_nextList.assign(4 * n + 1, -1);
    m_curCells.assign(kMiniWaveCells, -1);
    m_nextCells.assign(kMiniWaveCells, -1);
    m_grid.assign(kMiniWaveGridCells, MINI_WAVE_CELL{0, 0, 0, 0, 0});
    ResetMiniWaveStuff();
    // The assign calls above may have moved the buffers, so an older pointer into them must not
    // survive.
    m_curWave = m_waves[0].empty() ? nullptr : m_waves[0].data();
    m_enabled = 1;
    m_lineGreen = 0;
    // The grid was just cleared: a fine wave of the previous game must not count as standing.
    m_lastPlayerCell = m_lastTargetCell = -1;
    resetNavigator();
}

// Forgets the target, the roads and the grid origin but leaves m_enabled alone. Both change flags
// are raised, so the next computation looks up the target's road again and does not reuse an old
// way.
void CGPSNavigator::resetNavigator() {
    m_pathTarget = m_pathStart = -1;
    m_playerJuncA = m_playerJuncB = m_targetJuncA = m_targetJuncB = -1;
    m_playerCell = m_targetCell = m_target = m_playerRoad = -1;
    m_gridX = m_gridZ = m_gridTargetZ = -1;
    // -2 rather than -1: a player without a road has junctions of -1, and even that must count as
    // a change the first time.
    m_lastPlayerJuncA = m_lastPlayerJuncB = m_targetRoad = -2;
    m_miniOff = m_wayReady = m_drawMini = m_roadsOnly = 0;
    m_targetChanged = m_playerChanged = 1;
}

// Compares squared ground distances, height ignored. The strict comparison keeps the lower index
// on a tie.
int CGPSNavigator::getNearestTarget() const {
    const _CAR_DATA& p = car_data[0];
    int best = -1;
    float best_d = 0;
    for (int i = 0; i < kMissionTargets; ++i) {
        const MISSION_TARGET& t = MissionTargets[i];
        if (!(t.flags & 0x1) || (t.flags & 0x40)) continue;
        // Converted to float before squaring: a difference of 50000 squares to 2500000000, more
        // than a 32-bit int holds.
        const float dx = static_cast<float>(t.pos[0] - p.world_pos[0]);
        const float dz = static_cast<float>(t.pos[2] - p.world_pos[2]);
        const float d = dx * dx + dz * dz;
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// Only raises the flags; calculateWay lowers them after the junction ways are up to date. It runs
// twice per computation, before the player's junctions are looked up and again after.
void CGPSNavigator::CheckEnvironmentChange() {
    if (m_target >= 0) {
        const MISSION_TARGET& t = MissionTargets[m_target];
        // Positions are compared, not target numbers, so a change to another target at the same x
        // and z does not count, nor does a change of height alone.
        if (t.pos[0] != m_lastTargetPos[0] || t.pos[2] != m_lastTargetPos[2]) {
            m_targetChanged = 1;
            m_lastTargetPos[0] = t.pos[0];
            m_lastTargetPos[1] = t.pos[1];
            m_lastTargetPos[2] = t.pos[2];
            m_lastTargetPos[3] = t.pos_w;
        }
    }
    if (m_playerJuncA != m_lastPlayerJuncA || m_playerJuncB != m_lastPlayerJuncB) {
        m_lastPlayerJuncA = m_playerJuncA;
        m_lastPlayerJuncB = m_playerJuncB;
        m_playerChanged = 1;
    }
}

// Returns -1 only when there is no target. When no road is found near the player it still returns
// 1, and the road and junctions of the last success stay in use.
int CGPSNavigator::getNearestJunctions() {
    m_target = getNearestTarget();
    if (m_target < 0) {
        m_wayReady = 0;
        return -1;
    }
    CheckEnvironmentChange();
    // This search swaps map regions in and out, so it runs only while the target counts as
    // changed.
    if (m_targetChanged) FindNearestTargetJunctions();
    const _CAR_DATA& p = car_data[0];
    m_playerPos[0] = p.world_pos[0];
    m_playerPos[1] = p.world_pos[1];
    m_playerPos[2] = p.world_pos[2];
    m_playerPos[3] = p.spare212;
    m_playerRoadFound = 0;
    if (GameLevel == 1) FixJunctions();
    const NEAREST_ROAD r = GetNearestRoad(m_playerPos);
    if (r.road >= 0) {
        // On level 3, roads 0 to 4 are replaced by road 11, and the junctions below are then those
        // of road 11.
        m_playerRoad = (GameLevel == 3 && r.road < 5) ? 11 : r.road;
        m_playerJuncA = Roads[m_playerRoad].junction[0];
        m_playerJuncB = Roads[m_playerRoad].junction[1];
        m_playerPos[0] = r.x;
        m_playerPos[1] = r.y;
        m_playerPos[2] = r.z;
        m_playerPos[3] = r.w;
        m_playerRoadFound = 1;
    }
    if (GameLevel == 1) UnFixJunctions();
    return 1;
}

// The road lookup works on a car, so car 0 is moved to each probe point and put back at the end.
// After the point itself, rings 100 units apart are probed up to 100000, at most 8001 probes in
// all. With no hit, road stays -1 and x, z hold the last probe.
NEAREST_ROAD CGPSNavigator::GetNearestRoad(const int32_t position[4]) {
    _CAR_DATA& car = car_data[0];
    int32_t kept[4] = {car.world_pos[0], car.world_pos[1], car.world_pos[2], car.spare212};
    NEAREST_ROAD r{position[0], position[1], position[2], position[3], -1, -1, -1};
    auto probe = [&](int x, int z) {
        car.world_pos[0] = x;
        car.world_pos[2] = z;
        r.x = x;
        r.z = z;
        return ROADS_GetCurrentRoad(0);
    };
    car.world_pos[1] = position[1];
    car.spare212 = position[3];
    int road = probe(position[0], position[2]);
    const int x = position[0], z = position[2];
    for (int d = 100; road < 0 && d <= 100000; d += 100) {
        // The first hit wins, and the straight directions come before the diagonals, which lie
        // about 1.4 times as far away on the same ring.
        const int offsets[8][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (const auto& o : offsets) {
            road = probe(x + o[0], z + o[1]);
            if (road >= 0) break;
        }
    }
    if (road >= 0 && road < kMaxRoads) {
        r.road = road;
        r.juncA = Roads[road].junction[0];
        r.juncB = Roads[road].junction[1];
    }
    // The probe car is always put back, whatever the search found.
    car.world_pos[0] = kept[0];
    car.world_pos[1] = kept[1];
    car.world_pos[2] = kept[2];
    car.spare212 = kept[3];
    return r;
}

// The roads around a distant target may not be unpacked, so the player's map position is moved
// there for the search and then restored along with the regions. When no road is found, the
// previous target road and junctions stay.
void CGPSNavigator::FindNearestTargetJunctions() {
    const MAP_POSITION kept_player = player;
    int32_t kept_regions[kRegionSlots];
    std::memcpy(kept_regions, regions_unpacked, sizeof kept_regions);
    const MISSION_TARGET& t = MissionTargets[m_target];
    if (region_size > 0) {
        SetMapPosition(player, MapCellCoord(static_cast<float>(units_across_halved + t.pos[0])),
                       MapCellCoord(static_cast<float>(units_down_halved + t.pos[2])));
        player.previous_region = -1;
        // Must be up before the first unpack and stay up until the player's regions are back,
        // since the map streaming asks for it through CGPSNavigator_IsUnpackRoadsOnly.
        m_roadsOnly = 1;
        UnpackRegion(player.region, player.slot);
        CheckUnpackNewRegions();
    }
    const int32_t pos[4] = {t.pos[0], t.pos[1], t.pos[2], t.pos_w};
    const NEAREST_ROAD r = GetNearestRoad(pos);
    if (r.road >= 0) {
        m_targetRoad = r.road;
        m_targetJuncA = r.juncA;
        m_targetJuncB = r.juncB;
        if (GameLevel == 0) {
            // On level 0 a target on road 210 switches the fine wave off until a later target
            // search finds another road.
            m_miniOff = r.road == 210 ? 1 : 0;
            // Both ends become 72, so no way is led to junction 79 for this road.
            if (r.juncA == 72 && r.juncB == 79) m_targetJuncB = 72;
        }
    }
    if (region_size > 0) {
        player = kept_player;
        // Each region returns to the slot it was taken from.
        for (int i = 0; i < kRegionSlots; ++i) UnpackRegion(kept_regions[i], i);
        m_roadsOnly = 0;
    }
}

// calculateWaveWay does not clear its buffer. Costs left from an earlier run would look cheaper
// than the new ones and stop the wave, so this must come before BestFromFourPaths.
void CGPSNavigator::resetWaveStuff() {
    for (auto& w : m_waves)
        for (auto& e : w) e = __WAVE_STUFF{kUnreached, -1};
}

// Spreads from start one generation of junctions at a time, keeping the cheaper cost and its
// parent. It ends with the generation that meets the target, so a direct road of 900 is taken even
// when two roads of 300 each would also lead there. Start and target must be usable and the buffer
// freshly reset. Returns 0xFFFFFFFF when the target was not reached.
uint32_t CGPSNavigator::calculateWaveWay(__WAVE_STUFF* buffer, int start, int target) {
    m_pathStart = start;
    m_curWave = buffer;
    m_pathTarget = target;
    m_nextCount = m_curCount = 0;
    buffer[start].cost = 0;
    m_curList[m_curCount++] = static_cast<int16_t>(start);
    if (GameLevel == 1) FixJunctions();
    const int capacity = static_cast<int>(m_nextList.size());
    while (m_curCount > 0) {
        bool reached = false;
        for (int i = 0; i < m_curCount; ++i) {
            const int j = m_curList[i];
            for (const JUNCTION_EXIT& e : Junctions[j].exits) {
                const int n = e.junction;
                if (n == -1) continue;
                if (!Usable(n)) continue;
                // An exit without a valid road is free to cross.
                const uint32_t len = e.road >= 0 && e.road < kMaxRoads ? RoadCost(e.road) : 0;
                const uint32_t c = buffer[j].cost + len;
                if (c < buffer[n].cost) {
                    buffer[n].cost = c;
                    buffer[n].prev = static_cast<int16_t>(j);
                    // With a full list the cost and parent are still stored, but the junction is
                    // not expanded from this entry.
                    if (m_nextCount < capacity) m_nextList[m_nextCount++] = static_cast<int16_t>(n);
                }
                if (n == target) reached = true;
            }
        }
        // Swapping the vectors exchanges their storage, so no list is copied between generations.
        std::swap(m_curList, m_nextList);
        m_curCount = m_nextCount;
        m_nextCount = 0;
        if (reached) break;
    }
    // Set even when the wave died out. The target then has no parent, and WayJunctions returns an
    // empty way.
    m_wayReady = 1;
    if (GameLevel == 1) UnFixJunctions();
    return buffer[target].cost;
}

// Tries both ends of the player's road against both ends of the target's. Each pairing has its own
// buffer, so the winner's parent links survive the later waves. The distance from the car to the
// junction is not counted.
void CGPSNavigator::BestFromFourPaths() {
    const int starts[4] = {m_playerJuncA, m_playerJuncA, m_playerJuncB, m_playerJuncB};
    const int targets[4] = {m_targetJuncA, m_targetJuncB, m_targetJuncA, m_targetJuncB};
    uint32_t best = kUnreached;
    int chosen = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t c = kUnreached;
        if (Usable(starts[i]) && Usable(targets[i]) && !m_waves[i].empty())
            c = calculateWaveWay(m_waves[i].data(), starts[i], targets[i]);
        // Strict, so the earlier pairing wins a tie: costs of 500, 400, 400 and 700 choose pairing
        // 1.
        if (i == 0 || c < best) {
            best = c;
            chosen = i;
        }
    }
    // Each wave left its own buffer, start and target in the members, so the chosen pairing has to
    // be set again here.
    if (!m_waves[chosen].empty()) m_curWave = m_waves[chosen].data();
    m_pathStart = starts[chosen];
    m_pathTarget = targets[chosen];
}

// Cells are numbered column by column. On a fresh grid the player is 70000 units from the origin
// on both axes, which gives column 100, row 100 and cell 100 * 200 + 100 = 20100.
int CGPSNavigator::MiniWaveGetGridIndex(int x, int z, int origin_x, int origin_z) const {
    const int c = (x - origin_x) / kMiniWaveCellSize;
    const int r = (z - origin_z) / kMiniWaveCellSize;
    if (c < 0 || c > 198 || r < 0 || r > 198) return -1;
    return c * kMiniWaveSide + r;
}

int CGPSNavigator::CellOf(int x, int z) const { return MiniWaveGetGridIndex(x, z, m_gridX, m_gridZ); }

int CGPSNavigator::MiniWaveGetCoordByIndex(int16_t cell, int32_t* x, int32_t* z) const {
    const int column = cell / kMiniWaveSide, row = cell % kMiniWaveSide;
    if (cell < 0 || column > 200 || !x || !z) return 0;
    *x = m_gridX + kMiniWaveCellSize * column;
    *z = m_gridZ + kMiniWaveCellSize * row;
    return 1;
}

int CGPSNavigator::FindOldStyleVeryNearestJunction(const IVECTOR&) const { return -1; }

NEAREST_ROAD CGPSNavigator::GetNearestRoad(const IVECTOR& position) {
    const int32_t words[4] = {position.x, position.y, position.z, position.pad};
    return GetNearestRoad(words);
}

void CGPSNavigator::DebugLogNearestJunction() {
    const _CAR_DATA& p = car_data[0];
    const double px = p.world_pos[0], pz = p.world_pos[2];
    int nearest = -1;
    double best = 0.0;
    for (int j = 0; j < NumJunctions && j < kMaxJunctions; ++j) {
        // The junction table holds z with the opposite sign to the car's world z.
        const double dx = double(JunctionPositions[j].x) - px, dz = double(-JunctionPositions[j].z) - pz;
        const double d = dx * dx + dz * dz;
        if (nearest < 0 || d < best) nearest = j, best = d;
    }
    LogTextF("juncton %d", nearest);
    if (nearest >= 0) {
        const JUNCTION& j = Junctions[nearest];
        LogTextF(" parent junctions: %d, %d, %d, %d", j.exits[0].junction, j.exits[1].junction, j.exits[2].junction,
                 j.exits[3].junction);
    }
    const int road = ROADS_GetCurrentRoad(0);
    LogTextF("road %d", road);
    if (road >= 0 && road < kMaxRoads) LogTextF("JuncA %d, JuncB %d", Roads[road].junction[0], Roads[road].junction[1]);
    LogTextF("TARGET_JUNCTIONS: juncA: %d, juncB: %d, SELECTED: %d", m_targetJuncA, m_targetJuncB, m_pathTarget);
}

// Frees the cell, its neighbours and their neighbours, a block of 5 by 5 cells, so that a wave can
// get out of or into a spot the road map refuses.
void CGPSNavigator::Unblock(int cell) {
    int ring[8];
    m_grid[cell].blocked = 0;
    MiniWaveGenerateNeighbourIndexes(ring, cell);
    for (int n : ring) {
        if (n < 0) continue;
        m_grid[n].blocked = 0;
        int outer[8];
        MiniWaveGenerateNeighbourIndexes(outer, n);
        for (int o : outer)
            if (o >= 0) m_grid[o].blocked = 0;
    }
}

// Returns 1 with the player's and target's cells set, or 0 when the target is out of reach and the
// junction way has to serve.
int CGPSNavigator::MiniWaveGenerateGrid() {
    if (m_grid.empty() || m_target < 0) return 0;
    const _CAR_DATA& p = car_data[0];
    const MISSION_TARGET& t = MissionTargets[m_target];
    const int px = p.world_pos[0], pz = p.world_pos[2];
    // Tested per axis, so the reach is a square around the player, not a circle.
    if (std::abs(px - t.pos[0]) >= kMiniWaveReach || std::abs(pz - t.pos[2]) >= kMiniWaveReach) return 0;
    if (m_gridX != -1 && m_gridZ != -1) {
        const int pc = CellOf(px, pz), tc = CellOf(t.pos[0], t.pos[2]);
        // While both cells lie on the old grid and the target's z is the same, the grid is kept,
        // which saves asking the road map about every cell again.
        if (pc >= 0 && tc >= 0 && m_gridTargetZ == t.pos[2]) {
            m_playerCell = pc;
            m_targetCell = tc;
            return 1;
        }
    }
    m_gridTargetZ = t.pos[2];
    m_gridX = px - kMiniWaveReach;
    m_gridZ = pz - kMiniWaveReach;
    ResetMiniWaveStuff();
    // The rebuild clears every cell's cost and parent: a fine wave run on the old grid no longer
    // stands, even when the player's and the target's cells keep their numbers.
    m_lastPlayerCell = m_lastTargetCell = -1;
    int c = 0;
    // Both loops take 201 steps while the row stride is 200. Row 200 of one column shares its
    // index with row 0 of the next, which is written later and wins. The highest index, 200 * 200
    // + 200 = 40200, still fits the grid.
    for (int x = m_gridX; x <= px + kMiniWaveReach; x += kMiniWaveCellSize, ++c) {
        int r = 0;
        for (int z = m_gridZ; z <= pz + kMiniWaveReach; z += kMiniWaveCellSize, ++r) {
            MINI_WAVE_CELL& cell = m_grid[c * kMiniWaveSide + r];
            cell.blocked = OccupancyGridNotBlocked(x, z) == 0 ? 1 : 0;
            cell.x = x;
            cell.z = z;
        }
    }
    m_playerCell = CellOf(px, pz);
    m_targetCell = CellOf(t.pos[0], t.pos[2]);
    // A target inside the reach can still miss the grid: 69500 units ahead gives 139500 / 700 =
    // column 199, past the last accepted column of 198.
    if (m_playerCell < 0 || m_targetCell < 0) return 0;
    // Has to follow the fill above, which would set the blocked flags again.
    Unblock(m_targetCell);
    Unblock(m_playerCell);
    return 1;
}

// Column and row are checked separately because the index alone would wrap: cell 199 is row 199 of
// column 0, and adding 1 would give row 0 of column 1.
void CGPSNavigator::MiniWaveGenerateNeighbourIndexes(int* out, int cell) const {
    const int c = cell / kMiniWaveSide, r = cell % kMiniWaveSide;
    const int d[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 8; ++i) {
        const int nc = c + d[i][0], nr = r + d[i][1];
        out[i] = (nc < 0 || nc >= kMiniWaveSide || nr < 0 || nr >= kMiniWaveSide) ? -1 : nc * kMiniWaveSide + nr;
    }
}

// Spreads from the player's cell one ring per generation, through cells that are not blocked,
// until a ring touches the target. A diagonal step costs the same as a straight one.
int CGPSNavigator::MiniWaveCalculate() {
    // The same cells: the last wave's result stands, a way found or a wave that died out.
    if (m_targetCell == m_lastTargetCell && m_playerCell == m_lastPlayerCell) return m_miniFound;
    ResetMiniWaveStuff();
    m_lastPlayerCell = m_playerCell;
    m_lastTargetCell = m_targetCell;
    m_nextCellCount = m_curCellCount = 0;
    m_grid[m_playerCell].cost = 0;
    m_miniGen = 0;
    m_curCells[m_curCellCount++] = m_playerCell;
    while (m_curCellCount > 0) {
        bool reached = false;
        for (int i = 0; i < m_curCellCount; ++i) {
            const int c = m_curCells[i];
            int ring[8];
            MiniWaveGenerateNeighbourIndexes(ring, c);
            for (int n : ring) {
                if (n < 0) continue;
                // A step costs the number of its generation, from 0 up, so a cell three steps out
                // costs 0 + 1 + 2 = 3. A later generation never offers a lower cost, so a cell
                // keeps its first parent and enters the list once.
                const uint32_t cost = m_grid[c].cost + static_cast<uint32_t>(m_miniGen);
                if (cost < m_grid[n].cost && !m_grid[n].blocked) {
                    m_grid[n].cost = cost;
                    m_grid[n].prev = c;
                    if (m_nextCellCount < kMiniWaveCells) m_nextCells[m_nextCellCount++] = n;
                }
                if (n == m_targetCell) reached = true;
            }
        }
        std::swap(m_curCells, m_nextCells);
        m_curCellCount = m_nextCellCount;
        m_nextCellCount = 0;
        ++m_miniGen;
        if (reached) return m_miniFound = 1;
    }
    return m_miniFound = 0;
}

// Tries the fine wave first and falls back on the junction ways, which are computed again only
// after a change.
void CGPSNavigator::calculateWay() {
    // Tests the value before the decrement: from 15, fifteen calls return and the sixteenth
    // computes. A negative value would just go on counting down, so nothing should set one.
    const int n = nFPSBoost--;
    if (n != 0) return;
    nFPSBoost = 15;
    m_drawMini = 0;
    if (gDoTraining || gDoInterview) {
        // Stays off after the training or interview ends, until Init or
        // CGPSNavigator_enableNavigator turns it on again.
        m_enabled = 0;
        return;
    }
    if (!m_enabled) return;
    if (getNearestJunctions() == -1) return;
    if (!m_miniOff && MiniWaveGenerateGrid() && MiniWaveCalculate()) {
        m_drawMini = 1;
        // Leaves the change flags raised, so the junction way is brought up to date once the fine
        // wave no longer serves.
        return;
    }
    m_drawMini = 0;
    // The player's junctions are new since the call inside getNearestJunctions, so only now can a
    // change of road be seen.
    CheckEnvironmentChange();
    if (m_playerChanged || m_targetChanged) {
        resetWaveStuff();
        BestFromFourPaths();
    }
    m_playerChanged = m_targetChanged = 0;
}

std::vector<int> CGPSNavigator::WayJunctions() const {
    std::vector<int> way;
    if (!m_wayReady || !m_curWave || !Usable(m_pathTarget)) return way;
    int h = m_pathTarget;
    // The step limit ends the walk should the parent links ever form a ring.
    for (int steps = 0; Usable(h) && steps <= NumJunctions; ++steps) {
        way.push_back(h);
        if (h == m_pathStart) return way;
        h = m_curWave[h].prev;
    }
    // The links ended before the start was met, so the partial way is dropped.
    return {};
}

// ---- The navigator's plain entry points ----------------------------------------------------------

void CGPSNavigator_Init() { CGPSNavigator::GetInstance().Init(); }
void CGPSNavigator_resetNavigator() { CGPSNavigator::GetInstance().resetNavigator(); }
void CGPSNavigator_calculateWay(int) { CGPSNavigator::GetInstance().calculateWay(); }
int CGPSNavigator_IsUnpackRoadsOnly() { return CGPSNavigator::GetInstance().m_roadsOnly; }
// Only sets the switch. A way already shown keeps its state until calculateWay next computes.
void CGPSNavigator_enableNavigator(int on) { CGPSNavigator::GetInstance().m_enabled = on != 0; }
