/*
 * Plays back and records chases. For playback, InitMissionReplay loads a run-length pad stream
 * into pad row 1, a start record into car 65 and the traffic pings into PingBuffer, which
 * DoControlledPing then replays as game_frame reaches each one. For recording, StartChaseRecording
 * must run first. RecordChaseCarPad then collects one tick per call, SaveControlledPing adds
 * pings, and WriteChaseRecording saves it all in the formats the loader reads. Both directions
 * share PingBuffer and PingBufferPos, so a session either replays or records.
 */
#include "Game/replay/chase.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/missions/mission.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/traffic_externals.h"

PING_RECORD* PingBuffer = nullptr;
// While replaying, the next record to re-create; while recording, the next free entry and so also
// the number of pings stored.
int32_t PingBufferPos = 0;
// Number of records loaded from the file. It stays 0 while recording, so DoControlledPing never
// replays what is being recorded.
int32_t PingBufferEnd = 0;
char MissionName[64] = "";
int32_t ChaseCarType = 0;
uint8_t gChaseOverride = 0;
uint8_t gChaseOverridePrev = 0;
int32_t gNoCops = 0;

namespace {

constexpr int kChaseCar = 65;
constexpr int kChaseSlot = 64;

struct RunLength {
    // Extra ticks after the first: 0 means one tick, 255 means 256 ticks.
    uint8_t repeat;
    uint16_t bits;
    int8_t x, y;
};

struct ChaseRecorder {
    std::vector<RunLength> records;
    int32_t ticks = 0;
    bool analogue = false;
    // Set by the first recorded tick, once both start records below are filled; until then there
    // is nothing worth writing.
    bool have_start = false;
    uint8_t leader[kCarDataBytes]{};
    uint8_t player[kCarDataBytes]{};
} s;

// Saturates instead of wrapping: 200 becomes 127, where a bare cast would give -56 and reverse the
// stick.
int8_t ClampS8(int32_t v) { return int8_t(v < -128 ? -128 : v > 127 ? 127 : v); }

// On playback this has to follow the reading of the start record into car 65, so that the id, the
// mission's model and the cleared damage replace whatever the file held.
void SetUpChaseCar(uint8_t state) {
    CIVILIAN_AI_DATA& ai = civilian_ai_data[kChaseSlot];
    ai.slot = kChaseSlot;   // the record's own slot, as every record in use holds (car 65 = slot + 1)
    ai.model = uint8_t(ChaseCarType);
    ai.palette = uint8_t(ChaseCarPalette);
    ai.state = state;
    ai.knocked = 0;
    _CAR_DATA& car = car_data[kChaseCar];
    car.id = kChaseCar;
    car.model = uint8_t(ChaseCarType);
    for (int32_t& z : car.zone_damage) z = 0;
    car.spare308 = 0;
}

// A failure is logged and reported but stops nothing: WriteChaseRecording goes on to its other
// files.
bool SaveWhole(const char* name, const std::vector<uint8_t>& bytes) {
    if (FileSave(name, 1, bytes.data(), bytes.size())) return true;
    LogTextF("Chase recording: %s could not be written", name);
    return false;
}

// Needs an allocated PingBuffer with its positions at 0. A missing file leaves PingBufferEnd at 0,
// which simply means no pings.
void LoadPings() {
    size_t size = 0;
    uint8_t* file = static_cast<uint8_t*>(FileLoadAllocWithSize(MissionPingName, 1, &size));
    if (!file) return;
    ByteReader r(file, size);
    int32_t count = r.s32le();
    if (!r.ok() || count < 0) {
        LogTextF("Chase pings %s: bad count %d, no pings", MissionPingName, count);
        count = 0;
    }
    // The count comes from the file, while the buffer has room for kMaxPings records only.
    if (count > kMaxPings) count = kMaxPings;
    int32_t loaded = 0;
    for (; loaded < count; ++loaded) {
        if (r.remaining() < kPingRecordBytes) {
            LogTextF("Chase pings %s: %d of %d records present", MissionPingName, loaded, count);
            break;
        }
        // Reading through rest() does not advance the reader, hence the separate skip below.
        if (!ReadPingRecord(r.rest().first(kPingRecordBytes), PingBuffer[loaded])) {
            LogTextF("Chase pings %s: record %d refused, later records are not used", MissionPingName, loaded);
            break;
        }
        r.skip(kPingRecordBytes);
    }
    // Only the unbroken run of good records from the start counts. If record 5 is refused, records
    // 0 to 4 are used.
    PingBufferEnd = loaded;
    DebugFree(file);
}

}  // namespace

