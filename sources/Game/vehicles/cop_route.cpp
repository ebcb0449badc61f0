// Cop routes: the chain of grid cells an A* search found, turned into a drivable list of world
// points (corner points round solid cells, jogs removed, points moved off cars), checked for turns
// a car cannot make and spliced onto the kept start of the old route; and the two queries the
// pursuit follows the route with.
#include <cstdlib>
#include <cstring>

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/pathfind.h"

// Turns the parent chain left by a grid search into a linked list of world points for a police
// car, then finds the car's place on it and a point a given distance further on. KeepRouteStart
// puts the head of the old route in save_path and returns the cell where the new chain has to
// begin; BuildRouteFromSearch joins the two. All nodes share one array, but only the next and prev
// links give the order of travel, starting at node 0. FindPointOnPath reads the station_node that
// FindStation sets, so FindStation has to run first.
ROUTE_NODE save_path[kSavedRouteNodes];
int32_t num_route_entries = 0, num_nodes_to_copy = 0;

namespace {

int Col(int cell) { return cell % kGridSide; }
int Row(int cell) { return cell / kGridSide; }

// Step code of (dcol, drow): 0 (0,+1), 1 (-1,+1), 2 (-1,0), 3 (-1,-1), 4 (0,-1), 5 (+1,-1), 6 (+1,0), 7 (+1,+1).
int StepCode(int dcol, int drow) {
    static constexpr int8_t kCodes[3][3] = {
        // drow -1, 0, +1 for dcol -1
        {3, 2, 1},
        {4, -1, 0},
        {5, 6, 7},
    };
    // Anything but a step to a neighbour gets 0, the same code as (0,+1). Even codes are straight
    // steps and odd ones diagonal, which the passes below test with % 2.
    if (dcol < -1 || dcol > 1 || drow < -1 || drow > 1) return 0;
    const int code = kCodes[dcol + 1][drow + 1];
    return code < 0 ? 0 : code;
}

int32_t RoundToCell(int32_t v) {
    const int64_t a = std::llabs(int64_t(v));
    const int64_t r = (a + 750) / 1500 * 1500;
    return int32_t(v < 0 ? -r : r);
}

int NodeAtIndex(const COP_DATA* cop, int index) {
    int n = 0;
    for (int i = 0; i < index && n >= 0; ++i) n = cop->route[n].next;
    return n;
}

// The removed node keeps its own links, so a pass can still step on from it. No pass removes node
// 0, where NodeAtIndex starts.
void Unlink(COP_DATA* cop, int n) {
    ROUTE_NODE& node = cop->route[n];
    if (node.prev >= 0) cop->route[node.prev].next = node.next;
    if (node.next >= 0) cop->route[node.next].prev = node.prev;
    --num_route_entries;
}

// Wraps a difference into -2048..2047, 4096 being a full turn: 3900 becomes -196.
int SignedAngle(int a) { return ((a + 2048) & 4095) - 2048; }

}  // namespace

// Length without a square root: the longer side plus 13/32 of the shorter. 1500 by 1500 gives 1500
// + 609 = 2109 (true 2121); along one axis it is exact.
int32_t RouteLength(int32_t dx, int32_t dz) {
    const int64_t a = std::llabs(int64_t(dx)), b = std::llabs(int64_t(dz));
    const int64_t hi = a > b ? a : b, lo = a > b ? b : a;
    return int32_t(hi + ((lo * 13) >> 5));
}

// Saves from one node before the station through the second plain node and any corner points after
// it, unless save_path fills first. With plain A, a corner point, plain B and plain C, it saves
// the first three and returns C's cell.
int KeepRouteStart(COP_DATA* cop) {
    num_nodes_to_copy = 0;
    if (!cop->route_valid) return -1;
    --cop->station;
    const int first = NodeAtIndex(cop, cop->station < 0 ? 0 : cop->station);
    int count = 0, plain = 0, n = first;
    while (n >= 0 && count < kSavedRouteNodes) {
        if (plain == 2 && !cop->route[n].inserted) break;
        if (!cop->route[n].inserted) ++plain;
        ++count;
        n = cop->route[n].next;
    }
    // The old route must reach past the saved nodes, because the new part joins on at the next
    // one. Otherwise nothing is kept and the route is marked invalid.
    if (first < 0 || n < 0 || cop->route_length - cop->station <= count) {
        cop->route_valid = 0;
        return -1;
    }
    for (int i = 0, k = first; i < count; ++i, k = cop->route[k].next) save_path[i] = cop->route[k];
    num_nodes_to_copy = count;
    return cop->route[n].cell;
}

