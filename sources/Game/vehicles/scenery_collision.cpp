/*
 * Turns the scenery boxes near one car into world boxes and passes them to the car collision,
 * which may move the car. CheckScenaryCollisions finds the car's map cell, tests the event objects
 * and the helicopter at once, then walks the cell's object list. CheckCollisionWithObject places
 * each box and either collides it straight away or leaves it in pbbox, with its object at the same
 * index in pcop. Once the list is done, pending boxes are merged in pairs and the survivors are
 * collided. The pending arrays and bboxcount are shared by all cars, so one car must be finished
 * before the next begins.
 */
#include "Game/vehicles/scenery_collision.h"

#include <algorithm>
#include <cmath>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/events.h"
#include "Game/missions/set_pieces.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/map_stream.h"

int32_t gLastModelCollisionCheck = 0;
SCENERY_BOX pbbox[kPendingBoxes] = {};
_OUT_CELL_OBJECT* pcop[kPendingBoxes] = {};
int32_t bboxcount = 0;

namespace {

constexpr int kChaseCar = kCarDataRecords - 1;
constexpr uint16_t kSmashableFlag = 0x400;
// Coordinates beyond this are damaged data (a city is far smaller); they are never converted.
constexpr float kLargestCoordinate = 1.0e9f;

// One flag per kind of warning. The checks run for several cars every tick, so without the flags a
// single bad record would fill the log.
struct State {
    bool warned_objects = false;
    bool warned_rotations = false;
} s;

// Must hold before CellList runs, which divides by region_size and reads cell_ptrs without testing
// either.
bool MapReady() {
    return cell_ptrs && cells && cell_objects && region_size > 0 && cells_across > 0 && cells_down > 0;
}

// Rejects NaN and infinity as well as huge values, because converting a float that does not fit an
// integer type is undefined in C++.
bool Finite(float v) { return std::isfinite(v) && std::fabs(v) < kLargestCoordinate; }

// All callers share one flag, so only the first bad value of whatever kind is logged.
void WarnObjectsOnce(const char* what, int value) {
    if (s.warned_objects) return;
    s.warned_objects = true;
    LogFailure("Scenery collision: %s %d ignored", what, value);
}

// Hands one box to the car collision; a hit queues the car for denting.
void Collide(_CAR_DATA* car, int car_index, SCENERY_BOX* box, _OUT_CELL_OBJECT* object) {
    // Noted before the collision, so it names the last box tested, whether or not that box was
    // hit.
    gLastModelCollisionCheck = object->model;
    if (CarBuildingCollision(car, box, object)) QueueDentCar(car_index - 1);
}

// The cell list (first entry, -1 empty) of the map cell under a position; false when that cell
// lies off the map or its region is not loaded.
bool CellList(const int32_t position[3], int32_t* list) {
    // Adding half the map's size moves the origin from the middle of the map to its corner, so
    // that cell numbers start at 0.
    const int32_t cx = MapCellCoord(float(units_across_halved) + float(position[0]));
    const int32_t cz = MapCellCoord(float(units_down_halved) + float(position[2]));
    if (cx < 0 || cz < 0 || cx >= cells_across || cz >= cells_down) return false;
    const int32_t rx = cx / region_size, rz = cz / region_size;
    // The slot comes from the parity of the region's column and row, so any two by two block of
    // neighbouring regions fills four different slots. Region (3, 2) goes to slot 1.
    const int slot = (rx & 1) | ((rz & 1) << 1);
    // Regions two apart share a slot, so the slot's recorded region number must match; otherwise
    // the cell entries belong to another part of the map.
    if (regions_unpacked[slot] != rx + regions_across * rz) return false;
    *list = cell_ptrs[slot * region_size * region_size + cx % region_size + region_size * (cz % region_size)];
    return true;
}

// Does no bounds check of its own: the caller must have made sure that bboxcount is below
// kPendingBoxes.
void Append(const SCENERY_BOX& box, _OUT_CELL_OBJECT* object) {
    pbbox[bboxcount] = box;
    pcop[bboxcount] = object;
    ++bboxcount;
}

}  // namespace

