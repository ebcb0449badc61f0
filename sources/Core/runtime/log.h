// The debug log and the determinism trace. Every subsystem logs through LogTextF: one line
// "%u\t%d\t%s\n" (wall-clock ms, game_frame, text) to "debug.log" in the user-data directory and
// to the console. The first line of a run starts the file anew; later lines append. The file stays
// open between lines (each line is flushed whole) and is opened again when the data root changes
// (appending, unless no line of the run was written yet) or after ResetLog. A process keeps the
// log it has open locked; another process of the same data root meanwhile writes the first free
// of "debug-2.log" .. "debug-9.log" instead (started anew in the same way). Lines written before
// the data root is set go to the file ahead of the first line written there. Call sites
// test an area switch first (`if (gDebugLogKeyX) LogTextF(...)`), so a silent area costs one byte
// test. The trace records tagged state blocks to "physics.log" on the first game of a process and
// compares them on a game restarted from tick 0 (see PhysicsEngineCheckPoint). Game thread only.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Area switches: 1 logs, 0 is silent. Only the fatal-error and temp-debug switches start on;
// those beginning gDebugLogKeyPhysics guard trace points. PlayTest, set by start-up when the
// environment variable GAME_PLAYTEST_LOG is 1, logs what a play-tester watches: the menu screen
// shown and its buttons, each distinct text drawn, games started and ended, the player's car off
// the map (lines beginning "Play test: ").
#define DEBUG_LOG_KEYS(X)                                                                       \
    X(FatalError, 1) X(TempDebug, 1) X(ImagePreview, 0) X(MemoryUsage, 0) X(FileOperations, 0)   \
    X(SoundEngine, 0) X(SoundEnable, 0) X(SoundEnginePlaying, 0) X(SoundEngineVolume, 0)        \
    X(SoundEngineStream, 0) X(SoundEngineBufferPool, 0) X(CarSoundKelvar, 0)                    \
    X(FindFreeChannel, 0) X(PlayerCar, 0) X(MissionCar, 0) X(BestLapGhostCar, 0)                \
    X(MladderScript, 0) X(MissionScript, 0) X(TouchCommand, 0) X(LoadMap, 0) X(Motion, 0)      \
    X(Chairs, 0) X(RecordedPad, 0) X(ScriptCompiler, 0) X(FastForward, 0) X(Game, 0)           \
    X(Director, 0) X(Movie, 0) X(Snapshot, 0) X(ReplayBuffer, 0) X(Mission, 0) X(Random, 0)     \
    X(Camera, 0) X(PhysicsHandling, 0) X(PhysicsHandlingProcessCarPad, 0) X(PhysicsReplays, 0)  \
    X(PhysicsGameMain, 0) X(PhysicsAi, 0) X(PhysicsFrontend, 0) X(PhysicsRandom, 0)             \
    X(PhysicsCopAi, 0) X(PhysicsPedestrians, 0) X(PhysicsChairs, 0) X(PhysicsGameSound, 0)      \
    X(PhysicsPathFind, 0) X(PhysicsExtraCar, 0) X(PlayTest, 0)

#define DEBUG_LOG_KEY_DECLARE(name, on) extern unsigned char gDebugLogKey##name;
DEBUG_LOG_KEYS(DEBUG_LOG_KEY_DECLARE)
#undef DEBUG_LOG_KEY_DECLARE

inline constexpr size_t kLogTextBytes = 65536;     // formatted text, NUL included; longer is cut
inline constexpr size_t kTraceTagBytes = 1024;     // trace tag, NUL included

// Writes one line. The text is written as it stands (it may hold '%' and newlines).
void LogText(const char* text);
// printf-style; output past 65535 characters is cut.
void LogTextF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// LogTextF with the values in a va_list, for a module's own printf-style wrappers.
void LogTextV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Logs `text` under gDebugLogKeyFatalError and returns false, for loaders that fail on bad data:
// `return LogFailure("texts.bar: %u entries", n);`
bool LogFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// For a play-tester (PlayTest switch on, else nothing): logs `Play test: text "TEXT"` the first
// time a text is drawn on screen (by the menus' Flash texts and the game's sprite fonts); the
// first 4096 distinct texts of a run are logged.
void LogShownText(const char* text);

// A message logged the first time only: `static LogOnce missing; missing("Sky: ...");`. Every
// LogOnce of the process comes back (logs again) after ResetLogOnce, which a new run calls; one
// that belongs to a module's state comes back when that state is reset (a fresh LogOnce).
class LogOnce {
public:
    LogOnce();
    // Logs the printf-style message unless this one has logged since the last ResetLogOnce; true
    // when it logged.
    bool operator()(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    unsigned generation_ = 0;   // the reset generation of its last line; 0: never logged
};
void ResetLogOnce();

// Trace point: records (first game of the process) or compares (a game restarted from tick 0)
// `size` bytes at `data`, tagged "%u:%s:%u" with game_frame, `file` and `line`. Guard each call
// with a gDebugLogKeyPhysics switch. The first difference is logged once and checking stops; a
// recording that runs out ends the check silently; a damaged record ends it with one log line.
void PhysicsEngineCheckPoint(const char* file, unsigned line, const void* data, uint32_t size);
void LogPhysicsEngineData(const char* file, unsigned line, const void* data, uint32_t size);
void CheckPhysicsEngineData(const char* file, unsigned line, const void* data, uint32_t size);

// Writes 2 * count upper-case hex digits and a NUL into `out` (2 * count + 1 bytes).
void PrintHex(const void* data, size_t count, char* out);
// Logs the block's hex form as one line.
void LogHex(const void* data, size_t count);

// Start state of one run: the log file is closed, the next line starts "debug.log" anew, lines
// held from before the data root are dropped and the trace is not started.
void ResetLog();

// Where the lines go besides the file: the standard output (from program start), the standard
// error stream (programs whose standard output is their result), or nowhere (programs that print
// their own figures, whose lines are then found in the file only). Kept across ResetLog.
enum class LogConsole { kStdout, kStderr, kOff };
void SetLogConsole(LogConsole where);

// Wall-clock milliseconds (seconds * 1000 + microseconds / 1000 of the time of day), wrapping.
uint32_t timeGetTime();
