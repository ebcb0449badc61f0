/*
 * Saves the running game into one image of fixed size and brings it back. Building writes the
 * state of many modules in one set order, then zero filler, then a trailer with a marker, the
 * covered length and a CRC of the covered bytes. Parsing checks an image without changing the game
 * and works out where its variable parts begin; applying relies on those offsets, so an image has
 * to be parsed first. Applying overwrites globals block by block and can be refused halfway, so
 * the running game is first kept as an image of its own and put back after a refusal or a trial.
 * Values that belong to the caller travel in SnapshotUpperState: the parse hands them out and the
 * apply leaves them alone.
 */
#include "Game/snapshot/game_snapshot.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/random.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/light_levels.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "Game/missions/events.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/chase.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/vehicles/ai_snapshot.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/chairs.h"
#include "Game/world/lamps.h"
#include "Game/world/level_map.h"
#include "Game/world/level_roads.h"
#include "Game/world/map_position.h"
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"

namespace {

// Sizes of the stored records that have no writer of their own.
constexpr size_t kPlayerStateBytes = 64;       // MStart, MLast, MNext
constexpr size_t kTargetBytes = 52;            // a MISSION_TARGET
constexpr size_t kMapPositionBytes = 40;       // a MAP_POSITION
constexpr size_t kCopRecordBytes = 2904;       // a COP_DATA
constexpr size_t kStoredRouteNodeBytes = 28;   // a route node with two link words
constexpr size_t kCopNodesAt = 96;             // the node array inside a cop record
constexpr size_t kLampBytes = 40;
constexpr size_t kPadDescriptorBytes = 84;
constexpr size_t kFixedTailBytes = kSnapshotTailBytes;
// WriteContent places its blocks one after another, while the parse and ApplyContent read many of
// them at the fixed kSnapAt offsets. These asserts tie the two together: resizing a block without
// moving the offset behind it stops the build instead of shifting what is read.
static_assert(kSnapAtControllerBits + 4 == kSnapshotRoutesAt);
static_assert(kSnapAtCops + kCopRecords * kCopRecordBytes == kSnapAtCopCounts);
static_assert(kSnapAtCars + kCarDataRecords * kCarDataBytes == kSnapAtTargets);
static_assert(kSnapAtAiRecords + kAiRecords * 84 == kSnapAtAiSlots);
static_assert(kSnapAtScript + kMissionSnapshotBytes == kSnapAtHandling);
static_assert(kSnapAtHandling + kHandlingStateBytes == kSnapAtRoads);
static_assert(kSnapAtPedestrians + kPedStateBytes == kSnapAtTrafficAi);
static_assert(kSnapAtTrafficAi + kAiStateBytes == kSnapAtChairs);
static_assert(kSnapAtChairs + kChairsStateBytes == kSnapAtPoliceAi);
static_assert(kSnapAtPoliceAi + kCopAiStateBytes == kSnapAtCameraPosition);
static_assert(kSnapAtFelony + kFelonyStateBytes == kSnapAtSirenCar);
// The 8 bytes are the two ping words, the 16 the four counters behind the pad descriptor. The next
// assert adds the rest of the tail as written: five lamps, 20 bytes of lamp status, 28 of sound
// words, the dawn timer, a 16-byte light vector, two floats, six colour bytes and the night word.
static_assert(kReplayBlockBytes + 8 + kPadDescriptorBytes + 16 == kSnapshotReplayBytes);
static_assert(kSnapshotReplayBytes + 5 * kLampBytes + 20 + 28 + 4 + 16 + 4 + 4 + 6 + 4 == kFixedTailBytes);
// The sound words are stored one by one as 32-bit values, and the tail size above counts 28 bytes
// for them.
static_assert(sizeof(MissionSounds) == 28);

// Globals of the "ten words" that no module of this program holds: stored as zero, skipped.
constexpr int32_t kNoJobWord = 0;

// A writer over a fixed buffer (the image is far smaller than its size; checked below).
struct Out {
    // Start of the buffer. No method compares `at` with the buffer's size, so a new block must be
    // added to kMostContent, or be measured before it is written as the event block is.
    uint8_t* p;
    size_t at = 0;
    void u8(uint8_t v) { p[at++] = v; }
    void u16(uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); }
    void s16(int16_t v) { u16(uint16_t(v)); }
    // Lowest byte first, whatever the machine's own order: 0x11223344 is stored as 44 33 22 11,
    // which is what the reader's little-endian calls expect.
    void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i))); }
    void s32(int32_t v) { u32(uint32_t(v)); }
    // Stores the bit pattern, not a converted number, so a float comes back exactly as it was.
    void f32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        u32(u);
    }
    void bytes(const void* q, size_t n) {
        std::memcpy(p + at, q, n);
        at += n;
    }
    // Moves past the block without clearing it. An owner that may leave bytes unwritten needs a
    // memset first, or those bytes keep what the caller's buffer held before.
    uint8_t* take(size_t n) {   // room for an owner's block
        uint8_t* block = p + at;
        at += n;
        return block;
    }
};

// ---- Stored forms of the plain records -----------------------------------------------------------

void PutPlayerState(Out& o, const PLAYER_CAR_STATE& s) {
    // Each Put function and its Get twin walk the same fields in the same order, as nothing in the
    // bytes names a field. A field added to one has to be added to the other and to the record's
    // size constant.
    for (int32_t v : s.position) o.s32(v);
    for (int32_t v : s.state) o.s32(v);
    for (int32_t v : s.zone_damage) o.s32(v);
    o.s32(s.total_damage), o.s32(s.felony), o.s32(s.heading);
}
void GetPlayerState(ByteReader& r, PLAYER_CAR_STATE& s) {
    for (int32_t& v : s.position) v = r.s32le();
    for (int32_t& v : s.state) v = r.s32le();
    for (int32_t& v : s.zone_damage) v = r.s32le();
    s.total_damage = r.s32le(), s.felony = r.s32le(), s.heading = r.s32le();
}

void PutTarget(Out& o, const MISSION_TARGET& t) {
    o.s32(t.radius), o.s32(t.damage), o.s32(t.car_id), o.s32(t.event), o.u32(t.flags);
    for (int32_t v : t.pos) o.s32(v);
    o.s32(t.pos_w);
    for (int32_t v : t.arrow) o.s32(v);
    o.s32(t.spare48);
}
void GetTarget(ByteReader& r, MISSION_TARGET& t) {
    t.radius = r.s32le(), t.damage = r.s32le(), t.car_id = r.s32le(), t.event = r.s32le(), t.flags = r.u32le();
    for (int32_t& v : t.pos) v = r.s32le();
    t.pos_w = r.s32le();
    for (int32_t& v : t.arrow) v = r.s32le();
    t.spare48 = r.s32le();
}

