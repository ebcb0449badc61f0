// Player profiles: the list "USERS\users.dat" of named profiles, each with a unique id that names
// its folder of files, the current profile (kept in "current_profile.bin"), its mission difficulty
// ("difficulty.bin") and its two lists of completed missions ("SAVES\mainsave.sav" and
// "SAVES\exmainsave.sav"). One manager (CProfileManager::GetInstance) owns all of it; the plain
// CProfileManager_* functions are its bridges for the procedural code. Start-up (MainInit) makes a
// profile current; the profiles screen adds, renames, deletes and selects them; every per-profile
// file of the saves is named through ProfileFilePath / opened through
// CProfileManager_InternalFOpenProfile. Every store is written through the durable save and
// refused whole (logged, kept aside) when damaged. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

struct _LOADSAVES_SLOTS;

// One profile as stored: 92 bytes, the unit of "USERS\users.dat". Both texts end with a NUL inside
// their field; bytes after the NUL are not part of the text (written as zeros).
struct _USER_PROFILE {
    char name[60];   // the player's name, at most 59 characters
    char id[32];     // the first 10 characters of the name and two random numbers ("%s%02d%02d")
};
inline constexpr size_t kUserProfileBytes = 92;
static_assert(sizeof(_USER_PROFILE) == kUserProfileBytes);

// One completion as stored in "SAVES\exmainsave.sav": 16 bytes.
struct _SComplitedMissions {
    int32_t mission;      // mission number
    int32_t level;        // city the mission was played in: 0 Miami, 1 San Francisco, 2 Los Angeles, 3 New York
    int32_t difficulty;   // mission difficulty at completion (0 normal, 1 easy, 2, 3)
    int32_t chapter;      // story chapter, at least 1
};
inline constexpr size_t kCompletedRecordBytes = 16;
static_assert(sizeof(_SComplitedMissions) == kCompletedRecordBytes);

inline constexpr const char* kUsersFile = "USERS\\users.dat";
inline constexpr const char* kCurrentProfileFile = "current_profile.bin";     // user-data root
inline constexpr const char* kDifficultyFile = "difficulty.bin";              // per profile
inline constexpr const char* kCompletedFile = "SAVES\\mainsave.sav";          // per profile
inline constexpr const char* kExCompletedFile = "SAVES\\exmainsave.sav";      // per profile
inline constexpr const char* DEFAULT_KOLVEX_PROFILE = "KOLVEX";
inline constexpr const char* kNoProfileName = "default_user";   // the name when no profile is current
inline constexpr int kMissionDifficulties = 4;                  // 0 normal, 1 easy, 2 medium, 3 hard
// Upper bounds of what a file may hold: more means the file is damaged.
inline constexpr int kMaxProfiles = 4096;
inline constexpr int kMaxCompleted = 65536;

class CProfileManager {
public:
    static CProfileManager& GetInstance();

    // Start-up selection: the profile named in "current_profile.bin", else profile 1, else a new
    // profile "KOLVEX". Also run after a deletion.
    void Init();
    // Makes profile n current (paths, options, "current_profile.bin", completed missions,
    // difficulty); 0 and nothing changed when there is no profile n.
    int setCurrentProfile(int n);
    // 1 and record n (numbered from 1) in `out`; 0 when n is out of range, `out` is null or the list
    // cannot be read.
    int getUserProfile(int n, _USER_PROFILE* out) const;
    int getCurrentProfile() const { return m_currentProfile; }
    // Number of profiles; -1 when the list does not exist (also after it was refused).
    int getUsersCount() const;
    // Number of the first profile with exactly this name (compared up to its NUL); 0 when none has
    // it; -1 for a null or empty name or a missing list.
    int findUserByName(const char* name) const;
    // Adds a profile named p->name (the name rules applied to p->name in place) with a new id,
    // stored in p->id. 1 when added; 0 for a null record, an empty or too long name, a name in use
    // (also one that differs from a profile's name only in letter case, logged), or a list that
    // cannot be written.
    int addUser(_USER_PROFILE* p);
    // Renames profile n to p->name (name rules applied in place); the profile keeps its id, which
    // is copied into p. 1 when renamed; 0 when the list is missing, n does not exist, or the name
    // is in use (profile n's own name included; another profile's name in other letter case too).
    int changeUserProfile(int n, _USER_PROFILE* p);
    // Removes profile n from the list (its files stay). The current player stays current (their
    // number shifts down when an earlier profile goes); deleting the current profile makes the
    // profile now at its position current, or profile 1. 1 when removed, else 0.
    int deleteUser(int n);
    // The profiles screen's highlight: i when i is not above the number of profiles; otherwise 1,
    // but only when the highlight itself was above the number of profiles.
    void setSelectedIndex(int i);
    int getSelectedIndex() const { return m_selectedIndex; }
    // Sets the mission difficulty (gDifficulty follows: 0 for easy, else 1) and writes it to the
    // profile's "difficulty.bin".
    void setMissionDifficult(int d);
    int getMissionDifficult() const { return m_missionDifficult; }
    // Path of kind 0..5 (profile folder, replay data, chases, user replays, saves, checkpoints);
    // null for another kind or while no profile is current.
    const char* GetPath(int kind) const;
    // "USERS\<id>\" of the current profile; "" while none is current.
    const std::string& Prefix() const { return m_profilePrefix; }
    bool isFirstScreenPassed() const { return m_firstScreenPassed; }

