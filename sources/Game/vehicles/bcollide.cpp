/*
 * Supplies the box tests and damage rules for car collisions. Car against car goes through
 * CarCarCollision3, which builds two oriented 3D boxes and lets collided3d find the axis of least
 * penetration. The flat boxes are used in a fixed order: axes, overlap, time of contact, then
 * point, because each step reads fields that the one before left in the BOX_2D pair. DamageCar3D
 * and DamageCar turn an impact into a zone and an amount, and both end in ApplyZoneDamage, which
 * also keeps the car's total and the carnage count.
 */
#include "Game/vehicles/bcollide.h"

#include <algorithm>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/missions/carnage.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cars.h"

// Percentage applied by DamageCar3D to cars whose id is not 1 to 64: 100 leaves the strength as it
// is, 50 halves it. DamageCar does not use it.
int32_t player_damage_factor = 100;

namespace {

using carfx::Abs;

// (v + 2048) >> 12 of a 64-bit sum of products. Deliberate: the products of positions with axes
// are formed in 64 bits, so boxes far from the origin give the same answer as near it.
inline int32_t Rnd(int64_t v) { return int32_t((v + 2048) >> 12); }

inline int64_t Dot3(const int32_t a[], const int32_t b[]) {
    return int64_t(a[0]) * b[0] + int64_t(a[1]) * b[1] + int64_t(a[2]) * b[2];
}

// Makes each scaled axis the vector from the box's centre to its face. AxisPenetration reads these
// from the box being tested against, so they must be current before it runs.
void ScaleAxes(BOX_3D* box) {
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) box->scaled[i][c] = Rnd(int64_t(box->axis[i][c]) * box->half[i]);
}

// One candidate axis of collided3d: axis `i` of `p` tested against `q`. Returns the penetration
// and fills the candidate's normal, corner and upper flag.
int32_t AxisPenetration(const BOX_3D* p, int i, const BOX_3D* q, int32_t n[3], int32_t corner[3], int32_t* upper) {
    for (int c = 0; c < 3; ++c) n[c] = p->axis[i][c];
    int32_t d[3];
    for (int c = 0; c < 3; ++c) d[c] = q->centre[c] - p->centre[c];
    int64_t s = Dot3(n, d) + 2048;
    // Turns the normal so that it points from `p` towards `q`. The corner choice below relies on
    // that.
    if (s < 0) {
        for (int c = 0; c < 3; ++c) n[c] = -n[c];
    }
    int64_t distance = s >> 12;
    if (distance < 0) distance = -distance;
    int64_t terms = 0;
    for (int c = 0; c < 3; ++c) corner[c] = q->centre[c];
    // Sums the reach of `q` along the normal and, by stepping against the normal on each axis,
    // walks from its centre to the corner deepest in `p`.
    for (int k = 0; k < 3; ++k) {
        const int64_t t = Dot3(n, q->scaled[k]) + 2048;
        int64_t term = t >> 12;
        terms += term < 0 ? -term : term;
        for (int c = 0; c < 3; ++c) corner[c] += t < 0 ? q->scaled[k][c] : -q->scaled[k][c];
        // Axis 2 is the vertical one, so the flag says whether that corner lies at the positive
        // end of q's vertical axis.
        if (k == 2) *upper = t < 0 ? 1 : 0;
    }
    // Negative means a gap. With a half size of 100 and a reach of 80, centres 150 apart overlap
    // by 30, and 200 apart give -20.
    return int32_t(p->half[i] - distance + terms);
}

void BuildCarBox(const _CAR_DATA& car, const _CAR_DATA& other, BOX_3D* box) {
    const int16_t* m = car.mat;
    // Axis 0 the car's x axis (column 0), axis 1 its forward z axis (column 2), axis 2 its
    // vertical axis (column 1).
    const int columns[3] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
        for (int r = 0; r < 3; ++r) box->axis[i][r] = m[3 * r + columns[i]];
        box->axis[i][3] = 0;
    }
    for (int c = 0; c < 3; ++c) box->centre[c] = car.pos[c];
    box->centre[3] = 0;
    const CAR_MODEL_DATA& model = CarModel(car);
    box->half[0] = model.col_box[0];
    box->half[1] = model.col_box[2];
    box->half[2] = model.col_box[1];
    // A cop car meeting a car that is neither id 0 nor another cop gets a smaller box: 80 by 200
    // becomes 70 by 180. Against id 0 it keeps its full size.
    if (car.cop_flag == 1 && other.id != 0 && other.cop_flag != 1) {
        box->half[0] = box->half[0] * 7 / 8;
        box->half[1] = box->half[1] * 9 / 10;
    }
}