void PutMapPosition(Out& o, const MAP_POSITION& p) {
    for (int32_t v : {p.cell_x, p.cell_z, p.cell, p.region, p.region_x, p.region_z, p.cell_in_region_x,
                      p.cell_in_region_z, p.previous_region})
        o.s32(v);
    // The three byte fields are padded with a zero to a whole word, so the record is nine words
    // and four bytes, 40 in all. The reader skips the padding byte.
    o.u8(p.x_parity), o.u8(p.z_parity), o.u8(p.slot), o.u8(0);
}
void GetMapPosition(ByteReader& r, MAP_POSITION& p) {
    for (int32_t* v : {&p.cell_x, &p.cell_z, &p.cell, &p.region, &p.region_x, &p.region_z, &p.cell_in_region_x,
                       &p.cell_in_region_z, &p.previous_region})
        *v = r.s32le();
    p.x_parity = r.u8(), p.z_parity = r.u8(), p.slot = r.u8();
    r.skip(1);
}

void PutLamp(Out& o, const STREET_LAMP& l) {
    o.s32(l.kind), o.f32(l.radius), o.f32(l.x), o.f32(l.y), o.f32(l.z), o.s32(l.spare20);
    o.s32(l.red), o.s32(l.green), o.s32(l.blue), o.s32(l.spare36);
}
void GetLamp(ByteReader& r, STREET_LAMP& l) {
    l.kind = r.s32le(), l.radius = r.f32le(), l.x = r.f32le(), l.y = r.f32le(), l.z = r.f32le();
    l.spare20 = r.s32le(), l.red = r.s32le(), l.green = r.s32le(), l.blue = r.s32le(), l.spare36 = r.s32le();
}

void PutVector(Out& o, const VECTOR& v) { o.f32(v.x), o.f32(v.y), o.f32(v.z), o.f32(v.pad); }
void GetVector(ByteReader& r, VECTOR& v) { v.x = r.f32le(), v.y = r.f32le(), v.z = r.f32le(), v.pad = r.f32le(); }

void PutFelonyData(Out& o, const FELONY_DATA& f) {
    for (const auto& e : f.offence) o.s32(e.recurrence_timer), o.s32(e.recurrence_delay);
    for (const auto& e : f.offence_value) o.s32(e.value_unwanted), o.s32(e.value_wanted);
    o.s32(f.initialised);
}
void GetFelonyData(ByteReader& r, FELONY_DATA& f) {
    for (auto& e : f.offence) e.recurrence_timer = r.s32le(), e.recurrence_delay = r.s32le();
    for (auto& e : f.offence_value) e.value_unwanted = r.s32le(), e.value_wanted = r.s32le();
    f.initialised = r.s32le();
}

// References held by the police records, stored as byte offsets: a route node as its offset from
// the start of its cop's node array (28 bytes a node, as the record is stored), a car as its offset
// from the start of the car table; -1 for none. Anything else is refused.
int32_t NodeOffset(int32_t index) { return index < 0 ? -1 : int32_t(index * int32_t(kStoredRouteNodeBytes)); }
// Turns a stored offset back into an index: 84 gives node 3, 30 is refused because it falls inside
// a node, and an offset at or past the end of the array is refused too. On refusal `index` keeps
// the value it had, which is why callers start it at -1.
bool NodeFromOffset(int32_t offset, int32_t& index) {
    if (offset == -1) return index = -1, true;
    if (offset < 0 || offset % int32_t(kStoredRouteNodeBytes) != 0 || offset / int32_t(kStoredRouteNodeBytes) >= kRouteNodes)
        return false;
    index = offset / int32_t(kStoredRouteNodeBytes);
    return true;
}
int32_t CarOffset(const _CAR_DATA* car) {
    if (!car) return -1;
    // The pointer difference is a record index, scaled by the stored record size and not by the
    // size in memory, so the offset does not depend on how the compiler lays out _CAR_DATA.
    return int32_t((car - car_data) * int32_t(kCarDataBytes));
}
bool CarFromOffset(int32_t offset, _CAR_DATA*& car) {
    if (offset == -1) return car = nullptr, true;
    if (offset < 0 || offset % int32_t(kCarDataBytes) != 0 || offset / int32_t(kCarDataBytes) >= kCarDataRecords)
        return false;
    // The pointer is rebuilt from this run's car table, so a snapshot never carries an address
    // from the run that wrote it.
    car = &car_data[offset / int32_t(kCarDataBytes)];
    return true;
}

void PutCop(Out& o, const COP_DATA& c) {
    // These 24 words fill the 96 bytes in front of the node array. The order of this list is the
    // stored format, and GetCop has to name the same fields in the same order.
    for (int32_t v : {c.index, c.route_grid_x, c.route_grid_z, c.heading, c.spare, c.station, c.route_first,
                      c.route_length, c.steer, c.desired_speed, c.speed, c.route_timer, c.stuck_ticks,
                      c.unstick_count, c.reverse_ticks, c.block_ticks, c.damage, c.unseen_ticks, c.target_x,
                      c.target_z, c.target_cell_x, c.target_cell_z, c.tilt_ticks, c.half_power})
        o.s32(v);
    for (const ROUTE_NODE& n : c.route) {
        // Links are stored as two full words of byte offsets although the fields are read back
        // into 16 bits; with the 20 bytes that follow, a node takes 28.
        o.s32(NodeOffset(n.next)), o.s32(NodeOffset(n.prev));
        o.s32(n.x), o.s32(n.z), o.s32(n.cell), o.s16(n.cost), o.u8(n.in_world), o.u8(n.spare), o.s16(n.heading);
        o.u8(n.direction), o.u8(n.inserted);
    }
    o.s32(NodeOffset(c.station_node));
    for (int32_t v : c.pos) o.s32(v);
    for (const auto& h : c.target_history)
        for (int32_t v : h) o.s32(v);
    for (int32_t v : {c.active, c.route_valid, c.snap_heading, c.grid_ready, c.wrecked, c.targeting_junction,
                      c.close_to_player})
        o.s32(v);
    o.s32(CarOffset(c.car));
    o.f32(c.light_level);
}
// False when a stored reference is out of range (`c` then partly read: callers read into a copy).
bool GetCop(ByteReader& r, COP_DATA& c) {
    for (int32_t* v : {&c.index, &c.route_grid_x, &c.route_grid_z, &c.heading, &c.spare, &c.station, &c.route_first,
                       &c.route_length, &c.steer, &c.desired_speed, &c.speed, &c.route_timer, &c.stuck_ticks,
                       &c.unstick_count, &c.reverse_ticks, &c.block_ticks, &c.damage, &c.unseen_ticks, &c.target_x,
                       &c.target_z, &c.target_cell_x, &c.target_cell_z, &c.tilt_ticks, &c.half_power})
        *v = r.s32le();
    bool ok = true;
    for (ROUTE_NODE& n : c.route) {
        int32_t next = -1, prev = -1;
        // The read stands before `&& ok` on purpose. Written the other way round, one bad link
        // would short-circuit the later reads, and the reader would fall out of step with the
        // record.
        ok = NodeFromOffset(r.s32le(), next) && ok;
        ok = NodeFromOffset(r.s32le(), prev) && ok;
        n.next = int16_t(next), n.prev = int16_t(prev);
        n.x = r.s32le(), n.z = r.s32le(), n.cell = r.s32le(), n.cost = r.s16le(), n.in_world = r.u8(), n.spare = r.u8();
        n.heading = r.s16le(), n.direction = r.u8(), n.inserted = r.u8();
    }
    ok = NodeFromOffset(r.s32le(), c.station_node) && ok;
    for (int32_t& v : c.pos) v = r.s32le();
    for (auto& h : c.target_history)
        for (int32_t& v : h) v = r.s32le();
    for (int32_t* v : {&c.active, &c.route_valid, &c.snap_heading, &c.grid_ready, &c.wrecked, &c.targeting_junction,
                       &c.close_to_player})
        *v = r.s32le();
    ok = CarFromOffset(r.s32le(), c.car) && ok;
    c.light_level = r.f32le();
    // The route's first node and its station are indices into the same array.
    ok = ok && c.route_first >= -1 && c.route_first < kRouteNodes && c.index >= 0 && c.index < kCopRecords;
    // Reader failures are tested once at the end, so a record cut short is refused even if the
    // values read from it happened to pass the range checks.
    return ok && r.ok();
}