// The order of the fields is the file format and must match ReadAiRecord: 14 bytes, a 16-bit
// value, 6 bytes, a 16-bit value and 15 32-bit values, 14 + 2 + 6 + 2 + 60 = 84.
void WriteAiRecord(const CIVILIAN_AI_DATA& a, uint8_t out[kAiRecordBytes]) {
    ByteWriter w;
    for (uint8_t b : {a.slot, a.state, a.knocked, a.junction_go, a.light_wait, a.cop_slot, a.mission_car_id, a.alarm,
                      a.in_traffic, uint8_t(a.lane), a.settle_ticks, a.countdown, a.model, a.palette})
        w.u8(b);
    w.u16le(a.junction_flags);
    for (uint8_t b : {a.turn_started, uint8_t(a.brake_ticks), a.car_in_way, a.light_flags, a.grounded, a.gang_car})
        w.u8(b);
    w.s16le(a.siren_phase);
    for (int32_t v : {a.junction_distance, a.junction_distance_back, a.junction, a.direction, a.road, a.next_road,
                      a.next_direction, a.turn, a.speed, a.target_speed, a.target_x, a.target_z, a.cell_x, a.cell_z,
                      a.horn_delay})
        w.s32le(v);
    std::memcpy(out, w.data().data(), kAiRecordBytes);
}

// Decodes into a local record and copies it at the end, so a refused record leaves the caller's
// untouched.
bool ReadAiRecord(std::span<const uint8_t> in, CIVILIAN_AI_DATA& out) {
    if (in.size() < kAiRecordBytes) return LogFailure("AI record: %zu bytes", in.size());
    ByteReader r(in.first(kAiRecordBytes));
    CIVILIAN_AI_DATA a{};
    a.slot = r.u8();
    a.state = r.u8();
    a.knocked = r.u8();
    a.junction_go = r.u8();
    a.light_wait = r.u8();
    a.cop_slot = r.u8();
    a.mission_car_id = r.u8();
    a.alarm = r.u8();
    a.in_traffic = r.u8();
    a.lane = int8_t(r.u8());
    a.settle_ticks = r.u8();
    a.countdown = r.u8();
    a.model = r.u8();
    a.palette = r.u8();
    a.junction_flags = r.u16le();
    a.turn_started = r.u8();
    a.brake_ticks = int8_t(r.u8());
    a.car_in_way = r.u8();
    a.light_flags = r.u8();
    a.grounded = r.u8();
    a.gang_car = r.u8();
    a.siren_phase = r.s16le();
    for (int32_t* v : {&a.junction_distance, &a.junction_distance_back, &a.junction, &a.direction, &a.road,
                       &a.next_road, &a.next_direction, &a.turn, &a.speed, &a.target_speed, &a.target_x, &a.target_z,
                       &a.cell_x, &a.cell_z, &a.horn_delay})
        *v = r.s32le();
    if (a.slot >= kAiRecords || a.state > kAiBlocking)
        return LogFailure("AI record: slot %u state %u out of range", a.slot, a.state);
    out = a;
    return true;
}

// Frame and slot take 8 bytes and the AI record 84, so the car starts at offset 92 and must fill
// the remaining 328 of the 420.
void WritePingRecord(const PING_RECORD& ping, uint8_t out[kPingRecordBytes]) {
    ByteWriter w;
    w.s32le(ping.frame);
    w.s32le(ping.slot);
    uint8_t ai[kAiRecordBytes];
    WriteAiRecord(ping.ai, ai);
    w.bytes(ai, sizeof ai);
    uint8_t car[kCarDataBytes];
    WriteCarData(ping.car, car);
    w.bytes(car, sizeof car);
    std::memcpy(out, w.data().data(), kPingRecordBytes);
}

// The reader covers only the first 8 bytes; the two nested records are cut out by offset. As with
// the AI record, out changes only on full success.
bool ReadPingRecord(std::span<const uint8_t> in, PING_RECORD& out) {
    if (in.size() < kPingRecordBytes) return LogFailure("Ping record: %zu bytes", in.size());
    ByteReader r(in);
    PING_RECORD p{};
    p.frame = r.s32le();
    p.slot = r.s32le();
    // The slot picks the AI record and car record the ping overwrites.
    if (p.slot < 0 || p.slot >= kAiRecords) return LogFailure("Ping record: slot %d out of range", p.slot);
    if (!ReadAiRecord(in.subspan(8, kAiRecordBytes), p.ai)) return false;
    if (!ReadCarData(in.subspan(8 + kAiRecordBytes, kCarDataBytes), p.car)) return false;
    out = p;
    return true;
}

