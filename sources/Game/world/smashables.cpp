/*
 * Knocks map objects loose and animates their flight. damage_object copies a hit object into a
 * ring of pieces and overwrites the object's x with kSmashedObjectX; from then on the piece
 * carries the real x, while y and z go on changing in the map object itself. MoveSmashable_object
 * advances the pieces until they come to rest or the map replaces their object. Lamps have a ring
 * of their own that counts hits. Snapshots store objects as indices into cell_objects, so the map
 * has to be in place before one is loaded.
 */
#include "Game/world/smashables.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Game/world/chairs.h"
#include "Game/world/level_models.h"
#include "Game/world/road_height.h"
#include "Game/world/scenery.h"
#include "platform/hook_records.h"

// The model pointers stay null until FindSmashableModels fills them. The closing null row lies
// past kSmashableKinds, so the loops here do not reach it.
SMASHABLE_OBJECT smashable[kSmashableKinds + 1] = {
    {nullptr, "CONE", 29, -100, 11025},       {nullptr, "CONE1", 29, -100, 11025},
    {nullptr, "CONE2", 29, -100, 11025},      {nullptr, "CONE3", 29, -100, 11025},
    {nullptr, "TRAININGCONES1", 29, -100, 11025}, {nullptr, "TRAININGCONES2", 29, -100, 11025},
    {nullptr, "TRAININGCONES3", 29, -100, 11025}, {nullptr, "TRAININGCONES4", 29, -100, 11025},
    {nullptr, "BIGCONE", 29, -100, 11025},    {nullptr, "BALLARD", 29, -100, 11025},
    {nullptr, "BALLARD2", 29, -100, 11025},   {nullptr, "SKIP", 31, -3500, 11025},
    {nullptr, "BIN1", 31, -3500, 11025},      {nullptr, "BIN2", 31, -3500, 11025},
    {nullptr, "BOX1", 28, -100, 11025},       {nullptr, "BOX2", 28, -100, 11025},
    {nullptr, "BARR1", 31, -3500, 11025},     {nullptr, "CP_BARRIER", 30, -1300, 11025},
    {nullptr, "CP_BARR2", 30, -1300, 11025},  {nullptr, "FENCE", 31, -3500, 11025},
    {nullptr, "PHONE", 30, -1300, 11025},     {nullptr, "PHONE1", 30, -1300, 11025},
    {nullptr, "PHONE2", 30, -1300, 11025},    {nullptr, "EBOX", 28, -100, 11025},
    {nullptr, "SIGN1", 31, -3500, 11025},     {nullptr, "SIGN2", 31, -3500, 11025},
    {nullptr, "SIGN3", 31, -3500, 11025},     {nullptr, "SIGN4", 31, -3500, 11025},
    {nullptr, "SIGN5", 31, -3500, 11025},     {nullptr, "SIGN6", 31, -3500, 11025},
    {nullptr, "TABLE", 31, -3500, 11025},     {nullptr, "TABLE2", 31, -3500, 11025},
    {nullptr, "PARK_M", 30, -2500, 11025},    {nullptr, "PARASOL", 31, -3500, 11025},
    {nullptr, "UMBRELLA", 31, -3500, 11025},  {nullptr, "CHAIR", 31, -3500, 11025},
    {nullptr, "CHAIR2", 31, -3500, 11025},    {nullptr, "BOARD1", 31, -3500, 11025},
    {nullptr, "BOARD2", 31, -3500, 11025},    {nullptr, "BOARD3", 31, -3500, 11025},
    {nullptr, "PAPERBOX", 31, -3500, 11025},  {nullptr, "PAPERBOX2", 31, -3500, 11025},
    {nullptr, "FIREH", 30, -2500, 11025},     {nullptr, "TAR_DRUM", 30, -1300, 11025},
    {nullptr, "DRUM", 30, -1300, 11025},      {nullptr, "BENCH", 31, -3500, 11025},
    {nullptr, "HOTDOGS", 30, -1300, 11025},   {nullptr, "WOODBAR", 38, 0, 11025},
    {nullptr, nullptr, 0, 0, 0},
};
DAMAGED_OBJECT damaged_object[kDamagedObjects] = {};
int32_t NextDamagedPmeter = 0;
DAMAGED_LAMP damaged_lamp[kDamagedLamps] = {};
int32_t NextDamagedLamp = 0;
int32_t ModelTimeBonus[1152] = {};
int32_t giSmashablesHit = 0;

namespace {

// Empty until SetSmashableHooks runs, so each hook is tested before it is called.
SMASHABLE_HOOKS hooks{};
constexpr const char* kSmashableHookSlots[] = {"ReportCarnage", "carnage_flags", "AddTimeBonus", "PaybackNear"};

// With no map the count is 0, which makes SmashableStateLoad refuse every index except -1.
int32_t MapObjectCount() { return cell_objects ? num_straddlers + kRegionSlots * kSlotObjects : 0; }

int32_t ObjectIndex(const _OUT_CELL_OBJECT* o) {
    if (!o || !cell_objects || o < cell_objects || o >= cell_objects + MapObjectCount()) return -1;
    return int32_t(o - cell_objects);
}

void ClearLamps() {
    // Deliberate: an empty entry holds no lamp (-1), so that lamp 0 is not taken as already hit.
    for (DAMAGED_LAMP& l : damaged_lamp) l = {0, -1};
    NextDamagedLamp = 0;
}

}  // namespace

