/*
 * Writes timed text lines to a log file and the console, and compares two runs of the physics byte
 * for byte. The printf-style calls format into one buffer and hand it to LogText.
 * PhysicsEngineCheckPoint drives the physics side: its first call starts a recording, and once a
 * checkpoint has run on tick 5, a return to tick 0 turns later calls into comparisons against that
 * recording. Both sides keep their progress in `s`; after ResetLog clears it, the next checkpoint
 * records afresh.
 */
#include "Game/shell/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/time.h>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Game/shell/game_loop.h"

#define DEBUG_LOG_KEY_DEFINE(name, on) unsigned char gDebugLogKey##name = on;
DEBUG_LOG_KEYS(DEBUG_LOG_KEY_DEFINE)
#undef DEBUG_LOG_KEY_DEFINE

namespace {
enum TraceState { kTraceNotStarted = 0, kTraceRecording = 1, kTraceChecking = 2, kTraceStopped = 3 };

constexpr const char* kDebugLogName = "debug.log";
constexpr const char* kTraceName = "physics.log";
// Three 32-bit fields, 3 * 4 = 12 bytes; LogPhysicsEngineData must write them in the order
// ReadHeader reads them.
constexpr size_t kTraceHeaderBytes = 12;

struct LogState {
    long log_position = 0;            // 0 until the first line of this run is written
    int trace_state = kTraceNotStarted;
    int changed = 0;                  // 1 until the recording run has passed tick 5
    long trace_position = 0;          // file offset after the last record written or compared
} s;

std::string TraceTag(const char* file, unsigned line) {
    char tag[kTraceTagBytes];
    std::snprintf(tag, sizeof tag, "%u:%s:%u", unsigned(game_frame), file, line);
    return tag;
}

std::string Hex(const void* data, size_t count) {
    // One character more than the digits need, because PrintHex also writes a terminator; the
    // resize drops it again.
    std::string out(2 * count + 1, '\0');
    PrintHex(data, count, out.data());
    out.resize(2 * count);
    return out;
}

// One stored record header; `complete` false when the file ended inside it.
struct TraceHeader {
    uint32_t tick = 0xFFFFFFFFu;
    uint32_t data_size = 0;
    uint32_t tag_size = 0;
};

enum class ReadResult { kOk, kEnd, kDamaged };

ReadResult ReadHeader(FILE* f, TraceHeader& h) {
    uint8_t raw[kTraceHeaderBytes];
    size_t got = std::fread(raw, 1, sizeof raw, f);
    // Nothing read at a record boundary is a normal end of file; 1 to 11 bytes means a record was
    // cut short.
    if (got == 0) return ReadResult::kEnd;
    if (got != sizeof raw) return ReadResult::kDamaged;
    ByteReader r(raw, sizeof raw);
    h.tick = r.u32le();
    h.data_size = r.u32le();
    h.tag_size = r.u32le();
    if (h.tag_size == 0 || h.tag_size > kTraceTagBytes) return ReadResult::kDamaged;
    return ReadResult::kOk;
}

void StopCheck() { s.trace_state = kTraceStopped; }

void ReportDamaged() {
    LogTextF("Physics engine check: damaged record in %s on game_frame = %u", kTraceName, unsigned(game_frame));
    StopCheck();
}
}  // namespace

uint32_t timeGetTime() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Unsigned arithmetic wraps at 2^32 milliseconds, about 49.7 days, so only differences between
    // two values are meaningful.
    return uint32_t(tv.tv_sec) * 1000u + uint32_t(tv.tv_usec / 1000);
}

void ResetLog() { s = {}; }

void LogText(const char* text) {
    uint32_t ms = timeGetTime();
    int frame = game_frame;
    // Before the data root is set (the first steps of start-up) lines reach the console only.
    if (GetFSRootPath()[0]) {
        // This open only tests whether the file exists; the mode for the actual write depends on
        // the answer.
        FILE* f = InternalFOpen(kDebugLogName, 0, "r+t");
        const bool exists = f != nullptr;
        if (f) std::fclose(f);
        // The first line of a run starts the file anew; later lines append.
        f = InternalFOpen(kDebugLogName, 0, (exists && s.log_position == 0) ? "wt" : "a+t");
        if (f) {
            std::fprintf(f, "%u\t%d\t%s\n", ms, frame, text);
            // Non-zero from here on, which makes the following lines append.
            s.log_position = std::ftell(f);
            std::fclose(f);
        }
    }
    std::printf("%u\t%d\t", ms, frame);
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

namespace {
void LogTextV(const char* format, va_list args) {
    static char buffer[kLogTextBytes];
    // Text beyond kLogTextBytes - 1 characters is cut, which also limits the hex dumps of a failed
    // check.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    LogText(buffer);
}
}  // namespace

void LogTextF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogTextV(format, args);
    va_end(args);
}

// The result is false whether or not the line is logged, so a caller can fail and report in one
// return statement.
bool LogFailure(const char* format, ...) {
    if (!gDebugLogKeyFatalError) return false;
    va_list args;
    va_start(args, format);
    LogTextV(format, args);
    va_end(args);
    return false;
}

// `out` must hold 2 * count + 1 characters: byte 0x3F becomes '3', 'F', and a terminator follows
// the last pair.
void PrintHex(const void* data, size_t count, char* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[b[i] >> 4];
        out[2 * i + 1] = kDigits[b[i] & 15];
    }
    out[2 * count] = 0;
}

void LogHex(const void* data, size_t count) { LogText(Hex(data, count).c_str()); }