// Keeps a buffer that already exists and only rewinds it. Old records may remain in it, but with
// PingBufferEnd at 0 they cannot be replayed.
bool AllocatePingBuffer() {
    if (!PingBuffer) PingBuffer = new (std::nothrow) PING_RECORD[kMaxPings]();
    PingBufferPos = PingBufferEnd = 0;
    return PingBuffer != nullptr;
}

void FreePingBuffer() {
    delete[] PingBuffer;
    PingBuffer = nullptr;
    PingBufferPos = PingBufferEnd = 0;
}

// Works in two independent halves: first the chase car's stream, start record and pings, then the
// player's car, which is either recorded live or replayed from its own stream.
void InitMissionReplay() {
    gNoCops = 1;
    size_t size = 0;
    uint8_t* file = static_cast<uint8_t*>(FileLoadAllocWithSize(MissionPadName, 1, &size));
    // The size is checked before the header is parsed and before it is subtracted below, where a
    // shorter file would wrap the unsigned body size.
    if (file && size < kPadBlockBytes) {
        LogTextF("Chase stream %s: %zu bytes, no header; the chase car has no stream", MissionPadName, size);
        DebugFree(file);
        file = nullptr;
    }
    if (file) {
        PAD_STATE& d = PadStateRead[1];
        // Releases the row's previous state before its buffer pointer is replaced.
        FreePadState(d);
        ByteReader r(file, size);
        NumReplayPads = r.s32le();
        const uint32_t records = r.u32le();
        if (NumReplayPads < 0) {
            LogTextF("Chase stream %s: tick count %d taken as 0", MissionPadName, NumReplayPads);
            NumReplayPads = 0;
        }
        ClearPadRow(1);
        // The header's second word holds the record count in its low 31 bits and the analogue flag
        // in the top one: 0x80000005 means 5 records with analogue steering.
        FinalReplayRec[1] = int32_t(records & 0x7FFFFFFF);
        if (records & 0x80000000u) ReplayAnalogue = 1;
        const size_t body = size - kPadBlockBytes;
        // A stream with a header and no records still gets a one-byte buffer, so a null buffer
        // means only that the allocation failed.
        d.buffer = new (std::nothrow) uint8_t[body ? body : 1];
        if (d.buffer) {
            std::memcpy(d.buffer, file + kPadBlockBytes, body);
            d.buffer_len = int32_t(body);
            d.file_pos = int32_t(size);
            // The whole stream is already in memory, so the state is marked as read to its end.
            d.end_of_file = 1;
            CopyPadName(d.name, MissionPadName);
        }
        DebugFree(file);
        // In training mode 2 the start record is not loaded and car 65 keeps its current
        // placement.
        if (!(gDoTraining && gTrainingMode == 2)) {
            size_t n = 0;
            uint8_t* leader = static_cast<uint8_t*>(FileLoadAllocWithSize(MissionLeaderName, 1, &n));
            if (leader) {
                ReadCarData({leader, n}, car_data[kChaseCar]);
                DebugFree(leader);
            }
        }
        SetUpChaseCar(kAiLeading);
        JoyAnalogueX = JoyAnalogueY = 0;
        // Reached only when the chase stream was loaded, so pings never appear without it.
        if (AllocatePingBuffer()) LoadPings();
    }
    // Not a replay: the player drives, and pad row 0 is set up to record that run.
    if (!ChasePlayerReplay) {
        TargetCar = 0;
        gBuildKeyFrames = 1;
        RecordingCar = 0;
        InitPadRecording(0);
        return;
    }
    // A replay of a chase: the player's car replays its own touch stream from its start record.
    FILE* f = PlayerPadNameIsInAppDir ? InternalFOpen(PlayerPadName, 1, "rb")
                                      : static_cast<FILE*>(OpenProfileFile(PlayerPadName, "rb"));
    // The file is opened just to learn whether it exists. Without it the function leaves before
    // touching the player's car or NoPlayerControl.
    if (!f) return;
    std::fclose(f);
    OpenPlayerPadStream();
    if (!(gDoTraining && gTrainingMode == 2)) {
        size_t n = 0;
        uint8_t* player = static_cast<uint8_t*>(FileLoadAllocWithSize(MissionPlayerName, 1, &n));
        if (player) {
            ReadCarData({player, n}, car_data[0]);
            DebugFree(player);
        }
    }
    car_data[0].id = 0;
    for (int32_t& z : car_data[0].zone_damage) z = 0;
    car_data[0].spare308 = 0;
    ClearPadRow(0);
    ++NoPlayerControl;
}