bool CheatOn(int word) { return gCheatFlags[word] != 0; }

bool IsAiCar(const _CAR_DATA& car) { return car.id >= 1 && car.id <= 64; }

// Car 0 is left out, and so is a car for which CarAiCopSlot gives a nonzero result.
bool CountsCarnage(const _CAR_DATA& car) {
    return car.id != 0 && (carnage_flags & 1) && CarAiCopSlot(car.id) == 0;
}

// The zone after an impact of m: 4095 - ((4095 - m)(4095 - z) + 2048 >> 12). Deliberate: held to
// 0..4095, since the heavy damage rule can give m above 4095 and a zone must never pass 4095.
int32_t Dent(int32_t zone, int32_t m) {
    // Each hit takes a share of what is still whole, so repeated hits add less and less: 2048 on
    // an undamaged zone gives 2048, and a second 2048 gives 3072, not 4096.
    const int64_t v = 4095 - ((int64_t(4095 - m) * (4095 - zone) + 2048) >> 12);
    return int32_t(v < 0 ? 0 : v > 4095 ? 4095 : v);
}

// Zones 0 and 1 share one end of the car, 3 and 4 the other; 2 and 5 have no partner. The partner
// is raised to at least half and never lowered: zone 1 at 3000 lifts zone 0 from 400 to 1500.
void Spill(_CAR_DATA& car, int zone) {
    const int pair = zone == 0 ? 1 : zone == 1 ? 0 : zone == 3 ? 4 : zone == 4 ? 3 : -1;
    if (pair < 0) return;
    const int32_t half = car.zone_damage[zone] / 2;
    if (car.zone_damage[pair] < half) car.zone_damage[pair] = half;
}

// Applies an impact of m to a zone with the carnage bookkeeping around it; the total's share is the
// caller's. Deliberate: the total grows by the hits' amounts but stops at the wreck, so a heavy
// hit cannot carry it past what six wrecked zones make (nor a long game wrap it round).
void ApplyZoneDamage(_CAR_DATA& car, int zone, int32_t m, int32_t total_add) {
    const bool carnage = CountsCarnage(car);
    // Taking the old value out here and adding the new one below leaves just the growth in
    // new_damage: a zone going from 1000 to 1600 adds 600. The partner's rise through Spill is not
    // counted.
    if (carnage) new_damage -= car.zone_damage[zone];
    car.total_damage = int32_t(std::min<int64_t>(int64_t(car.total_damage) + total_add, kWreckDamage));
    car.zone_damage[zone] = Dent(car.zone_damage[zone], m);
    Spill(car, zone);
    if (carnage) {
        new_damage += car.zone_damage[zone];
        ReportCarnage(0xFF00);
    }
}

void MoveBox(BOX_2D& b, int dir) {
    b.centre[0] += dir * b.step[0];
    b.centre[2] += dir * b.step[2];
    b.angle += dir * b.angle_step;
}

void HalveSteps(BOX_2D& b) {
    b.step[0] >>= 1;
    b.step[2] >>= 1;
    b.angle_step >>= 1;
}

}  // namespace

// Tests the three axes of each box, stopping at the first that separates them. The smallest
// penetration supplies the depth, normal and point, and on a tie the earlier axis stays.
int collided3d(BOX_3D* a, BOX_3D* b, BOX_CONTACT* out) {
    out->depth = 0x40000000;
    ScaleAxes(a);
    ScaleAxes(b);
    for (int i = 0; i < 3; ++i) {
        for (int owner = 0; owner < 2; ++owner) {
            const BOX_3D* p = owner == 0 ? a : b;
            const BOX_3D* q = owner == 0 ? b : a;
            int32_t n[3], corner[3], upper = 0;
            const int32_t penetration = AxisPenetration(p, i, q, n, corner, &upper);
            if (penetration >= out->depth) continue;
            out->depth = penetration;
            // The depth held so far is never negative here, so a separating axis always gets past
            // the comparison above and is seen.
            if (penetration < 0) return 0;
            for (int c = 0; c < 3; ++c) {
                out->point[c] = corner[c];
                // AxisPenetration's normal points away from the axis owner, so it is negated for
                // b's axes; the result points from `a` to `b` either way.
                out->normal[c] = owner == 0 ? n[c] : -n[c];
            }
            out->point[3] = out->normal[3] = 0;
            out->upper = upper;
        }
    }
    return 1;
}

