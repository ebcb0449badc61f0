/*
 * Records the player's input to a pad stream and plays such streams back, one pad value per row
 * and tick. Recording gathers records in the PadStateRecord window, which is appended to the file
 * when nearly full; closing adds a trailer with the counts and writes a director block holding the
 * waypoints gathered on the way. Playback goes through GetRecordedPad, which refills the row's
 * window, tests for the end and then decodes a touch record or a run-length record. Row 0 outside
 * demos is the touch stream, the others are run-length coded. The hooks link touch records to the
 * input code, and both directions must keep the same byte layout.
 */
#include "Game/replay/pad_streams.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/replay/chase.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "platform/hook_records.h"

PAD_STATE PadStateRecord{};
PAD_STATE PadStateRead[kPadRows]{};
// Records written so far. At 0 the next record carries the input state in front; in the file's
// trailer the top bit marks an analogue recording.
int32_t PadRecNumRec = 0;
int32_t NumReplayPads = 0;
uint8_t RecordingPads = 0;
uint8_t ReplayingPads = 0;
// Records read so far on each row, not ticks: a run-length record counts once however long it
// repeats.
int32_t PadReplayNum[kPadRows]{};
// Number of records at which a row's stream ends; GetRecordedPad lowers it when the stream turns
// out shorter.
int32_t FinalReplayRec[kPadRows]{};
// Ticks for which the row's last run-length record is still to be repeated.
int32_t ReplayPadRepeat[kPadRows]{};
int32_t LastKnownPad[kPadRows]{};
int32_t LastJoyAnalogueX[kPadRows]{};
int32_t LastJoyAnalogueY[kPadRows]{};
int32_t PadSameCount[kPadRows]{};
int32_t JoyAnalogue = 0;
int32_t JoyAnalogueX = 0;
int32_t JoyAnalogueY = 0;
int32_t ReplayAnalogue = 0;
int32_t num_replay_frames = 0;
int32_t iNumWaypoints = 0;
int32_t bWaypointsStarted = 0;