void CheckCollisionWithObject(_OUT_CELL_OBJECT* object, const int32_t position[3], _CAR_DATA* car, int car_index,
                              const MODEL* model, int merge) {
    if (!model || !model->collision || model->collision->count <= 0) return;
    if (!matrix_mem) {
        if (!s.warned_rotations) LogFailure("Scenery collision: no object rotation table");
        s.warned_rotations = true;
        return;
    }
    if (!Finite(object->x) || !Finite(object->y) || !Finite(object->z)) return WarnObjectsOnce("object at model", object->model);
    // Squared distances need 64 bits: 50000 units squared is 2.5e9, already past int32_t.
    const int64_t dx = int64_t(object->x - float(position[0]));
    const int64_t dz = int64_t(object->z - float(position[2]));
    if (!Finite(model->radius)) return WarnObjectsOnce("radius of model", object->model);
    // The car's speed widens the reach, so a faster car tests objects from further off. Speed 100
    // and radius 500 give 1760 units.
    const int64_t reach = int64_t(car->speed) + 1160 + int64_t(model->radius);
    if (dx * dx + dz * dz >= reach * reach) return;
    // The mask wraps the negated angle into the table: angle 1024 reads entry 3072.
    const MATRIX& R = matrix_mem[(-object->angle) & 4095];
    const MODEL_COLLISION_BOX* boxes = CollisionBoxes(model->collision);
    // Smashable models skip the pending list even when merging is asked for, so they are never
    // joined to a neighbouring box.
    const bool immediate = !merge || (model->flags & kSmashableFlag);
    for (int32_t i = 0; i < model->collision->count; ++i) {
        const MODEL_COLLISION_BOX& b = boxes[i];
        if (b.kind != 0 && b.kind != 1) continue;
        const float cx = float(b.x), cy = float(b.y), cz = float(b.z);
        const float wx = cz * R.m[2][0] + cx * R.m[0][0] + object->x;
        const float wz = cz * R.m[2][2] + cx * R.m[0][2] + object->z;
        // Object and box heights are stored growing downward, while the collision wants y upward.
        const float wy = -(cy + object->y);
        SCENERY_BOX box{};
        box.x = int32_t(wx);
        box.y = int32_t(wy);
        box.z = int32_t(wz);
        // Kind 0 has its own depth, width and yaw on top of the object's angle; kind 1 is square,
        // takes both sizes from the width and turns only with the object.
        if (b.kind == 0) {
            box.half_depth = b.depth / 2;
            box.half_width = b.width / 2;
            box.angle = (b.yaw + object->angle) & 4095;
        } else {
            box.half_depth = box.half_width = b.width / 2;
            box.angle = object->angle & 4095;
        }
        box.half_height = b.height / 2;
        // When the list is full, further boxes are collided at once and unmerged, so none is
        // dropped and the arrays are not overrun.
        if (immediate || bboxcount >= kPendingBoxes)
            Collide(car, car_index, &box, object);
        else
            Append(box, object);
    }
}

void CheckCollisionWithChopper(const int32_t position[3], _CAR_DATA* car, int car_index) {
    static _OUT_CELL_OBJECT view;   // lives on: the collision may keep the object it is handed
    const MODEL* model = nullptr;
    if (!ChopperCollisionView(&view, &model)) return;
    CheckCollisionWithObject(&view, position, car, car_index, model, 0);
}

void CheckCollisionWithEvents(const int32_t position[3], _CAR_DATA* car, int car_index) {
    static _OUT_CELL_OBJECT views[kPendingBoxes];
    static MODEL* models[kPendingBoxes];
    const int n = EventCollisionObjects(views, models, kPendingBoxes);
    for (int i = 0; i < n && i < kPendingBoxes; ++i)
        CheckCollisionWithObject(&views[i], position, car, car_index, models[i], 0);
}

