// The navigator's way drawn on the map being shown.
#include <cmath>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/ogl_vertex.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/navigator.h"
#include "Game/hud/navigator_class.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlays.h"
#include "Game/missions/mission_script.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"

namespace {
struct Point {
    int32_t x, z;
};

// Draws the segments of one drawing in the green the navigator had when the drawing started.
class WayPen {
public:
    // The green is copied at construction because Segment overwrites m_lineGreen at each call;
    // reading it there would let the colour change between segments.
    explicit WayPen(CGPSNavigator& nav) : nav_(nav), green_(nav.m_lineGreen) {}
    void Segment(Point a, Point b) {
        float ax = float(a.x), az = float(a.z), bx = float(b.x), bz = float(b.z);
        if (gbFullscreenMap) {
            ToFullscreen(ax, az);
            ToFullscreen(bx, bz);
        } else {
            ConvertWorldToMap(ax, az, &ax, &az);
            ConvertWorldToMap(bx, bz, &bx, &bz);
        }
        const float pulse = gbFullscreenMap ? gFSMDotScale : gMapDotScale;
        // The pulse is stored for the next pen and does not show in this drawing. A dot scale of
        // 0.5 gives 155 + 50 = 205; the sum fits a byte while the scale stays between -1 and 1.
        nav_.m_lineGreen = uint8_t(155 + int(100.0f * std::fabs(pulse)));
        const _OGLSMPVERTEX v[2] = {{ax, az, 0.0f, 0, green_, 0, 255, 0.0f, 0.0f},
                                    {bx, bz, 0.0f, 0, green_, 0, 255, 0.0f, 0.0f}};
        Begin2DProjection();
        glBindTexture(GL_TEXTURE_2D, 0);
        glLineWidth(3.0f);
        // The pointers refer to the local array v. glDrawArrays reads it before the function
        // returns, and afterwards they are stale, so later drawing must set its own.
        glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &v[0].x);
        glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &v[0].r);
        glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &v[0].u);
        glDrawArrays(GL_LINE_STRIP, 0, 2);
    }

private:
    static void ToFullscreen(float& x, float& z) {
        // Stretches about -750, the point that stays fixed, to bring reference-size positions to
        // the loaded bitmap's size. With map_xscale 2, x = 250 becomes 2 * 1000 - 750 = 1250.
        x = map_xscale * (x + 750.0f) - 750.0f;
        z = map_yscale * (z + 750.0f) - 750.0f;
        WorldToFullscreen(&x, &z);
    }
    CGPSNavigator& nav_;
    uint8_t green_;
};

bool Usable(int junction) { return junction >= 0 && junction < NumJunctions; }

Point PlayerCar() { return {car_data[0].world_pos[0], car_data[0].world_pos[2]}; }

// The junction table holds z with the opposite sign to the car and target positions, so it is
// negated here. j must already have passed Usable.
Point JunctionAt(int j) { return {JunctionPositions[j].x, -JunctionPositions[j].z}; }

Point CellPoint(const CGPSNavigator& nav, int cell) { return {nav.m_grid[size_t(cell)].x, nav.m_grid[size_t(cell)].z}; }

// From `from` to the player: by the probe point where the player's road was found when that
// differs from `reference` on both axes, then to the player's car.
void WayToPlayer(CGPSNavigator& nav, WayPen& pen, Point from, Point reference) {
    // One equal axis is enough to leave the probe out: probe (100, 500) against reference (100,
    // 900) gives a straight line to the car.
    if (nav.m_playerRoadFound && nav.m_playerPos[0] != reference.x && nav.m_playerPos[2] != reference.z) {
        const Point probe{nav.m_playerPos[0], nav.m_playerPos[2]};
        pen.Segment(from, probe);
        from = probe;
    }
    pen.Segment(from, PlayerCar());
}

// The road of p's exit that leads to junction h, -1 when none does.
int RoadBetween(int p, int h) {
    for (const JUNCTION_EXIT& e : Junctions[p].exits)
        if (e.junction == h) return e.road;
    return -1;
}

// The fine way, cell by cell; 1 when it reached the player, 0 at a cell number that is not one.
int DrawMiniWaveWay(CGPSNavigator& nav, WayPen& pen, Point target) {
    // The unsigned cast turns a negative cell number into a huge one, so one comparison rejects
    // both ends. The range admits kMiniWaveCells itself, and the size test then decides whether
    // the grid really has that cell.
    auto cell_ok = [&](int32_t c) {
        return uint32_t(c) <= uint32_t(kMiniWaveCells) && size_t(c) < nav.m_grid.size();
    };
    int32_t c = nav.m_targetCell;
    if (!cell_ok(c)) return 0;
    pen.Segment(target, CellPoint(nav, c));
    // A chain never holds more cells than the grid.
    for (int steps = 0; c != nav.m_playerCell; ++steps) {
        const int32_t p = nav.m_grid[size_t(c)].prev;
        // A broken or circular chain ends here with 0. Segments drawn up to this point stay on the
        // screen, and drawWay may add the junction way to them.
        if (!cell_ok(p) || steps > kMiniWaveCells) return 0;
        pen.Segment(CellPoint(nav, c), CellPoint(nav, p));
        c = p;
    }
    pen.Segment(CellPoint(nav, c), PlayerCar());
    return 1;
}

