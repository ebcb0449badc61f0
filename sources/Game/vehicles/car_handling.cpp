/*
 * Decodes the per-model rows, sets cars up at rest and converts a car's fixed-point state to its
 * matrix and whole-unit position. The fine position fpos counts sixteenths of a world unit.
 * Placing a car on the road moves world_pos alone, so TempBuildHandlingMatrix must then run with
 * from_world_pos 1 to carry the height into fpos. Models have to be decoded before a car is
 * placed, because its ride height comes from them. The checkpoint routines store the integration
 * arrays and the car queue at fixed byte offsets.
 */
#include "Game/vehicles/car_handling.h"

#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Game/missions/mission.h"
#include "Game/replay/replay.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/traffic.h"

CAR_MODEL_DATA car_models[kCarCosmeticsRows] = {};

_CAR_DATA* active_car_list[kCarDataRecords] = {};
int32_t num_active_cars = 0;
int32_t _tp[kCarDataRecords][kIntegrationWords] = {};
int32_t _d0[kCarDataRecords][kIntegrationWords] = {};
int32_t _d1[kCarDataRecords][kIntegrationWords] = {};
int32_t wetness = 0;
int32_t hit_delay = 0;
int32_t InWater = 0;
int32_t localOnGrass = 0;
int32_t gTimeInWater = 15;
int32_t wheelheight[4] = {};
uint8_t isWheelHeightInit = 0;
uint8_t DebrisTimer = 0;
int32_t WasOnGround = 1;
int32_t PlayerWipedOutTimer = 0;
int32_t gPlayerCarDamage = 0;
int32_t gCruiseControlSpeed = 0, gTEMP_CCSpeed = 0;
uint8_t lay_down_tracks = 0, rear_only = 0, continuous_track = 0, other_continuous_track = 0;
int32_t last_track_state[4] = {-1, -1, -1, -1}, other_last_track_state[4] = {-1, -1, -1, -1};
int32_t save_track_count = 0;
int32_t AllowSkidSound = 1;
int32_t PlayerCar = 0;

namespace {

constexpr int32_t kRestGravity = -10922;

// wetness and PlayerCar keep their values here; InitialiseCarHandling reads PlayerCar afterwards
// to pick the record it must not clear.
void ResetModuleState() {
    std::memset(active_car_list, 0, sizeof active_car_list);
    num_active_cars = 0;
    std::memset(_tp, 0, sizeof _tp);
    std::memset(_d0, 0, sizeof _d0);
    std::memset(_d1, 0, sizeof _d1);
    hit_delay = 0;
    InWater = 0;
    localOnGrass = 0;
    gTimeInWater = 15;
    std::memset(wheelheight, 0, sizeof wheelheight);
    isWheelHeightInit = 0;
    DebrisTimer = 0;
    WasOnGround = 1;
    PlayerWipedOutTimer = 0;
    gPlayerCarDamage = 0;
    gCruiseControlSpeed = gTEMP_CCSpeed = 0;
    lay_down_tracks = rear_only = continuous_track = other_continuous_track = 0;
    for (int i = 0; i < 4; ++i) last_track_state[i] = other_last_track_state[i] = -1;
    save_track_count = 0;
    AllowSkidSound = 1;
}

// Indices 0, 4 and 8 are the diagonal of the row-major matrix.
void SetIdentity(int16_t mat[9]) {
    for (int i = 0; i < 9; ++i) mat[i] = i % 4 == 0 ? 4096 : 0;
}

// The record's fine position and quaternion as one orientation state, and back.
void RebuildRecordMatrix(_CAR_DATA* car) {
    // Only the quaternion is copied back, because RebuildCarMatrix normalises it in place and
    // leaves the position words as they were.
    int32_t state[7];
    std::memcpy(state, car->fpos, sizeof car->fpos);
    std::memcpy(state + 3, car->quat, sizeof car->quat);
    RebuildCarMatrix(state, car);
    std::memcpy(car->quat, state + 3, sizeof car->quat);
}

// Lifts the car so that wheel 0's centre is level with the road: with the road at 100 and a wheel
// y of -40, world_pos y becomes 140. pos and fpos keep the old height.
void PutOnRoad(_CAR_DATA* car) {
    IVECTOR at{car->world_pos[0], car->world_pos[1], car->world_pos[2], 0};
    car->world_pos[1] = MapHeightInt(&at) - CarModel(*car).wheel_points[0][1];
}

// Writes low byte first whatever the host's byte order, so 0x01020304 is stored as 04 03 02 01.
void PutInt32s(uint8_t* out, const int32_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b) out[4 * i + size_t(b)] = uint8_t(uint32_t(v[i]) >> (8 * b));
}

