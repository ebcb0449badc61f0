// Rows of the player's stores: the options file, the profile list, the one-number files (the current
// profile, a profile's difficulty), both completed-mission lists, the high-score tables, the saved
// games, the replay slots and the game snapshot (read and checked, not applied). Each
// store's loader reads a whole file from memory (the loaders take the bytes the file layer read), so
// each input is that file. Seeds come from the stores' own writers.
#include <cstring>

#include "fuzz/fuzz_local.h"
#include "Game/snapshot/game_snapshot.h"
#include "saves/high_scores.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/replays.h"
#include "saves/saved_games.h"

namespace {

// `accepted` is the result the row's run function should give for these bytes; it defaults to
// true, so just the seeds meant to be refused spell it out.
FuzzSeed Seed(std::string name, std::vector<uint8_t> bytes, bool accepted = true) {
    return {std::move(name), std::move(bytes), accepted};
}

// Drops the bool that PrepareFuzzDataRoot returns, so that the function fits the table's prepare
// column. The rows here hand their input straight to a parser and write no file themselves.
void PrepareRoot() { PrepareFuzzDataRoot(); }

// Keeps the first n bytes. The vector is taken by value, so the caller's full image stays intact
// for its other seeds, and the min stops resize from padding with zeros when n exceeds the size.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(std::min(n, bytes.size()));
    return bytes;
}

// ---- "config.dat": a whole file accepted; every field of an accepted record is read.

bool RunOptions(std::span<const uint8_t> input) {
    CONFIG_DATA record{};
    if (!ParseOptionsFile(input, record, nullptr)) return false;
    // The volatile sink forces the three volumes to be read; without it the compiler could drop
    // the sum, and the reads with it.
    volatile float sink = record.master_volume + record.music_volume + record.sound_master_volume;
    (void)sink;
    return true;
}

CONFIG_DATA SampleOptions() {
    CONFIG_DATA c{};
    c.display_mode = 2;
    c.master_volume = c.music_volume = c.sound_master_volume = 1.0f;
    c.cities_open = 2;
    c.far_clip = 30000.0f;
    c.mirror_far_clip = 15000.0f;
    c.screen_scale = 1.0f;
    c.language = 3;
    c.detail_level = 4;
    c.mixer_bits = 8;
    c.mixer_frequency = 11025;
    c.control_scheme = 5;
    c.orientation = 4;
    return c;
}

// Two kinds of refusal are kept apart here: bytes altered after serialising, and a bad value that
// went through the serialiser. A record of zeros counts as acceptable.
std::vector<FuzzSeed> OptionsSeeds() {
    const std::vector<uint8_t> good = SerialiseOptionsFile(SampleOptions());
    std::vector<uint8_t> bad_sum = good;
    // One bit flipped after serialising, so the stored sum no longer fits the record.
    bad_sum[100] ^= 1;
    CONFIG_DATA language = SampleOptions();
    // Set before serialising, so the sum is made over this value and the refusal has to come from
    // the language itself.
    language.language = 6;
    return {Seed("sample", good), Seed("zero-record", SerialiseOptionsFile(CONFIG_DATA{})),
            Seed("cut", Cut(good, 355), false), Seed("sum-off", bad_sum, false),
            Seed("language-6", SerialiseOptionsFile(language), false)};
}

// ---- "USERS\users.dat": the list accepted; every name and id of an accepted list is read.

bool RunProfileList(std::span<const uint8_t> input) {
    std::vector<_USER_PROFILE> list;
    if (!ParseProfileList(input, list, nullptr)) return false;
    volatile size_t sink = 0;
    // strlen runs until it meets a zero byte, so an accepted record whose name or id lacked its
    // terminator would be read past the end of that array.
    for (const _USER_PROFILE& p : list) sink = sink + std::strlen(p.name) + std::strlen(p.id);
    return true;
}

std::vector<FuzzSeed> ProfileListSeeds() {
    // Zeroed first, so the bytes behind each copied string are the same on every run.
    _USER_PROFILE two[2] = {};
    std::strcpy(two[0].name, "KOLVEX");
    std::strcpy(two[0].id, "KOLVEX4217");
    std::strcpy(two[1].name, "Alexandrina Smith");
    std::strcpy(two[1].id, "Alexandrin120345");
    const std::vector<uint8_t> good = SerialiseProfileList(two);
    std::vector<uint8_t> separator = good;
    // Byte 63 is the fourth character of the first id: the V of KOLVEX4217 becomes a backslash,
    // while the length of the file stays right.
    separator[60 + 3] = '\\';
    return {Seed("two-profiles", good), Seed("empty", {}), Seed("cut", Cut(good, 183), false),
            Seed("id-with-separator", separator, false)};
}