void SetSmashableHooks(const SMASHABLE_HOOKS& h) {
    hooks = h;
    InstallHookRecord("SMASHABLE_HOOKS", hooks, kSmashableHookSlots);
}

void InitialiseSmashableObjects() {
    // A null object marks a free piece, so zeroing the array stops all flights.
    std::memset(damaged_object, 0, sizeof damaged_object);
    NextDamagedPmeter = 0;
    ClearLamps();
    std::memset(ModelTimeBonus, 0, sizeof ModelTimeBonus);
    giSmashablesHit = 0;
}

void FindSmashableModels() {
    for (int i = 0; i < kSmashableKinds; ++i) smashable[i].model = FindModelPtrWithName(smashable[i].name);
}

const SMASHABLE_OBJECT* SmashableRow(const MODEL* model) {
    // A kind without a model holds a null pointer too, so a null argument would otherwise match
    // its row.
    if (!model) return nullptr;
    for (int i = 0; i < kSmashableKinds; ++i)
        if (smashable[i].model == model) return &smashable[i];
    return nullptr;
}

int damage_object(_OUT_CELL_OBJECT* o, const int32_t v[3]) {
    if (!o) return 0;
    // An object that is already a piece earns no second bonus or count. The result 1 tells the
    // caller so; a fresh hit returns 0.
    for (DAMAGED_OBJECT& d : damaged_object)
        if (d.object == o) {
            ++d.ticks;
            return 1;
        }
    const int model = o->model;
    if (hooks.carnage_flags && (*hooks.carnage_flags & 1) && hooks.ReportCarnage) hooks.ReportCarnage(model);
    if (hooks.AddTimeBonus) {
        // The hook is called even for a model number outside the table, with a bonus of 0.
        hooks.AddTimeBonus(model >= 0 && model < 1152 ? ModelTimeBonus[model] : 0);
        if (hooks.PaybackNear && hooks.PaybackNear()) hooks.AddTimeBonus(1);
    }
    ++giSmashablesHit;

    // When the ring is full this replaces the piece stored longest ago, and that piece's object
    // stays at kSmashedObjectX.
    DAMAGED_OBJECT& d = damaged_object[NextDamagedPmeter];
    NextDamagedPmeter = NextDamagedPmeter >= kDamagedObjects - 1 ? 0 : NextDamagedPmeter + 1;
    d.ticks = 0;
    // Has to be read before o->x is overwritten below, since the piece then holds the only copy.
    d.x = int32_t(o->x);
    d.vx = int16_t(v[0] >> 10);
    d.vz = int16_t(v[2] >> 10);
    // Negative y is up, so both terms are turned negative whichever way the hit came: v[0] = 100
    // and v[2] = -200 sum to -300 and give vy = -150. The sum is cut to 16 bits before it is
    // halved.
    const int32_t up_x = d.vx < 0 ? v[0] : -v[0];
    const int32_t up_z = d.vz < 0 ? v[2] : -v[2];
    int16_t vy = int16_t(int16_t(up_x + up_z) >> 1);
    // Visual only: the spin takes the standard library's generator, not the game's.
    const int r = std::rand();
    d.spin = (r & 1) ? vy / 2 : -(vy / 2);
    d.spin_direction = (r & 2) ? 1 : -1;
    // Limits only the upward speed; the spin above was taken from the unlimited value.
    if (vy < -150) vy = -150;
    d.vy = vy;
    d.spare = 0;
    d.object = o;
    SmashChair(o->x, o->z);
    // Set after SmashChair, which needs the real x. MoveSmashable_object later relies on this
    // value to see that the object is still the one that was hit.
    o->x = kSmashedObjectX;
    return 0;
}

void MoveSmashable_object() {
    if (GamePaused) return;
    for (DAMAGED_OBJECT& d : damaged_object) {
        _OUT_CELL_OBJECT* o = d.object;
        if (!o) continue;
        // Its region was streamed in again: the map holds a fresh object there now.
        if (o->x != kSmashedObjectX) {
            d.object = nullptr;
            continue;
        }
        if (!std::isfinite(o->y) || !std::isfinite(o->z)) {
            d.object = nullptr;
            continue;
        }
        // The x must come from the piece, because o->x holds only the marker.
        VECTOR at{float(d.x), 0.0f, o->z, 0.0f};
        const int32_t g = MapHeight(&at);
        // Map heights grow upward and y grows downward, so the ground is at y = -g. With g = 100
        // the piece flies while y is below -50.
        if (o->y < float(50 - g)) {
            d.x += d.vx / 2;
            o->y += float(d.vy / 2);
            o->z += float(d.vz / 2);
            ++d.ticks;
            // Gravity acts after the move: a piece starting at vy = -150 rises 75 units first and
            // then has -142.
            d.vy = int16_t(d.vy + 8);
        } else if (d.vy < 21) {
            d.object = nullptr;
        } else {
            // Puts the piece one unit above the landing limit, so that the next tick moves it
            // again. A landing at vy = 40 bounces at -10; one below 21 ends the flight.
            o->y = float(49 - g);
            d.vy = int16_t(-(d.vy / 4));
        }
    }
}