void GetInt32s(ByteReader& r, int32_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i) v[i] = r.s32le();
}

}  // namespace

void LoadCarModels() {
    for (int row = 0; row < kCarCosmeticsRows; ++row) {
        CAR_MODEL_DATA& m = car_models[row];
        const uint8_t* bytes = car_cosmetics[row].bytes;
        ByteReader w(bytes + kCosWheelPoints, 32);
        // Each stored point takes 8 bytes, three 16-bit coordinates and two bytes skipped, hence
        // 32 bytes for four wheels and 96 for twelve body points.
        for (auto& p : m.wheel_points) {
            for (int16_t& c : p) c = w.s16le();
            w.skip(2);
        }
        ByteReader e(bytes + kCosEnginePower, 2);
        m.engine_power = e.s16le();
        ByteReader b(bytes + kCosBodyPoints, 96);
        for (auto& p : m.body_points) {
            for (int16_t& c : p) c = b.s16le();
            b.skip(2);
        }
        ByteReader c(bytes + kCosColBox, 6);
        for (int16_t& v : m.col_box) v = c.s16le();
    }
}

const CAR_MODEL_DATA& CarModel(const _CAR_DATA& car) {
    return car_models[car.model < kCarCosmeticsRows ? car.model : 0];
}

void NormaliseQuaternion(int32_t q[4]) {
    const int32_t len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Catches a length below 32, where one step could not bring the quaternion back to unit
    // length.
    if (len2 < 1024) {
        q[0] = q[1] = q[2] = 0;
        q[3] = 4096;
        return;
    }
    // This is (3 - length squared) / 2 at 4096 scale. At unit length len2 is 2^24, so k is 6144 -
    // 2048 = 4096 and nothing changes. A lone w of 4000 gives k = 4191 and becomes 4093. One step
    // corrects small drift only, so it has to be repeated as the state advances.
    const int32_t k = 6144 - (len2 >> 13);
    for (int i = 0; i < 4; ++i) q[i] = (q[i] * k + 2048) >> 12;
}

void LongQuaternion2Matrix(const int32_t q[4], int16_t mat[9]) {
    // Each term is twice the 4096-scale product, rounded: (a * b + 1024) >> 11.
    auto t = [](int32_t a, int32_t b) { return (a * b + 1024) >> 11; };
    // For a quarter turn about y, y and w are both 2896 and t(y, y) is 4095, so mat[0] is 1 and
    // mat[2] is 4095: the car's forward axis points along world x.
    const int32_t x = q[0], y = q[1], z = q[2], w = q[3];
    const int32_t m[9] = {
        4096 - t(y, y) - t(z, z), t(x, y) - t(z, w),        t(x, z) + t(y, w),
        t(x, y) + t(z, w),        4096 - t(x, x) - t(z, z), t(y, z) - t(x, w),
        t(x, z) - t(y, w),        t(y, z) + t(x, w),        4096 - t(x, x) - t(y, y),
    };
    for (int i = 0; i < 9; ++i) mat[i] = int16_t(m[i]);
}

void RebuildCarMatrix(int32_t* state, _CAR_DATA* car) {
    NormaliseQuaternion(state + 3);
    LongQuaternion2Matrix(state + 3, car->mat);
    // The shift rounds toward minus infinity, so a fine position of -17 gives -2, not -1.
    for (int i = 0; i < 3; ++i) car->pos[i] = car->world_pos[i] = state[i] >> 4;
}