// ---- "current_profile.bin" and "difficulty.bin": one number.

bool RunNumber(std::span<const uint8_t> input) {
    int32_t value = 0;
    return ParseInt32File(input, value, nullptr);
}

// Minus one is an accepted seed, so a negative number is no ground for refusal at this level.
// Three bytes are one short of an int32_t.
std::vector<FuzzSeed> NumberSeeds() {
    return {Seed("one", SerialiseInt32File(1)), Seed("minus-one", SerialiseInt32File(-1)),
            Seed("cut", Cut(SerialiseInt32File(1), 3), false)};
}

// ---- "SAVES\mainsave.sav" and "SAVES\exmainsave.sav".

bool RunCompleted(std::span<const uint8_t> input) {
    std::vector<int32_t> list;
    return ParseCompletedList(input, list, nullptr);
}

// Four missions take a 4-byte count and 4 x 4 bytes, 20 in all. Cut at 19 the last entry lacks a
// byte; cut at 4 the count still promises four entries and none follow.
std::vector<FuzzSeed> CompletedSeeds() {
    const int32_t missions[] = {1, 2, 12, 401};
    const std::vector<uint8_t> good = SerialiseCompletedList(missions);
    return {Seed("four", good), Seed("none", SerialiseCompletedList({})), Seed("cut", Cut(good, 19), false),
            Seed("count-only", Cut(good, 4), false)};
}

bool RunExCompleted(std::span<const uint8_t> input) {
    std::vector<_SComplitedMissions> list;
    return ParseExCompletedList(input, list, nullptr);
}

std::vector<FuzzSeed> ExCompletedSeeds() {
    // Two records share their first two values, 12 and 1, and differ in the rest; the list is
    // still expected to be accepted.
    const _SComplitedMissions records[] = {{5, 0, 1, 1}, {12, 1, 0, 2}, {12, 1, 1, 3}, {40, 3, 0, 9}};
    const std::vector<uint8_t> good = SerialiseExCompletedList(records);
    return {Seed("four", good), Seed("none", SerialiseExCompletedList({})), Seed("cut", Cut(good, 60), false)};
}

// ---- "SCORES.HI": the tables accepted (an accepted file fills them).

bool RunHighScores(std::span<const uint8_t> input) { return ParseHighScores(input, nullptr); }

// SerialiseHighScores takes no argument and writes the global tables, so the order matters: reset,
// take the empty image, fill two entries, take the filled image, then reset again so the sample
// entries don't stay behind in the tables.
std::vector<FuzzSeed> HighScoresSeeds() {
    InitialiseHighScores();
    const std::vector<uint8_t> empty = SerialiseHighScores();
    std::strcpy(CheckpointScores[0].name, "KOLVEX");
    CheckpointScores[0].score = 12;
    CheckpointScores[0].time.flags = kEntryInUse;
    CheckpointScores[0].time.minutes = 1;
    std::strcpy(BestLapScores[3].name, "default_use");
    BestLapScores[3].time.flags = kEntryInUse;
    const std::vector<uint8_t> filled = SerialiseHighScores();
    InitialiseHighScores();
    std::vector<uint8_t> version = filled;
    // Patched in the finished image, leaving the entries and the length as they were.
    version[12] = 2;
    return {Seed("empty-tables", empty), Seed("two-entries", filled), Seed("cut", Cut(filled, 6351), false),
            Seed("version-2", version, false)};
}

// ---- "SAVES\GAME%d.BIN": a slot accepted; its record read.

bool RunSavedGame(std::span<const uint8_t> input) {
    GAME_DATA d{};
    return ParseSavedGame(input, d, nullptr);
}

std::vector<FuzzSeed> SavedGameSeeds() {
    GAME_DATA d{};
    // Copies the eight letters without a terminator; whatever follows them in the record comes
    // from the zeroed GAME_DATA.
    std::memcpy(d.name, "autosave", 8);
    d.cities_open = 3;
    d.ladder_position = 12;
    d.city = 2;
    d.checkpoint_mark = 1;
    const std::vector<uint8_t> good = SerialiseSavedGame(d);
    GAME_DATA far = d;
    far.ladder_position = 255;
    // 0x90000000 is above the largest int32_t, 0x7FFFFFFF, so the field holds a negative number,
    // -1879048192. The seed is expected to be accepted all the same.
    far.save_time = int32_t(0x90000000u);
    std::vector<uint8_t> city = good;
    // Byte 124 is changed after serialising and the sum is not remade, so this seed breaks two
    // rules at once: the city value and the sum.
    city[8 + 116] = 4;
    return {Seed("autosave", good), Seed("far-and-late", SerialiseSavedGame(far)), Seed("cut", Cut(good, 255), false),
            Seed("city-4-wrong-sum", city, false)};
}