    // The completed missions of the current profile (replaced at every load).
    void LoadComplitedMissions();
    void ExLoadComplitedMissions();
    void missionCompleted(int mission);
    void ExMissionCompleted(int mission, int level, int chapter, int difficulty);
    const std::vector<int32_t>& completed() const { return m_completed; }
    const std::vector<_SComplitedMissions>& exCompleted() const { return m_exCompleted; }

    // The story's saved games (saved_games.cpp). saveGame clears game_data's checkpoint mark and
    // writes the slot (false when it could not); EnumLoadSavesSlots fills five descriptors for the
    // hub's load and save screens; ExContinueGame answers the valid slot saved last (times read
    // unsigned, the lower slot on a tie), -1 when none; loadGame loads a slot and starts the story
    // from it (from its checkpoint when the slot carries the mark and the checkpoint file is
    // sound); NewGame starts the story from the ladder's beginning; CheckCheckpoint builds the
    // checkpoint's caption (0 when there is no sound checkpoint file).
    bool saveGame(int slot, const char* name);
    void EnumLoadSavesSlots(_LOADSAVES_SLOTS* slots);
    int ExContinueGame();
    void loadGame(int slot);
    void NewGame();
    int CheckCheckpoint(char* caption);
    // The selection of the hub's slot screens, which no screen uses yet: a slot's time alone, the
    // newest slot selected and loaded, the selected slot's file deleted (1 when it was), the
    // selected slot saved under the chapter's name, and the two flags.
    uint32_t getSlotTime(int slot) const;
    void ContinueGame();
    int deleteSelectedSlot();
    void saveSelectedSlot();
    void setDrawLoadSaves(bool on) { m_drawLoadSaves = on; }
    bool isDrawLoadSaves() const { return m_drawLoadSaves; }
    void setSelectedSlot(int slot) { m_selectedSlot = slot; }
    int getSelectedSlot() const { return m_selectedSlot; }

    // Back to program start: no profile current, empty paths and lists (tests).
    void Reset();

private:
    void BuildPaths(const char* id);

    std::string m_pathRoot, m_pathSaves, m_pathReplayData, m_pathReplayChase, m_pathReplayUser, m_pathCheckpoints;
    int32_t m_missionDifficult = 0;
    std::vector<int32_t> m_completed;                  // plain list, in order of completion
    std::vector<_SComplitedMissions> m_exCompleted;    // sorted by level, stable
    std::string m_profilePrefix;
    int32_t m_selectedIndex = 0;
    int32_t m_currentProfile = 0;                      // 0: none
    bool m_firstScreenPassed = false;                  // never set; the first edition reads it
    int32_t m_selectedSlot = -1;                       // the hub's selected save slot; -1 none
    bool m_drawLoadSaves = false;
};

