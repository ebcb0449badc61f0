#include "Game/vehicles/car_record.h"

#include "Core/FileSystem/ByteIO.h"
#include "Game/shell/log.h"
#include "Game/vehicles/car_level_data.h"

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
    io.u8(c.id);
    io.u8(c.spare1);
    io.u8(c.model);
    io.u8(c.pad_controlled);
    for (auto& v : c.mat) io.s16(v);
    for (auto& v : c.padding22) io.u8(v);
    for (auto& v : c.pos) io.s32(v);
    for (auto& v : c.fpos) io.s32(v);
    for (auto& v : c.quat) io.s32(v);
    for (auto& v : c.vel) io.s32(v);
    for (auto& v : c.ang_vel) io.s32(v);
    for (auto& v : c.accel) io.s32(v);
    io.s32(c.spare100);
    for (auto& v : c.ang_accel) io.s32(v);
    io.s32(c.spare116);
    for (auto& w : c.wheel) {
        io.u8(w.susp);
        io.u8(w.locked);
        io.u8(w.surface);
        io.u8(w.unused);
    }
    for (auto& p : c.ground_point)
        for (auto& v : p) io.s32(v);
    for (auto& v : c.world_pos) io.s32(v);
    io.s32(c.spare212);
    for (auto& v : c.vel_units) io.s32(v);
    io.s32(c.spare228);
    for (auto& v : c.angles) io.s16(v);
    io.s16(c.spare238);
    io.s32(c.wheels_on_ground);
    io.s32(c.in_water);
    io.s32(c.drive_torque);
    io.s32(c.wheel_angle);
    io.s32(c.heading);
    io.s32(c.hand_brake);
    io.s32(c.burnout);
    io.s32(c.forward_speed);
    io.s32(c.speed);
    io.s32(c.front_slip);
    io.s32(c.rear_slip);
    for (auto& v : c.zone_damage) io.s32(v);
    io.s32(c.spare308);
    io.s32(c.total_damage);
    io.s16(c.collided);
    io.u8(c.cop_flag);
    io.u8(c.dent_pending);
    io.u8(c.autobrake);
    io.s8(c.steer_dir);
    io.u8(c.gear);
    io.u8(c.changing_gear);
    io.u16(c.revs);
    io.s16(c.idle_level);
}

struct Out {
    uint8_t* p;
    void put(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) *p++ = uint8_t(v >> (8 * i));
    }
    void u8(uint8_t v) { put(v, 1); }
    void s8(int8_t v) { put(uint8_t(v), 1); }
    void u16(uint16_t v) { put(v, 2); }
    void s16(int16_t v) { put(uint16_t(v), 2); }
    void s32(int32_t v) { put(uint32_t(v), 4); }
};

struct In {
    ByteReader r;
    void u8(uint8_t& v) { v = r.u8(); }
    void s8(int8_t& v) { v = int8_t(r.u8()); }
    void u16(uint16_t& v) { v = r.u16le(); }
    void s16(int16_t& v) { v = r.s16le(); }
    void s32(int32_t& v) { v = r.s32le(); }
};

}  // namespace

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