int damage_lamp(int32_t lamp_id) {
    // Empty entries hold -1, so a negative id would match one of them.
    if (lamp_id < 0) return 0;
    for (DAMAGED_LAMP& l : damaged_lamp)
        if (l.id == lamp_id) {
            // The first hit only creates the entry with 0 hits, so the fourth returns 1, and no
            // later one does. Stopping at 255 keeps the count from wrapping round to 2 again.
            const int breaks = l.hits == 2 ? 1 : 0;
            if (l.hits < 255) ++l.hits;
            return breaks;
        }
    // A lamp pushed out of the ring starts from its first hit again.
    damaged_lamp[NextDamagedLamp] = {0, lamp_id};
    NextDamagedLamp = NextDamagedLamp >= kDamagedLamps - 1 ? 0 : NextDamagedLamp + 1;
    return 0;
}

int32_t LampId(const _OUT_CELL_OBJECT* object) { return ObjectIndex(object); }

int EnableModel(int model, int value) {
    // A refused number returns 0, the same as a model whose old value was 0.
    if (model < 0 || model >= kMaxLevelModels) {
        LogFailure("EnableModel: model %d", model);
        return 0;
    }
    const int old = ModelActive[model];
    ModelActive[model] = value;
    return old;
}

void SmashableStateSave(uint8_t out[kSmashableStateBytes]) {
    ByteWriter w;
    // The order and widths must match SmashableStateLoad: 28 bytes for each piece, 5 for each
    // lamp.
    for (const DAMAGED_OBJECT& d : damaged_object) {
        w.s32le(d.ticks);
        w.s32le(d.spin);
        w.s32le(d.spin_direction);
        w.s32le(d.x);
        w.s16le(d.vx);
        w.s16le(d.vy);
        w.s16le(d.vz);
        w.s16le(d.spare);
        w.s32le(d.object ? ObjectIndex(d.object) : -1);
    }
    w.s32le(NextDamagedPmeter);
    for (const DAMAGED_LAMP& l : damaged_lamp) {
        w.u8(l.hits);
        w.s32le(l.id);
    }
    w.s32le(NextDamagedLamp);
    w.s32le(giSmashablesHit);
    std::memcpy(out, w.data().data(), kSmashableStateBytes);
}

bool SmashableStateLoad(std::span<const uint8_t> in) {
    if (in.size() < kSmashableStateBytes) return LogFailure("Smashables: snapshot of %zu bytes", in.size());
    ByteReader r(in.first(kSmashableStateBytes));
    // Everything is read into locals and checked first, so a refused snapshot leaves the running
    // state untouched.
    DAMAGED_OBJECT pieces[kDamagedObjects] = {};
    int32_t indices[kDamagedObjects] = {};
    for (int i = 0; i < kDamagedObjects; ++i) {
        DAMAGED_OBJECT& d = pieces[i];
        d.ticks = r.s32le();
        d.spin = r.s32le();
        d.spin_direction = r.s32le();
        d.x = r.s32le();
        d.vx = r.s16le();
        d.vy = r.s16le();
        d.vz = r.s16le();
        d.spare = r.s16le();
        indices[i] = r.s32le();
        if (indices[i] < -1 || indices[i] >= MapObjectCount())
            return LogFailure("Smashables: snapshot piece %d names object %d", i, indices[i]);
    }
    const int32_t next_piece = r.s32le();
    DAMAGED_LAMP lamps[kDamagedLamps] = {};
    for (DAMAGED_LAMP& l : lamps) {
        l.hits = r.u8();
        l.id = r.s32le();
    }
    const int32_t next_lamp = r.s32le();
    const int32_t hits = r.s32le();
    // Both values index the rings directly at the next hit, so they must lie within them.
    if (next_piece < 0 || next_piece >= kDamagedObjects || next_lamp < 0 || next_lamp >= kDamagedLamps)
        return LogFailure("Smashables: snapshot counters %d, %d", next_piece, next_lamp);
    for (int i = 0; i < kDamagedObjects; ++i) {
        damaged_object[i] = pieces[i];
        damaged_object[i].object = indices[i] >= 0 ? &cell_objects[indices[i]] : nullptr;
        // Without the marker MoveSmashable_object would take the object for a freshly streamed one
        // and drop the piece. Its y and z are not in the snapshot and stay as the map has them.
        if (damaged_object[i].object) damaged_object[i].object->x = kSmashedObjectX;
    }
    NextDamagedPmeter = next_piece;
    for (int i = 0; i < kDamagedLamps; ++i) damaged_lamp[i] = lamps[i];
    NextDamagedLamp = next_lamp;
    giSmashablesHit = hits;
    return true;
}
