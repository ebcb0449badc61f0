// Saved games: the story kept in five slots per profile, "SAVES\GAME%d.BIN" numbered from 1 (slot
// 0, the autosave, is file 1). Slot 0 is written by the hub's room autosave and, with the checkpoint
// mark, by every checkpoint; slots 1 to 4 by the player's saves in the hub. A slot holds the save
// header, the GAME_DATA record (saves/game_data.h) and the cheat arrays. This module builds and
// reads the slots, the captions and descriptors of the hub's load and save screens, and the
// profile manager's story starts (new game, continue, load a slot). Slots are written through the
// durable save and refused whole when damaged (logged, kept aside); a refused slot is empty in
// every listing. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "saves/game_data.h"

inline constexpr int kSaveSlots = 5;
inline constexpr size_t kGameDataBytes = 168;
inline constexpr size_t kSavedGameFileBytes = 8 + kGameDataBytes + 13 * 4 + 7 * 4;   // 256
inline constexpr size_t kSlotCaptionBytes = 256;
inline constexpr size_t kSlotNameCharacters = 105;
inline constexpr const char* kSavedGameFile = "SAVES\\GAME%d.BIN";   // per profile; slot + 1

// One slot as the hub's load and save screens show it.
struct _LOADSAVES_SLOTS {
    char caption[kSlotCaptionBytes];   // the text shown
    int32_t time;                      // time of saving from the slot's record; 0 when unreadable
    int32_t valid;                     // 1 when the slot can be loaded
    int32_t kind;                      // 0 checkpoint slot, 1 saved game
};

// The stored record: 168 bytes, little-endian, field by field.
void WriteGameData(const GAME_DATA& data, uint8_t out[kGameDataBytes]);
// Reads a stored record. False with the reason in `why` (`out` untouched) when a value the game
// follows is out of range: a name without its ending zero in bytes 0..107, open cities outside
// 0..4, a ladder position outside the 256 commands, a city outside 0..3, a car type outside
// -1..17, a difficulty outside 0..3 or a checkpoint mark other than 0 or 1.
bool ReadGameData(std::span<const uint8_t> in, GAME_DATA& out, std::string* why);
// A whole slot file: header (magic 0x57231356, sum of the record), record, gCheatsAllowed and
// gCheatFlags (written, never read back).
std::vector<uint8_t> SerialiseSavedGame(const GAME_DATA& data);
// Reads a whole slot file: exactly 256 bytes, the magic, the sum and the record's ranges. False
// with the reason in `why`.
bool ParseSavedGame(std::span<const uint8_t> bytes, GAME_DATA& out, std::string* why);
// The game path of a slot's file for the current profile; "" for a slot outside 0..4.
std::string SavedGamePath(int slot);

// Builds game_data from the game (keeping only its checkpoint mark), names it (at most 105
// characters of `name`), stamps the time and writes slot `slot` (0..4; another slot is refused,
// logged). True when the slot was written; a slot that cannot be written keeps what it held (the
// file layer logs why).
bool UpdateSavedGame(int slot, const char* name);
// The first half of UpdateSavedGame: game_data built and the slot file's bytes, not written.
std::vector<uint8_t> BuildSavedGame(const char* name);
// Reads slot `slot` into game_data and applies it: cities open, the ladder's trigger bits, cursor
// and city, the stored car type, the mission difficulty (which rewrites "difficulty.bin") and the
// hub's chapter. 1 when applied; 0 for a missing or refused slot (game_data untouched).
int LoadSavedGame(int slot);
// Reads slot `slot` into game_data and builds its caption (at most 256 bytes with the zero):
// " ( <difficulty> ) <autosave> <city> <chapter> <n>". 1 when valid, else 0 (nothing changed).
int CheckSaveGame(int slot, char* caption);
// The time of saving of a slot (read unsigned); 0 when the slot cannot be read.
uint32_t GetSavedGameTime(int slot);
// Removes a slot's file; 1 when there was one.
int DeleteSavedGame(int slot);