// Walks the prev links of m_curWave from the junction at the target back to m_pathStart, so the
// line grows from the target towards the player. A missing wave or an unusable junction ends it
// early.
void DrawJunctionWay(CGPSNavigator& nav, WayPen& pen, Point target) {
    // With both on one road no junction lies between them, so the line goes straight to the
    // player, through the probe point if it is off the car on both axes.
    if (nav.m_targetRoad == nav.m_playerRoad) {
        WayToPlayer(nav, pen, target, PlayerCar());
        return;
    }
    int h = nav.m_pathTarget;
    if (!Usable(h) || !nav.m_curWave) return;
    Point last = JunctionAt(h);
    pen.Segment(target, last);
    // The count bounds the walk if the prev links form a ring.
    for (int steps = 0; steps <= NumJunctions; ++steps) {
        if (h == nav.m_pathStart) {
            WayToPlayer(nav, pen, last, last);
            return;
        }
        const int p = nav.m_curWave[h].prev;
        if (!Usable(p)) return;
        if (p == nav.m_pathStart) {
            // When the player already stands on the road between the last two junctions, going on
            // to p would draw past the car and back again. The line then leaves h directly for the
            // player.
            const int16_t road = ROADS_GetRoadOrJunction(nav.m_playerPos[0], nav.m_playerPos[2]);
            if (road >= 0 && road == RoadBetween(p, h)) {
                WayToPlayer(nav, pen, last, last);
                return;
            }
        }
        const Point next = JunctionAt(p);
        pen.Segment(last, next);
        last = next;
        h = p;
    }
}
}  // namespace

int CGPSNavigator::DrawMiniWaveWay() {
    if (m_target < 0 || m_target >= kMissionTargets) return 0;
    const MISSION_TARGET& t = MissionTargets[m_target];
    WayPen pen(*this);
    return ::DrawMiniWaveWay(*this, pen, Point{t.pos[0], t.pos[2]});
}

void CGPSNavigator::drawWay() {
    if (!display_map || !m_enabled) return;
    if (m_target < 0 || m_target >= kMissionTargets) return;
    const MISSION_TARGET& t = MissionTargets[m_target];
    const Point target{t.pos[0], t.pos[2]};
    // One pen for the whole drawing: its colour is the green found when the drawing started.
    WayPen pen(*this);
    // The cell way has priority. Its 0 result falls through to the junction way, which needs
    // m_wayReady.
    if (m_drawMini && ::DrawMiniWaveWay(*this, pen, target)) return;
    if (m_wayReady) DrawJunctionWay(*this, pen, target);
}

void CGPSNavigator_drawWay() { CGPSNavigator::GetInstance().drawWay(); }

void CGPSNavigator::DebugDrawOccupancyGrid() {
    if (!gbFullscreenMap) return;
    MiniWaveGenerateGrid();
    // Both the loop and the draw call count on kMiniWaveCells entries, so a smaller grid is not
    // drawn.
    if (m_grid.size() < size_t(kMiniWaveCells)) return;
    // These are the fixed points of the scaling below, in the role that 750 has in
    // WayPen::ToFullscreen.
    const float a = GameLevel == 1 ? 1000.0f : 7000.0f, b = GameLevel == 1 ? 3000.0f : 1500.0f;
    std::vector<_OGLSMPVERTEX> points(kMiniWaveCells);
    for (int i = 0; i < kMiniWaveCells; ++i) {
        const MINI_WAVE_CELL& c = m_grid[size_t(i)];
        float x = map_xscale * (float(c.x) + a) - a, z = map_yscale * (float(c.z) + b) - b;
        WorldToFullscreen(&x, &z);
        // Red blocked, blue passable, green the target's cell.
        uint8_t r = 0, g = 0, blue = 0;
        if (i == m_targetCell) g = 255;
        else if (c.blocked) r = 255;
        else blue = 255;
        points[size_t(i)] = {x, z, 0.0f, r, g, blue, 0, 0.0f, 0.0f};
    }
    Begin2DProjection();
    glBindTexture(GL_TEXTURE_2D, 0);
    glVertexPointer(3, GL_FLOAT, GLsizei(kOglVertexBytes), &points[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, GLsizei(kOglVertexBytes), &points[0].r);
    glTexCoordPointer(2, GL_FLOAT, GLsizei(kOglVertexBytes), &points[0].u);
    glDrawArrays(GL_POINTS, 0, kMiniWaveCells);
}