// The police route part of one active cop: the node links, the station node and the car.
void PutRoute(Out& o, const COP_DATA& c) {
    // These links are also in the full cop record. The route part is written for active cops only,
    // so its length in the image depends on num_active_cops, and on loading it is read after the
    // records and has the last word.
    for (const ROUTE_NODE& n : c.route) o.s32(NodeOffset(n.next)), o.s32(NodeOffset(n.prev));
    o.s32(NodeOffset(c.station_node));
    o.s32(CarOffset(c.car));
}
bool GetRoute(ByteReader& r, COP_DATA& c) {
    bool ok = true;
    for (ROUTE_NODE& n : c.route) {
        int32_t next = -1, prev = -1;
        ok = NodeFromOffset(r.s32le(), next) && ok;
        ok = NodeFromOffset(r.s32le(), prev) && ok;
        n.next = int16_t(next), n.prev = int16_t(prev);
    }
    ok = NodeFromOffset(r.s32le(), c.station_node) && ok;
    ok = CarFromOffset(r.s32le(), c.car) && ok;
    return ok && r.ok();
}

void PutPadDescriptor(Out& o, const PAD_STATE& d) {
    o.s32(d.file_pos), o.s32(d.buffer_pos), o.s32(d.buffer_len);
    o.bytes(d.name, sizeof d.name);
    o.u32(0);   // Deliberate: the window is memory of this run; loading keeps the descriptor's own
    o.s32(d.end_of_file);
}
void GetPadDescriptor(ByteReader& r, PAD_STATE& d) {
    d.file_pos = r.s32le(), d.buffer_pos = r.s32le(), d.buffer_len = r.s32le();
    r.bytes(d.name, sizeof d.name);
    // The name comes from stored bytes that may lack a terminator; forcing one keeps later string
    // reads inside the array.
    d.name[sizeof d.name - 1] = 0;
    // Steps over the zero word that stands in place of the window pointer; `d` keeps the pointer
    // it came with.
    r.skip(4);
    d.end_of_file = r.s32le();
}

// Limits a density to the number of traffic records it can stand for: -1 gives 0, and a value
// above kTrafficSlots gives kTrafficSlots. Writer, parse and apply all use it, so they agree on
// how many records to search for pursuing cars.
int TrafficRecords(int density) { return density < 0 ? 0 : density < kTrafficSlots ? density : kTrafficSlots; }

// ---- The pieces in order ------------------------------------------------------------------------

// The most an image holds before its filler: 8 police routes, 64 pursuing cars, the extra blocks.
constexpr size_t kMostContent = kSnapshotRoutesAt + kCopRecords * kSnapshotRouteBytes + kFixedTailBytes +
                                4 * kTrafficSlots + 4 + 8 + kSmashableStateBytes + 8 + 12 + 4;
// Stands in for bounds checks in Out: the fixed content plus the largest variable parts must end
// before the trailer. The event block is not part of this sum and is measured when it is written.
static_assert(kMostContent <= kSnapshotBytes - kSnapshotTrailerBytes);

