#include "saves/profiles.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Game/vehicles/car_externals.h"
#include "saves/options.h"
#include "saves/store_files.h"

namespace {
// The folders of a profile below its own, by path kind (the suffixes' table).
constexpr const char* Kolvex_Paths[6] = {"", "\\replaydata", "\\replaydata\\chase", "\\replaydata\\user",
                                         "\\saves", "\\saves\\checkpoints"};
constexpr size_t kNameBytes = sizeof(_USER_PROFILE::name);
constexpr size_t kIdBytes = sizeof(_USER_PROFILE::id);
constexpr size_t kIdNameCharacters = 10;   // of the name, at the start of the id

bool IsNamePunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Length of a text inside its field, or the field's size when no NUL ends it there.
size_t FieldLength(const char* text, size_t field) { return strnlen(text, field); }

bool Fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

// The profile list as it stands on disk; false when it does not exist (or was just refused: it is
// then kept aside and, for everyone after, missing).
bool LoadList(std::vector<_USER_PROFILE>& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    const StoreRead read = ReadStoreFile(kUsersFile, size_t(kMaxProfiles) * kUserProfileBytes, bytes);
    if (read != StoreRead::kRead) return false;
    std::string why;
    if (!ParseProfileList(bytes, out, &why)) return RefuseStoreFile(kUsersFile, why, "a new profile list is started");
    return true;
}

bool WriteList(const std::vector<_USER_PROFILE>& list) {
    return WriteStoreFile(kUsersFile, SerialiseProfileList(list));
}

// A one-number file; false when missing or refused (kept aside).
bool ReadInt32Store(const std::string& path, int32_t& value, const char* instead) {
    std::vector<uint8_t> bytes;
    if (ReadStoreFile(path.c_str(), 64, bytes) != StoreRead::kRead) return false;
    std::string why;
    if (!ParseInt32File(bytes, value, &why)) return RefuseStoreFile(path.c_str(), why, instead);
    return true;
}

// The stored form of a record: each text up to its NUL, zeros after it.
_USER_PROFILE Normalised(const _USER_PROFILE& p) {
    _USER_PROFILE n{};
    std::memcpy(n.name, p.name, FieldLength(p.name, kNameBytes - 1));
    std::memcpy(n.id, p.id, FieldLength(p.id, kIdBytes - 1));
    return n;
}

// Index (from 0) of another profile whose name equals `name` but for letter case; -1 when none.
// Such names would be told apart by nothing but case, which the player's file names do not keep.
int CaseTwin(const std::vector<_USER_PROFILE>& list, const char* name, int except) {
    for (int i = 0; i < int(list.size()); ++i)
        if (i != except && strcasecmp(list[size_t(i)].name, name) == 0 && std::strcmp(list[size_t(i)].name, name) != 0)
            return i;
    return -1;
}

// The name rules applied in place; false (logged) for a name that is empty or has no NUL within
// the field.
bool PrepareName(_USER_PROFILE* p) {
    if (!p) return false;
    if (FieldLength(p->name, kNameBytes) == kNameBytes) {
        LogTextF("Profile name refused: longer than %zu characters", kNameBytes - 1);
        return false;
    }
    ApplyProfileNameRules(p->name);
    return p->name[0] != 0;
}

// The first 10 characters of the name and two random numbers, differing from every profile's id
// also when letter case is ignored: the file layer keeps no case, so ids that differ only in case
// would share the same files.
void MakeProfileId(const std::vector<_USER_PROFILE>& list, const char* name, char (&id)[kIdBytes]) {
    char start[kIdNameCharacters + 1] = {};
    std::memcpy(start, name, FieldLength(name, kIdNameCharacters));
    std::srand(timeGetTime());
    for (;;) {
        // Ten characters and two numbers of at most ten digits each fit the 32-byte field.
        char made[64];
        std::snprintf(made, sizeof made, "%s%02d%02d", start, std::rand(), std::rand());
        std::memset(id, 0, sizeof id);
        std::memcpy(id, made, FieldLength(made, sizeof id - 1));
        bool taken = false;
        for (const _USER_PROFILE& p : list) taken = taken || strcasecmp(p.id, id) == 0;
        if (!taken) return;
    }
}
}  // namespace

