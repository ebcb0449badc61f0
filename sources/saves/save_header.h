// The 8-byte header in front of the options record, the saved games and the saved replays: the
// magic number of the record kind and a byte sum of the record that follows. Each kind keeps its
// last header in a global of its own, written by the module that saves that kind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

struct SAVE_HEADER {
    uint32_t magic;      // kind of the record (below)
    uint32_t checksum;   // SaveChecksum of the record that follows
};
inline constexpr size_t kSaveHeaderBytes = 8;   // stored little-endian, magic first
static_assert(sizeof(SAVE_HEADER) == kSaveHeaderBytes);

inline constexpr uint32_t kOptionsMagic = 0x93587031;      // "config.dat"
inline constexpr uint32_t kSavedGameMagic = 0x57231356;    // saved-game slots
inline constexpr uint32_t kSavedReplayMagic = 0x38910457;  // saved replay slots

// The sum of all bytes, each taken unsigned, added in 32 bits (wrapping).
uint32_t SaveChecksum(std::span<const uint8_t> record);

extern SAVE_HEADER config_header;   // written by UpdateSavedOptions
extern SAVE_HEADER game_header;     // the saved games'
extern SAVE_HEADER replay_header;   // the saved replays'