void WriteContent(Out& o, const SnapshotUpperState& upper) {
    // Header.
    o.s32(GameLevel), o.s32(GameMode), o.s32(upper.mission_difficulty);
    // The density is stored after limiting, in one byte, so the raw value cannot be recovered from
    // the image; KeptAside saves it separately for that reason. Two zero bytes of padding follow.
    o.u8(gChaseOverridePrev), o.u8(uint8_t(TrafficRecords(gTrafficDensity))), o.u8(0), o.u8(0);
    o.u8(cameraview);
    o.s32(upper.camera_choice);
    o.s32(execution_line);
    PutPlayerState(o, MStart), PutPlayerState(o, MLast), PutPlayerState(o, MNext);
    o.bytes(upper.touch_player, kSnapshotTouchBytes);
    o.bytes(upper.touch_chase, kSnapshotTouchBytes);
    RandomSave(o.take(kRandomStateBytes));
    WriteMissionRecord(mission, o.take(kMissionRecordBytes));
    // A mission without a timer or race record still takes their room (zeros).
    uint8_t* timer = o.take(kMissionTimerBytes);
    // The block keeps its place in the image even when the mission has no timer, because what
    // follows is read at fixed offsets. ApplyContent reads it only if the mission has a timer
    // then.
    std::memset(timer, 0, kMissionTimerBytes);
    if (mission.timer) WriteMissionTimer(*mission.timer, timer);
    uint8_t* race = o.take(kCheckpointRecordBytes);
    std::memset(race, 0, kCheckpointRecordBytes);
    if (mission.checkpoint) WriteCheckpointRecord(*mission.checkpoint, race);
    uint8_t* script = o.take(kMissionSnapshotBytes);
    // Cleared before the owner writes, so any byte it leaves alone is zero and not a leftover of
    // the caller's buffer. The handling block below is treated the same way.
    std::memset(script, 0, kMissionSnapshotBytes);
    MScriptSaveState(std::span<uint8_t, kMissionSnapshotBytes>(script, kMissionSnapshotBytes));
    uint8_t* handling = o.take(kHandlingStateBytes);
    std::memset(handling, 0, kHandlingStateBytes);
    HandlingStateSave(handling);
    RoadsStateSave(o.take(kRoadsStateBytes));
    PedStateSave(o.take(kPedStateBytes));
    AiStateSave(o.take(kAiStateBytes));
    ChairsStateSave(o.take(kChairsStateBytes));
    CopAiStateSave(o.take(kCopAiStateBytes));
    PutVector(o, camera_position);
    // The order is the format. On loading, entries 0 to 3 and 7 to 9 go back to their globals,
    // entry 4 is handed to the caller through the parse, and the two kNoJobWord entries are passed
    // over.
    const int32_t ten[] = {gChaseModeHits, gHubcapTime, gBobIndex, gSinking, upper.sinking_timer, kNoJobWord,
                           kNoJobWord, gLampDawnScale, CopsAllowed, gCopCarWipedOutDamage};
    for (int32_t v : ten) o.s32(v);
    FelonyStateSave(o.take(kFelonyStateBytes));
    o.s32(upper.siren_car);
    o.s32(gDifficulty);
    o.s16(int16_t(gLastModelCollisionCheck));
    for (const _CAR_DATA& car : car_data) WriteCarData(car, o.take(kCarDataBytes));
    for (const MISSION_TARGET& t : MissionTargets) PutTarget(o, t);
    PutMapPosition(o, camera);
    PutMapPosition(o, player);
    for (const CIVILIAN_AI_DATA& ai : civilian_ai_data) WriteAiRecord(ai, o.take(84));
    for (int32_t v : civilian_slots) o.s32(v);
    for (int32_t v : {num_civilian_ai_cars, num_ai_cars_active, num_ai_cars_inactive, upper.stop_pad_reads, FelonyRating})
        o.s32(v);
    PutFelonyData(o, gFelonyData);
    for (const COP_DATA& c : cop_data) PutCop(o, c);
    for (int32_t v : {player_position_known, num_active_cops, max_active_cops, suggested_active_cops}) o.s32(v);
    o.s16(CopSightData.close_range), o.s16(CopSightData.far_range), o.s16(CopSightData.view_angle);
    o.s16(CopSightData.spare);
    o.s32(CopsCanSeePlayer), o.s32(OutOfSightCount);
    o.s32(controller_bits);
    // Limits the loop to the cop table. The count itself was stored unlimited just above, so an
    // image taken with a count out of range is turned down by the parse.
    const int cops = num_active_cops < 0 ? 0 : num_active_cops < kCopRecords ? num_active_cops : kCopRecords;
    for (int i = 0; i < cops; ++i) PutRoute(o, cop_data[i]);
    // Replay state.
    ReplayStateSave(o.take(kReplayBlockBytes));
    o.s32(PingBufferPos), o.s32(PingBufferEnd);
    PutPadDescriptor(o, PadStateRecord);
    o.s32(NumReplayPads), o.s32(PadRecNumRec), o.s32(game_frame), o.s32(Director.replay_length);
    for (const STREET_LAMP& l : MissionLamps) PutLamp(o, l);
    for (int32_t v : MissionLampsStatus) o.s32(v);
    for (int32_t v : MissionSounds) o.s32(v);
    o.s32(gDawnTimer);
    PutVector(o, light_source);
    o.f32(ambient_light_level);
    o.f32(DawnParam);
    for (uint8_t v : {gDuskRed, gDuskGreen, gDuskBlue, gDawnRed, gDawnGreen, gDawnBlue}) o.u8(v);
    o.s32(gNight);
    // The sirens of the pursuing traffic cars: the words at bytes 326 and 324 of each one's car.
    const int records = TrafficRecords(gTrafficDensity);
    // Adds four bytes for each car in pursuit and nothing for the others, so the loader must
    // repeat this exact test on the same records to know how many pairs follow. Three pursuing
    // cars take 12 bytes.
    for (int i = 0; i < records; ++i) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[i];
        if (ai.state != kAiPursuit) continue;
        // The car of traffic slot n is record n + 1, so slot 4 uses car 5. The remainder wraps the
        // index to 0 instead of running past the table.
        const _CAR_DATA& car = car_data[(ai.slot + 1) % kCarDataRecords];
        o.s16(car.idle_level);
        o.u16(car.revs);
    }
    // Taken before the count itself is written, so it equals the position of its own word. The
    // parse works out that position from the cop and pursuit numbers and compares the two.
    const uint32_t count = uint32_t(o.at);
    if (gDebugLogKeySnapshot) LogTextF("Snapshot saved. Write count = %u", count);
    o.u32(count);
    // Extra blocks.
    o.u32(kSnapBlockSmashables);
    o.u32(uint32_t(kSmashableStateBytes));
    SmashableStateSave(o.take(kSmashableStateBytes));
    // The event list's keyframe, when the level's event script made one: it fits the filler with
    // room to spare (a few bytes per event object and its program), else it is left out, said.
    if (num_events > 0) {
        const std::vector<uint8_t> events = StoreEventKeyframe();
        // The sum reserves all that may still follow: this block's tag and length (8), its bytes,
        // a pad spill block (8 + 12), the closing zero tag (4) and the trailer. Changing what is
        // written below means changing this sum.
        if (o.at + 8 + events.size() + 8 + 12 + 4 + kSnapshotTrailerBytes <= kSnapshotBytes) {
            o.u32(kSnapBlockEvents);
            o.u32(uint32_t(events.size()));
            o.bytes(events.data(), events.size());
        } else {
            LogFailure("Snapshot: the event list (%zu bytes) does not fit; it is left out", events.size());
        }
    }
    // A negative index means there is no spill file, and the block is then left out altogether.
    if (upper.pad_spill_index >= 0) {
        o.u32(kSnapBlockPadSpill);
        o.u32(12);
        o.s32(upper.pad_spill_index), o.u32(upper.pad_spill_bytes), o.u32(upper.pad_spill_crc);
    }
    // A zero tag closes the list of extra blocks. It lies inside the covered bytes, and the parse
    // refuses an image in which it is not reached.
    o.u32(0);
}