namespace {

// Stands where a record's pad bits would be and announces a command block. A plain record must
// therefore not have 0xFFFF as its low 16 bits.
constexpr uint16_t kCommandBlockMark = 0xFFFF;
// Above this position the window is flushed before the next record, which keeps kPadRecordReserve
// bytes free for it.
constexpr int32_t kFlushAbove = kPadWindowBytes - kPadRecordReserve;   // 127515

struct PadStreamState {
    PAD_STREAM_HOOKS hooks{};
    RECORDED_WAYPOINT waypoints[kMaxRecordedWaypoints]{};
} s;

void* DefaultOpenProfile(const char* name, const char* mode) { return InternalFOpen(name, 0, mode); }

// In training mode 2 only row 0 ends by its record count; the other rows run until their bytes are
// used up.
bool TrainingCountsRow(int row) { return row == 0 || gTrainingMode != 2; }

// Byte by byte, low byte first, so the stream does not depend on the machine's byte order or on
// alignment.
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A stream that is damaged ends here: nothing more is read from it.
int32_t EndDamagedStream(int row, const char* why) {
    PAD_STATE& d = PadStateRead[row];
    LogTextF("Pad stream of row %d (%s) ends: %s", row, d.name, why);
    // With the position at the end of the window, the next GetRecordedPad call finds the stream
    // ended instead of decoding the same bad bytes again.
    d.end_of_file = 1;
    d.buffer_pos = d.buffer_len;
    return int32_t(kNeutralPad);
}

// The player's touch stream records its path as the director's waypoints: waypoint k at tick
// 2 + 150 k, where the director looks for it.
void RecordWaypoint() {
    if (game_frame < kFirstWaypointTick || (game_frame - kFirstWaypointTick) % kWaypointInterval != 0) return;
    if (iNumWaypoints >= kMaxRecordedWaypoints) {
        static LogOnce full;
        full("Replay waypoints: %d stored, later points are not kept", kMaxRecordedWaypoints);
        return;
    }
    // The index comes from the count, not from the tick, so waypoint k matches its tick only if
    // recording ran from the first waypoint tick without a gap.
    s.waypoints[iNumWaypoints++] = {car_data[0].world_pos[0], car_data[0].world_pos[2], game_frame};
    bWaypointsStarted = 1;
}

// Decides what the end of a stream means and gives the pad value for that tick. In a mission
// replay it marks the lead car as finished, unless it is already lost, hit or finished; from then
// on GetRecordedPad returns neutral before it gets here. In training it may end the training
// replay.
int32_t StreamEnded() {
    if (!gDoTraining) {
        if (!gMissionReplaying) return int32_t(kNeutralPad);
        if (!LeadCarLost && !LeadCarHit && !LeadCarFinished) LeadCarFinished = 1;
        // Only when row 0 has played all its records is the replay itself over: without replay
        // editing the game is told to leave with code 100, otherwise the sounds are paused.
        if (PadStateRead[0].buffer && PadReplayNum[0] == FinalReplayRec[0]) {
            if (AllowReplayEditing == 0) {
                exit_code = 100;
                quit = 0;
                return 0;
            }
            SimulationSound().PauseSounds();
        }
        return int32_t(kNeutralPad);
    }
    if (!gDoInterview || gbGameDemo) {
        EndOfTrainingReplay();
    }
    return int32_t(kNeutralPad);
}

// Decodes one record: the input state (first record only), an optional command block, then 16 pad
// bits. Each part is checked against the bytes left before it is read, and the window position
// moves only once the whole record is decoded. A hook that is not set is passed over, but its
// bytes are still consumed.
int32_t ReadTouchRecord(int row) {
    PAD_STATE& d = PadStateRead[row];
    const uint8_t* p = d.buffer + d.buffer_pos;
    int32_t left = d.buffer_len - d.buffer_pos;
    int32_t used = 0;
    if (s.hooks.begin_touch_replay) s.hooks.begin_touch_replay();
    // Every way out after the begin hook must run this, so that begin and end stay paired.
    auto finish_touch = [&] {
        if (s.hooks.end_touch_replay) s.hooks.end_touch_replay();
    };
    // The record count tells where the input state is expected, so a row must be cleared before a
    // new stream starts on it.
    if (PadReplayNum[row] == 0) {
        if (left < int32_t(kInputStateBytes) + 2) {
            finish_touch();
            return EndDamagedStream(row, "the first record is cut short");
        }
        if (s.hooks.restore_input_state) s.hooks.restore_input_state(p);
        used += int32_t(kInputStateBytes);
    }
    if (left - used < 2) {
        finish_touch();
        return EndDamagedStream(row, "a record is cut short");
    }
    uint16_t bits = GetU16(p + used);
    used += 2;
    if (bits == kCommandBlockMark) {
        if (left - used < 2) {
            finish_touch();
            return EndDamagedStream(row, "a command block is cut short");
        }
        const int n = GetU16(p + used);
        used += 2;
        if (n > kMaxStreamTouchCommands) {
            finish_touch();
            return EndDamagedStream(row, "a command block holds more than 128 commands");
        }
        // The extra 2 bytes are the pad bits behind the commands, so this one test covers the rest
        // of the record.
        if (left - used < n * int32_t(kStreamTouchCommandBytes) + 2) {
            finish_touch();
            return EndDamagedStream(row, "a command block is cut short");
        }
        for (int k = 0; k < n; ++k) {
            if (s.hooks.replay_touch_command) s.hooks.replay_touch_command(p + used);
            used += int32_t(kStreamTouchCommandBytes);
        }
        bits = GetU16(p + used);
        used += 2;
    }
    // Comes after the commands have been replayed, so that steering is derived from this tick's
    // touches.
    if (s.hooks.derive_touch_steering) s.hooks.derive_touch_steering();
    finish_touch();
    if (gDebugLogKeyRecordedPad)
        LogTextF("Restore Pad: PadReplayNum=%u; ReplayingPos = %u; Controller bits: %x", unsigned(PadReplayNum[row]),
                 unsigned(d.buffer_pos), unsigned(bits));
    ++PadReplayNum[row];
    d.buffer_pos += used;
    return bits;
}

// Whether the row's recorded stick values go to the global joystick: row 0 does, and in training
// mode 2 all rows do, the last one read winning.
bool FeedsJoystick(int row) { return row == 0 || (gDoTraining && gTrainingMode == 2); }

int32_t ReadRunLengthRecord(int row) {
    PAD_STATE& d = PadStateRead[row];
    if (d.buffer_len - d.buffer_pos < int32_t(kRunLengthRecordBytes))
        return EndDamagedStream(row, "a run-length record is cut short");
    ByteReader r(d.buffer + d.buffer_pos, kRunLengthRecordBytes);
    // The repeat count excludes the tick that reads the record: a count of 3 gives the same pad
    // for 4 ticks.
    ReplayPadRepeat[row] = r.u8();
    LastKnownPad[row] = r.u16le();
    // The stick bytes are signed: 0xF0 reads as 240 and becomes -16.
    LastJoyAnalogueX[row] = int8_t(r.u8());
    LastJoyAnalogueY[row] = int8_t(r.u8());
    if (FeedsJoystick(row)) {
        JoyAnalogueX = LastJoyAnalogueX[row];
        JoyAnalogueY = LastJoyAnalogueY[row];
    }
    ++PadReplayNum[row];
    d.buffer_pos += int32_t(kRunLengthRecordBytes);
    return LastKnownPad[row];
}

// ReplayStateLoad reads these fields in the same order and skips the four zero bytes; change both
// together.
void WriteDescriptor(ByteWriter& w, const PAD_STATE& d) {
    w.s32le(d.file_pos);
    w.s32le(d.buffer_pos);
    w.s32le(d.buffer_len);
    w.bytes(d.name, sizeof d.name);
    w.u32le(0);   // Deliberate: the window is memory of this run; loading keeps the row's own
    w.s32le(d.end_of_file);
}

// Steps 2 to 4 of the recording step (the caller has tested RecordingPads).
void RecordingStep(int car) {
    if (gMissionRecording) ++NumReplayPads;
    if (gMissionRecording && car == 65) RecordChaseCarPad(controller_bits);
    // The flush comes before the record, as the record is written straight into the window. If it
    // fails, recording stops rather than run past the window's end.
    if (PadStateRecord.buffer_pos > kFlushAbove && !RecordCurrentPadUpdateBuffer()) {
        RecordingPads = 0;
        return;
    }
    if (IsTouchStream(car)) RecordCurrentPadNew();
}

// Adds two 32-bit counts, 8 bytes, behind the last record. The window must have been flushed
// before, or records would land after the trailer.
void AppendTrailer() {
    ByteWriter w;
    w.s32le(NumReplayPads);
    w.s32le(PadRecNumRec);
    FILE* f = static_cast<FILE*>(OpenProfileFile(PadStateRecord.name, "ab"));
    const bool ok = f && std::fwrite(w.data().data(), 1, w.size(), f) == w.size();
    // The close is tested first so that the file is closed even when the write failed; a failed
    // close counts as a failed write.
    if ((f && std::fclose(f) != 0) || !ok) LogTextF("Replay trailer of %s could not be written", PadStateRecord.name);
}

}  // namespace