void ComputeDelta(const int32_t* state, int32_t* delta) {
    const int32_t* q = state + 3;
    const int32_t* vel = state + 7;
    const int32_t* av = state + 10;
    // The quaternion derivative needs half the angular velocity, and the shift by 13 includes that
    // halving. Spins from -4096 to 4095 round to 0 and turn nothing; 8192 gives 1.
    const int32_t wx = (av[0] + 4096) >> 13, wy = (av[1] + 4096) >> 13, wz = (av[2] + 4096) >> 13;
    const int32_t qx = q[0], qy = q[1], qz = q[2], qw = q[3];
    // A velocity of 4096 gives 16 fine steps, which is one world unit.
    for (int i = 0; i < 3; ++i) delta[i] = vel[i] >> 8;
    delta[3] = (qw * wx + qz * wy - qy * wz + 2048) >> 12;
    delta[4] = (qw * wy + qx * wz - qz * wx + 2048) >> 12;
    delta[5] = (qw * wz + qy * wx - qx * wy + 2048) >> 12;
    delta[6] = (-qx * wx - qy * wy - qz * wz + 2048) >> 12;
    // These parts start at zero because accelerations and contact impulses are added to them
    // afterwards.
    for (int i = 7; i < 13; ++i) delta[i] = 0;
}

void InitCarPhysics(_CAR_DATA* car, const IVECTOR* position) {
    std::memset(car, 0, sizeof *car);
    // localOnGrass and gTimeInWater are shared by all cars, so setting up a traffic car resets
    // them too.
    localOnGrass = 0;
    const int32_t p[3] = {position->x, position->y, position->z};
    for (int i = 0; i < 3; ++i) {
        car->fpos[i] = p[i] * 16;
        car->pos[i] = car->world_pos[i] = p[i];
    }
    car->quat[3] = 4096;
    SetIdentity(car->mat);
    car->accel[1] = kRestGravity;
    gTimeInWater = 15;
}

void TempBuildHandlingMatrix(_CAR_DATA* car, int from_world_pos) {
    // This has to come before the next loop, which overwrites world_pos from fpos. With any other
    // argument, a height just written to world_pos is lost.
    if (from_world_pos == 1)
        for (int i = 0; i < 3; ++i) car->fpos[i] = car->world_pos[i] << 4;
    for (int i = 0; i < 3; ++i) car->pos[i] = car->world_pos[i] = car->fpos[i] >> 4;
    // A quaternion holds the half angle: a heading of 1024, a quarter turn, uses the sine and
    // cosine of 512, both about 2896. Pitch and roll are dropped.
    const int32_t h = car->heading / 2;
    car->quat[0] = 0;
    car->quat[1] = carfx::Sin(h);
    car->quat[2] = 0;
    car->quat[3] = carfx::Cos(h);
    RebuildRecordMatrix(car);
}

// The car's model must already be set, since the ride height depends on it. Only world_pos moves
// here, not fpos.
void InitPingedCar(_CAR_DATA* car, CIVILIAN_AI_DATA* ai) {
    PutOnRoad(car);
    for (_CAR_WHEEL& w : car->wheel) w.susp = 16;
    if (ai) SetAiGrounded(ai);
}

void ResetPlayerCar() {
    const IVECTOR origin{0, 0, 0, 0};
    InitCarPhysics(&car_data[PlayerCar], &origin);
}