// ---- "SAVES/REPLAY%d.BIN": a slot accepted; its chunks read.

bool RunReplaySlot(std::span<const uint8_t> input) {
    ReplaySlot slot;
    if (!ParseReplaySlot(input, slot, nullptr)) return false;
    // Reads the sizes of the three chunks, not their contents; volatile keeps the reads from being
    // dropped.
    volatile size_t sink = slot.config.size() + slot.cameras.size() + slot.pads.size();
    (void)sink;
    return true;
}

// One slot serves for both images, so the plain one has to be serialised before the camera flag
// and chunk are set.
std::vector<FuzzSeed> ReplaySlotSeeds() {
    ReplaySlot slot;
    slot.config.assign(136, 0);
    slot.pads = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> plain = SerialiseReplaySlot(slot);
    slot.has_cameras = true;
    slot.cameras = {'Z', 'R', 'L', 'P', 0, 0, 0, 0};
    slot.record.bytes[3] = 9;
    const std::vector<uint8_t> cameras = SerialiseReplaySlot(slot);
    // The cut is taken relative to the image's own size, so it stays exactly one byte short if the
    // layout of the chunks changes.
    return {Seed("no-cameras", plain), Seed("with-cameras", cameras), Seed("cut", Cut(cameras, cameras.size() - 1), false),
            Seed("record-only", Cut(plain, 444), false)};
}

// ---- The game snapshot: an image read and checked (trailer, counts, indices, references).

bool RunGameSnapshot(std::span<const uint8_t> input) {
    // The snapshot is parsed into a local and thrown away, so an accepted input is not applied to
    // the running game.
    GameSnapshot s;
    return ParseGameSnapshot(input, s, nullptr);
}

std::vector<FuzzSeed> GameSnapshotSeeds() {
    // BuildGameSnapshot gets a bare pointer and no length, so the buffer must have its full
    // kSnapshotBytes before the call.
    std::vector<uint8_t> image(kSnapshotBytes);
    BuildGameSnapshot(SnapshotUpperState{}, image.data());
    std::vector<uint8_t> flipped = image;
    // The lowest bit of a single byte is flipped, with the length unchanged, so the refusal must
    // come from checking the contents.
    flipped[4001] ^= 1;
    return {Seed("fresh-game", image), Seed("cut", Cut(image, kSnapshotBytes - 1), false),
            Seed("flipped-bit", flipped, false)};
}

// Columns are the row's name, a description, the prepare step, the run function and the seed
// maker. FindFuzzTarget picks a row by the name given at build time, so renaming a row means
// changing FUZZ_TARGET_NAME with it.
const FuzzTarget kSavesTargets[] = {
    {"options_file", "\"config.dat\" through ParseOptionsFile", PrepareRoot, RunOptions, OptionsSeeds},
    {"profile_list", "\"USERS\\users.dat\" through ParseProfileList", PrepareRoot, RunProfileList, ProfileListSeeds},
    {"profile_number", "\"current_profile.bin\", \"difficulty.bin\" through ParseInt32File", PrepareRoot, RunNumber,
     NumberSeeds},
    {"completed_list", "\"SAVES\\mainsave.sav\" through ParseCompletedList", PrepareRoot, RunCompleted,
     CompletedSeeds},
    {"completed_extended", "\"SAVES\\exmainsave.sav\" through ParseExCompletedList", PrepareRoot, RunExCompleted,
     ExCompletedSeeds},
    {"high_scores", "\"SCORES.HI\" through ParseHighScores", PrepareRoot, RunHighScores, HighScoresSeeds},
    {"saved_game", "\"SAVES\\GAME%d.BIN\" through ParseSavedGame", PrepareRoot, RunSavedGame, SavedGameSeeds},
    {"replay_slot", "\"SAVES/REPLAY%d.BIN\" through ParseReplaySlot", PrepareRoot, RunReplaySlot, ReplaySlotSeeds},
    {"game_snapshot", "a checkpoint's game snapshot through ParseGameSnapshot", PrepareRoot, RunGameSnapshot,
     GameSnapshotSeeds},
};

}  // namespace

// The span points into an array of static storage, so it stays valid for the whole run.
std::span<const FuzzTarget> SavesFuzzTargets() { return kSavesTargets; }
