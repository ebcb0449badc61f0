// The game snapshot: the whole state of a running game at one tick as a fixed-size image of
// kSnapshotBytes, so that a later game (also in a later run of the program) continues from that
// tick. Checkpoints and director key frames store it (saves/checkpoints.h); the headless simulation
// runner saves and resumes runs with it. This module is the image alone: it builds it from the
// running game, checks one read back and applies its state blocks. Every block is written by its
// owner's field-by-field writer (or here, field by field, for the plain globals); nothing in it is
// an address: references are stored as indices or byte offsets. What the layers above the
// simulation hold (touch states, camera choice, siren car, sinking timer, pad stop, the profile's
// mission difficulty) is handed in and handed back in SnapshotUpperState; the caller applies it
// and runs the steps around a load (script replay, options, sounds, the two silent ticks).
// Game thread only, between ticks.
//
// Layout (little-endian, no alignment): the 16-byte header, then the blocks in their fixed order
// from byte 16 to the police routes at byte 119467 (776 bytes per active cop), the replay state
// (556), lamps, sounds, dawn and dusk values, gNight, the sirens of the pursuing cars (4 bytes per
// pursuing traffic slot), then a uint32 holding the byte count before it. The rest is filler; this
// program keeps there, right after the count, extra tagged blocks (uint32 tag, uint32 length,
// bytes; a zero tag ends them) and, in the last 12 bytes, a trailer {"SNPT", bytes covered,
// CRC-32 of them} that lets a damaged image be told from a sound one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr size_t kSnapshotBytes = 0x50000;
inline constexpr size_t kSnapshotHeaderBytes = 16;
inline constexpr size_t kSnapshotTouchBytes = 1892;
inline constexpr size_t kSnapshotReplayBytes = 556;
inline constexpr size_t kSnapshotRouteBytes = 776;        // per active cop
inline constexpr size_t kSnapshotTrailerBytes = 12;
inline constexpr size_t kSnapshotRoutesAt = 119467;       // the police routes
inline constexpr size_t kSnapshotTailBytes = 842;         // replay state to gNight
inline constexpr uint32_t kSnapshotTrailerMagic = 0x54504E53;   // "SNPT"

// Byte offsets of the fixed blocks (the table of the format).
enum : size_t {
    kSnapAtCameraView = 16,
    kSnapAtCameraChoice = 17,
    kSnapAtScriptLine = 21,
    kSnapAtMissionStart = 25,
    kSnapAtTouchPlayer = 217,
    kSnapAtTouchChase = 2109,
    kSnapAtRandom = 4001,
    kSnapAtMission = 4009,
    kSnapAtMissionTimer = 4537,
    kSnapAtCheckpointRace = 4561,
    kSnapAtScript = 4633,
    kSnapAtHandling = 5401,
    kSnapAtRoads = 15981,
    kSnapAtPedestrians = 15989,
    kSnapAtTrafficAi = 21905,
    kSnapAtChairs = 65025,
    kSnapAtPoliceAi = 67833,
    kSnapAtCameraPosition = 67941,
    kSnapAtGlobals = 67957,
    kSnapAtFelony = 67997,
    kSnapAtSirenCar = 68021,
    kSnapAtDifficulty = 68025,
    kSnapAtModelCheck = 68029,
    kSnapAtCars = 68031,
    kSnapAtTargets = 89679,
    kSnapAtCameraMap = 90199,
    kSnapAtPlayerMap = 90239,
    kSnapAtAiRecords = 90279,
    kSnapAtAiSlots = 95739,
    kSnapAtAiCounts = 95999,
    kSnapAtFelonyData = 96019,
    kSnapAtCops = 96199,
    kSnapAtCopCounts = 119431,
    kSnapAtCopSight = 119447,
    kSnapAtCopsSee = 119455,
    kSnapAtControllerBits = 119463,
};