// Always returns false, so a check can report and leave in one statement. `why` may be null when
// the caller does not want the text.
bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// The traffic record checks a snapshot needs beyond the record reader's: the record's own slot and
// the references the tick follows without checking them.
// A snapshot is also read where its level is not the one loaded (the story's checkpoint looked at
// from the menus of a new run, or after a game in another city): its roads and junctions are then
// held to what a level can hold, and to the loaded level's own counts only when it is the
// snapshot's level.
struct LevelLimits {
    // Both are exclusive upper limits: with 100 roads, numbers 0 to 99 pass.
    int32_t roads, junctions;
    bool map;   // the loaded map is the snapshot's: map positions are compared with it
};
LevelLimits LimitsFor(int32_t level) {
    // A loaded map counts only if it has roads and its level is the snapshot's. The loaded counts
    // are still capped at the table sizes, so a number that passes also fits the tables.
    if (NumRoads > 0 && GameLevel == level)
        return {std::min<int32_t>(NumRoads, kMaxRoads), std::min<int32_t>(NumJunctions, kMaxJunctions), true};
    return {kMaxRoads, kMaxJunctions, false};
}
// Accepts -1 for none, a plain road number, or a junction marked by bit 0x4000: 7 is road 7 and
// 0x4003 is junction 3. Other negative values fail in either branch, since clearing the bit leaves
// them negative.
bool RoadNumberOk(int32_t road, const LevelLimits& l) {
    if (road == -1) return true;
    if (road & 0x4000) {
        const int32_t j = road & ~0x4000;
        return j >= 0 && j < l.junctions;
    }
    return road >= 0 && road < l.roads;
}
bool AiRecordOk(const CIVILIAN_AI_DATA& a, int index, const LevelLimits& l) {
    // An empty record is held only to its slot and cop slot; its road fields are not looked at, so
    // old values in them do not get an image refused.
    if (a.state == kAiEmpty) return a.slot < kAiRecords && a.cop_slot <= kCopRecords;
    // A car taking a corner holds the map's value under it, which off the road network (a path, an
    // empty unit: any negative value) is only compared with zero and read again on the next tick.
    const bool road_ok = RoadNumberOk(a.road, l) || (a.state == kAiTurning && a.road < 0);
    // A record in use must name its own index as its slot, because its car is found from that
    // slot. The cop slot may equal kCopRecords, one more than the last cop index.
    return a.slot == index && a.cop_slot <= kCopRecords && road_ok && RoadNumberOk(a.next_road, l) &&
           a.junction >= -1 && a.junction < l.junctions;
}

// A stored map position: its region values as its cell gives them.
bool MapPositionOk(const MAP_POSITION& p, const LevelLimits& l) {
    if (p.slot > 3 || p.x_parity > 1 || p.z_parity > 1) return false;
    if (!l.map || region_size <= 0) return true;   // not the snapshot's map: nothing to compare with
    // Works the derived values out again from the cell on a copy and compares them with the stored
    // ones, so a position whose region fields disagree with its cell is refused. The previous
    // region and the parities are not part of the comparison.
    MAP_POSITION q = p;
    SetMapPosition(q, p.cell_x, p.cell_z);
    return q.cell == p.cell && q.region == p.region && q.region_x == p.region_x && q.region_z == p.region_z &&
           q.cell_in_region_x == p.cell_in_region_x && q.cell_in_region_z == p.cell_in_region_z &&
           q.slot == p.slot;
}

// ---- Applying -----------------------------------------------------------------------------------

