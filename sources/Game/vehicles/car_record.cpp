#include "Game/vehicles/car_record.h"

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_level_data.h"

static_assert(sizeof(_CAR_DATA) == kCarDataBytes);
static_assert(offsetof(_CAR_DATA, fpos) == 36 && offsetof(_CAR_DATA, quat) == 48);
static_assert(offsetof(_CAR_DATA, ang_vel) == 76 && offsetof(_CAR_DATA, accel) == 88);
static_assert(offsetof(_CAR_DATA, ang_accel) == 104 && offsetof(_CAR_DATA, vel_units) == 216);
static_assert(offsetof(_CAR_DATA, wheels_on_ground) == 240 && offsetof(_CAR_DATA, drive_torque) == 248);
static_assert(offsetof(_CAR_DATA, forward_speed) == 268 && offsetof(_CAR_DATA, spare308) == 308);
static_assert(offsetof(_CAR_DATA, cop_flag) == 318 && offsetof(_CAR_DATA, autobrake) == 320);
static_assert(offsetof(_CAR_DATA, gear) == 322 && offsetof(_CAR_DATA, idle_level) == 326);

namespace {

// One walk over the fields in stored order for both directions.
template <class Io>
void Fields(Io& io, auto& c) {
    io.u8("id", c.id);
    io.u8("spare1", c.spare1);
    io.u8("model", c.model);
    io.u8("pad_controlled", c.pad_controlled);
    for (auto& v : c.mat) io.s16("mat", v);
    for (auto& v : c.padding22) io.u8("padding22", v);
    for (auto& v : c.pos) io.s32("pos", v);
    for (auto& v : c.fpos) io.s32("fpos", v);
    for (auto& v : c.quat) io.s32("quat", v);
    for (auto& v : c.vel) io.s32("vel", v);
    for (auto& v : c.ang_vel) io.s32("ang_vel", v);
    for (auto& v : c.accel) io.s32("accel", v);
    io.s32("spare100", c.spare100);
    for (auto& v : c.ang_accel) io.s32("ang_accel", v);
    io.s32("spare116", c.spare116);
    for (auto& w : c.wheel) {
        io.u8("wheel.susp", w.susp);
        io.u8("wheel.locked", w.locked);
        io.u8("wheel.surface", w.surface);
        io.u8("wheel.unused", w.unused);
    }
    for (auto& p : c.ground_point)
        for (auto& v : p) io.s32("ground_point", v);
    for (auto& v : c.world_pos) io.s32("world_pos", v);
    io.s32("spare212", c.spare212);
    for (auto& v : c.vel_units) io.s32("vel_units", v);
    io.s32("spare228", c.spare228);
    for (auto& v : c.angles) io.s16("angles", v);
    io.s16("spare238", c.spare238);
    io.s32("wheels_on_ground", c.wheels_on_ground);
    io.s32("in_water", c.in_water);
    io.s32("drive_torque", c.drive_torque);
    io.s32("wheel_angle", c.wheel_angle);
    io.s32("heading", c.heading);
    io.s32("hand_brake", c.hand_brake);
    io.s32("burnout", c.burnout);
    io.s32("forward_speed", c.forward_speed);
    io.s32("speed", c.speed);
    io.s32("front_slip", c.front_slip);
    io.s32("rear_slip", c.rear_slip);
    for (auto& v : c.zone_damage) io.s32("zone_damage", v);
    io.s32("spare308", c.spare308);
    io.s32("total_damage", c.total_damage);
    io.s16("collided", c.collided);
    io.u8("cop_flag", c.cop_flag);
    io.u8("dent_pending", c.dent_pending);
    io.u8("autobrake", c.autobrake);
    io.s8("steer_dir", c.steer_dir);
    io.u8("gear", c.gear);
    io.u8("changing_gear", c.changing_gear);
    io.u16("revs", c.revs);
    io.s16("idle_level", c.idle_level);
}

struct Out {
    uint8_t* p;
    void put(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) *p++ = uint8_t(v >> (8 * i));
    }
    void u8(const char*, uint8_t v) { put(v, 1); }
    void s8(const char*, int8_t v) { put(uint8_t(v), 1); }
    void u16(const char*, uint16_t v) { put(v, 2); }
    void s16(const char*, int16_t v) { put(uint16_t(v), 2); }
    void s32(const char*, int32_t v) { put(uint32_t(v), 4); }
};

struct In {
    ByteReader r;
    void u8(const char*, uint8_t& v) { v = r.u8(); }
    void s8(const char*, int8_t& v) { v = int8_t(r.u8()); }
    void u16(const char*, uint16_t& v) { v = r.u16le(); }
    void s16(const char*, int16_t& v) { v = r.s16le(); }
    void s32(const char*, int32_t& v) { v = r.s32le(); }
};

// Names each field with its byte offset.
struct Names {
    void (*emit)(const char*, size_t, int32_t, void*);
    void* context;
    size_t offset = 0;
    void field(const char* name, int32_t v, size_t n) {
        emit(name, offset, v, context);
        offset += n;
    }
    void u8(const char* name, uint8_t v) { field(name, v, 1); }
    void s8(const char* name, int8_t v) { field(name, v, 1); }
    void u16(const char* name, uint16_t v) { field(name, v, 2); }
    void s16(const char* name, int16_t v) { field(name, v, 2); }
    void s32(const char* name, int32_t v) { field(name, v, 4); }
};

}  // namespace

void VisitCarData(const _CAR_DATA& car, void (*emit)(const char* name, size_t offset, int32_t value, void* context),
                  void* context) {
    Names n{emit, context};
    Fields(n, car);
}

void WriteCarData(const _CAR_DATA& car, uint8_t out[kCarDataBytes]) {
    Out o{out};
    Fields(o, car);
}

bool ReadCarData(std::span<const uint8_t> in, _CAR_DATA& out) {
    if (in.size() < kCarDataBytes) return LogFailure("Car record: %zu bytes", in.size());
    In i{ByteReader(in.first(kCarDataBytes))};
    _CAR_DATA c{};
    Fields(i, c);
    if (c.id >= kCarDataRecords) return LogFailure("Car record: id %u out of range", unsigned(c.id));
    if (c.model >= kCarCosmeticsRows) return LogFailure("Car record: model %u out of range", unsigned(c.model));
    out = c;
    return true;
}