void SetPadStreamHooks(const PAD_STREAM_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"store_input_state",  "restore_input_state", "take_touch_commands",
                                             "begin_touch_replay", "replay_touch_command", "derive_touch_steering",
                                             "end_touch_replay",   "open_profile"};
    s.hooks = hooks;
    InstallHookRecord("PAD_STREAM_HOOKS", s.hooks, kSlots);
}
// Whatever the hook returns is used as a FILE* and closed with fclose by the callers in this code,
// so a hook must supply a real stdio stream.
void* OpenProfileFile(const char* name, const char* mode) {
    return s.hooks.open_profile ? s.hooks.open_profile(name, mode) : DefaultOpenProfile(name, mode);
}

void CopyPadName(char (&out)[64], const char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    if (n >= sizeof out) LogTextF("Replay file name cut to 63 characters: %s", name);
    const size_t keep = n < sizeof out ? n : sizeof out - 1;
    if (keep) std::memcpy(out, name, keep);
    out[keep] = 0;
}

// The row owns its buffer. Resetting the whole state clears the pointer, so a second call does no
// harm.
void FreePadState(PAD_STATE& d) {
    delete[] d.buffer;
    d = PAD_STATE{};
}

void ClearPadRow(int row) {
    PadReplayNum[row] = FinalReplayRec[row] = ReplayPadRepeat[row] = 0;
    LastKnownPad[row] = LastJoyAnalogueX[row] = LastJoyAnalogueY[row] = PadSameCount[row] = 0;
}

int IsTouchStream(int row) { return row == 0 && !gbGameDemo && !gbPlayingDemo ? 1 : 0; }

void RecordCurrentPad(int car) {
    if (RecordingPads) RecordingStep(car);
}

