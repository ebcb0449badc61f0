// Saved replay slots. A replay is a set of working files that the replay code records and plays
// from ("$TEMP$.CFG" the settings, "$TEMP$.CAMS" the director's camera list, "$TEMP$.PADS" the pad
// stream, in "ReplayData\User\" as the replay code opens them). A slot packs them into one file of
// the profile, "SAVES/REPLAY%d.BIN" (the number is the slot plus 1): the save header (magic
// 0x38910457, the sum of the record), the 436-byte slot record, then one chunk per working file
// (uint32 tag "CFG!", "CAMS" or "PADS", uint32 length, the file's bytes). The game loop stores a
// finished game's replay in slot 8 and loads it back at once to play it.
//
// Chunks are read by their tags, in any order; "CFG!" and "PADS" must be there, "CAMS" may be
// missing (a slot without it unpacks an empty camera list). A slot is written through the durable
// save, so a store that fails never removes the previous good slot, and it is checked whole before
// any working file is written. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t kReplayRecordBytes = 436;
inline constexpr int kReplaySlots = 9;                              // 0..7 listed, 8 the game's own
inline constexpr uint32_t kReplayChunkConfig = 0x21474643;          // "CFG!"
inline constexpr uint32_t kReplayChunkCameras = 0x534D4143;         // "CAMS"
inline constexpr uint32_t kReplayChunkPads = 0x53444150;            // "PADS"
inline constexpr const char* kReplaySlotFile = "SAVES/REPLAY%d.BIN";   // per profile; slot + 1
inline constexpr const char* kReplayConfigFile = "ReplayData\\User\\$TEMP$.CFG";
inline constexpr const char* kReplayCamerasFile = "ReplayData\\User\\$TEMP$.CAMS";
inline constexpr const char* kReplayPadsFile = "ReplayData\\User\\$TEMP$.PADS";
inline constexpr size_t kMaxReplayChunkBytes = size_t(64) << 20;   // a working file larger is refused

// The slot record. Nothing in the game fills it: it holds zeros, or the record of the slot read
// last in this run, and is written back unchanged.
struct REPLAY_SLOT_DATA {
    uint8_t bytes[kReplayRecordBytes];
};
extern REPLAY_SLOT_DATA replay_data;

// A slot's contents: the record and the three working files (cameras may be absent).
struct ReplaySlot {
    REPLAY_SLOT_DATA record{};
    std::vector<uint8_t> config, cameras, pads;
    bool has_cameras = false;
};
std::vector<uint8_t> SerialiseReplaySlot(const ReplaySlot& slot);
// A whole slot file: the magic, the sum, the chunks (known tags, once each, lengths inside the
// file, "CFG!" of 136 bytes and "PADS" present). False with the reason in `why`.
bool ParseReplaySlot(std::span<const uint8_t> bytes, ReplaySlot& out, std::string* why);

// Packs the working files into slot `slot` (0..8): 1 when written, 0 when a working file is
// missing or the slot cannot be written (the previous slot file is then left as it was).
int UpdateSavedReplay(int slot);
// Unpacks slot `slot` into the working files and initialises the replay from them
// (InitReplay("$TEMP$", 0)); 1 when the slot was sound and the replay initialised.
int LoadSavedReplay(int slot);
// 1 when slot `slot` exists and is sound.
int CheckReplay(int slot);
// The same by the slot file's game path of the profile.
int StoreReplayReal(const char* name);
int RestoreReplayReal(const char* name);
int CheckReplayNew(const char* name);
int LoadSavedReplayNew(const char* name);
// Unpacks slot `slot` without initialising the replay.
int RestoreReplay(int slot);
// Packs the working files into "SAVES/REPLAY.%u.bin" named after the clock's milliseconds modulo
// 1000; 1 when written.
int StoreReplayByTime();
// The game path of a slot's file for the current profile; "" for a slot outside 0..8.
std::string SavedReplayPath(int slot);
