/*
 * Ties a record number to real game state for each store, so that a file found after a kill can be
 * read back to the write it came from. Start readies the globals or the profile manager and
 * returns the number held, writing goes on from the next number, and the record function turns
 * file bytes back into a number or -1. Start has to run first, because the writes change only part
 * of the state it set up.
 */
#include "saves/store_kill_stores.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Game/world/pedestrians.h"
#include "saves/high_scores.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/scores.h"
#include "saves/store_files.h"

namespace {

CProfileManager& Manager() { return CProfileManager::GetInstance(); }

std::string Mapped(const std::string& game_path) {
    const char* real = CorrectFileName(game_path.c_str(), 0);
    return real ? real : "";
}

// Options: record n holds n pedestrians.
int StartOptions() {
    std::vector<uint8_t> bytes;
    CONFIG_DATA c{};
    // The local copy only tells whether a valid file exists and which number it holds; the live
    // options are then filled from the file or from defaults, so a later write saves a full set.
    if (ReadStoreFile(kOptionsFile, 4096, bytes) != StoreRead::kRead || !ParseOptionsFile(bytes, c, nullptr)) {
        SetDefaultOptions();
        return 0;
    }
    LoadSavedOptions();
    return c.max_pedestrians;
}
void WriteOptions(int n) {
    max_pedestrians = n;
    UpdateSavedOptions();
}
int OptionsRecord(std::span<const uint8_t> file) {
    CONFIG_DATA c{};
    return ParseOptionsFile(file, c, nullptr) ? c.max_pedestrians : -1;
}

// The profile list: three profiles, the second named "P<n>".
int ListRecord(std::span<const uint8_t> file) {
    std::vector<_USER_PROFILE> list;
    int n = -1;
    if (!ParseProfileList(file, list, nullptr) || list.size() != 3 || std::sscanf(list[1].name, "P%d", &n) != 1)
        return -1;
    return n;
}
int StartList() {
    if (Manager().getUsersCount() != 3) {
        for (const char* name : {"A", "P0", "C"}) {
            _USER_PROFILE p{};
            std::strcpy(p.name, name);
            Manager().addUser(&p);
        }
    }
    std::vector<uint8_t> bytes;
    ReadStoreFile(kUsersFile, 1 << 20, bytes);
    return ListRecord(bytes);
}
void WriteList(int n) {
    _USER_PROFILE p{};
    std::snprintf(p.name, sizeof p.name, "P%d", n);
    // The 2 here and list[1] in ListRecord must mean the same profile, or the number written would
    // not be the one read back.
    Manager().changeUserProfile(2, &p);
}

// The current profile's number, as setCurrentProfile stores it.
int NumberRecord(std::span<const uint8_t> file) {
    int32_t v = 0;
    return ParseInt32File(file, v, nullptr) ? v : -1;
}
int StartNumber() {
    std::vector<uint8_t> bytes;
    // An unreadable number gives -1, raised to 0 so that writing begins at record 1.
    return ReadStoreFile(kCurrentProfileFile, 64, bytes) == StoreRead::kRead ? std::max(NumberRecord(bytes), 0) : 0;
}
void WriteNumber(int n) { WriteStoreFile(kCurrentProfileFile, SerialiseInt32File(n)); }

// The profile's difficulty: record n holds n modulo 4.
int StartDifficulty() {
    CProfileManager_Init();
    // The count resumes from the remainder: after record 6 this returns 2, and the next write, 3,
    // stores the same value as record 7 would.
    return Manager().getMissionDifficult();
}
void WriteDifficulty(int n) { Manager().setMissionDifficult(n % 4); }

// The plain completed list: record n is the missions 1 to n.
int CompletedRecord(std::span<const uint8_t> file) {
    std::vector<int32_t> list;
    if (!ParseCompletedList(file, list, nullptr)) return -1;
    // The missions must be in order without gaps: 1, 2, 3 is record 3, while 1, 3 is refused.
    // Writes therefore have to go up one at a time.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] != int32_t(i + 1)) return -1;
    return int(list.size());
}
int StartCompleted() {
    CProfileManager_Init();
    return int(Manager().completed().size());
}
void WriteCompleted(int n) { Manager().missionCompleted(n); }

// The extended list: record n holds missions 1 to n, each in city n mod 4 (sorted by city).
int ExCompletedRecord(std::span<const uint8_t> file) {
    std::vector<_SComplitedMissions> list;
    if (!ParseExCompletedList(file, list, nullptr)) return -1;
    std::vector<bool> seen(list.size() + 1, false);
    for (const _SComplitedMissions& c : list) {
        // City order hides gaps from a check by position: record 5 is stored as 4, 1, 5, 2, 3.
        // Instead each mission must lie in 1 to the list's size and appear once, which proves that
        // none is absent.
        if (c.mission < 1 || size_t(c.mission) > list.size() || seen[size_t(c.mission)] || c.level != c.mission % 4)
            return -1;
        seen[size_t(c.mission)] = true;
    }
    return int(list.size());
}
int StartExCompleted() {
    CProfileManager_Init();
    return int(Manager().exCompleted().size());
}
void WriteExCompleted(int n) { Manager().ExMissionCompleted(n, n % 4, 1, 0); }

// The high scores: record n has score n in the first checkpoint entry.
int ScoresRecord(std::span<const uint8_t> file) {
    // Parsing fills the global score table, so reading a file's record also replaces the scores in
    // memory.
    if (!ParseHighScores(file, nullptr)) return -1;
    return CheckpointScores[0].score;
}
int StartScores() {
    LoadSavedScores();
    return CheckpointScores[0].score;
}
void WriteScores(int n) {
    CheckpointScores[0].score = n;
    CheckpointScores[0].time.flags = kEntryInUse;
    UpdateSavedScores();
}

// Difficulty shares NumberRecord, as both files hold one 32-bit number, but needs modulus 4:
// record 6 reads back as 2.
const KillStore kStores[] = {
    {"options", StartOptions, WriteOptions, OptionsRecord, 0},
    {"profile_list", StartList, WriteList, ListRecord, 0},
    {"current_profile", StartNumber, WriteNumber, NumberRecord, 0},
    {"difficulty", StartDifficulty, WriteDifficulty, NumberRecord, 4},
    {"completed", StartCompleted, WriteCompleted, CompletedRecord, 0},
    {"completed_extended", StartExCompleted, WriteExCompleted, ExCompletedRecord, 0},
    {"high_scores", StartScores, WriteScores, ScoresRecord, 0},
};

}  // namespace

std::span<const KillStore> KillStores() { return kStores; }

const KillStore* FindKillStore(const std::string& name) {
    for (const KillStore& s : kStores)
        if (name == s.name) return &s;
    return nullptr;
}

// The profile's own files are mapped through ProfileFilePath, which needs the current profile that
// start sets up. High scores are the fall-through, so a store added to the table without a line
// here would get their path.
std::string KillStoreFile(const KillStore& store) {
    const std::string name = store.name;
    if (name == "options") return Mapped(kOptionsFile);
    if (name == "profile_list") return Mapped(kUsersFile);
    if (name == "current_profile") return Mapped(kCurrentProfileFile);
    if (name == "difficulty") return Mapped(ProfileFilePath(kDifficultyFile));
    if (name == "completed") return Mapped(ProfileFilePath(kCompletedFile));
    if (name == "completed_extended") return Mapped(ProfileFilePath(kExCompletedFile));
    return Mapped(kHighScoresFile);
}