// Writes the layout that ReadTouchRecord decodes. A tick without commands takes 2 bytes; one with
// two commands takes 4 for mark and count, two commands, then the 2 pad bytes.
void RecordCurrentPadNew() {
    PAD_STATE& d = PadStateRecord;
    if (!d.buffer) return;
    uint8_t* p = d.buffer + d.buffer_pos;
    int32_t used = 0;
    if (PadRecNumRec == 0) {
        if (s.hooks.store_input_state)
            s.hooks.store_input_state(p);
        else
            std::memset(p, 0, kInputStateBytes);
        // The state is zeroed when no hook fills it, but its bytes are still written, because the
        // reader expects them in front of the first record.
        used += int32_t(kInputStateBytes);
    }
    if (s.hooks.take_touch_commands) {
        uint8_t commands[kMaxStreamTouchCommands * kStreamTouchCommandBytes];
        int n = s.hooks.take_touch_commands(commands);
        if (n > kMaxStreamTouchCommands) n = kMaxStreamTouchCommands;
        if (n > 0) {
            PutU16(p + used, kCommandBlockMark);
            PutU16(p + used + 2, uint16_t(n));
            std::memcpy(p + used + 4, commands, size_t(n) * kStreamTouchCommandBytes);
            used += 4 + n * int32_t(kStreamTouchCommandBytes);
        }
    }
    PutU16(p + used, uint16_t(controller_bits));
    used += 2;
    ++PadRecNumRec;
    d.buffer_pos += used;
    RecordWaypoint();
}

// Appends the window to the file. The position returns to 0 only on success, so after a failure
// the bytes are still in memory. An empty window just updates file_pos.
int RecordCurrentPadUpdateBuffer() {
    PAD_STATE& d = PadStateRecord;
    FILE* f = static_cast<FILE*>(OpenProfileFile(d.name, "a+b"));
    bool ok = f != nullptr;
    if (f) {
        ok = std::fseek(f, 0, SEEK_END) == 0;
        if (ok && d.buffer_pos > 0) ok = std::fwrite(d.buffer, 1, size_t(d.buffer_pos), f) == size_t(d.buffer_pos);
        // Buffered data may fail to reach the file only at this point, so the flush result counts
        // as part of the write.
        ok = std::fflush(f) == 0 && ok;
        const long length = std::ftell(f);
        std::fclose(f);
        if (ok) {
            d.file_pos = int32_t(length);
            d.buffer_pos = 0;
        }
    }
    if (gDebugLogKeyRecordedPad || !ok)
        LogTextF("Try RecordCurrentPadUpdateBuffer; bufferPos = %u, filePos = %u; %s", unsigned(d.buffer_pos),
                 unsigned(d.file_pos), ok ? "Success" : "Failure");
    return ok ? 1 : 0;
}

// Gives the pad bits of one row for one tick, and must be called once per tick to stay in step.
// Repeats are served before the end tests, so the last run-length record plays out in full.
int32_t GetRecordedPad(int row) {
    if (row < 0 || row >= kPadRows) return int32_t(kNeutralPad);
    PAD_STATE& d = PadStateRead[row];
    if (!d.buffer || (gMissionReplaying && (LeadCarHit || LeadCarLost || LeadCarFinished))) return int32_t(kNeutralPad);
    const bool touch = IsTouchStream(row);
    if (!touch && ReplayPadRepeat[row] > 0) {
        --ReplayPadRepeat[row];
        if (FeedsJoystick(row)) {
            JoyAnalogueX = LastJoyAnalogueX[row];
            JoyAnalogueY = LastJoyAnalogueY[row];
        }
        return LastKnownPad[row];
    }
    // Refills while less than a full record's reserve is left, so that no record is split at the
    // window's end. In training this happens only in mode 2.
    if (!d.end_of_file && d.buffer_pos + kPadRecordReserve >= d.buffer_len && touch &&
        !(gDoTraining && gTrainingMode != 2))
        GetRecordedPadUpdateBuffer(row);
    const bool counts = !gDoTraining || TrainingCountsRow(row);
    if (d.end_of_file && d.buffer_pos >= d.buffer_len && PadReplayNum[row] < FinalReplayRec[row]) {
        // Fewer records than the count says: the count becomes what the stream held.
        LogTextF("Pad stream of row %d (%s) ends: %d of %d records present", row, d.name, PadReplayNum[row],
                 FinalReplayRec[row]);
        FinalReplayRec[row] = PadReplayNum[row];
    }
    if ((d.end_of_file && d.buffer_pos >= d.buffer_len) || (counts && PadReplayNum[row] == FinalReplayRec[row]))
        return StreamEnded();
    if (d.buffer_pos >= d.buffer_len) return EndDamagedStream(row, "no bytes left");
    return touch ? ReadTouchRecord(row) : ReadRunLengthRecord(row);
}