// Applies every state block; false as soon as an owner refuses (the caller puts the game back).
// With `all` it goes on past a refusal (putting the game back: every block it can).
bool ApplyContent(const GameSnapshot& s, SnapshotKind kind, bool all = false) {
    const uint8_t* b = s.image.data();
    bool ok = true;
    // Every refusal is logged and makes the final result false, but only without `all` does it end
    // the run. The result tells the caller whether to go on, not whether the block was accepted.
    auto accepted = [&](bool yes, const char* block) {
        if (!yes) ok = LogFailure("Snapshot: the %s block is refused", block);
        return yes || all;
    };
    GameMode = s.header.game_mode;
    gChaseOverridePrev = gChaseOverride = s.header.chase_override;
    GameLevel = s.header.level;
    mladder.city = s.header.level;
    gTrafficDensity = s.header.traffic_density;
    cameraview = s.camera_view;
    {
        ByteReader r(b + kSnapAtMissionStart, 3 * kPlayerStateBytes);
        GetPlayerState(r, MStart), GetPlayerState(r, MLast), GetPlayerState(r, MNext);
    }
    RandomLoad(b + kSnapAtRandom);
    ReadMissionRecord(b + kSnapAtMission, mission);
    // The pointer decides, not the image: without a timer the stored bytes are ignored. The race
    // record below works alike.
    if (mission.timer) ReadMissionTimer(b + kSnapAtMissionTimer, *mission.timer);
    if (mission.checkpoint) ReadCheckpointRecord(b + kSnapAtCheckpointRace, *mission.checkpoint);
    if (!accepted(MScriptLoadState(std::span<const uint8_t, kMissionSnapshotBytes>(b + kSnapAtScript, kMissionSnapshotBytes)),
                  "mission script"))
        return false;
    // Set after the script block has been loaded, so the line from the snapshot's header is the
    // one that stands.
    execution_line = s.script_line;
    if (!accepted(HandlingStateLoad(b + kSnapAtHandling), "car handling")) return false;
    RoadsStateLoad(b + kSnapAtRoads);
    if (!accepted(PedStateLoad(b + kSnapAtPedestrians), "pedestrian")) return false;
    if (!accepted(AiStateLoad(b + kSnapAtTrafficAi), "traffic AI")) return false;
    if (!accepted(ChairsStateLoad(b + kSnapAtChairs), "chairs")) return false;
    if (!accepted(CopAiStateLoad(b + kSnapAtPoliceAi), "police AI")) return false;
    // This reader runs from the camera position up to the car table. The felony block inside that
    // range is loaded by its owner from a fixed offset, so the reader has to skip it by hand to
    // stay in step.
    ByteReader g(b + kSnapAtCameraPosition, kSnapAtCars - kSnapAtCameraPosition);
    GetVector(g, camera_position);
    int32_t ten[10];
    for (int32_t& v : ten) v = g.s32le();
    gChaseModeHits = ten[0], gHubcapTime = ten[1], gBobIndex = ten[2], gSinking = ten[3];
    gLampDawnScale = ten[7], CopsAllowed = ten[8], gCopCarWipedOutDamage = ten[9];
    if (!accepted(FelonyStateLoad(b + kSnapAtFelony), "felony")) return false;
    g.skip(kFelonyStateBytes + 4);   // the siren car is the caller's
    gDifficulty = g.s32le();
    gLastModelCollisionCheck = g.s16le();
    for (int i = 0; i < kCarDataRecords; ++i)
        ReadCarData(std::span<const uint8_t>(b + kSnapAtCars + i * kCarDataBytes, kCarDataBytes), car_data[i]);
    ByteReader t(b + kSnapAtTargets, kSnapshotRoutesAt - kSnapAtTargets);
    for (MISSION_TARGET& target : MissionTargets) GetTarget(t, target);
    GetMapPosition(t, camera);
    GetMapPosition(t, player);
    for (int i = 0; i < kAiRecords; ++i) {
        ReadAiRecord(std::span<const uint8_t>(b + kSnapAtAiRecords + i * 84, 84), civilian_ai_data[i]);
        // The AI record is read at its own offset; this moves the sequential reader past it so
        // that the slots behind the table are read from the right place.
        t.skip(84);
    }
    for (int32_t& v : civilian_slots) v = t.s32le();
    num_civilian_ai_cars = t.s32le(), num_ai_cars_active = t.s32le(), num_ai_cars_inactive = t.s32le();
    t.skip(4);   // the pad stop is the caller's
    FelonyRating = t.s32le();
    GetFelonyData(t, gFelonyData);
    // The result is not tested here because the parse has already run the same read over each of
    // these records and refused the image if one failed.
    for (COP_DATA& c : cop_data) GetCop(t, c);
    player_position_known = t.s32le(), num_active_cops = t.s32le(), max_active_cops = t.s32le();
    suggested_active_cops = t.s32le();
    CopSightData.close_range = t.s16le(), CopSightData.far_range = t.s16le(), CopSightData.view_angle = t.s16le();
    CopSightData.spare = t.s16le();
    CopsCanSeePlayer = t.s32le(), OutOfSightCount = t.s32le();
    controller_bits = t.s32le();
    // Only the active cops have a route part, and active_cops was range-checked by the parse, so
    // the loop stays inside cop_data.
    ByteReader routes(b + kSnapshotRoutesAt, size_t(s.active_cops) * kSnapshotRouteBytes);
    for (int i = 0; i < s.active_cops; ++i) GetRoute(routes, cop_data[i]);

    ByteReader rp(b + s.replay_at, s.count_at - s.replay_at);
    ReplayStateLoad(b + s.replay_at);
    rp.skip(kReplayBlockBytes);
    PingBufferPos = rp.s32le(), PingBufferEnd = rp.s32le();
    if (kind == SnapshotKind::kCheckpoint) {
        // A checkpoint leaves the pad recorder as it is: the descriptor and the replay pad count
        // are skipped. It does take the stored replay length, which the other branch passes over.
        rp.skip(kPadDescriptorBytes + 4);
        PadRecNumRec = rp.s32le();
        game_frame = rp.s32le();
        Director.replay_length = rp.s32le();
    } else {
        // Read into a copy, and then only chosen fields are carried over, so the window pointer of
        // this run is never overwritten.
        PAD_STATE d = PadStateRecord;
        GetPadDescriptor(rp, d);
        PadStateRecord.file_pos = d.file_pos, PadStateRecord.end_of_file = d.end_of_file;
        // The window is this run's: without one there is nothing to fill.
        PadStateRecord.buffer_pos = PadStateRecord.buffer ? d.buffer_pos : 0;
        PadStateRecord.buffer_len = PadStateRecord.buffer ? d.buffer_len : 0;
        std::memcpy(PadStateRecord.name, d.name, sizeof d.name);
        NumReplayPads = rp.s32le();
        PadRecNumRec = rp.s32le();
        // The pad count restored for recording also becomes the first entry of the replay counts,
        // and the director's frame is set to the restored game frame below, so both start from the
        // same point.
        PadReplayNum[0] = PadRecNumRec;
        game_frame = rp.s32le();
        rp.skip(4);
        Director.frame = game_frame;
    }
    for (STREET_LAMP& l : MissionLamps) GetLamp(rp, l);
    for (int32_t& v : MissionLampsStatus) v = rp.s32le();
    for (int32_t& v : MissionSounds) v = rp.s32le();
    gDawnTimer = rp.s32le();
    GetVector(rp, light_source);
    ambient_light_level = rp.f32le();
    DawnParam = rp.f32le();
    for (uint8_t* v : {&gDuskRed, &gDuskGreen, &gDuskBlue, &gDawnRed, &gDawnGreen, &gDawnBlue}) *v = rp.u8();
    gNight = rp.s32le();
    // Relies on civilian_ai_data having been loaded above, since the states found there decide how
    // many pairs are read. Run earlier, it would go by the old game's cars and misread the words.
    const int records = TrafficRecords(s.header.traffic_density);
    for (int i = 0; i < records; ++i) {
        if (civilian_ai_data[i].state != kAiPursuit) continue;
        _CAR_DATA& car = car_data[(civilian_ai_data[i].slot + 1) % kCarDataRecords];
        car.idle_level = rp.s16le();
        car.revs = rp.u16le();
    }
    // The extra blocks (checked by the parse).
    ByteReader x(b + s.count_at + 4, kSnapshotBytes - kSnapshotTrailerBytes - s.count_at - 4);
    for (uint32_t tag = x.u32le(); tag != 0 && x.ok(); tag = x.u32le()) {
        const uint32_t length = x.u32le();
        // The position is taken after tag and length, so it points at the payload. The reader then
        // skips the whole length at once, and the next tag is found however much of the block its
        // owner uses.
        const uint8_t* block = b + s.count_at + 4 + x.position();
        x.skip(length);
        if (tag == kSnapBlockSmashables &&
            !accepted(SmashableStateLoad(std::span<const uint8_t>(block, length)), "smashed objects"))
            return false;
        // A pad spill block matches neither test and is passed over here; the parse has already
        // handed its values to the caller.
        if (tag == kSnapBlockEvents && !accepted(ReadEventKeyframe(std::span<const uint8_t>(block, length)), "event"))
            return false;
    }
    return ok;
}

}  // namespace

// Counts in the running game's own table, not in a snapshot, with the limit on records that the
// writer applies. Each car counted stands for four bytes in an image built now.
int CountPursuingCars(int density) {
    int n = 0;
    for (int i = 0; i < TrafficRecords(density); ++i) n += civilian_ai_data[i].state == kAiPursuit;
    return n;
}