// Tests one axis and keeps the result only if it beats the depth already in `out`, so the caller
// must set that depth first. Returns 0 when the axis separates the boxes, and 1 otherwise,
// including for an axis number out of range.
int PointFaceCheck(BOX_3D* box, int axis, BOX_3D* other, BOX_CONTACT* out, int sign) {
    if (axis < 0 || axis > 2) return 1;
    ScaleAxes(other);
    int32_t n[3], corner[3], upper = 0;
    const int32_t penetration = AxisPenetration(box, axis, other, n, corner, &upper);
    if (penetration >= out->depth) return 1;
    out->depth = penetration;
    if (penetration < 0) return 0;
    for (int c = 0; c < 3; ++c) {
        out->point[c] = corner[c];
        out->normal[c] = sign < 0 ? -n[c] : n[c];
    }
    out->upper = upper;
    return 1;
}

// The outputs are written on a hit only; after a 0 they hold whatever the caller put there.
int CarCarCollision3(_CAR_DATA* a, _CAR_DATA* b, int32_t* depth, int32_t point[3], int32_t normal[3],
                     int32_t lift[3]) {
    BOX_3D box_a{}, box_b{};
    BuildCarBox(*a, *b, &box_a);
    BuildCarBox(*b, *a, &box_b);
    BOX_CONTACT contact{};
    if (!collided3d(&box_a, &box_b, &contact)) return 0;
    *depth = contact.depth;
    for (int c = 0; c < 3; ++c) {
        point[c] = contact.point[c];
        normal[c] = contact.normal[c];
        // a's vertical half axis when the contact corner is an upper one, otherwise zero.
        lift[c] = contact.upper ? box_a.scaled[2][c] : 0;
    }
    return 1;
}

// Angle 0 faces +z and 1024 faces +x. The side axis is the forward axis turned by a quarter.
void bSetBoxAxes(BOX_2D* box) {
    const int32_t s = carfx::Sin(box->angle), c = carfx::Cos(box->angle);
    box->forward[0] = s;
    box->forward[2] = c;
    box->side[0] = c;
    box->side[2] = -s;
    box->forward[1] = box->forward[3] = box->side[1] = box->side[3] = 0;
}

// Separating axis test on the two axes of each box. The axes must already match the angles. An
// early return leaves the later projections from a previous call, so they are usable only after a
// result of 1.
int bOverlap2d(BOX_2D_PAIR* pair) {
    BOX_2D& b0 = pair->box[0];
    BOX_2D& b1 = pair->box[1];
    const int64_t dx = int64_t(b0.centre[0]) - b1.centre[0];
    const int64_t dz = int64_t(b0.centre[2]) - b1.centre[2];
    const int32_t turn = b1.angle - b0.angle;
    const int64_t s = Abs(int_sintab[turn & 2047]);
    // The absolute sine and cosine repeat every half turn (2048). Bringing the turn into -1024 to
    // 1023 keeps the cosine's index within 0 to 2047: a turn of 1536 becomes -512 and reads entry
    // 512.
    int32_t signed_turn = turn & 2047;
    if (signed_turn & 1024) signed_turn -= 2048;
    const int64_t c = Abs(int_sintab[1024 + signed_turn]);
    const int64_t L0 = b0.half_length, W0 = b0.half_width, L1 = b1.half_length, W1 = b1.half_width;
    auto within = [](int32_t projection, int32_t reach) { return projection <= reach && projection >= -reach; };

    b1.side_proj = Rnd(dx * b1.side[0] + dz * b1.side[2]);
    // The reach is this box's half size plus the other's extent seen along the axis. For parallel
    // boxes s is 0 and c is 4096, which leaves W1 + W0.
    b1.side_reach = int32_t(W1 + Rnd(c * W0 + s * L0));
    if (!within(b1.side_proj, b1.side_reach)) return 0;
    b1.forward_proj = Rnd(dx * b1.forward[0] + dz * b1.forward[2]);
    b1.forward_reach = int32_t(L1 + Rnd(c * L0 + s * W0));
    if (!within(b1.forward_proj, b1.forward_reach)) return 0;
    b0.side_proj = Rnd(dx * b0.side[0] + dz * b0.side[2]);
    b0.side_reach = int32_t(W0 + Rnd(c * W1 + s * L1));
    if (!within(b0.side_proj, b0.side_reach)) return 0;
    b0.forward_proj = Rnd(dx * b0.forward[0] + dz * b0.forward[2]);
    b0.forward_reach = int32_t(L0 + Rnd(c * L1 + s * W1));
    return within(b0.forward_proj, b0.forward_reach) ? 1 : 0;
}