// ---- stored forms ---------------------------------------------------------------------------------

void ApplyProfileNameRules(char* name) {
    if (!name) return;
    for (char* c = name; *c; ++c)
        if (IsNamePunctuation(static_cast<unsigned char>(*c))) *c = '_';
}

std::vector<uint8_t> SerialiseProfileList(std::span<const _USER_PROFILE> list) {
    ByteWriter w;
    for (const _USER_PROFILE& p : list) {
        const _USER_PROFILE n = Normalised(p);
        w.bytes(n.name, kNameBytes);
        w.bytes(n.id, kIdBytes);
    }
    return w.take();
}

bool ParseProfileList(std::span<const uint8_t> bytes, std::vector<_USER_PROFILE>& out, std::string* why) {
    if (bytes.size() % kUserProfileBytes != 0)
        return Fail(why, std::to_string(bytes.size()) + " bytes, not a whole number of 92-byte profiles");
    if (bytes.size() / kUserProfileBytes > size_t(kMaxProfiles))
        return Fail(why, std::to_string(bytes.size() / kUserProfileBytes) + " profiles, more than " +
                             std::to_string(kMaxProfiles));
    std::vector<_USER_PROFILE> list(bytes.size() / kUserProfileBytes);
    ByteReader r(bytes);
    for (size_t i = 0; i < list.size(); ++i) {
        _USER_PROFILE& p = list[i];
        r.bytes(p.name, kNameBytes);
        r.bytes(p.id, kIdBytes);
        const std::string which = "profile " + std::to_string(i + 1);
        if (FieldLength(p.name, kNameBytes) == kNameBytes) return Fail(why, which + ": the name has no end");
        if (FieldLength(p.id, kIdBytes) == kIdBytes) return Fail(why, which + ": the id has no end");
        if (!p.id[0]) return Fail(why, which + ": no id");
        // An id names the profile's folder: one the name rules could not have made (a separator, a
        // dot) could name another profile's files.
        for (const char* c = p.id; *c; ++c)
            if (IsNamePunctuation(static_cast<unsigned char>(*c)) && *c != '_')
                return Fail(why, which + ": the id holds '" + std::string(1, *c) + "'");
        p = Normalised(p);
    }
    out = std::move(list);
    return true;
}

std::vector<uint8_t> SerialiseInt32File(int32_t value) {
    ByteWriter w;
    w.s32le(value);
    return w.take();
}

bool ParseInt32File(std::span<const uint8_t> bytes, int32_t& out, std::string* why) {
    if (bytes.size() != 4) return Fail(why, std::to_string(bytes.size()) + " bytes where 4 are stored");
    ByteReader r(bytes);
    out = r.s32le();
    return true;
}

std::string ProfileFilePath(const char* name) {
    return CProfileManager::GetInstance().Prefix() + (name ? name : "");
}

// ---- the manager ----------------------------------------------------------------------------------

CProfileManager& CProfileManager::GetInstance() {
    static CProfileManager m_instance;
    return m_instance;
}

void CProfileManager::Reset() { *this = CProfileManager(); }

void CProfileManager::BuildPaths(const char* id) {
    const std::string folder = std::string("USERS\\") + id;
    m_pathRoot = folder + Kolvex_Paths[0];
    m_pathReplayData = folder + Kolvex_Paths[1];
    m_pathReplayChase = folder + Kolvex_Paths[2];
    m_pathReplayUser = folder + Kolvex_Paths[3];
    m_pathSaves = folder + Kolvex_Paths[4];
    m_pathCheckpoints = folder + Kolvex_Paths[5];
    m_profilePrefix = folder + "\\";
}

