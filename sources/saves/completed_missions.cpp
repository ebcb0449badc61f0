// The current profile's completed missions, the difficulty variants of mission scripts and fly-bys,
// and the short mission labels (the profile manager's, with profiles.cpp).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Game/vehicles/car_externals.h"
#include "saves/profiles.h"
#include "saves/store_files.h"

namespace {
// The story's missions beyond 1 to 44.
constexpr int32_t kStoryMissionVariants[] = {46,  146, 47,  147, 148, 49,  149, 401, 402, 53,
                                             54,  301, 341, 342, 151, 161, 221, 222, 223};

// Labels for mission numbers that aren't shown as plain numbers. Each begins with a space, like
// the " %d" form the other missions get in GetMissionNumberString, so both kinds line up the same
// way.
struct MissionLabel {
    int32_t mission;
    const char* label;
};
constexpr MissionLabel kMissionLabels[] = {{53, " 5-1"},   {54, " 7-1"},   {151, " 15-1"}, {161, " 16-1"},
                                           {221, " 22-1"}, {222, " 22-2"}, {223, " 22-3"}, {301, " 30-1"},
                                           {341, " 34-1"}, {342, " 34-2"}, {401, " 4-1"},  {402, " 4-2"}};

// Gives false in every case, so that a check can refuse and explain in one return statement; a
// null `why` just drops the text.
bool Fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

// The count that opens both lists, checked against the bytes that follow it.
bool ReadCount(ByteReader& r, size_t record_bytes, int32_t& count, std::string* why) {
    // Taken before the count is read, so the messages give the size of the whole list and not of
    // what is left after the count.
    const size_t size = r.remaining();
    if (size < 4) return Fail(why, std::to_string(size) + " bytes, too short for its count");
    count = r.s32le();
    // The range is checked before the count is turned into a size_t: a negative count would become
    // a huge size in the product below and in the callers' vectors.
    if (count < 0 || count > kMaxCompleted) return Fail(why, "count " + std::to_string(count) + " out of range");
    // The match must be exact, so trailing bytes refuse the list as well as missing ones. A count
    // of 3 with 4-byte records needs 12 more bytes, 16 in all.
    if (r.remaining() != size_t(count) * record_bytes)
        return Fail(why, "count " + std::to_string(count) + " for " + std::to_string(size) + " bytes");
    return true;
}

// A whole list file of the current profile; false when missing or refused (kept aside).
template <class Parse>
bool ReadList(const char* name, size_t record_bytes, Parse parse) {
    const std::string path = ProfileFilePath(name);
    std::vector<uint8_t> bytes;
    // The size limit handed over is that of a full list: the 4-byte count and kMaxCompleted
    // records.
    if (ReadStoreFile(path.c_str(), 4 + size_t(kMaxCompleted) * record_bytes, bytes) != StoreRead::kRead) return false;
    std::string why;
    if (!parse(bytes, &why)) return RefuseStoreFile(path.c_str(), why, "the list starts empty");
    return true;
}

// The name cut at its first '.' after the first character, with `ending`; the cut name with
// `fallback` when that file is not in the install directory. Written back when it fits.
void ChooseVariant(char* name, size_t size, const char* ending, const char* fallback) {
    if (!name || size == 0) return;
    std::string cut(name, strnlen(name, size));
    // The search starts at the second character, so a leading '.' isn't taken for the extension.
    // "m12.zms" is cut to "m12"; a name without a later '.' stays whole.
    if (const size_t dot = cut.find('.', 1); dot != std::string::npos) cut.resize(dot);
    std::string chosen = cut + ending;
    // Opened only to learn whether the file exists, and closed at once. The fallback isn't tested:
    // it is used even when that file is missing too.
    if (FILE* f = InternalFOpen(chosen.c_str(), 1, "rb")) std::fclose(f);
    else chosen = cut + fallback;
    // Equal is already too long, because the closing NUL needs a byte: 12 characters fit a buffer
    // of 13, not one of 12.
    if (chosen.size() >= size) {
        LogTextF("%s: the name does not fit its %zu bytes; kept as it was", chosen.c_str(), size);
        return;
    }
    std::memcpy(name, chosen.c_str(), chosen.size() + 1);
}
}  // namespace

// The count, then one 32-bit value per mission, all little-endian; ReadCount relies on nothing
// following the last one.
std::vector<uint8_t> SerialiseCompletedList(std::span<const int32_t> missions) {
    ByteWriter w;
    w.s32le(int32_t(missions.size()));
    for (int32_t m : missions) w.s32le(m);
    return w.take();
}

// Reads into a local list and moves it to `out` at the end, so a refused file leaves `out` as it
// was.
bool ParseCompletedList(std::span<const uint8_t> bytes, std::vector<int32_t>& out, std::string* why) {
    ByteReader r(bytes);
    int32_t count = 0;
    if (!ReadCount(r, 4, count, why)) return false;
    std::vector<int32_t> list(static_cast<size_t>(count));
    for (int32_t& m : list) m = r.s32le();
    out = std::move(list);
    return true;
}

// Four 32-bit values per record. Their order and number must stay in step with
// ParseExCompletedList and kCompletedRecordBytes, or the length check refuses the file.
std::vector<uint8_t> SerialiseExCompletedList(std::span<const _SComplitedMissions> records) {
    ByteWriter w;
    w.s32le(int32_t(records.size()));
    for (const _SComplitedMissions& c : records) {
        w.s32le(c.mission);
        w.s32le(c.level);
        w.s32le(c.difficulty);
        w.s32le(c.chapter);
    }
    return w.take();
}