int BuildRouteFromSearch(COP_DATA* cop, int start_cell) {
    ROUTE_NODE* route = cop->route;
    const int k0 = num_nodes_to_copy;
    // The chain from the centre back to the start.
    int n = 0;
    // The bound lets n reach one more than the array holds, so a chain that is too long, or
    // parents that loop, ends in the refusal below.
    for (int c = kGridCentre; c >= 0 && n <= kRouteNodes; c = nodes[c].parent) {
        ++n;
        if (c == start_cell) break;
    }
    if (k0 + n > kRouteNodes) {
        if (gDebugLogKeyPhysicsPathFind) LogTextF("route of %d nodes refused", k0 + n);
        num_nodes_to_copy = 0;
        return 0;
    }
    num_route_entries += n;
    // Parents lead backwards from the centre, so the array is filled from its end and then reads
    // in driving order. Positions stay in cells until the next pass scales them.
    int k = k0 + n - 1;
    for (int c = kGridCentre; k >= k0; c = nodes[c].parent, --k) {
        ROUTE_NODE& node = route[k];
        node = {};
        node.x = nodes[c].dx;
        node.z = -nodes[c].dz;
        node.cell = c;
        node.cost = int16_t(CostGrid[c]);
        node.next = int16_t(k + 1 < k0 + n ? k + 1 : -1);
        node.prev = int16_t(k > k0 ? k - 1 : -1);
    }
    if (k0 > 0) {
        for (int i = 0; i < k0; ++i) {
            route[i] = save_path[i];
            route[i].in_world = 1;
            route[i].prev = int16_t(i - 1);
            route[i].next = int16_t(i + 1);
        }
        route[k0].prev = int16_t(k0 - 1);
        num_route_entries += k0;
    }
    num_nodes_to_copy = 0;
    int used = k0 + n;   // array entries taken, corner points go after them

    // Cell offsets count from the target rounded to a cell: target_x 10000 gives x0 10500, so a
    // node with dx -2 lands on 7500.
    const int32_t x0 = RoundToCell(cop->target_x), z0 = RoundToCell(cop->target_z);
    for (int i = k0; i >= 0;) {
        ROUTE_NODE& node = route[i];
        if (node.inserted) {
            i = node.next;
            continue;
        }
        if (node.next < 0) {
            if (!node.in_world) {
                node.x = 1500 * node.x + x0;
                node.z = 1500 * node.z + z0;
                node.in_world = 1;
            }
            break;
        }
        const int next = node.next;
        const int dcol = Col(route[next].cell) - Col(node.cell);
        const int drow = Row(route[next].cell) - Row(node.cell);
        node.direction = uint8_t(StepCode(dcol, drow));
        if (!node.in_world) {
            node.x = 1500 * node.x + x0;
            node.z = 1500 * node.z + z0;
            node.in_world = 1;
        }
        if (node.cost == 9 || node.direction % 2 == 0) {
            i = next;
            continue;
        }
        int cx = 0, cz = 0;
        bool corner = false;
        // A diagonal step passes between two side cells, and the corner point bulges away from the
        // solid one. For step (+1,+1) from (0,0) with the next-row cell blocked it is (1125,-375);
        // with the next-column cell blocked, (375,-1125).
        if (BlockedGrid[node.cell + kGridSide * drow] != 0) {
            cx = node.x + dcol * 1125, cz = node.z - drow * 375, corner = true;
        } else if (BlockedGrid[node.cell + dcol] != 0) {
            cx = node.x + dcol * 375, cz = node.z - drow * 1125, corner = true;
        }
        if (corner) {
            if (used >= kRouteNodes) {
                if (gDebugLogKeyPhysicsPathFind) LogTextF("route corner points overflow: route refused");
                return 0;
            }
            ROUTE_NODE& c = route[used];
            // The copy keeps the cell and direction of its node. Cost 0 keeps the car pass off it,
            // and inserted marks it for the merge pass and KeepRouteStart.
            c = node;
            c.cost = 0;
            c.in_world = 0;
            c.inserted = 1;
            c.x = cx;
            c.z = cz;
            c.prev = int16_t(i);
            c.next = int16_t(next);
            route[next].prev = int16_t(used);
            node.next = int16_t(used);
            ++used;
            ++num_route_entries;
        }
        i = next;
    }

    // Merge pass: jogs between straight and diagonal steps are taken out.
    for (int i = k0; i >= 0;) {
        ROUTE_NODE& node = route[i];
        const int p = node.prev, x = node.next;
        if (p < 0 || route[p].inserted || x < 0) {
            i = x;
            continue;
        }
        // The corner point already leads round the solid cell, so the plain node before it is
        // dropped.
        if (route[x].inserted) {
            Unlink(cop, i);
            i = x;
            continue;
        }
        const int y = route[x].next;
        if (y < 0) {
            i = x;
            continue;
        }
        if (node.inserted) {
            if (!route[y].inserted || route[y].direction == node.direction) {
                Unlink(cop, x);
                i = y;
            } else {
                i = x;
            }
            continue;
        }
        if (node.direction % 2 == route[x].direction % 2) {
            i = x;
            continue;
        }
        // For steps such as 0, 7, 0 both middle nodes go, leaving one line from this node to the
        // one after them. Otherwise only the bend node goes.
        if (route[y].direction == node.direction && !route[y].inserted) {
            const int after = route[y].next;
            Unlink(cop, x);
            Unlink(cop, y);
            i = after;
        } else {
            Unlink(cop, x);
            i = y;
        }
    }

    // Car pass: points in a cell with a car move a quarter cell away from it.
    for (int i = 0; i >= 0; i = route[i].next) {
        ROUTE_NODE& node = route[i];
        if (node.cost != 9 || node.prev < 0 || route[node.prev].direction % 2 != 0) continue;
        if (node.cell < 0 || node.cell >= kGridCells) continue;
        const int32_t v = OccupancyGrid[node.cell];
        const int d = route[node.prev].direction;
        // The shift is across the direction of travel: steps 0 and 4 run along z, so x moves; the
        // other straight steps run along x, so z moves.
        if (d == 0 || d == 4)
            node.x += (v & (2 | 8)) ? 375 : -375;
        else
            node.z += (v & (2 | 4)) ? -375 : 375;
    }

    // Duplicate pass.
    for (int i = 0; i >= 0;) {
        const int next = route[i].next;
        if (next >= 0 && route[next].x == route[i].x && route[next].z == route[i].z) {
            // Staying on i lets a run of equal points shrink to one; equal neighbours would have
            // no heading between them.
            Unlink(cop, next);
            continue;
        }
        i = next;
    }

    if (num_route_entries <= 0) return 0;
    for (int i = 0; i >= 0; i = route[i].next) {
        const int next = route[i].next;
        route[i].heading =
            next < 0 ? int16_t(-1) : int16_t(Arc_Tan(route[next].x - route[i].x, route[next].z - route[i].z) & 4095);
    }
    for (int a = 0; a >= 0; a = route[a].next) {
        const int b = route[a].next;
        if (b < 0 || route[b].next < 0) break;
        // A turn of a quarter circle (1024) or more refuses the route. The last node's heading is
        // only the marker -1, so the loop stops before comparing it.
        const int d = SignedAngle(route[a].heading - route[b].heading);
        if (d > 1023 || d < -1023) return 0;
    }
    return 1;
}