// Tags of the extra blocks after the count. Each is kept by its owner's writer and applied after
// the fixed blocks; a block this program does not know is refused, one it knows but does not find
// is left as the fresh game has it.
inline constexpr uint32_t kSnapBlockSmashables = 0x48534D53;   // "SMSH": flying smashed objects, lamps
inline constexpr uint32_t kSnapBlockPadSpill = 0x4C505350;     // "PSPL": the checkpoint's pad stream file
inline constexpr uint32_t kSnapBlockEvents = 0x544E5645;       // "EVNT": the event-scripted scenery
                                                               // (the event keyframe, events.h)

// The header (16 bytes; bytes 14 and 15 are zero).
struct SNAPSHOT_HEADER {
    int32_t level;             // GameLevel, 0 to 7
    int32_t game_mode;         // GameMode
    int32_t difficulty;        // the profile's mission difficulty at saving (not applied)
    uint8_t chase_override;    // gChaseOverridePrev
    // gTrafficDensity at saving (byte 13), so that the pursuing cars' words are read back with the
    // density they were written with; a load gives the game this density again.
    uint8_t traffic_density;
};

// What a snapshot holds of the layers above the simulation. The saver fills it; a parsed snapshot
// hands it back for the loader to apply.
struct SnapshotUpperState {
    int32_t mission_difficulty = 0;   // header
    int32_t camera_choice = 1;        // icameraNmb
    int32_t siren_car = -1;           // SndCop1: -1 none, else a car index
    int32_t sinking_timer = 180;      // gSinkingTimer
    int32_t stop_pad_reads = 0;       // gStopPadReads
    uint8_t touch_player[kSnapshotTouchBytes] = {};   // touch-state slot 1, stored form
    uint8_t touch_chase[kSnapshotTouchBytes] = {};    // touch-state slot 0
    // The pad stream a checkpoint keeps beside it: the spill file's number (0 or 1; -1 none), its
    // length and its CRC-32, so that a load uses the stream of this checkpoint or none.
    int32_t pad_spill_index = -1;
    uint32_t pad_spill_bytes = 0;
    uint32_t pad_spill_crc = 0;
};

// Writes the running game's snapshot, kSnapshotBytes at `out`.
void BuildGameSnapshot(const SnapshotUpperState& upper, uint8_t* out);

// A snapshot read back and checked but not applied.
struct GameSnapshot {
    std::span<const uint8_t> image;   // the caller's bytes; they must outlive this record
    SNAPSHOT_HEADER header{};
    uint8_t camera_view = 0;
    int32_t script_line = 0;          // execution_line at saving
    SnapshotUpperState upper;
    int32_t active_cops = 0;          // police routes stored
    int32_t pursuing = 0;             // pursuing-car words stored
    size_t replay_at = 0;             // the replay state
    size_t count_at = 0;              // the byte count (= the content's length)
};

// Reads an image: exactly kSnapshotBytes, its trailer's sum matching, every count, index and stored
// reference in range (the script line within the 199 records a script holds, at most 8 police
// routes, route links -1 or a node of the same cop's array, car references into the car table,
// pursuing words as many as the stored traffic records say, the byte count where it belongs).
// False with the reason in `why` (nothing changed anywhere).
bool ParseGameSnapshot(std::span<const uint8_t> image, GameSnapshot& out, std::string* why);

enum class SnapshotKind {
    kCheckpoint,   // replay state: rows 1 to 4, ping buffer, records written, game_frame, director frames
    kKeyFrame,     // also the recording descriptor and the chase stream count; the director's frame
};

// Applies the state of a parsed snapshot: header values (GameMode, chase override, level and the
// ladder's city, traffic density), the camera view, random state, mission record with its timer and
// checkpoint-race record (kept pointers), every state block, car and AI tables, police with their
// routes, the replay state by `kind`, lamps, sounds, dawn and night, the pursuing cars' sirens and
// the extra blocks. The upper state, the mission's message text and the closing steps are the
// caller's. All or nothing: when an owner refuses its block the game is put back as it was
// (logged): false.
bool ApplyGameSnapshot(const GameSnapshot& snapshot, SnapshotKind kind);
// Whether ApplyGameSnapshot would accept the snapshot, leaving the game as it is.
bool GameSnapshotApplies(const GameSnapshot& snapshot, SnapshotKind kind);

// The count of pursuing traffic slots (state 4) among the first `density` slots (at most 64).
int CountPursuingCars(int density);