int bcollided2d(BOX_2D_PAIR* pair) {
    bSetBoxAxes(&pair->box[0]);
    bSetBoxAxes(&pair->box[1]);
    return bOverlap2d(pair);
}

// Expects overlapping boxes at the end of the step and halves the interval eight times, back while
// they overlap and forward while they are clear. The result is good to 16/4096 of a step. The
// boxes' step fields are used up by the halving, and the boxes stay where the search ends.
int bFindCollisionTime(BOX_2D_PAIR* pair, BOX_2D_HIT* hit) {
    BOX_2D& b0 = pair->box[0];
    BOX_2D& b1 = pair->box[1];
    const int32_t start[2][3] = {{b0.centre[0], b0.centre[2], b0.angle}, {b1.centre[0], b1.centre[2], b1.angle}};
    int32_t time = 4096, increment = 2048;
    int overlapping = 1, embedded = 1;
    for (int i = 0; i < 8; ++i) {
        HalveSteps(b0);
        HalveSteps(b1);
        const int dir = overlapping ? -1 : 1;
        MoveBox(b0, dir);
        MoveBox(b1, dir);
        if (overlapping) {
            time -= increment;
        } else {
            time += increment;
            embedded = 0;
        }
        overlapping = bcollided2d(pair);
        increment >>= 1;
    }
    // The search ended just clear, so one last smallest move brings the boxes back to the touching
    // side, where penetrations can be measured.
    if (!overlapping) {
        MoveBox(b0, 1);
        MoveBox(b1, 1);
        time += 16;
        // Called for the axes and projections it refreshes; bFindCollisionPoint needs them for
        // this position.
        bcollided2d(pair);
    } else if (embedded) {
        b0.centre[0] = start[0][0];
        b0.centre[2] = start[0][1];
        b0.angle = start[0][2];
        b1.centre[0] = start[1][0];
        b1.centre[2] = start[1][1];
        b1.angle = start[1][2];
        bcollided2d(pair);
        time = 4096;
    }
    hit->embedded = embedded;
    return time;
}

// Needs the projections of an overlap test that returned 1. Of the eight faces, the one with the
// least penetration gives the normal and depth, and the other box's corner deepest behind that
// face is the point.
void bFindCollisionPoint(BOX_2D_PAIR* pair, BOX_2D_HIT* hit) {
    const BOX_2D& b0 = pair->box[0];
    const BOX_2D& b1 = pair->box[1];
    struct Entry {
        int32_t penetration;
        int owner;       // the box whose axis it is
        bool forward;    // its forward axis, else its side axis
        int sign;
    };
    const Entry entries[8] = {
        {b1.side_reach - b1.side_proj, 1, false, 1},      {b1.side_reach + b1.side_proj, 1, false, -1},
        {b1.forward_reach - b1.forward_proj, 1, true, 1}, {b1.forward_reach + b1.forward_proj, 1, true, -1},
        {b0.side_reach - b0.side_proj, 0, false, -1},     {b0.side_reach + b0.side_proj, 0, false, 1},
        {b0.forward_reach - b0.forward_proj, 0, true, -1}, {b0.forward_reach + b0.forward_proj, 0, true, 1},
    };
    // The two forward entries of box 0 add up to twice this reach, so one of them is always below
    // the starting value and the default choice is always replaced.
    int32_t best = b0.forward_reach + 1;
    int chosen = 7;
    for (int i = 0; i < 8; ++i)
        if (entries[i].penetration < best) {
            best = entries[i].penetration;
            chosen = i;
        }
    const Entry& e = entries[chosen];
    const BOX_2D& c = pair->box[e.owner];
    const BOX_2D& o = pair->box[1 - e.owner];
    const int32_t* n = e.forward ? c.forward : c.side;
    const int64_t f_dot = int64_t(o.forward[0]) * n[0] + int64_t(o.forward[2]) * n[2] + 2048;
    const int64_t s_dot = int64_t(o.side[0]) * n[0] + int64_t(o.side[2]) * n[2] + 2048;
    // Picks the direction along each axis of the other box that leads into the owner, giving the
    // corner and not the middle of a side.
    const int64_t sf = f_dot < 0 ? e.sign : -e.sign;
    const int64_t ss = s_dot < 0 ? e.sign : -e.sign;
    for (int k = 0; k < 3; k += 2)
        hit->point[k] = o.centre[k] + Rnd(ss * o.half_width * o.side[k] + sf * o.half_length * o.forward[k]);
    hit->point[1] = hit->point[3] = 0;
    // Makes the normal point from box 0 to box 1, whichever box owns the face.
    const int32_t sign = e.owner == 0 ? e.sign : -e.sign;
    hit->normal[0] = sign * n[0];
    hit->normal[1] = 0;
    hit->normal[2] = sign * n[2];
    hit->normal[3] = 0;
    hit->depth = best;
}