// Moves the unread tail to the front of the window and fills the rest from file_pos, the offset of
// the next byte not yet loaded. With 1000 bytes unread, up to kPadWindowBytes - 1000 are read
// behind them.
void GetRecordedPadUpdateBuffer(int row) {
    PAD_STATE& d = PadStateRead[row];
    // These streams are not refilled: what the window holds is all there is.
    if ((row == 0 && gbPlayingDemo) || ((row == 1 || row == 65) && !gbGameDemo)) {
        d.end_of_file = 1;
        return;
    }
    FILE* f = PlayerPadNameIsInAppDir ? InternalFOpen(PlayerPadName, 1, "rb")
                                      : static_cast<FILE*>(OpenProfileFile(PlayerPadName, "rb"));
    const int32_t tail = d.buffer_len - d.buffer_pos;
    bool ok = false;
    long length = 0;
    if (f) {
        length = FileSize(f);
        // Checked before the window is touched: if opening or seeking fails, the unread records
        // stay in place and can still be played.
        if (length >= d.file_pos && tail >= 0 && std::fseek(f, d.file_pos, SEEK_SET) == 0) {
            // Source and destination may overlap, which memcpy does not allow.
            std::memmove(d.buffer, d.buffer + d.buffer_pos, size_t(tail));
            long want = length - d.file_pos;
            if (want > kPadWindowBytes - tail) want = kPadWindowBytes - tail;
            const size_t got = std::fread(d.buffer + tail, 1, size_t(want), f);
            d.buffer_pos = 0;
            d.buffer_len = tail + int32_t(got);
            d.file_pos += int32_t(got);
            if (d.buffer_len < kPadWindowBytes || d.file_pos >= length) d.end_of_file = 1;
            ok = got == size_t(want);
        }
        std::fclose(f);
    }
    if (gDebugLogKeyRecordedPad || !ok)
        LogTextF("Try GetRecordedPadUpdateBuffer; bufferPos = %u, filePos = %u, allPos = %u, tailSize = %u; %s",
                 unsigned(d.buffer_pos), unsigned(d.file_pos), unsigned(length), unsigned(tail),
                 ok ? "Success" : "Failure");
}

// Skips ahead and returns the last pad read; with 0 ticks the result is 0, not the neutral pad.
int32_t AdvanceRecordedPad(int row, int ticks) {
    int32_t bits = 0;
    for (int i = 0; i < ticks; ++i) bits = GetRecordedPad(row);
    return bits;
}

// Brings the file up to date while recording goes on, which is why the controller bits are put
// back at the end.
void FlushPadPlayRec() {
    if (!RecordingPads || !PadStateRecord.buffer) return;
    SaveReplayConfig();
    const int32_t saved_bits = controller_bits;
    controller_bits = 0x10100000;
    RecordingStep(RecordingCar ? 65 : 0);
    if (gMissionRecording) {
        WriteChaseRecording();
    } else {
        // The top bit travels in the trailer only and is masked off again below, as the count goes
        // on: 1200 is written as 0x800004B0.
        if (JoyAnalogue) PadRecNumRec |= int32_t(0x80000000u);
        RecordCurrentPadUpdateBuffer();
        AppendTrailer();
        PadRecNumRec &= 0x7FFFFFFF;
    }
    controller_bits = saved_bits;
}

// The order matters: the closing record needs the recording flags, and the flush and trailer need
// the window and file name, so the state is freed and the flags cleared last.
void DeInitPadPlayRec() {
    num_replay_frames = game_frame;
    if (RecordingPads) {
        SaveReplayConfig();
        controller_bits = 0x10100000;   // the closing record's 16 bits are 0
        RecordingStep(RecordingCar ? 65 : 0);
        RecordingPads = 0;
    }
    if (!NoPlayerControl && PadStateRecord.buffer) {
        if (gMissionRecording) {
            // The designer's chase recording is written whole, in the formats the chase reader reads.
            WriteChaseRecording();
        } else if (FILE* probe = static_cast<FILE*>(OpenProfileFile(PadStateRecord.name, "ab"))) {
            std::fclose(probe);
            if (JoyAnalogue) PadRecNumRec |= int32_t(0x80000000u);
            RecordCurrentPadUpdateBuffer();
            AppendTrailer();
            // The director file that lets this recording be played back.
            const std::vector<uint8_t> block = BuildRecordingDirectorBlock(num_replay_frames);
            FILE* cams = static_cast<FILE*>(OpenProfileFile("ReplayData\\User\\$TEMP$.CAMS", "wb"));
            const bool written = cams && std::fwrite(block.data(), 1, block.size(), cams) == block.size();
            if ((cams && std::fclose(cams) != 0) || !written) LogTextF("Replay director file could not be written");
        }
    }
    FreePadState(PadStateRecord);
    FreePingBuffer();
    for (PAD_STATE& d : PadStateRead) FreePadState(d);
    ReplayMode = 0;
    ChasePlayerReplay = 0;
    gMissionRecording = 0;
    gMissionReplaying = 0;
}