// Projects the car onto the current segment and moves the station on while the car is past its
// end. On a segment from (0,0) to (3000,0), a car at x 1200 gives 1200, and one at 3400 goes on to
// the next segment. The result is negative while the car is behind the segment's start; running
// out of segments marks the route invalid.
int FindStation(COP_DATA* cop) {
    if (!cop->route_valid) return 0;
    int p = cop->station < 0 ? -1 : NodeAtIndex(cop, cop->station);
    while (p >= 0) {
        const int q = cop->route[p].next;
        if (q < 0) break;
        const ROUTE_NODE& a = cop->route[p];
        const ROUTE_NODE& b = cop->route[q];
        const int64_t dx = int64_t(b.x) - a.x, dz = int64_t(b.z) - a.z;
        const int32_t len = RouteLength(int32_t(dx), int32_t(dz));
        if (len > 0) {
            const int64_t t = (dz * (int64_t(cop->pos[2]) - a.z) + dx * (int64_t(cop->pos[0]) - a.x)) / len;
            if (t < len) {
                cop->station_node = p;
                return int(t);
            }
        }
        if (cop->station >= cop->route_length - 2) break;
        ++cop->station;
        p = q;
    }
    cop->route_valid = 0;
    return 0;
}

// The distance counts from the start of the station_node segment, not from the car: with two
// segments of 1500, 2000 lies a third of the way along the second. If station_node is out of range
// the outputs stay unwritten.
void FindPointOnPath(COP_DATA* cop, int distance, int32_t* out_x, int32_t* out_z) {
    int p = cop->station_node;
    if (p < 0 || p >= kRouteNodes) {
        cop->route_valid = 0;
        return;
    }
    int64_t d = distance;
    for (;;) {
        const int q = cop->route[p].next;
        if (q < 0) break;
        const ROUTE_NODE& a = cop->route[p];
        const ROUTE_NODE& b = cop->route[q];
        const int32_t len = RouteLength(b.x - a.x, b.z - a.z);
        if (d < len) {
            // A segment of no length (d negative) gives its own start point instead of dividing by 0.
            const int64_t t = d > 0 ? d : 0;
            *out_x = len > 0 ? int32_t(a.x + (int64_t(b.x) - a.x) * t / len) : a.x;
            *out_z = len > 0 ? int32_t(a.z + (int64_t(b.z) - a.z) * t / len) : a.z;
            // Straight means three segments in a row with one heading; the last node's -1 never
            // matches.
            pathStraight = (b.heading == a.heading && b.next >= 0 && cop->route[b.next].heading == a.heading) ? 1 : 0;
            return;
        }
        d -= len;
        p = q;
    }
    // Past the last node the line runs on towards CarTail. t is not capped at len, so a long
    // distance gives a point beyond it.
    const ROUTE_NODE& last = cop->route[p];
    const int32_t len = RouteLength(CarTail[0] - last.x, CarTail[2] - last.z);
    const int64_t t = d > 0 ? d : 0;
    // The last node on the chase point itself: the point stays there.
    *out_x = len > 0 ? int32_t(last.x + (int64_t(CarTail[0]) - last.x) * t / len) : last.x;
    *out_z = len > 0 ? int32_t(last.z + (int64_t(CarTail[2]) - last.z) * t / len) : last.z;
    pathStraight = 0;
}