const char* CProfileManager::GetPath(int kind) const {
    if (m_profilePrefix.empty()) return nullptr;
    switch (kind) {
    case 0: return m_pathRoot.c_str();
    case 1: return m_pathReplayData.c_str();
    case 2: return m_pathReplayChase.c_str();
    case 3: return m_pathReplayUser.c_str();
    case 4: return m_pathSaves.c_str();
    case 5: return m_pathCheckpoints.c_str();
    default: return nullptr;
    }
}

void CProfileManager::Init() {
    int32_t stored = 0;
    m_currentProfile = ReadInt32Store(kCurrentProfileFile, stored, "the first profile is made current") ? stored : 0;
    _USER_PROFILE record{};
    if (getUserProfile(m_currentProfile, &record) && setCurrentProfile(m_currentProfile)) return;
    m_currentProfile = 0;
    if (getUsersCount() >= 1) {
        setCurrentProfile(1);
        return;
    }
    _USER_PROFILE first{};
    std::strcpy(first.name, DEFAULT_KOLVEX_PROFILE);
    addUser(&first);
    setCurrentProfile(1);
}

int CProfileManager::setCurrentProfile(int n) {
    _USER_PROFILE record{};
    if (!getUserProfile(n, &record)) return 0;
    // A change the options screen deferred belongs to the profile that was current.
    FlushSavedOptions();
    m_selectedIndex = m_currentProfile = n;
    BuildPaths(record.id);
    // A profile without options of its own (a new one) starts on the defaults, but in the language
    // the game is being read in: the defaults' first-start English is for the program's own start,
    // before any language was chosen. The defaults' file written at once takes it too.
    const int language = gLanguage;
    if (!LoadSavedOptions() && gLanguage != language) {
        gLanguage = language;
        UpdateSavedOptions();
    }
    WriteStoreFile(kCurrentProfileFile, SerialiseInt32File(n));
    LoadComplitedMissions();
    ExLoadComplitedMissions();
    int32_t difficulty = 0;
    const std::string path = ProfileFilePath(kDifficultyFile);
    if (!ReadInt32Store(path, difficulty, "easy is used")) {
        setMissionDifficult(1);   // a new profile starts on easy
    } else if (difficulty < 0 || difficulty >= kMissionDifficulties) {
        RefuseStoreFile(path.c_str(), "difficulty " + std::to_string(difficulty) + " out of range", "easy is used");
        setMissionDifficult(1);
    } else {
        setMissionDifficult(difficulty);
    }
    return 1;
}

int CProfileManager::getUserProfile(int n, _USER_PROFILE* out) const {
    if (!out || n < 1) return 0;
    std::vector<_USER_PROFILE> list;
    if (!LoadList(list) || n > int(list.size())) return 0;
    *out = list[size_t(n - 1)];
    return 1;
}

int CProfileManager::getUsersCount() const {
    std::vector<_USER_PROFILE> list;
    return LoadList(list) ? int(list.size()) : -1;
}

int CProfileManager::findUserByName(const char* name) const {
    if (!name || !name[0]) return -1;
    std::vector<_USER_PROFILE> list;
    if (!LoadList(list)) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (std::strcmp(list[i].name, name) == 0) return int(i + 1);
    return 0;
}

int CProfileManager::addUser(_USER_PROFILE* p) {
    if (!PrepareName(p)) return 0;
    std::vector<_USER_PROFILE> list;
    if (LoadList(list)) {
        if (findUserByName(p->name) > 0) return 0;
        const int twin = CaseTwin(list, p->name, -1);
        if (twin >= 0) {
            LogTextF("Profile name \"%s\" refused: profile %d is \"%s\", the same but for letter case", p->name,
                     twin + 1, list[size_t(twin)].name);
            return 0;
        }
    }
    if (int(list.size()) >= kMaxProfiles) return 0;
    MakeProfileId(list, p->name, p->id);
    list.push_back(*p);
    return WriteList(list) ? 1 : 0;
}