void ShowReplayStatus() {}

// Saves rows 1 and up; row 0 is not part of the block. The descriptors come first, then each array
// in turn, and the total must match kReplayBlockBytes, the amount copied out.
void ReplayStateSave(uint8_t block[kReplayBlockBytes]) {
    ByteWriter w;
    for (int row = 1; row < kPadRows; ++row) WriteDescriptor(w, PadStateRead[row]);
    for (const int32_t* a : {PadReplayNum, FinalReplayRec, LastKnownPad, PadSameCount, LastJoyAnalogueX,
                             LastJoyAnalogueY, ReplayPadRepeat})
        for (int row = 1; row < kPadRows; ++row) w.s32le(a[row]);
    std::memcpy(block, w.data().data(), kReplayBlockBytes);
}

// Restores positions and counters but not window contents, so the rows' buffers must already hold
// their streams.
void ReplayStateLoad(const uint8_t block[kReplayBlockBytes]) {
    ByteReader r(block, kReplayBlockBytes);
    for (int row = 1; row < kPadRows; ++row) {
        PAD_STATE& d = PadStateRead[row];
        d.file_pos = r.s32le();
        d.buffer_pos = r.s32le();
        d.buffer_len = r.s32le();
        r.bytes(d.name, sizeof d.name);
        // The name comes from saved data and is later logged as a string, so its end is forced.
        d.name[sizeof d.name - 1] = 0;
        r.skip(4);
        d.end_of_file = r.s32le();
        // A window position outside the row's own window would read beyond it.
        if (d.buffer_len < 0 || d.buffer_pos < 0 || d.buffer_pos > d.buffer_len || (!d.buffer && d.buffer_len != 0)) {
            LogTextF("Replay block: row %d window %d/%d refused, the stream ends", row, d.buffer_pos, d.buffer_len);
            d.buffer_len = d.buffer_pos = 0;
            d.end_of_file = 1;
        }
    }
    // Same array order as in ReplayStateSave; the values carry no tags, so a changed order would
    // mix them up silently.
    for (int32_t* a : {PadReplayNum, FinalReplayRec, LastKnownPad, PadSameCount, LastJoyAnalogueX, LastJoyAnalogueY,
                       ReplayPadRepeat})
        for (int row = 1; row < kPadRows; ++row) a[row] = r.s32le();
}

int RecordedWaypointCount() { return iNumWaypoints; }
const RECORDED_WAYPOINT* RecordedWaypoints() { return s.waypoints; }
void ResetRecordedWaypoints() {
    iNumWaypoints = 0;
    bWaypointsStarted = 0;
}

// Builds a 12-byte header, a 16-byte RPDR chunk and a WYPT chunk with 12 bytes per waypoint. Chunk
// sizes include their own tag and size fields: two waypoints give a WYPT size of 40 and a block of
// 68 bytes.
std::vector<uint8_t> BuildRecordingDirectorBlock(int32_t replay_length) {
    ByteWriter w;
    w.bytes("ZRLP", 4);
    w.u32le(0);   // block size, patched below
    w.u32le(1);
    w.bytes("RPDR", 4);
    w.u32le(16);
    w.u32le(1);
    w.s32le(replay_length);
    w.bytes("WYPT", 4);
    w.u32le(uint32_t(16 + 12 * iNumWaypoints));
    w.u32le(1);
    w.s32le(iNumWaypoints);
    for (int i = 0; i < iNumWaypoints; ++i) {
        w.s32le(s.waypoints[i].x);
        w.s32le(s.waypoints[i].z);
        w.s32le(s.waypoints[i].frame);
    }
    // Offset 4 is the size field behind the tag; the total is known only now.
    w.patch_u32le(4, uint32_t(w.size()));
    return w.take();
}
