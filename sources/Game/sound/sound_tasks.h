// The game sound tasks' state (the operations are declared in game_sound.h): the speech queue,
// the passenger comments set by the mission script, the police siren's car and the alarm (the
// thunder clap's timer is the weather's, SndThunderTimer of weather.h). Game thread only.
#pragma once
#include <cstdint>

inline constexpr int kSpeechChannel = 15;
inline constexpr int kSpeechQueueEntries = 5;   // entries 0 to 3 queue; entry 4 stays -1

extern int32_t SpeechQueue[kSpeechQueueEntries];
extern int32_t SpeechQueuePos;
extern int32_t TimeSinceLastSpeech;   // ticks with the speech channel free and the queue empty
// Passenger comments: 1 passenger lines, 2 damage complaints, 3 taxi passenger (mission variable).
extern int32_t gBitchingMode;
extern int32_t gEnableLoseTailSounds;
extern int32_t gLoseTailSounds[4];    // bank-15 sample numbers of the lose-the-tail lines
extern int32_t gNumLoseTailSounds;    // 0 to 4 (larger counts use the first 4)
extern int32_t SndCop1;               // car of the nearest pursuing police car; -1 none
extern int32_t CarNumAlarm;           // car whose alarm sounds; -1 none

// What the sound tasks read of the game above them; the game's wiring installs it. While a slot is
// empty pad reads count as running and the taxi passenger's reactions fill no bar.
struct GAME_SOUND_HOOKS {
    const int* stop_pad_reads = nullptr;             // gStopPadReads: nonzero stops the comments
    void (*add_to_opponent_bar)(float amount) = nullptr;   // the taxi passenger's scare bar (the HUD's)
};
void SetGameSoundHooks(const GAME_SOUND_HOOKS& hooks);

// The state of the sound tasks back to its start (tests; the game resets it per game through
// StartGameSounds).
void ResetSoundTasks();
