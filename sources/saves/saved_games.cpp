/*
 * Moves story progress between the live game state and per-profile slot files. Saving gathers the
 * ladder, profile and hub state into game_data, lays it out field by field, prefixes magic and
 * sum, and hands the bytes to the store layer. Loading runs the reverse path through one checked
 * read, and only a record that passes reaches game_data and the live globals. Listing uses that
 * same read and so also replaces game_data; the checkpoint mark in that shared record decides
 * whether slot 0 is shown and resumed as a checkpoint.
 */
#include "saves/saved_games.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Game/missions/mission_ladder.h"
#include "Game/replay/chase.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CGUIStateMachine.h"
#include "menus/cheats.h"
#include "saves/checkpoints.h"
#include "saves/profiles.h"
#include "saves/save_header.h"
#include "saves/store_files.h"

namespace {

constexpr int32_t kCityNameIds[4] = {111, 112, 113, 114};       // FE_CITY_MIAMI .. FE_CITY_NEW_YORK
constexpr int32_t kCaptionCityIds[4] = {111, 409, 410, 411};    // FE_CITY_MIAMI, CUT_CITY_SF, _LA, _NY
constexpr int32_t kCheckpointCityIds[4] = {403, 404, 405, 406}; // AUTOSAVE_MIAMI .. AUTOSAVE_NY
constexpr int kTextEasy = 9, kTextOriginal = 295, kTextAutosave = 373, kTextChapter = 304;
constexpr int kTextEmpty = 13, kTextCheckpoint = 190;
constexpr int32_t kMaxStoredCarType = 17;
constexpr int kGameTypeMission = 9;

// Cuts text beyond 255 characters and ends it with a zero; the target must have room for
// kSlotCaptionBytes. A null caption lets a caller check a slot without wanting its text.
void CopyCaption(char* caption, const std::string& text) {
    if (!caption) return;
    std::snprintf(caption, kSlotCaptionBytes, "%s", text.c_str());
}

std::string Text(int id) {
    const char* t = GetStringByID(id);
    return t ? t : "";
}

// The slot file read and checked: 1 read into `out`, 0 missing, -1 refused (logged, kept aside).
int ReadSlot(int slot, GAME_DATA& out) {
    // Checkpoints write slot 0 as well, so a read first waits for their pending writes.
    WaitForCheckpointWrites();
    const std::string path = SavedGamePath(slot);
    if (path.empty()) {
        LogFailure("Saved game: no slot %d", slot);
        return 0;
    }
    std::vector<uint8_t> bytes;
    switch (ReadStoreFile(path.c_str(), kSavedGameFileBytes, bytes)) {
        case StoreRead::kMissing: return 0;
        case StoreRead::kRefused: return -1;
        case StoreRead::kRead: break;
    }
    std::string why;
    if (!ParseSavedGame(bytes, out, &why)) {
        RefuseStoreFile(path.c_str(), why, "the slot is empty");
        return -1;
    }
    return 1;
}

}  // namespace

// ---- The stored forms ---------------------------------------------------------------------------

void WriteGameData(const GAME_DATA& d, uint8_t out[kGameDataBytes]) {
    // Fields go out one at a time, so the file does not depend on struct padding or the machine's
    // byte order. ReadGameData must take them in this same order.
    ByteWriter w;
    w.bytes(d.name, sizeof d.name);
    w.bytes(d.zero105, sizeof d.zero105);
    for (int32_t v : {d.cities_open, d.ladder_position, d.city, d.trigger_bits, d.car_type}) w.s32le(v);
    w.bytes(d.zero128, sizeof d.zero128);
    for (int32_t v : {d.difficulty, d.save_time, d.city_name_id, d.chapter, d.checkpoint_mark}) w.s32le(v);
    // The fields above must add up to kGameDataBytes: fewer would make this copy read past the
    // writer's buffer, more would be cut off.
    std::memcpy(out, w.data().data(), kGameDataBytes);
}