void PhysicsEngineCheckPoint(const char* file, unsigned line, const void* data, uint32_t size) {
    if (s.trace_state == kTraceNotStarted) {
        s.trace_position = 0;
        s.changed = 1;
        s.trace_state = kTraceRecording;
        if (FILE* f = InternalFOpen(kTraceName, 0, "wb")) std::fclose(f);
        LogPhysicsEngineData(file, line, data, size);
        return;
    }
    // Tick 0 can have several checkpoints. Waiting for tick 5 keeps those of the recording run
    // itself from being taken for a restart.
    if (game_frame == 5) s.changed = 0;
    if (game_frame == 0 && s.trace_state == kTraceRecording && s.changed == 0) {
        // A game started again from tick 0 after the recording run passed tick 5.
        s.trace_position = 0;
        s.trace_state = kTraceChecking;
    }
    if (s.trace_state == kTraceRecording) LogPhysicsEngineData(file, line, data, size);
    else if (s.trace_state == kTraceChecking) CheckPhysicsEngineData(file, line, data, size);
}

void LogPhysicsEngineData(const char* file, unsigned line, const void* data, uint32_t size) {
    FILE* f = InternalFOpen(kTraceName, 0, "a+b");
    if (!f) return;
    std::string tag = TraceTag(file, line);
    ByteWriter w;
    w.u32le(uint32_t(game_frame));
    w.u32le(size);
    // The stored length includes the terminator, which the check later requires as the tag's last
    // byte.
    w.u32le(uint32_t(tag.size() + 1));
    w.cstring(tag);
    w.bytes(data, size);
    std::fseek(f, 0, SEEK_END);
    std::fwrite(w.data().data(), 1, w.size(), f);
    s.trace_position = std::ftell(f);
    std::fclose(f);
}

void CheckPhysicsEngineData(const char* file, unsigned line, const void* data, uint32_t size) {
    FILE* f = InternalFOpen(kTraceName, 0, "rb");
    if (!f) return;
    const uint32_t now = uint32_t(game_frame);
    TraceHeader h;
    std::fseek(f, s.trace_position, SEEK_SET);
    ReadResult rr = ReadHeader(f, h);
    // A record later than the current tick means the game has gone back, so the search restarts at
    // the top: with the next record at tick 9 and the game at tick 0, the first record is read
    // again.
    if (rr == ReadResult::kOk && h.tick > now) {
        std::fseek(f, 0, SEEK_SET);
        h = {};
        rr = ReadHeader(f, h);
    }
    while (rr == ReadResult::kOk && h.tick != now) {
        // Steps over the tag and data of a record from another tick to reach the next header.
        if (std::fseek(f, long(h.tag_size) + long(h.data_size), SEEK_CUR) != 0) { rr = ReadResult::kDamaged; break; }
        h = {};
        rr = ReadHeader(f, h);
    }
    if (rr == ReadResult::kEnd) {   // the recording ran out: stop silently
        std::fclose(f);
        return;
    }
    if (rr == ReadResult::kDamaged) {
        std::fclose(f);
        ReportDamaged();
        return;
    }
    if (h.tick == 0xFFFFFFFFu) {
        LogTextF("Physics engine check: EOF on game_frame = %u", now);
        std::fclose(f);
        StopCheck();
        return;
    }
    // The record's sizes are checked against the bytes left before anything is allocated.
    const long here = std::ftell(f), length = FileSize(f);
    // The first two tests keep the subtraction from going negative. The sum is 64-bit because 10 +
    // 0xFFFFFFFF would wrap to 9 in 32 bits and pass.
    if (here < 0 || length < here || uint64_t(h.tag_size) + h.data_size > uint64_t(length - here)) {
        std::fclose(f);
        ReportDamaged();
        return;
    }
    std::vector<char> stored_tag(h.tag_size);
    std::vector<uint8_t> stored(h.data_size);
    if (std::fread(stored_tag.data(), 1, h.tag_size, f) != h.tag_size || stored_tag.back() != 0 ||
        std::fread(stored.data(), 1, h.data_size, f) != h.data_size) {
        std::fclose(f);
        ReportDamaged();
        return;
    }
    // Moved past the record before comparing, so the next checkpoint is matched with the next
    // record; checkpoints must therefore come in the recorded order.
    s.trace_position = std::ftell(f);
    std::fclose(f);

    std::string tag = TraceTag(file, line);
    // Comparing the sizes as well catches a stored tag with an early zero byte, where strcmp would
    // stop too soon.
    if (stored_tag.size() != tag.size() + 1 || std::strcmp(stored_tag.data(), tag.c_str()) != 0) {
        LogTextF("Check Physics Engine Data Failed. Original source: %s; Current source: %s", stored_tag.data(),
                 tag.c_str());
        StopCheck();
    } else if (h.data_size != size) {
        LogTextF("Check Physics Engine Data Failed. Place %s.\nSource (size = %u):\n%s\nDest (size = %u):\n%s",
                 tag.c_str(), h.data_size, Hex(stored.data(), stored.size()).c_str(), size,
                 Hex(data, size).c_str());
        StopCheck();
    } else if (size && std::memcmp(stored.data(), data, size) != 0) {
        const uint8_t* cur = static_cast<const uint8_t*>(data);
        // memcmp has already found a difference, so the search for the first unequal byte ends
        // inside the data.
        uint32_t at = 0;
        while (stored[at] == cur[at]) ++at;
        LogTextF("Check Physics Engine Data Failed. Place %s.\nOn offset %u\nSource (size = %u; broken byte = "
                 "0x%x):\n%s\nDest (size = %u; broken byte = 0x%x):\n%s",
                 tag.c_str(), at, h.data_size, stored[at], Hex(stored.data(), stored.size()).c_str(), size, cur[at],
                 Hex(data, size).c_str());
        StopCheck();
    }
}