// `l` runs along the car and `x` across it. For a quarter of 100, l = 101 is the front pair, 100
// the middle and -100 already the rear pair, so x = 5 gives zones 1, 2 and 3.
int DamageZone(int32_t x, int32_t l, int32_t quarter) {
    if (l > quarter) return x > 0 ? 1 : 0;
    if (l <= -quarter) return x > 0 ? 3 : 4;
    return x > 0 ? 2 : 5;
}

// `hit` is an offset from the car's centre in world axes, since it is projected straight onto the
// matrix columns. Returns 1 only when damage was applied.
int DamageCar3D(_CAR_DATA* car, const int32_t hit[3], int32_t strength) {
    if (CheatOn(3) && (car->id == 0 || gDoTraining)) return 0;
    if (CheatOn(6) && car->model == 1) return 0;
    if (!IsAiCar(*car)) strength = int32_t(int64_t(strength) * player_damage_factor / 100);
    // Tested after the percentage, so a low player_damage_factor can cancel a weak hit completely.
    if (strength < 4096) return 0;
    const int16_t* m = car->mat;
    const int32_t col0[3] = {m[0], m[3], m[6]}, col2[3] = {m[2], m[5], m[8]};
    const int32_t x = Rnd(Dot3(hit, col0)), l = Rnd(Dot3(hit, col2));
    const int zone = DamageZone(x, l, CarModel(*car).col_box[2] >> 1);
    const int32_t k = carfx::Min(strength >> 8, 1024);
    // Rises faster than the strength: k = 512 gives 768, and the cap of 1024 gives 2048.
    int32_t amount = (k * k + k * 1024) >> 10;
    if (IsAiCar(*car)) {
        if (GameMode == 346 || GameMode == 347 || GameMode == 446 || GameMode == 447)
            amount = (7 * (strength / 400) + 7168) >> 3;
        else
            amount += 16;
    }
    ApplyZoneDamage(*car, zone, amount, amount);
    return 1;
}

// The car must be the pair's first box, as the zone is measured from that box's centre and axes.
// The cheat flags are not tested here, so that is up to the caller.
void DamageCar(_CAR_DATA* car, const BOX_2D_PAIR* pair, const int32_t point[3], int32_t strength) {
    if (strength < 40960) return;
    const BOX_2D& b = pair->box[0];
    const int64_t dx = int64_t(point[0]) - b.centre[0], dz = int64_t(point[2]) - b.centre[2];
    const int32_t x = Rnd(dx * b.side[0] + dz * b.side[2]);
    const int32_t l = Rnd(dx * b.forward[0] + dz * b.forward[2]);
    const int zone = DamageZone(x, l, CarModel(*car).col_box[2] >> 1);
    const int32_t amount = carfx::Min(strength / 300, 2048);
    // The total grows more slowly than the zone: a strength of 409600 adds 1365 to the zone but
    // 682 to the total, or 227 for car 0 when MissionEasy() holds.
    const int32_t total = car->id == 0 && MissionEasy() ? amount / 6 : amount >> 1;
    ApplyZoneDamage(*car, zone, amount, total);
}