void InitialiseCarHandling() {
    // PutOnRoad below reads the wheel points decoded here.
    LoadCarModels();
    ResetModuleState();
    ResetPadSteering();
    car_data[0].idle_level = 10000;
    num_active_cars = 0;
    hit_delay = 0;
    const IVECTOR origin{0, 0, 0, 0};
    for (int i = 0; i < kCarDataRecords; ++i) {
        _CAR_DATA& car = car_data[i];
        car.id = uint8_t(i);
        // The last record keeps its contents apart from its number; car_pad.cpp uses it as the
        // chase car.
        if (i == kCarDataRecords - 1) continue;
        car.model = 0;
        // The player's record is not cleared, because its start position is already in place and
        // is used below.
        if (i != PlayerCar) InitCarPhysics(&car, &origin);
    }
    DebrisTimer = 0;
    WasOnGround = 1;

    // Deliberate: an out-of-range PlayerCar would index past the table; the player is record 0.
    _CAR_DATA& player = car_data[PlayerCar >= 0 && PlayerCar < kCarDataRecords ? PlayerCar : 0];
    // The position comes from fpos here, as the argument is 0; only the heading and felony rating
    // come from the mission start.
    if (Reuse_player_data) {
        player.heading = MStart.heading;
        FelonyRating = MStart.felony;
        TempBuildHandlingMatrix(&player, 0);
    }
    // A chase being recorded and one being replayed both leave before the road placement, so
    // neither has its start height changed.
    if (gMissionRecording) {
        gAutobrake = 1;
        return;
    }
    if (gMissionReplaying) return;
    // The order matters: the road height goes into world_pos first, then the rebuild copies it to
    // fpos and pos.
    PutOnRoad(&player);
    TempBuildHandlingMatrix(&player, 1);
    for (_CAR_WHEEL& w : player.wheel) w.susp = 16;
}

void HandlingStateSave(uint8_t* block) {
    // Each array takes 66 * 13 * 4 = 3432 bytes, so the counters start at 10296, the queue at
    // 10308 and DebrisTimer at 10572.
    constexpr size_t kStateWords = size_t(kCarDataRecords) * kIntegrationWords;
    PutInt32s(block, &_tp[0][0], kStateWords);
    PutInt32s(block + 3432, &_d0[0][0], kStateWords);
    PutInt32s(block + 6864, &_d1[0][0], kStateWords);
    PutInt32s(block + 10296, &num_active_cars, 1);
    PutInt32s(block + 10300, &hit_delay, 1);
    PutInt32s(block + 10304, &wetness, 1);
    // Entries beyond the queue's end are stored as 0, so old contents of the block don't remain in
    // them.
    std::memset(block + 10308, 0, 4 * size_t(kCarDataRecords));
    for (int i = 0; i < num_active_cars && i < kCarDataRecords; ++i) {
        // Queue entries are stored as record indices, since a pointer would mean nothing in
        // another run.
        const int32_t index = int32_t(active_car_list[i] - car_data);
        PutInt32s(block + 10308 + 4 * size_t(i), &index, 1);
    }
    block[10572] = DebrisTimer;
    PutInt32s(block + 10576, &WasOnGround, 1);
}

bool HandlingStateLoad(const uint8_t* block) {
    ByteReader r(block, kHandlingStateBytes);
    // The count and every queued index are checked before any global is written, which is what
    // leaves the state unchanged on refusal.
    r.skip(10296);
    const int32_t count = r.s32le();
    if (count < 0 || count > kCarDataRecords)
        return LogFailure("Handling checkpoint: %d queued cars", count);
    int32_t indices[kCarDataRecords] = {};
    ByteReader q(block + 10308, 4 * size_t(kCarDataRecords));
    for (int i = 0; i < count; ++i) {
        indices[i] = q.s32le();
        if (indices[i] < 0 || indices[i] >= kCarDataRecords)
            return LogFailure("Handling checkpoint: queue entry %d names car %d", i, indices[i]);
    }
    constexpr size_t kStateWords = size_t(kCarDataRecords) * kIntegrationWords;
    // A second reader starts again from byte 0. It runs straight through the three arrays into the
    // three counters, so these reads must keep the order used in HandlingStateSave.
    ByteReader s(block, kHandlingStateBytes);
    GetInt32s(s, &_tp[0][0], kStateWords);
    GetInt32s(s, &_d0[0][0], kStateWords);
    GetInt32s(s, &_d1[0][0], kStateWords);
    num_active_cars = s.s32le();
    hit_delay = s.s32le();
    wetness = s.s32le();
    std::memset(active_car_list, 0, sizeof active_car_list);
    for (int i = 0; i < count; ++i) active_car_list[i] = &car_data[indices[i]];
    DebrisTimer = block[10572];
    ByteReader g(block + 10576, 4);
    WasOnGround = g.s32le();
    return true;
}