// Hands out at most one car per call, so a tick with several pings needs calls until -1. The frame
// must match exactly, so records have to be in frame order and no ping's tick may be passed over.
int DoControlledPing() {
    if (!PingBuffer || PingBufferPos >= kMaxPings || PingBufferPos >= PingBufferEnd) return -1;
    const PING_RECORD& p = PingBuffer[PingBufferPos];
    if (p.frame != game_frame) return -1;
    civilian_ai_data[p.slot] = p.ai;
    // Car records sit one above AI slots, car 0 being the player's; slot 64 gives car 65.
    // ReadPingRecord has already checked the slot's range.
    car_data[p.slot + 1] = p.car;
    CreateDentableCar(p.slot);
    ++PingBufferPos;
    return p.slot;
}

// Once kMaxPings records are stored, further cars are dropped silently.
void SaveControlledPing(int slot) {
    if (!PingBuffer || PingBufferPos >= kMaxPings || slot < 0 || slot >= kAiRecords) return;
    PING_RECORD& p = PingBuffer[PingBufferPos];
    p.frame = game_frame;
    p.slot = slot;
    p.ai = civilian_ai_data[slot];
    p.car = car_data[slot + 1];
    ++PingBufferPos;
}

void StartChaseRecording() {
    if (AllocatePingBuffer()) std::memset(static_cast<void*>(PingBuffer), 0, sizeof(PING_RECORD) * kMaxPings);
    // Recording uses its own AI state, kAiLeadRec, where playback uses kAiLeading.
    SetUpChaseCar(kAiLeadRec);
    s.records.clear();
    s.ticks = 0;
    s.analogue = false;
    s.have_start = false;
}

void RecordChaseCarPad(int32_t bits) {
    if (!s.have_start) {
        // The first recorded tick: both cars stand where the recording starts.
        WriteCarData(car_data[kChaseCar], s.leader);
        WriteCarData(car_data[0], s.player);
        s.have_start = true;
    }
    ++s.ticks;
    // One analogue tick marks the whole recording as analogue.
    if (JoyAnalogue) s.analogue = true;
    const RunLength r{0, uint16_t(bits), ClampS8(JoyAnalogueX), ClampS8(JoyAnalogueY)};
    if (!s.records.empty()) {
        RunLength& last = s.records.back();
        // A run ends when the bits or either axis change, or when the repeat count is full. 300
        // equal ticks become two records with repeats 255 and 43, that is 256 + 44 ticks.
        if (last.bits == r.bits && last.x == r.x && last.y == r.y && last.repeat < 255) {
            ++last.repeat;
            return;
        }
    }
    s.records.push_back(r);
}

// The header holds ticks first, then records, as InitMissionReplay reads them. Records are written
// field by field, 5 bytes each, because the struct in memory may contain padding.
std::vector<uint8_t> BuildChasePadStream() {
    ByteWriter w;
    w.s32le(s.ticks);
    w.u32le(uint32_t(s.records.size()) | (s.analogue ? 0x80000000u : 0));
    for (const RunLength& r : s.records) {
        w.u8(r.repeat);
        w.u16le(r.bits);
        w.u8(uint8_t(r.x));
        w.u8(uint8_t(r.y));
    }
    return w.take();
}

void WriteChaseRecording() {
    if (!s.have_start) {
        LogTextF("Chase recording of %s holds no tick; nothing written", MissionName);
        return;
    }
    SaveWhole(MissionPadName, BuildChasePadStream());
    SaveWhole(MissionLeaderName, std::vector<uint8_t>(s.leader, s.leader + kCarDataBytes));
    SaveWhole(MissionPlayerName, std::vector<uint8_t>(s.player, s.player + kCarDataBytes));
    ByteWriter w;
    // The recording position doubles as the count; without a buffer a valid file with 0 pings is
    // still written.
    const int32_t count = PingBuffer ? PingBufferPos : 0;
    w.s32le(count);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t rec[kPingRecordBytes];
        WritePingRecord(PingBuffer[i], rec);
        w.bytes(rec, sizeof rec);
    }
    SaveWhole(MissionPingName, w.data());
    // A second call writes nothing unless another tick has been recorded since.
    s.have_start = false;
}