// `out` must have room for kSnapshotBytes, as the whole size is written however little content
// there is. The upper values are taken as given; checks on them happen only in the parse.
void BuildGameSnapshot(const SnapshotUpperState& upper, uint8_t* out) {
    if (gDebugLogKeySnapshot) LogTextF("Start save Snapshot");
    Out o{out};
    WriteContent(o, upper);
    const size_t covered = o.at;
    // Zeroes everything behind the content, including the trailer's place, so the image holds no
    // leftovers of the buffer.
    std::memset(out + covered, 0, kSnapshotBytes - covered);
    // The sum covers the content alone. Filler and trailer lie outside it, and the parse takes the
    // sum over the same number of bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out, uInt(covered));
    Out trailer{out + kSnapshotBytes - kSnapshotTrailerBytes};
    trailer.u32(kSnapshotTrailerMagic);
    trailer.u32(uint32_t(covered));
    trailer.u32(uint32_t(crc));
}

// Reads records into scratch copies and leaves the game's globals alone. `out` is written only at
// the very end, so a refused image leaves the caller's GameSnapshot as it was.
bool ParseGameSnapshot(std::span<const uint8_t> image, GameSnapshot& out, std::string* why) {
    if (image.size() != kSnapshotBytes)
        return Fail(why, std::to_string(image.size()) + " bytes, not " + std::to_string(kSnapshotBytes));
    const uint8_t* b = image.data();
    ByteReader tr(b + kSnapshotBytes - kSnapshotTrailerBytes, kSnapshotTrailerBytes);
    const uint32_t magic = tr.u32le(), covered = tr.u32le(), sum = tr.u32le();
    if (magic != kSnapshotTrailerMagic) return Fail(why, "no snapshot trailer");
    // Tested before the check sum, which reads `covered` bytes and would otherwise run past the
    // image. The least possible content is the fixed part, a tail with no cops or pursuit, the
    // count word and the zero tag, hence the 8.
    if (covered < kSnapshotRoutesAt + kFixedTailBytes + 8 || covered > kSnapshotBytes - kSnapshotTrailerBytes)
        return Fail(why, "trailer covers " + std::to_string(covered) + " bytes");
    if (uint32_t(crc32(crc32(0L, Z_NULL, 0), b, uInt(covered))) != sum) return Fail(why, "check sum differs");

    GameSnapshot s;
    s.image = image;
    ByteReader h(b, kSnapshotRoutesAt);
    s.header.level = h.s32le(), s.header.game_mode = h.s32le(), s.header.difficulty = h.s32le();
    s.header.chase_override = h.u8(), s.header.traffic_density = h.u8();
    if (s.header.level < 0 || s.header.level > 7) return Fail(why, "level " + std::to_string(s.header.level));
    if (s.header.game_mode < 0) return Fail(why, "game " + std::to_string(s.header.game_mode));
    // With the density held to kTrafficSlots, TrafficRecords returns it unchanged later on.
    if (s.header.traffic_density > kTrafficSlots)
        return Fail(why, "traffic density " + std::to_string(s.header.traffic_density));
    h.skip(2);
    s.camera_view = h.u8();
    s.upper.camera_choice = h.s32le();
    s.script_line = h.s32le();
    if (s.script_line < 0 || s.script_line >= kMaxScriptRecords)
        return Fail(why, "script line " + std::to_string(s.script_line));
    s.upper.mission_difficulty = s.header.difficulty;
    std::memcpy(s.upper.touch_player, b + kSnapAtTouchPlayer, kSnapshotTouchBytes);
    std::memcpy(s.upper.touch_chase, b + kSnapAtTouchChase, kSnapshotTouchBytes);
    {
        // The script block carries a line number of its own behind its checkpoint, timer and
        // mission records. It is tested here as well, because the header's line says nothing about
        // this one.
        ByteReader line(b + kSnapAtScript + kCheckpointRecordBytes + kMissionTimerBytes + kMissionRecordBytes, 4);
        const int32_t v = line.s32le();
        if (v < 0 || v >= kMaxScriptRecords) return Fail(why, "script block line " + std::to_string(v));
    }
    ByteReader g(b + kSnapAtGlobals, kSnapAtCars - kSnapAtGlobals);
    // Steps over the first four of the ten words (16 bytes) to the sinking timer; the skip of 20
    // below passes the remaining five, and the felony block after them, to reach the siren car.
    g.skip(16);
    s.upper.sinking_timer = g.s32le();
    g.skip(20 + kFelonyStateBytes);
    s.upper.siren_car = g.s32le();
    // -1 is let through; any other value must be a valid index into the car table.
    if (s.upper.siren_car < -1 || s.upper.siren_car >= kCarDataRecords)
        return Fail(why, "siren car " + std::to_string(s.upper.siren_car));
    for (int i = 0; i < kCarDataRecords; ++i) {
        _CAR_DATA car;
        if (!ReadCarData(std::span<const uint8_t>(b + kSnapAtCars + i * kCarDataBytes, kCarDataBytes), car))
            return Fail(why, "car record " + std::to_string(i));
    }
    const LevelLimits limits = LimitsFor(s.header.level);
    ByteReader m(b + kSnapAtCameraMap, 2 * kMapPositionBytes);
    for (const char* name : {"camera", "player"}) {
        MAP_POSITION p{};
        GetMapPosition(m, p);
        if (!MapPositionOk(p, limits)) return Fail(why, std::string(name) + " map position");
    }
    int pursuing = 0;
    const int records = TrafficRecords(s.header.traffic_density);
    for (int i = 0; i < kAiRecords; ++i) {
        CIVILIAN_AI_DATA a;
        if (!ReadAiRecord(std::span<const uint8_t>(b + kSnapAtAiRecords + i * 84, 84), a) || !AiRecordOk(a, i, limits))
            return Fail(why, "traffic record " + std::to_string(i));
        // The same test as the writer's siren loop, made on the stored records. The total decides
        // where the byte count is expected, so the two have to stay alike.
        if (i < records && a.state == kAiPursuit) ++pursuing;
    }
    ByteReader slots(b + kSnapAtAiSlots, kSnapAtFelonyData - kSnapAtAiSlots);
    for (int i = 0; i < kAiRecords; ++i) {
        const int32_t v = slots.s32le();
        if (v < 0 || v >= kAiRecords) return Fail(why, "free traffic slot " + std::to_string(v));
    }
    for (const char* name : {"traffic cars", "active traffic", "inactive traffic"}) {
        const int32_t v = slots.s32le();
        // A count may equal kAiRecords when the table is full, whereas the slot numbers above must
        // stay below it.
        if (v < 0 || v > kAiRecords) return Fail(why, std::string(name) + " " + std::to_string(v));
    }
    s.upper.stop_pad_reads = slots.s32le();
    ByteReader cops(b + kSnapAtCops, kCopRecords * kCopRecordBytes);
    for (int i = 0; i < kCopRecords; ++i) {
        COP_DATA c{};
        if (!GetCop(cops, c)) return Fail(why, "police record " + std::to_string(i));
    }
    ByteReader counts(b + kSnapAtCopCounts, 16);
    counts.skip(4);
    const int32_t active = counts.s32le(), most = counts.s32le(), suggested = counts.s32le();
    // Has to pass before the count is used to size the route reader and to place everything behind
    // the routes.
    if (active < 0 || active > kCopRecords) return Fail(why, "active cops " + std::to_string(active));
    if (most < 0 || most > kCopRecords || suggested < 0 || suggested > kCopRecords)
        return Fail(why, "police limits " + std::to_string(most) + " " + std::to_string(suggested));
    s.active_cops = active;
    ByteReader routes(b + kSnapshotRoutesAt, size_t(active) * kSnapshotRouteBytes);
    for (int i = 0; i < active; ++i) {
        COP_DATA c{};
        if (!GetRoute(routes, c)) return Fail(why, "police route " + std::to_string(i));
    }
    // The variable layout is settled here. With 2 active cops and 3 pursuing cars the tail begins
    // two route parts after kSnapshotRoutesAt, and the count word comes kFixedTailBytes + 12 after
    // that.
    s.replay_at = kSnapshotRoutesAt + size_t(active) * kSnapshotRouteBytes;
    s.pursuing = pursuing;
    s.count_at = s.replay_at + kFixedTailBytes + 4 * size_t(pursuing);
    {
        ByteReader c(b + s.count_at, 4);
        const uint32_t count = c.u32le();
        // If the stored cop or pursuit numbers do not match what was written, the word found here
        // will hardly equal its own position, and the image is refused before the tail is read out
        // of step.
        if (count != s.count_at)
            return Fail(why, "byte count " + std::to_string(count) + " where " + std::to_string(s.count_at) +
                                 " belong (police routes and pursuing cars)");
    }
    {
        ByteReader rp(b + s.replay_at + kReplayBlockBytes, 8);
        const int32_t pos = rp.s32le(), end = rp.s32le();
        if (pos < 0 || end < 0 || pos > kMaxPings || end > kMaxPings)
            return Fail(why, "ping buffer " + std::to_string(pos) + "/" + std::to_string(end));
        PAD_STATE d{};
        ByteReader pr(b + s.replay_at + kReplayBlockBytes + 8, kPadDescriptorBytes);
        GetPadDescriptor(pr, d);
        // The position may equal the length, a window used to its end, but neither may go beyond
        // kPadWindowBytes, the limit for a window held in memory.
        if (d.buffer_len < 0 || d.buffer_len > kPadWindowBytes || d.buffer_pos < 0 || d.buffer_pos > d.buffer_len)
            return Fail(why, "recording window " + std::to_string(d.buffer_pos) + "/" + std::to_string(d.buffer_len));
    }
    // The extra blocks: known tags, lengths inside the covered bytes, a zero tag at their end.
    ByteReader x(b + s.count_at + 4, covered - s.count_at - 4);
    for (uint32_t tag = x.u32le();; tag = x.u32le()) {
        // Tested before the zero tag, so a read that failed at the end of the covered bytes is not
        // taken for a proper end of the list.
        if (!x.ok()) return Fail(why, "extra blocks run past the trailer");
        if (tag == 0) break;
        const uint32_t length = x.u32le();
        // A spill block with any length other than 12 is not taken here and falls through to the
        // refusal at the bottom of the loop.
        if (tag == kSnapBlockPadSpill && length == 12) {
            s.upper.pad_spill_index = x.s32le();
            s.upper.pad_spill_bytes = x.u32le();
            s.upper.pad_spill_crc = x.u32le();
            if (s.upper.pad_spill_index != 0 && s.upper.pad_spill_index != 1)
                return Fail(why, "pad spill file " + std::to_string(s.upper.pad_spill_index));
            continue;
        }
        if (tag == kSnapBlockEvents) {
            if (!x.skip(length)) return Fail(why, "event block of " + std::to_string(length) + " bytes");
            continue;
        }
        // The smashables block must have exactly the current state size. A tag unknown to this
        // loop is refused too, not skipped, so a new kind of block needs a case here before it is
        // written.
        if (tag != kSnapBlockSmashables || length != kSmashableStateBytes || !x.skip(length))
            return Fail(why, "extra block " + std::to_string(tag) + " of " + std::to_string(length) + " bytes");
    }
    if (gDebugLogKeySnapshot) LogTextF("Snapshot read. Read count = %u", unsigned(s.count_at));
    out = s;
    return true;
}

