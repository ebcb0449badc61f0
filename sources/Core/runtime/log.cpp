#include "Core/runtime/log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"

#define DEBUG_LOG_KEY_DEFINE(name, on) unsigned char gDebugLogKey##name = on;
DEBUG_LOG_KEYS(DEBUG_LOG_KEY_DEFINE)
#undef DEBUG_LOG_KEY_DEFINE

namespace {
enum TraceState { kTraceNotStarted = 0, kTraceRecording = 1, kTraceChecking = 2, kTraceStopped = 3 };

constexpr const char* kDebugLogName = "debug.log";
constexpr int kLogFiles = 9;   // "debug.log" and its siblings "debug-2.log" .. "debug-9.log"
constexpr const char* kTraceName = "physics.log";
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
    std::string out(2 * count + 1, '\0');
    PrintHex(data, count, out.data());
    out.resize(2 * count);
    return out;
}

// One stored record header. The tick is preset to -1, the value a header read at the end of the
// file leaves, so that such a read sends the check back to the start of the recording.
struct TraceHeader {
    uint32_t tick = 0xFFFFFFFFu;
    uint32_t data_size = 0;
    uint32_t tag_size = 0;
};

enum class ReadResult { kOk, kEnd, kDamaged };

// Reads the header at the current position of `f` (`file_size` bytes long). kEnd at the end of
// the file; kDamaged when the file ends inside the header or the tag and data it announces do
// not fit in the bytes left, so nothing is ever allocated or skipped past the file's end.
ReadResult ReadHeader(FILE* f, long file_size, TraceHeader& h) {
    const long at = std::ftell(f);
    if (at < 0) return ReadResult::kDamaged;
    uint8_t raw[kTraceHeaderBytes];
    size_t got = std::fread(raw, 1, sizeof raw, f);
    if (got == 0) return ReadResult::kEnd;
    if (got != sizeof raw) return ReadResult::kDamaged;
    ByteReader r(raw, sizeof raw);
    h.tick = r.u32le();
    h.data_size = r.u32le();
    h.tag_size = r.u32le();
    if (h.tag_size == 0 || h.tag_size > kTraceTagBytes) return ReadResult::kDamaged;
    const int64_t left = int64_t(file_size) - at - int64_t(kTraceHeaderBytes);
    if (left < 0 || uint64_t(h.tag_size) + h.data_size > uint64_t(left)) return ReadResult::kDamaged;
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
    return uint32_t(tv.tv_sec) * 1000u + uint32_t(tv.tv_usec / 1000);
}

namespace {
// "debug.log" stays open between lines; it is opened again only when the data root changes.
struct LogFile {
    FILE* file = nullptr;
    std::string root;                 // the data root it was opened under
} log_file;

LogConsole log_console = LogConsole::kStdout;

void CloseLogFile() {
    if (log_file.file) std::fclose(log_file.file);   // also gives up its lock
    log_file = {};
}

// The user-data file `name` opened for appending and locked for this process alone: null when
// another process holds it (or it cannot be opened). A file system without locks counts as
// unshared. `start_anew` empties it once it is this process's. Not inherited by programs the game
// starts. Opened past the file layer, which would log the opening through this log.
FILE* OpenOwnLogFile(const char* root, const std::string& name, bool start_anew) {
    const std::optional<std::string> path = MapGamePath(root, name, 0);
    if (!path) return nullptr;
    const int fd = open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        return nullptr;
    }
    if (start_anew && ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "a");
    if (!f) close(fd);
    return f;
}

// The open log of the current data root, or null when it cannot be opened. Several instances of
// the game may run from one data root: each keeps the log it writes locked while it has it open,
// and an instance that finds "debug.log" held by another writes "debug-2.log" (or the next free
// of "debug-3.log" .. "debug-9.log") instead, so that no instance empties or mixes into another's
// log. With every one of them held, lines reach the console only.
FILE* LogFileOfRoot(const char* root) {
    if (log_file.file && log_file.root == root) return log_file.file;
    CloseLogFile();
    // The first line of a run starts the file anew; later lines (also after a change of data
    // root) append.
    for (int n = 1; n <= kLogFiles && !log_file.file; ++n) {
        const std::string name = n == 1 ? kDebugLogName : "debug-" + std::to_string(n) + ".log";
        log_file.file = OpenOwnLogFile(root, name, s.log_position == 0);
    }
    if (log_file.file) log_file.root = root;
    return log_file.file;
}
}  // namespace

void SetLogConsole(LogConsole where) { log_console = where; }