bool ParseExCompletedList(std::span<const uint8_t> bytes, std::vector<_SComplitedMissions>& out, std::string* why) {
    ByteReader r(bytes);
    int32_t count = 0;
    if (!ReadCount(r, kCompletedRecordBytes, count, why)) return false;
    std::vector<_SComplitedMissions> list(static_cast<size_t>(count));
    for (_SComplitedMissions& c : list) {
        c.mission = r.s32le();
        c.level = r.s32le();
        c.difficulty = r.s32le();
        c.chapter = r.s32le();
    }
    out = std::move(list);
    return true;
}

void CProfileManager::LoadComplitedMissions() {
    // Emptied first because ReadList leaves the list alone when the file is missing or refused;
    // otherwise the missions of the profile loaded before would remain.
    m_completed.clear();
    ReadList(kCompletedFile, 4, [this](std::span<const uint8_t> b, std::string* why) {
        return ParseCompletedList(b, m_completed, why);
    });
}

void CProfileManager::ExLoadComplitedMissions() {
    m_exCompleted.clear();
    ReadList(kExCompletedFile, kCompletedRecordBytes, [this](std::span<const uint8_t> b, std::string* why) {
        return ParseExCompletedList(b, m_exCompleted, why);
    });
}

void CProfileManager::missionCompleted(int mission) {
    // A mission is listed once. A repeat returns before the write, so replaying a finished mission
    // doesn't touch the file.
    if (std::find(m_completed.begin(), m_completed.end(), mission) != m_completed.end()) return;
    // A full list takes no more: ReadCount would refuse a file whose count is above kMaxCompleted,
    // and the whole list would be lost at the next load.
    if (int(m_completed.size()) >= kMaxCompleted) return;
    m_completed.push_back(mission);
    WriteStoreFile(ProfileFilePath(kCompletedFile).c_str(), SerialiseCompletedList(m_completed));
}

// A record is identified by mission and difficulty together, so one mission can appear once per
// difficulty. A repeat keeps the level and chapter stored the first time.
void CProfileManager::ExMissionCompleted(int mission, int level, int chapter, int difficulty) {
    for (const _SComplitedMissions& c : m_exCompleted)
        if (c.mission == mission && c.difficulty == difficulty) return;
    if (int(m_exCompleted.size()) >= kMaxCompleted) return;
    // The record's order is mission, level, difficulty, chapter, which differs from the order of
    // the parameters. A chapter below 1 is stored as 1.
    m_exCompleted.push_back({mission, level, difficulty, chapter < 1 ? 1 : chapter});
    // Stable, so records of equal level stay in the order they were completed; with levels 1, 2, 2
    // a new level 1 goes second.
    std::stable_sort(m_exCompleted.begin(), m_exCompleted.end(),
                     [](const _SComplitedMissions& a, const _SComplitedMissions& b) { return a.level < b.level; });
    WriteStoreFile(ProfileFilePath(kExCompletedFile).c_str(), SerialiseExCompletedList(m_exCompleted));
}

void CProfileManager_LoadCompletedMissions() { CProfileManager::GetInstance().LoadComplitedMissions(); }
void CProfileManager_ExLoadCompletedMissions() { CProfileManager::GetInstance().ExLoadComplitedMissions(); }
void CProfileManager_missionCompleted(int game_mode) { CProfileManager::GetInstance().missionCompleted(game_mode); }
void CProfileManager_ExMissionCompleted(int game_mode, int level, int chapter, int difficulty) {
    CProfileManager::GetInstance().ExMissionCompleted(game_mode, level, chapter, difficulty);
}

bool IsStoryMission(int mission) {
    if (mission >= 1 && mission <= 44) return true;
    return std::find(std::begin(kStoryMissionVariants), std::end(kStoryMissionVariants), mission) !=
           std::end(kStoryMissionVariants);
}

void CProfileManager_setMissionDifficultLevelName(char* name, size_t size) {
    const int difficulty = CProfileManager_getMissionDifficult();
    const char* ending = "_easy.zms";
    // The story test looks at the current mission number, not at `name`. Outside the story
    // "_easy.zms" is tried at every difficulty. In the story, a difficulty other than 0 or 1 tries
    // the bare cut name first and normally ends at the ".zms" fallback.
    if (IsStoryMission(giCurrentMissionNumber)) ending = difficulty == 0 ? ".zms" : difficulty == 1 ? "_easy.zms" : "";
    ChooseVariant(name, size, ending, ".zms");
}

void CProfileManager_setFlyByDifficultLevelName(char* name, size_t size) {
    static constexpr const char* kEndings[] = {".fbz", "_easy.fbz", "_medium.fbz", "_hard.fbz"};
    const int difficulty = CProfileManager_getMissionDifficult();
    // The difficulty indexes the table only within 0 to 3; any other value tries the bare cut
    // name, then ".fbz".
    ChooseVariant(name, size, difficulty >= 0 && difficulty <= 3 ? kEndings[difficulty] : "", ".fbz");
}

// Gives " 4-1" for 401 and " 7" for 7. Text too long for the buffer is cut but still NUL-ended; a
// null or empty buffer is left alone.
void GetMissionNumberString(char* out, size_t size, int mission) {
    if (!out || size == 0) return;
    for (const MissionLabel& l : kMissionLabels)
        if (l.mission == mission) {
            std::snprintf(out, size, "%s", l.label);
            return;
        }
    std::snprintf(out, size, " %d", mission);
}