// The stored forms. Each parser reads a whole file and returns false, with the reason in `why`,
// when the file is damaged (its size does not match, a count is out of range, a text has no NUL
// in its field, a profile id could name another profile's files); `out` is then untouched.
std::vector<uint8_t> SerialiseProfileList(std::span<const _USER_PROFILE> list);
bool ParseProfileList(std::span<const uint8_t> bytes, std::vector<_USER_PROFILE>& out, std::string* why);
std::vector<uint8_t> SerialiseInt32File(int32_t value);                   // current profile, difficulty
bool ParseInt32File(std::span<const uint8_t> bytes, int32_t& out, std::string* why);
std::vector<uint8_t> SerialiseCompletedList(std::span<const int32_t> missions);
bool ParseCompletedList(std::span<const uint8_t> bytes, std::vector<int32_t>& out, std::string* why);
std::vector<uint8_t> SerialiseExCompletedList(std::span<const _SComplitedMissions> records);
bool ParseExCompletedList(std::span<const uint8_t> bytes, std::vector<_SComplitedMissions>& out, std::string* why);

// A name as it is stored: printable ASCII punctuation (0x21-0x2F, 0x3A-0x40, 0x5B-0x60,
// 0x7B-0x7E) becomes '_'; the space and every other character stay.
void ApplyProfileNameRules(char* name);

// The game path of a file of the current profile: its prefix and `name` ("USERS\<id>\name"), or
// `name` alone in the user-data root while no profile is current.
std::string ProfileFilePath(const char* name);

// Bridges of the manager for the procedural code.
void CProfileManager_Init();
int CProfileManager_getUserProfile(int n, _USER_PROFILE* out);
// The current profile's record, or the name "default_user" (13 bytes with its NUL, the rest zero)
// when none is current.
void CProfileManager_getCurrentProfile(_USER_PROFILE* out);
int CProfileManager_addUser(_USER_PROFILE* p);
int CProfileManager_changeUserProfile(int n, _USER_PROFILE* p);
void CProfileManager_LoadCompletedMissions();
void CProfileManager_ExLoadCompletedMissions();
void CProfileManager_missionCompleted(int game_mode);
void CProfileManager_ExMissionCompleted(int game_mode, int level, int chapter, int difficulty);
// 0 normal, 1 easy (2 and 3 select the medium and hard fly-bys).
int CProfileManager_getMissionDifficult();
void CProfileManager_setMissionDifficult(int d);
// The current profile's path of kind 0..5 through `path`; null for another kind or while no
// profile is current.
void CProfileManager_GetPath(int kind, const char** path);
// Opens `name` of the current profile's folder in the user-data directory with `mode` (fopen
// modes); `*file` is null when it cannot be opened; a null `name` leaves `*file` untouched.
// Readers only: the stores are written through WriteStoreFile(ProfileFilePath(name)).
void CProfileManager_InternalFOpenProfile(const char* name, const char* mode, FILE** file);
int CProfileManager_isFirstScreenPassed();
void CProfileManager_saveGame(int slot, const char* name);
void CProfileManager_EnumLoadSavesSlots(_LOADSAVES_SLOTS* slots);
int CProfileManager_ExContinueGame();
void CProfileManager_loadGame(int slot);
void CProfileManager_NewGame();
int CProfileManager_CheckCheckpoint(char* caption);

// The variant of a mission script to load, by the mission difficulty: the name is cut at its first
// '.' after the first character; story missions get ".zms" (normal), "_easy.zms" (easy) or no
// ending (other difficulties), every other mission "_easy.zms"; a variant missing from the install
// directory falls back to the cut name and ".zms". Written back into `name` (`size` bytes,
// cut to fit); nothing for a null name or no room.
void CProfileManager_setMissionDifficultLevelName(char* name, size_t size);
// The same for a fly-by: ".fbz", "_easy.fbz", "_medium.fbz", "_hard.fbz" by difficulty 0..3 and
// no ending for another; a missing variant falls back to ".fbz".
void CProfileManager_setFlyByDifficultLevelName(char* name, size_t size);
// True for the story's missions (1 to 44 and the nineteen numbered variants).
bool IsStoryMission(int mission);
// The short label of a mission for checkpoint captions (" 5-1" for 53, " %d" for most) into
// `out` of `size` bytes; nothing for a null buffer.
void GetMissionNumberString(char* out, size_t size, int mission);