int CProfileManager::changeUserProfile(int n, _USER_PROFILE* p) {
    if (!PrepareName(p)) return 0;
    std::vector<_USER_PROFILE> list;
    if (!LoadList(list)) return 0;
    if (findUserByName(p->name) > 0 || n < 1 || n > int(list.size())) return 0;
    const int twin = CaseTwin(list, p->name, n - 1);
    if (twin >= 0) {
        LogTextF("Profile name \"%s\" refused: profile %d is \"%s\", the same but for letter case", p->name, twin + 1,
                 list[size_t(twin)].name);
        return 0;
    }
    // The profile keeps its id, and so its folder and files.
    std::memcpy(p->id, list[size_t(n - 1)].id, kIdBytes);
    list[size_t(n - 1)] = *p;
    return WriteList(list) ? 1 : 0;
}

int CProfileManager::deleteUser(int n) {
    m_selectedIndex = 1;
    std::vector<_USER_PROFILE> list;
    if (!LoadList(list) || n < 1 || n > int(list.size())) return 0;
    const int current = m_currentProfile;
    list.erase(list.begin() + (n - 1));
    if (!WriteList(list)) return 0;
    if (n == current) m_currentProfile = 0;
    // The player who is current stays current: their number moves down when an earlier profile
    // goes. Deleting the current profile leaves its number, so the profile that moved into its
    // place (or profile 1 past the end) becomes current.
    if (current >= 1) WriteStoreFile(kCurrentProfileFile, SerialiseInt32File(current > n ? current - 1 : current));
    Init();
    return 1;
}

void CProfileManager::setSelectedIndex(int i) {
    const int count = getUsersCount();
    if (i <= count) m_selectedIndex = i;
    else if (m_selectedIndex > count) m_selectedIndex = 1;
}

void CProfileManager::setMissionDifficult(int d) {
    m_missionDifficult = d;
    gDifficulty = d == 1 ? 0 : 1;
    WriteStoreFile(ProfileFilePath(kDifficultyFile).c_str(), SerialiseInt32File(d));
}

// ---- bridges ---------------------------------------------------------------------------------------

void CProfileManager_Init() { CProfileManager::GetInstance().Init(); }

int CProfileManager_getUserProfile(int n, _USER_PROFILE* out) {
    return CProfileManager::GetInstance().getUserProfile(n, out);
}

void CProfileManager_getCurrentProfile(_USER_PROFILE* out) {
    if (!out) return;
    CProfileManager& m = CProfileManager::GetInstance();
    if (m.getCurrentProfile() >= 1 && m.getUserProfile(m.getCurrentProfile(), out)) return;
    *out = _USER_PROFILE{};
    std::memcpy(out->name, kNoProfileName, std::strlen(kNoProfileName) + 1);
}

int CProfileManager_addUser(_USER_PROFILE* p) { return CProfileManager::GetInstance().addUser(p); }

int CProfileManager_changeUserProfile(int n, _USER_PROFILE* p) {
    return CProfileManager::GetInstance().changeUserProfile(n, p);
}

int CProfileManager_getMissionDifficult() { return CProfileManager::GetInstance().getMissionDifficult(); }

void CProfileManager_setMissionDifficult(int d) { CProfileManager::GetInstance().setMissionDifficult(d); }

void CProfileManager_GetPath(int kind, const char** path) {
    if (path) *path = CProfileManager::GetInstance().GetPath(kind);
}

void CProfileManager_InternalFOpenProfile(const char* name, const char* mode, FILE** file) {
    if (!name || !file) return;
    *file = InternalFOpen(ProfileFilePath(name).c_str(), 0, mode);
}

int CProfileManager_isFirstScreenPassed() { return CProfileManager::GetInstance().isFirstScreenPassed() ? 1 : 0; }
