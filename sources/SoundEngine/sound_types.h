// The sample record that crosses from the game's sound layer to the sound back end: the game keeps
// its sample table in these records, and the back end's LoadSoundBuffer (sound_calls.h) reads one
// to register the sample.
#pragma once
#include <cstdint>

inline constexpr uint8_t SAMPLE_LOOP = 1;       // the sample loops
inline constexpr uint8_t SAMPLE_2D = 2;         // played without position
inline constexpr uint8_t SAMPLE_UNUSABLE = 4;   // ignored, failed or released

struct SAMPLE {
    int32_t frequency = 0;       // playback rate in Hz from "/FREQ="; 0 the file's own; -1 failed
    int16_t volume = 0;          // default volume, -10000 to 0
    uint8_t flags = 0;           // SAMPLE_LOOP, SAMPLE_2D, SAMPLE_UNUSABLE
    uint8_t priority = 8;
    uint8_t stream = 0;          // 1: streamed from the file
    uint8_t ignore = 0;          // 1: the list line is skipped
    uint8_t cross = 0;
    uint8_t unique = 0;
    uint8_t replace = 0;
    uint8_t no_fade = 0;
    uint8_t replace_interval = 0;
    uint8_t spare = 0;
    int32_t last_frame = 0;      // game_frame of the sample's last start
};