namespace {
// The running game as an image, to put back after a trial or a refused block.
struct KeptAside {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kSnapshotBytes);
    GameSnapshot parsed;
    // Kept beside the image because it cannot give them back: the density is stored limited, and
    // applying sets the ladder's city from the level.
    int32_t density = 0, ladder_city = 0;
    bool Take() {
        // Default upper values are enough, as ApplyContent does not write any of them to the game.
        // The new image goes through the full parse, both for the offsets PutBack needs and to
        // find out before anything changes whether it can be restored.
        BuildGameSnapshot(SnapshotUpperState{}, bytes.data());
        density = gTrafficDensity;
        ladder_city = mladder.city;
        std::string why;
        if (ParseGameSnapshot(bytes, parsed, &why)) return true;
        return LogFailure("Snapshot: the running game cannot be kept aside (%s); nothing is loaded", why.c_str());
    }
    void PutBack(SnapshotKind kind) {
        // Passes `all`, since stopping at a refused block would leave a mixture of two games. The
        // kind is the one used for the load, so the same branch of replay fields is written again.
        ApplyContent(parsed, kind, true);
        gTrafficDensity = density;
        mladder.city = ladder_city;
    }
};
}  // namespace

bool ApplyGameSnapshot(const GameSnapshot& snapshot, SnapshotKind kind) {
    // Static, so the large buffer is allocated once and reused. Calls share it, which means they
    // must not overlap.
    static KeptAside aside;
    if (!aside.Take()) return false;
    // The running game is already partly overwritten when this returns false, so the put-back
    // below is what makes a refusal recoverable.
    if (ApplyContent(snapshot, kind)) return true;
    aside.PutBack(kind);
    return false;
}

// Tries the snapshot for real, because some blocks are judged only by their owners as they load,
// then puts the game back whatever the outcome. The globals hold the snapshot's state in between,
// so nothing else may use them during the call.
bool GameSnapshotApplies(const GameSnapshot& snapshot, SnapshotKind kind) {
    static KeptAside aside;
    if (!aside.Take()) return false;
    const bool ok = ApplyContent(snapshot, kind);
    aside.PutBack(kind);
    return ok;
}
