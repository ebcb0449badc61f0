// Chase recordings: the car a chase mission's player follows (car 65, AI slot 64) replays a
// recorded run-length pad stream from its recorded start, and the traffic of the recorded run (the
// "pings") is re-created at the same ticks. Also the designer's recorder, which drives car 65 live
// and writes a complete recording: ".LEADER" and ".PLAYER" start records, ".PADS" (header first,
// run-length records) and ".PINGS". Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Core/shared/car_data.h"
#include "Game/vehicles/traffic_ai.h"

inline constexpr int kMaxPings = 2048;
inline constexpr size_t kPingRecordBytes = 420;
inline constexpr size_t kAiRecordBytes = 84;

// A traffic car that appeared during the recorded run.
struct PING_RECORD {
    int32_t frame;           // game_frame at which it appeared
    int32_t slot;            // AI slot 0..64; the car is record slot + 1
    CIVILIAN_AI_DATA ai;
    _CAR_DATA car;
};

extern PING_RECORD* PingBuffer;        // room for kMaxPings, or null
extern int32_t PingBufferPos, PingBufferEnd;
extern char MissionName[64];           // the chase name and its variant number
extern int32_t ChaseCarType;           // model of the chase car (mission script)
extern uint8_t gChaseOverride, gChaseOverridePrev;
extern int32_t gNoCops;

// The AI record as stored (84 bytes, field by field).
void WriteAiRecord(const CIVILIAN_AI_DATA& ai, uint8_t out[kAiRecordBytes]);
// False (logged) when short, or slot/state out of range.
bool ReadAiRecord(std::span<const uint8_t> in, CIVILIAN_AI_DATA& out);
void WritePingRecord(const PING_RECORD& ping, uint8_t out[kPingRecordBytes]);
bool ReadPingRecord(std::span<const uint8_t> in, PING_RECORD& out);

// Loads the chase named by MissionName at the game's initialisation.
// (InitMissionReplay is declared in replay.h.)
// Re-creates the next recorded car whose tick has come: its slot, or -1.
int DoControlledPing();
// Designer mode: stores the traffic car just placed in `slot`.
void SaveControlledPing(int slot);
bool AllocatePingBuffer();
void FreePingBuffer();
// Designer mode: sets up AI slot 64 and car 65 for the designer and clears the recorder.
void StartChaseRecording();
// Designer mode: one tick of the chase car's bits into the run-length recording.
void RecordChaseCarPad(int32_t bits);
// Designer mode: writes the four files of the recording (install directory, named by InitReplayFiles).
void WriteChaseRecording();
// The run-length stream (header first) of the ticks recorded so far.
std::vector<uint8_t> BuildChasePadStream();
