// The sounds the car simulation makes: crashes, kerb knocks, the skid, the horn, traffic horns and
// car alarms, the passenger's comments and the police radio. The sound layer sits above the
// simulation, so the simulation reaches it through these hooks, which the sound layer's wiring
// installs. Until then (and in tests of the simulation alone) each hook does nothing; Play3DSound
// answers -1 and the speech channel counts as just used (0 ticks free).
// Positions are camera-space floats (world x, negated world y, world z). Game thread only.
#pragma once
#include <cstdint>

struct CAR_SOUND_HOOKS {
    // Plays a sample on a channel (-1: a searched one); the channel used, or -1.
    int (*Play3DSound)(int sample, int channel, float x, float y, float z);
    // A channel's volume, -10000 (silent) to 0 (full).
    void (*SetSoundVol)(int channel, int volume);
    void (*SetSoundPos)(int channel, float x, float y, float z);
    // Rate in Hz; -1 the sample's own.
    void (*SetSoundFreq)(int channel, int frequency);
    // The channel follows a world position (three words x, y, z); null stops following.
    void (*SetTrackingSound)(int channel, const int32_t* world_pos);
    // A traffic car's alarm (car record 1 to 64).
    void (*TriggerAlarm)(int car);
    // The passenger's comments, fed the player's controller bits once per tick.
    void (*ControlBitchingSounds)(int bits);
    // The police radio: one speech sample, or up to four in a row (-1 = none), on the speech channel.
    void (*PlaySpeech)(int sample);
    void (*PlaySpeechSeq)(int a, int b, int c, int d);
    // Ticks the speech channel has been free with an empty queue (TimeSinceLastSpeech).
    int (*TicksSinceSpeech)();
};
// Installs the hooks (a copy, reporting each empty slot); a null slot does nothing.
void SetCarSoundHooks(const CAR_SOUND_HOOKS& hooks);
const CAR_SOUND_HOOKS& CarSound();