namespace {
// Lines written before the data root is set (the first steps of start-up, such as a missing
// sound device) reach the console at once and the file ahead of the run's first line written
// there; up to kEarlyLogBytes of them, later ones the console only.
constexpr size_t kEarlyLogBytes = 16384;
std::string early_lines;
}  // namespace

namespace {
constexpr size_t kShownTextsLogged = 4096;
std::set<std::string> shown_texts;   // the texts LogShownText has logged this run
}  // namespace

void LogShownText(const char* text) {
    if (!gDebugLogKeyPlayTest || !text || !text[0] || shown_texts.size() >= kShownTextsLogged) return;
    if (!shown_texts.insert(text).second) return;
    LogTextF("Play test: text \"%s\"", text);
}

void ResetLog() {
    CloseLogFile();
    s = {};
    shown_texts.clear();
    early_lines.clear();
    ResetLogOnce();
}

void LogText(const char* text) {
    // The log ends every line itself: a message's own trailing line ends would leave blank lines.
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    std::string trimmed;
    if (text[length] != '\0') {
        trimmed.assign(text, length);
        text = trimmed.c_str();
    }
    uint32_t ms = timeGetTime();
    int frame = game_frame;
    const char* root = GetFSRootPath();
    if (root[0]) {
        if (FILE* f = LogFileOfRoot(root)) {
            std::fputs(early_lines.c_str(), f);
            early_lines.clear();
            std::fprintf(f, "%u\t%d\t%s\n", ms, frame, text);
            std::fflush(f);   // whole lines reach the file at once, as a reader or a crash finds them
            s.log_position = std::ftell(f);
        }
    } else {
        char head[32];
        std::snprintf(head, sizeof head, "%u\t%d\t", ms, frame);
        const size_t bytes = std::strlen(head) + std::strlen(text) + 1;
        if (early_lines.size() + bytes <= kEarlyLogBytes) early_lines += std::string(head) + text + "\n";
    }
    if (log_console == LogConsole::kOff) return;
    FILE* console = log_console == LogConsole::kStderr ? stderr : stdout;
    std::fprintf(console, "%u\t%d\t", ms, frame);
    std::fputs(text, console);
    std::fputc('\n', console);
    std::fflush(console);
}

void LogTextV(const char* format, va_list args) {
    static char buffer[kLogTextBytes];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    LogText(buffer);
}

void LogTextF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogTextV(format, args);
    va_end(args);
}

bool LogFailure(const char* format, ...) {
    if (!gDebugLogKeyFatalError) return false;
    va_list args;
    va_start(args, format);
    LogTextV(format, args);
    va_end(args);
    return false;
}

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
    const long file_size = FileSize(f);
    if (file_size < 0) {
        std::fclose(f);
        return;
    }
    TraceHeader h;
    std::fseek(f, s.trace_position, SEEK_SET);
    ReadResult rr = ReadHeader(f, file_size, h);
    // A header of a later tick, or none at all (the previous game ran to the end of the
    // recording), sends the check back to the start: a game started again from tick 0.
    if (rr == ReadResult::kEnd || (rr == ReadResult::kOk && h.tick > now)) {
        std::fseek(f, 0, SEEK_SET);
        h = {};
        rr = ReadHeader(f, file_size, h);
    }
    while (rr == ReadResult::kOk && h.tick != now) {
        std::fseek(f, long(h.tag_size) + long(h.data_size), SEEK_CUR);   // inside the file: checked
        h = {};
        rr = ReadHeader(f, file_size, h);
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
    s.trace_position = std::ftell(f);
    std::fclose(f);

    std::string tag = TraceTag(file, line);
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
        uint32_t at = 0;
        while (stored[at] == cur[at]) ++at;
        LogTextF("Check Physics Engine Data Failed. Place %s.\nOn offset %u\nSource (size = %u; broken byte = "
                 "0x%x):\n%s\nDest (size = %u; broken byte = 0x%x):\n%s",
                 tag.c_str(), at, h.data_size, stored[at], Hex(stored.data(), stored.size()).c_str(), size, cur[at],
                 Hex(data, size).c_str());
        StopCheck();
    }
}

namespace {
unsigned log_once_generation = 1;   // LogOnce lines of an older generation may log again
}

LogOnce::LogOnce() = default;

bool LogOnce::operator()(const char* format, ...) {
    if (generation_ == log_once_generation) return false;
    generation_ = log_once_generation;
    char text[kLogTextBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogText(text);
    return true;
}

void ResetLogOnce() { ++log_once_generation; }
