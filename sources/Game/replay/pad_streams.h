// Pad streams: the controller bits of one car, one record per tick (or per run of equal ticks),
// from which the deterministic simulation replays a game, a training demonstration or a mission's
// chase car. Owns the stream descriptors, the writer (one stream, the player's touch stream) and
// the reader (five rows: 0 the player's car, 1 the chase car; 2 to 4 only cleared and saved), the
// 128 KB windows of both, the waypoints of the recording and the closing of a recording when a
// game ends. Game thread only: the car control step reads and records every tick.
//
// Formats (little-endian):
//  - run-length record, 5 bytes: u8 repeat (further ticks), u16 bits, s8 analogue x, s8 analogue y;
//  - touch record: [first record only: 2140 bytes of touch and HUD state] [u16 0xFFFF, u16 n,
//    n 10-byte touch commands (n <= 128)] u16 bits;
//  - the 8-byte block {s32 tick count, s32 record count | 0x80000000 when analogue}: a header
//    (training demonstrations, chase streams) or a trailer (touch streams, attract demos).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int32_t kPadWindowBytes = 131072;       // a stream's window
inline constexpr int32_t kPadRecordReserve = 3557;       // room kept for one record at most 3426 bytes
inline constexpr size_t kInputStateBytes = 2140;         // touch state 1892 + HUD state 248
inline constexpr int kMaxStreamTouchCommands = 128;      // the touch state's queue
inline constexpr size_t kStreamTouchCommandBytes = 10;
inline constexpr size_t kRunLengthRecordBytes = 5;
inline constexpr size_t kPadBlockBytes = 8;              // header or trailer
inline constexpr uint32_t kNeutralPad = 32;              // hand brake only: no stream, or ended
inline constexpr int kPadRows = 5;
inline constexpr size_t kPadStateBytes = 84;             // a descriptor as stored in a snapshot
inline constexpr size_t kReplayBlockBytes = 448;         // the replay block of a checkpoint
inline constexpr int kMaxRecordedWaypoints = 4096;
inline constexpr int kWaypointInterval = 150;            // ticks between two recorded waypoints
inline constexpr int kFirstWaypointTick = 2;             // the tick of the first

// One open stream. Reading: file_pos is the file offset after the window, buffer_len the valid
// bytes, end_of_file 1 once the file holds nothing past the window. Writing: file_pos is the file's
// length after the last flush, buffer_len the capacity.
struct PAD_STATE {
    int32_t file_pos;
    int32_t buffer_pos;
    int32_t buffer_len;
    char name[64];             // game path of the stream's file (always NUL-terminated)
    uint8_t* buffer;           // owned; null: no stream
    int32_t end_of_file;
};

extern PAD_STATE PadStateRecord;                 // the stream being written
extern PAD_STATE PadStateRead[kPadRows];         // the streams being read, by row
extern int32_t PadRecNumRec;                     // records written
extern int32_t NumReplayPads;                    // ticks of a chase stream / of a designer recording
extern uint8_t RecordingPads;                    // recording is on
extern uint8_t ReplayingPads;
extern int32_t PadReplayNum[kPadRows];           // records consumed
extern int32_t FinalReplayRec[kPadRows];         // records in the stream (bit 31 cleared)
extern int32_t ReplayPadRepeat[kPadRows];        // ticks left repeating the last run-length record
extern int32_t LastKnownPad[kPadRows];
extern int32_t LastJoyAnalogueX[kPadRows];
extern int32_t LastJoyAnalogueY[kPadRows];
extern int32_t PadSameCount[kPadRows];
extern int32_t JoyAnalogueY;
extern int32_t num_replay_frames;                // ticks of the game when the recording closed
extern int32_t iNumWaypoints;                    // waypoints recorded in this game
extern int32_t bWaypointsStarted;                // 1 once the first was recorded

// A point of the player's path, recorded while the game is recorded; the director's waypoints.
struct RECORDED_WAYPOINT {
    int32_t x, z, frame;
};

// What the streams ask of the game layer: the touch input and HUD state, and the profile's files
// (the game's wiring installs it; a null slot does nothing and a stored snapshot then reads as
// zeros). The pause of the sounds at a replay's end goes through the simulation's sound record.
struct PAD_STREAM_HOOKS {
    void (*store_input_state)(uint8_t out[kInputStateBytes]);   // current touch + HUD state
    // Touch states re-initialised, main one current, then the stored touch and HUD state restored.
    void (*restore_input_state)(const uint8_t in[kInputStateBytes]);
    // Copies the accepted commands queued for the recorder (10 bytes each) and empties the queue; n.
    int (*take_touch_commands)(uint8_t out[kMaxStreamTouchCommands * kStreamTouchCommandBytes]);
    void (*begin_touch_replay)();                        // makes the main touch state current
    void (*replay_touch_command)(const uint8_t command[kStreamTouchCommandBytes]);
    void (*derive_touch_steering)();                     // the three derivation commands at 0,0
    void (*end_touch_replay)();                          // the remembered touch state current again
    // Opens a file of the current profile: a FILE*, or null when it cannot open. While the slot
    // is empty, OpenProfileFile opens in the user-data folder.
    void* (*open_profile)(const char* name, const char* mode);
};
void SetPadStreamHooks(const PAD_STREAM_HOOKS& hooks);

// 1 when row/car `row` is a touch stream (row 0 outside training and attract demos), else 0.
int IsTouchStream(int row);
// One recording step for car 0 or 65.
void RecordCurrentPad(int car);
void RecordCurrentPadNew();
// Appends the buffer to the recording's file: 1, or 0 when the file cannot be opened.
int RecordCurrentPadUpdateBuffer();
// The bits of the next tick of row 0..4; kNeutralPad when the row has no stream or it has ended
// (a damaged stream ends with one log line).
int32_t GetRecordedPad(int row);
void GetRecordedPadUpdateBuffer(int row);
int32_t AdvanceRecordedPad(int row, int ticks);
// End of a game: settings file, closing record, flush, trailer, director file; frees everything.
void DeInitPadPlayRec();
// The recording half of DeInitPadPlayRec, leaving recording on.
void FlushPadPlayRec();
void ShowReplayStatus();
// The checkpoint's replay block: rows 1 to 4.
void ReplayStateSave(uint8_t block[kReplayBlockBytes]);
void ReplayStateLoad(const uint8_t block[kReplayBlockBytes]);

// Stream helpers shared by the replay set-up and the chase loader.
void FreePadState(PAD_STATE& d);
void ClearPadRow(int row);                        // row counters only
void CopyPadName(char (&out)[64], const char* name); // cut to 63 characters, logged when cut
// Opens a file of the current profile: through PAD_STREAM_HOOKS.open_profile, or in the user-data
// folder while the slot is empty.
void* OpenProfileFile(const char* name, const char* mode);

// The waypoints of the recording and the director file that carries them.
int RecordedWaypointCount();
const RECORDED_WAYPOINT* RecordedWaypoints();
void ResetRecordedWaypoints();
// The director block ("ZRLP": "RPDR" replay length, "WYPT" waypoints) of the recording.
std::vector<uint8_t> BuildRecordingDirectorBlock(int32_t replay_length);