int MergeAllBoxes(SCENERY_BOX* b, SCENERY_BOX* a, int car_index) {
    if (car_index != 0 && car_index <= 64) return 0;
    // 4096 is a full turn, so only boxes at exact quarter turns pass.
    if (a->angle % 1024 != 0 || b->angle % 1024 != 0) return 0;
    const _CAR_DATA& car = car_data[car_index < kCarDataRecords ? car_index : 0];
    const int32_t car_x = car.pos[0], car_y = car.pos[1], car_z = car.pos[2];
    auto reaches = [&](const SCENERY_BOX* box) {
        const int64_t dy = int64_t(car_y) - box->y;
        return (dy < 0 ? -dy : dy) <= int64_t(box->half_height) + 125;
    };
    if (!reaches(a) || !reaches(b)) return 0;
    // Quarter turns without the 1024 bit (0 and 2048) are rewritten as 1024 with their half sizes
    // swapped. The footprint stays the same, but from here half_depth runs along x and half_width
    // along z for both boxes. The change remains even if the merge is then refused.
    for (SCENERY_BOX* box : {a, b})
        if (!(box->angle & 1024)) {
            box->angle = 1024;
            const int32_t t = box->half_depth;
            box->half_depth = box->half_width;
            box->half_width = t;
        }
    auto side = [](int32_t car_v, int32_t box_v) { return car_v - box_v > 0 ? 1 : -1; };
    auto abs64 = [](int64_t v) { return v < 0 ? -v : v; };
    bool merge = false;
    const int sax = side(car_x, a->x), sbx = side(car_x, b->x);
    // Both boxes must lie on the same side of the car in x, with near faces at most 49 units apart
    // and less than 50 units between them in z. With the car at x 0, boxes at x 1000 and 1030 with
    // half depths 100 and 120 have faces at 900 and 910, which line up.
    if (sax == sbx) {
        const int64_t fa = int64_t(a->x) + sax * a->half_depth, fb = int64_t(b->x) + sbx * b->half_depth;
        merge = abs64(fa - fb) <= 49 &&
                abs64(int64_t(a->z) - b->z) < int64_t(a->half_width) + b->half_width + 50;
    }
    if (!merge) {
        const int saz = side(car_z, a->z), sbz = side(car_z, b->z);
        if (saz == sbz) {
            const int64_t fa = int64_t(a->z) + saz * a->half_width, fb = int64_t(b->z) + sbz * b->half_width;
            merge = abs64(fa - fb) <= 49 &&
                    abs64(int64_t(a->x) - b->x) < int64_t(a->half_depth) + b->half_depth + 50;
        }
    }
    if (!merge) return 0;
    const int32_t x0 = std::min(a->x - a->half_depth, b->x - b->half_depth);
    const int32_t x1 = std::max(a->x + a->half_depth, b->x + b->half_depth);
    const int32_t z0 = std::min(a->z - a->half_width, b->z - b->half_width);
    const int32_t z1 = std::max(a->z + a->half_width, b->z + b->half_width);
    // Halved here and not halved again below, so two boxes of equal y and height keep it: y 0 with
    // half height 200 spans -100 to 100, giving 200 again.
    const int32_t y0 = std::min(a->y - a->half_height / 2, b->y - b->half_height / 2);
    const int32_t y1 = std::max(a->y + a->half_height / 2, b->y + b->half_height / 2);
    a->x = (x0 + x1) >> 1;
    a->half_depth = (x1 - x0) >> 1;
    a->z = (z0 + z1) >> 1;
    a->half_width = (z1 - z0) >> 1;
    a->y = (y0 + y1) >> 1;
    a->half_height = y1 - y0;
    b->half_depth = 0;
    return 1;
}

void CheckScenaryCollisions(int n) {
    if (n < 0 || n >= kCarDataRecords) {
        WarnObjectsOnce("car", n);
        return;
    }
    if (ghost_mode || !MapReady()) return;
    _CAR_DATA* car = &car_data[n];
    if (gMissionReplaying && n > 19) {
        // Cars from record 20 up are skipped in a replay when more than 45000 units from the
        // camera on the ground plane (45000 squared is 2.025e9).
        const double dx = double(car->pos[0]) - camera_position.x, dz = double(car->pos[2]) - camera_position.z;
        if (dx * dx + dz * dz > 2.025e9) return;
    }
    // A copy, so the cell lookup and every reach test use the same point even after an earlier box
    // has moved the car.
    const int32_t position[3] = {car->pos[0], car->pos[1], car->pos[2]};
    int32_t list = -1;
    if (!CellList(position, &list)) return;
    bboxcount = 0;
    CheckCollisionWithEvents(position, car, n);
    CheckCollisionWithChopper(position, car, n);
    const int32_t objects = num_straddlers + kRegionSlots * kSlotObjects;
    const int32_t entries = kRegionSlots * kSlotCellData;
    // A damaged list could run in a circle: no list is longer than all the entries there are.
    int32_t entry = list;
    for (int steps = 0; entry >= 0 && steps < entries; ++steps) {
        if (entry >= entries) {
            WarnObjectsOnce("cell entry", entry);
            break;
        }
        const CELL_DATA& d = cells[entry];
        // Taken before the checks, so that continue moves on to the next entry instead of
        // repeating a bad one.
        entry = d.next;
        if (d.object < 0 || d.object >= objects) {
            WarnObjectsOnce("object", d.object);
            continue;
        }
        _OUT_CELL_OBJECT* o = &cell_objects[d.object];
        if (o->model < 0 || o->model >= num_level_models || o->model >= kMaxLevelModels) {
            WarnObjectsOnce("model", o->model);
            continue;
        }
        CheckCollisionWithObject(o, position, car, n, model_pointers[o->model], 1);
    }
    // A box absorbs at most one later box, because the inner loop stops at the first merge. Of
    // four wall boxes in a row that all line up, 0 takes 1 and 2 takes 3, leaving two.
    for (int i = 0; i < bboxcount; ++i) {
        if (pbbox[i].half_depth == 0) continue;
        for (int j = i + 1; j < bboxcount; ++j)
            if (pbbox[j].half_depth != 0 && MergeAllBoxes(&pbbox[j], &pbbox[i], n)) break;
    }
    for (int i = 0; i < bboxcount; ++i)
        if (pbbox[i].half_depth != 0) Collide(car, n, &pbbox[i], pcop[i]);
}

void DoScenaryCollisions() {
    CheckScenaryCollisions(0);
    if (gMissionRecording || gMissionReplaying) CheckScenaryCollisions(kChaseCar);
    if (!gDoTraining) CheckCivilianScenaryCollisions();
}