bool ReadGameData(std::span<const uint8_t> in, GAME_DATA& out, std::string* why) {
    auto refuse = [&](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (in.size() != kGameDataBytes) return refuse(std::to_string(in.size()) + " record bytes");
    ByteReader r(in);
    GAME_DATA d{};
    r.bytes(d.name, sizeof d.name);
    r.bytes(d.zero105, sizeof d.zero105);
    for (int32_t* v : {&d.cities_open, &d.ladder_position, &d.city, &d.trigger_bits, &d.car_type}) *v = r.s32le();
    r.bytes(d.zero128, sizeof d.zero128);
    for (int32_t* v : {&d.difficulty, &d.save_time, &d.city_name_id, &d.chapter, &d.checkpoint_mark}) *v = r.s32le();
    // A name of the full 105 characters has its ending zero in the filler behind it, so the search
    // covers both, 108 bytes.
    if (std::memchr(in.data(), 0, sizeof d.name + sizeof d.zero105) == nullptr) return refuse("the name has no end");
    if (d.cities_open < 0 || d.cities_open > 4) return refuse("cities open " + std::to_string(d.cities_open));
    // The position later becomes an offset into the ladder's command array, so this bound keeps
    // the restored cursor inside it.
    if (d.ladder_position < 0 || d.ladder_position >= kMaxLadderCommands)
        return refuse("ladder position " + std::to_string(d.ladder_position));
    if (d.city < 0 || d.city > 3) return refuse("city " + std::to_string(d.city));
    if (d.car_type < -1 || d.car_type > kMaxStoredCarType) return refuse("car type " + std::to_string(d.car_type));
    if (d.difficulty < 0 || d.difficulty > 3) return refuse("difficulty " + std::to_string(d.difficulty));
    if (d.checkpoint_mark != 0 && d.checkpoint_mark != 1)
        return refuse("checkpoint mark " + std::to_string(d.checkpoint_mark));
    out = d;
    return true;
}

std::vector<uint8_t> SerialiseSavedGame(const GAME_DATA& data) {
    uint8_t record[kGameDataBytes];
    WriteGameData(data, record);
    ByteWriter w;
    w.u32le(kSavedGameMagic);
    // The sum covers the 168 record bytes only; the 80 bytes of cheat arrays behind them can
    // differ without failing the check.
    w.u32le(SaveChecksum(record));
    w.bytes(record, sizeof record);
    for (int32_t v : gCheatsAllowed) w.s32le(v);
    for (int32_t v : gCheatFlags) w.s32le(v);
    return w.take();
}

bool ParseSavedGame(std::span<const uint8_t> bytes, GAME_DATA& out, std::string* why) {
    if (bytes.size() != kSavedGameFileBytes) {
        if (why) *why = std::to_string(bytes.size()) + " bytes, not " + std::to_string(kSavedGameFileBytes);
        return false;
    }
    ByteReader r(bytes);
    const uint32_t magic = r.u32le(), sum = r.u32le();
    const std::span<const uint8_t> record = bytes.subspan(kSaveHeaderBytes, kGameDataBytes);
    if (magic != kSavedGameMagic) {
        if (why) *why = "not a saved game";
        return false;
    }
    if (SaveChecksum(record) != sum) {
        if (why) *why = "check sum differs";
        return false;
    }
    if (!ReadGameData(record, out, why)) return false;
    game_header = {magic, sum};
    return true;
}

std::string SavedGamePath(int slot) {
    // ReadSlot and DeleteSavedGame have no range check of their own and take the empty path to
    // mean no such slot.
    if (slot < 0 || slot >= kSaveSlots) return "";
    char name[32];
    std::snprintf(name, sizeof name, kSavedGameFile, slot + 1);
    return ProfileFilePath(name);
}

// ---- Slots --------------------------------------------------------------------------------------

std::vector<uint8_t> BuildSavedGame(const char* name) {
    // The mark is the one field decided before this call. Clearing the rest removes what is left
    // of an earlier, longer name and keeps the fillers zero.
    const int32_t mark = game_data.checkpoint_mark;
    game_data = GAME_DATA{};
    game_data.checkpoint_mark = mark;
    // Copies no ending zero; the record cleared above supplies it, in the filler when the name
    // takes all 105 bytes. A null name leaves the field empty.
    if (name) std::memcpy(game_data.name, name, strnlen(name, kSlotNameCharacters));
    // Keeps the low 32 bits of the time: values from 2147483648 up are stored negative and come
    // back intact when read as uint32_t.
    game_data.save_time = int32_t(uint32_t(std::time(nullptr)));
    game_data.cities_open = gNumCitiesOpen;
    // Stored as an index, since a pointer has no meaning in a later run: a cursor on commands[12]
    // gives 12. With no ladder loaded the position is 0.
    game_data.ladder_position = mladder.commands && mladder.current ? int32_t(mladder.current - mladder.commands) : 0;
    game_data.city = mladder.city;
    game_data.trigger_bits = int32_t(mladder.trigger_mask);
    game_data.car_type = gStoredPlayerCarType;
    game_data.chapter = CGUIStateMachine_GetCurrentChapterFromRoom();
    game_data.city_name_id = game_data.city >= 0 && game_data.city < 4 ? kCityNameIds[game_data.city] : 0;
    game_data.difficulty = CProfileManager_getMissionDifficult();
    const std::vector<uint8_t> bytes = SerialiseSavedGame(game_data);
    const uint8_t* record = bytes.data() + kSaveHeaderBytes;
    game_header = {kSavedGameMagic, SaveChecksum(std::span<const uint8_t>(record, kGameDataBytes))};
    return bytes;
}

bool UpdateSavedGame(int slot, const char* name) {
    if (slot < 0 || slot >= kSaveSlots) return LogFailure("Saved game: no slot %d; nothing written", slot);
    WaitForCheckpointWrites();
    return WriteStoreFile(SavedGamePath(slot).c_str(), BuildSavedGame(name));
}

int LoadSavedGame(int slot) {
    GAME_DATA d{};
    if (ReadSlot(slot, d) != 1) return 0;
    game_data = d;
    gNumCitiesOpen = d.cities_open;
    mladder.trigger_mask = uint32_t(d.trigger_bits);
    gStoredPlayerCarType = d.car_type;
    // Without a loaded command array only the cursor is left alone; the other values are still
    // applied.
    if (mladder.commands) mladder.current = mladder.commands + d.ladder_position;
    mladder.city = d.city;
    CProfileManager_setMissionDifficult(d.difficulty);
    CGUIStateMachine_SendCurrentChapterToRoom(d.chapter);
    return 1;
}

int CheckSaveGame(int slot, char* caption) {
    GAME_DATA d{};
    if (ReadSlot(slot, d) != 1) return 0;
    // EnumLoadSavesSlots reads slot 0's checkpoint mark from game_data after this call, so the
    // assignment is needed although the caption uses only the local copy.
    game_data = d;
    const std::string difficulty = "( " + Text(d.difficulty == 1 ? kTextEasy : kTextOriginal) + " )";
    const std::string autosave = slot == 0 ? Text(kTextAutosave) : "";
    const std::string city = d.city >= 0 && d.city < 4 ? Text(kCaptionCityIds[d.city]) : "";
    const std::string chapter = Text(kTextChapter) + " " + std::to_string(d.chapter);
    // The separators are fixed, so outside slot 0 the empty autosave text leaves two spaces in a
    // row before the city. Difficulties 0, 2 and 3 share the original text.
    CopyCaption(caption, " " + difficulty + " " + autosave + " " + city + " " + chapter);
    return 1;
}

// Works from a local record, so game_data stays as it was. The cast undoes the signed storage: a
// stored -1 reads as 4294967295.
uint32_t GetSavedGameTime(int slot) {
    GAME_DATA d{};
    return ReadSlot(slot, d) == 1 ? uint32_t(d.save_time) : 0;
}

int DeleteSavedGame(int slot) {
    WaitForCheckpointWrites();
    const std::string path = SavedGamePath(slot);
    if (path.empty()) return 0;
    const char* real = CorrectFileName(path.c_str(), 0);
    if (!real || std::remove(real) != 0) return 0;
    return 1;
}

// ---- The profile manager's slot operations ------------------------------------------------------

bool CProfileManager::saveGame(int slot, const char* name) {
    // BuildSavedGame carries the mark over, so one left by a checkpoint or by listing the slots
    // must be cleared here, or loading this save would try to resume the checkpoint.
    game_data.checkpoint_mark = 0;
    return UpdateSavedGame(slot, name);
}

int CProfileManager::CheckCheckpoint(char* caption) {
    std::vector<uint8_t> bytes;
    GameSnapshot s;
    if (ReadCheckpointFile(bytes, s) != 1) return 0;
    std::string text = "( ";
    if (s.header.difficulty == 1) text += Text(kTextEasy);
    else if (s.header.difficulty == 0) text += Text(kTextOriginal);
    text += " ) ";
    if (s.header.level >= 0 && s.header.level < 4) text += Text(kCheckpointCityIds[s.header.level]);
    char label[32];
    GetMissionNumberString(label, sizeof label, s.header.game_mode);
    text += label;
    CopyCaption(caption, text);
    return 1;
}

// The array must hold kSaveSlots entries. Each readable slot passes through game_data on the way,
// which ends up holding the last of them.
void CProfileManager::EnumLoadSavesSlots(_LOADSAVES_SLOTS* slots) {
    if (!slots) return;
    const std::string empty_checkpoint = Text(kTextEmpty) + " " + Text(kTextCheckpoint);
    for (int i = 0; i < kSaveSlots; ++i) {
        _LOADSAVES_SLOTS& s = slots[i];
        s = _LOADSAVES_SLOTS{};
        s.kind = 0;
        char caption[kSlotCaptionBytes] = {};
        const bool ok = CheckSaveGame(i, caption) == 1;
        if (i == 0) {
            // Tested before the mark: only after a successful check does game_data hold slot 0's
            // record, otherwise the mark would be that of older data.
            if (!ok) {
                CopyCaption(s.caption, empty_checkpoint);
            } else if (game_data.checkpoint_mark) {
                // A marked slot also needs its checkpoint file; without it the slot is listed as
                // empty although its record was read. The caption built from the record is
                // replaced, but the time still comes from the record.
                if (CheckCheckpoint(caption)) {
                    CopyCaption(s.caption, caption);
                    s.time = int32_t(GetSavedGameTime(0));
                    s.valid = 1;
                } else {
                    CopyCaption(s.caption, empty_checkpoint);
                }
            } else {
                s.kind = 1;
                CopyCaption(s.caption, caption);
                s.time = int32_t(GetSavedGameTime(0));
                s.valid = 1;
            }
            continue;
        }
        s.kind = 1;
        if (ok) {
            CopyCaption(s.caption, caption);
            s.time = int32_t(GetSavedGameTime(i));
            s.valid = 1;
        } else {
            CopyCaption(s.caption, Text(kTextEmpty));
        }
    }
}

int CProfileManager::ExContinueGame() {
    _LOADSAVES_SLOTS slots[kSaveSlots];
    EnumLoadSavesSlots(slots);
    int best = -1;
    uint32_t best_time = 0;
    for (int i = 0; i < kSaveSlots; ++i) {
        // Deliberate: the time is a 32-bit count of seconds read unsigned, so that saves made after
        // January 2038 still count as later.
        const uint32_t t = uint32_t(slots[i].time);
        // The strict comparison gives a tie to the lower slot and passes over a time of 0: with
        // valid slots at 0, 50, 90, 90 and 20 the answer is 2. With no candidate it stays -1.
        if (slots[i].valid && t > best_time) best = i, best_time = t;
    }
    return best;
}

void CProfileManager::loadGame(int slot) {
    if (!LoadSavedGame(slot)) return;
    gStoredPlayerCarType = game_data.car_type;
    std::vector<uint8_t> bytes;
    GameSnapshot s;
    // Resuming needs both the mark and a readable checkpoint. A marked slot without one falls
    // through to the ordinary start below, with the slot's record already applied.
    if (game_data.checkpoint_mark && ReadCheckpointFile(bytes, s) == 1) {
        // The chase values and the restart call come before the mission start; the mission is the
        // checkpoint's own, not the one at the ladder cursor.
        gChaseOverride = gChaseOverridePrev = s.header.chase_override;
        CCheckpointManager_enableCheckpointNextRestart();
        StartSpecificMissionFromFrontend(s.header.game_mode);
        return;
    }
    StartMissionFromFrontend(1);
}

void CProfileManager::NewGame() {
    global_score.type = kGameTypeMission;
    StartMissionFromFrontend(0);
}

uint32_t CProfileManager::getSlotTime(int slot) const { return GetSavedGameTime(slot); }

void CProfileManager::ContinueGame() {
    m_selectedSlot = ExContinueGame();
    // Listing may have left another slot's record in game_data, so loadGame reads the chosen slot
    // again. With -1 nothing is started.
    if (m_selectedSlot >= 0) loadGame(m_selectedSlot);
}

int CProfileManager::deleteSelectedSlot() {
    const int deleted = DeleteSavedGame(m_selectedSlot);
    // Dropped only after a real deletion, so a failed one leaves the same slot selected. A
    // selection of -1 finds no path and returns 0.
    if (deleted) m_selectedSlot = -1;
    return deleted;
}

void CProfileManager::saveSelectedSlot() {
    if (m_selectedSlot < 0 || m_selectedSlot >= kSaveSlots) return;
    char name[kSlotNameCharacters + 1];
    std::snprintf(name, sizeof name, "%s %d", Text(kTextChapter).c_str(), CGUIStateMachine_GetCurrentChapterFromRoom());
    saveGame(m_selectedSlot, name);
}

// ---- Bridges ------------------------------------------------------------------------------------

void CProfileManager_saveGame(int slot, const char* name) { CProfileManager::GetInstance().saveGame(slot, name); }
void CProfileManager_EnumLoadSavesSlots(_LOADSAVES_SLOTS* slots) {
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
}
int CProfileManager_ExContinueGame() { return CProfileManager::GetInstance().ExContinueGame(); }
void CProfileManager_loadGame(int slot) { CProfileManager::GetInstance().loadGame(slot); }
void CProfileManager_NewGame() { CProfileManager::GetInstance().NewGame(); }
int CProfileManager_CheckCheckpoint(char* caption) { return CProfileManager::GetInstance().CheckCheckpoint(caption); }
