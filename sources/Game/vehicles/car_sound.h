// The sounds the simulation makes: the cars' crashes, kerb knocks, skid, horn, traffic horns and
// car alarms, the passenger's comments and the police radio; the missions' samples, sound banks,
// countdown and speech queue; the replays' sound pause and listener. The sound layer sits above the
// simulation, so the simulation reaches it through this one record, which the sound layer's wiring
// installs. Until then (and in tests of the simulation alone) each slot does nothing; Play3DSound
// answers -1, the speech channel counts as just used (0 ticks free) and no speech plays.
// Positions are camera-space floats (world x, negated world y, world z). Game thread only.
#pragma once
#include <cstdint>

struct SIMULATION_SOUND_HOOKS {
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
    // A flat sample on a channel at a rate in Hz (0: the table's, -1: the sample's own): the
    // mission sounds, the speech of PLAYBANKEDSOUND and the countdown (SimplePlaySound).
    void (*PlaySound)(int sample, int channel, int frequency);
    // LOADSOUNDBANK: the sample list "bank%d.zss" loaded with sample numbers from 0xF000.
    void (*LoadSoundBank)(int bank);
    // The speech queue: a sample queued (dropped when the queue is full), and whether speech plays
    // or is queued (the interview's comments).
    void (*QueueSpeech)(int sample);
    int (*SpeechPlaying)();
    // The replays' pause of every sound and its end, and the listener at the camera's position.
    void (*PauseSounds)();
    void (*UnPauseSounds)();
    void (*SetListenerPosition)(float x, float y, float z);
};
// Installs the hooks (a copy, reporting each empty slot); a null slot does nothing.
void SetSimulationSoundHooks(const SIMULATION_SOUND_HOOKS& hooks);
const SIMULATION_SOUND_HOOKS& SimulationSound();
