// The channel layer of the game's sounds: the sample table, the 18 channels, the listener, the
// effects volume and its pause fade, and the radio switch.
#include "Game/sound/game_sound.h"

#include <sys/time.h>

#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Game/vehicles/car_sound.h"
#include "Game/world/weather.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"

// Starting a sound only fills a channel and asks the back end to bind the sample; UpdateSound, run
// each tick, sends the pending changes, calls PlayChannel and frees channels whose sound has
// ended. Setters work the same way: they store a value and raise a CH_ bit in the channel's state,
// which the next update sends and clears. Channel volumes are kept unscaled and combined with
// sw_volume into an effective volume, so the pause fade and the effects volume can change without
// losing them. InitSoundSystem must succeed before the rest has an effect, and setters must follow
// the start, which overwrites the channel's settings.
SAMPLE Samples[kMaxSamples];
// Valid sample indices run from 0 to NumSamples - 1; StartSample and ChangeSample refuse others.
int32_t NumSamples = 0;
SOUND_CHANNEL Channels[kSoundChannels];
// The index in Samples at which each bank begins; 0 is read as "no base" when an index is turned
// back into an id.
int32_t SoundIDFixups[kSoundBanks] = {};
// Scales all channel volumes, from 0 (silent) to 1; the code here clamps it to that range when
// setting it.
float sw_volume = 1.0f;
int32_t SoundEnabled = 0;
int32_t SoundPaused = 0;
int32_t num_soundcards = 1;

namespace {

// The listener positions of this and the previous update give the Doppler velocity. The fade
// fields serve the pause, fade_count being the updates left, and a null radio_clock means the
// system time is used.
struct LayerState {
    float listener[3] = {};
    float previous_listener[3] = {};
    float fade_current = 0.0f;
    float fade_target = 0.0f;
    float fade_step = 0.0f;
    int fade_count = 0;
    uint32_t radio_last_switch = 0;
    uint32_t (*radio_clock)() = nullptr;
} s;

// Calls a back-end operation when the table has it (a table without a back end has null slots).
#define BACKEND(op, ...) \
    do {                 \
        if (SoundCalls.op) SoundCalls.op(__VA_ARGS__); \
    } while (0)

bool Active() { return SoundEnabled && gAllowSounds; }

bool ValidChannel(int channel, const char* operation) {
    if (channel >= 0 && channel < kSoundChannels) return true;
    LogTextF("%s: channel %d out of range", operation, channel);
    return false;
}

// A channel waiting for its first update counts as taken, so a second start in the same tick does
// not see it as free.
bool InUse(const SOUND_CHANNEL& c) { return (c.state & (CH_PLAYING | CH_START)) != 0; }

// Volumes run from -10000 (silent) to 0 (full), so values above 0 become 0.
int16_t Clamp16(int v) { return int16_t(v < -10000 ? -10000 : v > 0 ? 0 : v); }

// The volume is shifted to 0..10000, scaled and shifted back: -2000 with sw_volume 0.5 gives 8000
// * 0.5 - 10000 = -6000. 0x7FFF stands for the channel's default volume and is replaced by it
// first.
void ComputeEffective(SOUND_CHANNEL& c) {
    int v = c.volume == 0x7FFF ? c.default_volume : c.volume;
    c.volume = Clamp16(v);
    c.effective_volume = int16_t(int((float(c.volume) + 10000.0f) * sw_volume) - 10000);
}

// The 0xFFFF marker makes the next StartSample bind its sample afresh instead of restarting what
// the channel held before.
void StopChannelNow(int channel) {
    SOUND_CHANNEL& c = Channels[channel];
    if (c.state != 0) BACKEND(StopChannel, channel);
    c.state = 0;
    c.sample = 0xFFFF;
}

void ResetFade() {
    s.fade_count = 0;
    s.fade_current = s.fade_target = s.fade_step = 0.0f;
}

// Takes the volume from gMasterVolume, since the fade has overwritten sw_volume. A level given
// only to SetEffectsVolume is therefore lost when a pause ends.
void EndPause() {
    SoundPaused = 0;
    sw_volume = gMasterVolume < 0.0f ? 0.0f : gMasterVolume > 1.0f ? 1.0f : gMasterVolume;
    ResetFade();
}

// Accepts channels that play or wait to start, so a caller may set position, volume or frequency
// right after starting a sound.
bool ChannelChangeAllowed(int channel, const char* operation) {
    if (!Active() || !ValidChannel(channel, operation)) return false;
    return InUse(Channels[channel]);
}

// The value wraps around in 32 bits, so compare two readings by unsigned subtraction only.
uint32_t WallClockMs() {
    if (s.radio_clock) return s.radio_clock();
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return uint32_t(tv.tv_sec) * 1000u + uint32_t(tv.tv_usec / 1000);
}

// The free-channel search: the channel to take, or -1.
int SearchChannel(int index) {
    // Result -2 means undecided and -1 means do not play. The search runs from the last channel
    // down: free keeps the first idle one met, candidate the last busy one that may be taken over.
    const SAMPLE& smp = Samples[index];
    if (gDebugLogKeyFindFreeChannel) LogTextF("Start search free channel for sample %d", index);
    int free = -1, candidate = -1, result = -2;
    for (int ch = kSoundChannels - 1; ch >= 0 && result == -2; --ch) {
        const SOUND_CHANNEL& c = Channels[ch];
        // Locking keeps a channel out of this search only; a caller that names the channel can
        // still start a sound on it.
        if (c.locked) continue;
        if (!InUse(c)) {
            if (gDebugLogKeyFindFreeChannel) LogTextF("Free channel found %d", ch);
            if (free == -1) free = ch;
            continue;
        }
        const bool same = c.sample == index;
        // A larger number means less important: a sample of priority 3 may take a channel of
        // priority 3 or 5, but not 2. Channels already holding a replace or unique sample are left
        // to the tests below.
        if (c.priority >= smp.priority && !(same && (smp.replace || smp.unique))) {
            if (gDebugLogKeyFindFreeChannel) LogTextF("Candidate channel found %d", ch);
            candidate = ch;
        }
        // Once replace_interval frames have passed since the last start, a replace sample takes an
        // idle channel already met, or else restarts the one it plays on.
        if (smp.replace && game_frame - smp.last_frame >= smp.replace_interval && same && (c.state & CH_PLAYING)) {
            if (gDebugLogKeyFindFreeChannel) LogTextF("Candidate channel for replace found %d. Break", ch);
            result = free != -1 ? free : ch;
        } else if (smp.unique && !smp.replace && same && (c.state & CH_PLAYING)) {
            // A unique sample already playing is not started a second time.
            if (gDebugLogKeyFindFreeChannel) LogTextF("Unical channel found %d. Break", ch);
            result = -1;
        }
    }
    // Without a decision an idle channel is preferred, so a busy one is cut off only when every
    // unlocked channel is taken.
    if (result == -2) result = free != -1 ? free : candidate;
    if (gDebugLogKeyFindFreeChannel) LogTextF("Stop search free channel for sample %d; result %d", index, result);
    return result;
}

// Returns the channel used or -1. An explicit channel skips SearchChannel and so its lock,
// priority, replace and unique rules.
int StartSample(int sample, int channel, float x, float y, float z) {
    if (!Active()) return -1;
    const int index = GetSampleNumberToSplitted(sample);
    if (index < 0 || index >= NumSamples || (Samples[index].flags & SAMPLE_UNUSABLE)) return -1;
    if (channel != -1 && !ValidChannel(channel, "Play3DSound")) return -1;
    if (channel == -1) channel = SearchChannel(index);
    if (channel < 0) return -1;
    SAMPLE& smp = Samples[index];
    SOUND_CHANNEL& c = Channels[channel];
    // The channel still has this sample bound, so a restart is enough; otherwise the old sound
    // must stop before the new sample is bound.
    if (c.sample == index) {
        c.state = 0;
        BACKEND(RestartChannel, channel);
    } else {
        StopChannelNow(channel);
        BACKEND(DuplicateSample, index, channel);
    }
    c.volume = c.default_volume = Clamp16(smp.volume);
    ComputeEffective(c);
    c.position[0] = c.old_position[0] = x;
    c.position[1] = c.old_position[1] = y;
    c.position[2] = c.old_position[2] = z;
    c.loop = (smp.flags & SAMPLE_LOOP) ? 1 : 0;
    c.base_frequency = c.frequency = smp.frequency;
    c.sample_flags = smp.flags;
    c.priority = smp.priority;
    BACKEND(SetChannelMode, channel, (unsigned long)(smp.flags & SAMPLE_2D));
    // Assigning the whole state also drops an old CH_TRACKING bit. The three change bits make the
    // next update send position, frequency and volume before it plays the sound.
    c.state = CH_MOVED | CH_NEW_FREQUENCY | CH_NEW_VOLUME | CH_START;
    smp.last_frame = game_frame;
    c.sample = uint16_t(index);
    return channel;
}

void RecomputeInUse() {
    // Works from the unscaled volume, so repeated calls during a fade do not add up.
    for (SOUND_CHANNEL& c : Channels) {
        if (!InUse(c)) continue;
        ComputeEffective(c);
        c.state |= CH_NEW_VOLUME;
    }
}

}  // namespace

// ---- Start and end

int InitSoundSystem(int hardware, int, int) {
    if (!gAllowSounds) return 0;
    // The shutdown has to come before the tables are cleared, because it walks them to find what
    // to stop and release.
    if (SoundEnabled) DeInitSoundSystem();
    if (hardware < 0 || hardware >= num_soundcards) return 0;
    ResetFade();
    sw_volume = 1.0f;
    for (SAMPLE& smp : Samples) {
        smp = SAMPLE{};
        smp.priority = 0;
    }
    // Cleared channels are empty (no sample), so a first start binds its sample in the back end.
    for (SOUND_CHANNEL& c : Channels) c = SOUND_CHANNEL{};
    NumSamples = 0;
    std::memset(SoundIDFixups, 0, sizeof SoundIDFixups);
    SoundPaused = 0;
    for (int i = 0; i < 3; ++i) s.listener[i] = s.previous_listener[i] = 0.0f;
    if (InitOpenAlSound()) {
        SoundEnabled = 1;
        if (gDebugLogKeySoundEnable) LogText("InitSoundSystem");
        return 1;
    }
    SoundEnabled = 0;
    if (gDebugLogKeyFatalError) LogText("=> Error allocating sound hardware <=");
    return 0;
}

void DeInitSoundSystem() {
    if (!SoundEnabled) return;
    // Channels stop before their samples are released, and the device closes last.
    for (int ch = 0; ch < kSoundChannels; ++ch) StopChannelNow(ch);
    for (int i = 0; i < NumSamples; ++i) {
        BACKEND(ReleaseSample, i);
        Samples[i].flags = SAMPLE_UNUSABLE;
    }
    BACKEND(CloseAudio);
    SoundEnabled = 0;
    NumSamples = 0;
    std::memset(SoundIDFixups, 0, sizeof SoundIDFixups);
    if (gDebugLogKeySoundEnable) LogText("DeInitSoundSystem");
}

int IsSoundSystemInitialized() { return SoundEnabled; }
void EnumerateSoundCards() {}
void SoundInterruptHack(int) {}

void SetSoundFormat(int bits, int frequency) {
    if (SoundEnabled) BACKEND(SetSoundFormat, bits, frequency);
}
void SetSpeakerMode(int mode) {
    if (SoundEnabled) BACKEND(SetSpeakerMode, mode);
}
void SetSoundEnvironment(int environment) {
    if (SoundEnabled) BACKEND(SetEnvironment, environment);
}

// Only switching off needs work: UpdateSound sends velocities only while gUseDoppler is set, so
// the last ones sent would otherwise remain in force.
void EnableDoppler(int on) {
    if (!SoundEnabled || on) return;
    BACKEND(StartFrame);
    BACKEND(SetListenerVelocity, 0.0f, 0.0f, 0.0f);
    for (int ch = 0; ch < kSoundChannels; ++ch)
        if (Channels[ch].state & CH_PLAYING) BACKEND(SetChannelVelocity, ch, 0.0f, 0.0f, 0.0f);
    BACKEND(EndFrame);
}

// ---- Samples

int ChangeSample(const char* file_name, int sample) {
    // With sound off this reports success, so 0 is left to mean a bad index or a failed load.
    if (!SoundEnabled) return 1;
    if (sample < 0 || sample >= NumSamples) {
        if (gDebugLogKeyFatalError) LogText("ChangeSample: Invalid sample number");
        return 0;
    }
    // Channels bound to the sample must let go of it before its buffer is released and reloaded.
    for (int ch = 0; ch < kSoundChannels; ++ch)
        if (Channels[ch].sample == sample) StopChannelNow(ch);
    BACKEND(ReleaseSample, sample);
    SAMPLE& smp = Samples[sample];
    smp.flags = SAMPLE_2D;
    smp.no_fade = 1;
    smp.stream = 1;
    smp.priority = 8;
    smp.volume = 0;
    smp.ignore = 0;
    smp.cross = 0;
    smp.frequency = 0;
    // Yields the frequency, or -1 on failure or without a loader; the entry is then marked
    // unusable and StartSample refuses it.
    const int frequency = SoundCalls.LoadSoundBuffer ? SoundCalls.LoadSoundBuffer(sample, file_name, &smp) : -1;
    smp.frequency = frequency;
    if (frequency == -1) {
        if (gDebugLogKeyFatalError) LogText("ChangeSample: Error loading sample");
        smp.flags = SAMPLE_UNUSABLE;
        return 0;
    }
    return 1;
}

// Drops the samples but keeps the device open and sound enabled, unlike DeInitSoundSystem.
void ReleaseSounds() {
    if (!SoundEnabled) return;
    for (int ch = 0; ch < kSoundChannels; ++ch) StopChannelNow(ch);
    EndPause();
    for (int i = 0; i < NumSamples; ++i) {
        BACKEND(ReleaseSample, i);
        Samples[i].flags |= SAMPLE_UNUSABLE;
    }
    std::memset(SoundIDFixups, 0, sizeof SoundIDFixups);
    NumSamples = 0;
}

// Ids below 4096 are already indices. Above that the bank is id / 4096 and the low 8 bits count
// within it: with bank 1 based at 40, id 4101 gives 40 + 5 = 45.
int GetSampleNumberToSplitted(int id) {
    if (id < 4096) return id;
    const int bank = id >> 12;
    if (bank >= kSoundBanks) return -1;
    return SoundIDFixups[bank] + (id & 0xFF);
}

// The reverse: index 45 with bank 1 based at 40 gives 5 + 4096 = 4101. Taking the first match from
// the highest bank down relies on bases that rise with the bank number.
int GetSampleNumberFromSplitted(int index) {
    for (int b = kSoundBanks - 1; b >= 1; --b) {
        const int f = SoundIDFixups[b];
        if (f != 0 && index - f >= 0) return (index - f) + (b << 12);
    }
    if (SoundIDFixups[0] != 0 && index >= SoundIDFixups[0]) return index - SoundIDFixups[0];
    return index;
}

// ---- Playing

int Play3DSound(int sample, int channel, float x, float y, float z) { return StartSample(sample, channel, x, y, z); }

int SimplePlaySound(int sample, int channel, int frequency) {
    const int ch = StartSample(sample, channel, 0.0f, 0.0f, 0.0f);
    if (ch >= 0) SetSoundFreq(ch, frequency);
    return ch;
}

void StopSound(int channel) {
    if (!SoundEnabled || !ValidChannel(channel, "StopSound")) return;
    StopChannelNow(channel);
}

void StopSounds() {
    if (!SoundEnabled) return;
    for (int ch = 0; ch < kSoundChannels; ++ch) StopChannelNow(ch);
    EndPause();
    if (gAllowSounds) RecomputeInUse();
}

void SetSoundPos(int channel, float x, float y, float z) {
    if (!ChannelChangeAllowed(channel, "SetSoundPos")) return;
    SOUND_CHANNEL& c = Channels[channel];
    // Without this the next update would overwrite the given position with the tracked one.
    c.state &= uint8_t(~CH_TRACKING);
    std::memcpy(c.old_position, c.position, sizeof c.position);
    c.position[0] = x;
    c.position[1] = y;
    c.position[2] = z;
    c.state |= CH_MOVED;
}

// Keeps the pointer and reads it at each update, so the three integers must stay valid while
// tracking is on. Null ends tracking and leaves the sound at its last position.
void SetTrackingSound(int channel, const int32_t* world_pos) {
    if (!ChannelChangeAllowed(channel, "SetTrackingSound")) return;
    SOUND_CHANNEL& c = Channels[channel];
    if (world_pos) {
        c.track = world_pos;
        c.state |= CH_TRACKING;
    } else {
        c.state &= uint8_t(~CH_TRACKING);
    }
}

void SetSoundFreq(int channel, int frequency) {
    if (!ChannelChangeAllowed(channel, "SetSoundFreq")) return;
    SOUND_CHANNEL& c = Channels[channel];
    // -1 returns to the frequency the sample was started with.
    c.frequency = frequency == -1 ? c.base_frequency : frequency;
    c.state |= CH_NEW_FREQUENCY;
}

void SetSoundVol(int channel, int volume) {
    if (!ChannelChangeAllowed(channel, "SetSoundVol")) return;
    SOUND_CHANNEL& c = Channels[channel];
    c.volume = int16_t(volume == 0x7FFF ? c.default_volume : Clamp16(volume));
    ComputeEffective(c);
    c.state |= CH_NEW_VOLUME;
}

// 0 is also full volume, so the result alone does not tell a loud channel from one that is not
// playing.
int16_t GetSoundVol(int channel) {
    if (!Active() || !ValidChannel(channel, "GetSoundVol")) return 0;
    return (Channels[channel].state & CH_PLAYING) ? Channels[channel].volume : 0;
}

int GetSoundFreq(int channel) {
    if (!Active() || !ValidChannel(channel, "GetSoundFreq")) return 0;
    return (Channels[channel].state & CH_PLAYING) ? Channels[channel].frequency : 0;
}

int ChannelInUse(int channel) {
    if (!ValidChannel(channel, "ChannelInUse")) return 0;
    return InUse(Channels[channel]) ? 1 : 0;
}

// An emptied channel hands back the 0xFFFF marker, while -1 means sound is off or the channel is
// out of range.
int GetChannelSample(int channel) {
    if (!SoundEnabled || channel < 0 || channel >= kSoundChannels) return -1;
    return Channels[channel].sample;
}

void LockSoundChannel(unsigned channel) {
    if (channel < unsigned(kSoundChannels)) Channels[channel].locked = 1;
}
void UnlockSoundChannel(unsigned channel) {
    if (channel < unsigned(kSoundChannels)) Channels[channel].locked = 0;
}
void UnlockAllSoundChannels() {
    for (SOUND_CHANNEL& c : Channels) c.locked = 0;
}

// ---- Per tick

void UpdateSound(int mode) {
    if (!Active()) return;
    // In mode 0 a paused game gets updates only while the fade runs, and then nothing moves or
    // starts until the pause ends. Other modes skip the fade and do the full update.
    if (mode == 0 && SoundPaused) {
        if (s.fade_count == 0) return;
        // The last step takes the target itself, so rounding leaves no remainder. From 0.8 the
        // steps of 0.08 lead to 0.08 after nine updates and to exactly 0 at the tenth.
        if (--s.fade_count == 0)
            s.fade_current = s.fade_target;
        else if (s.fade_target < s.fade_current)
            s.fade_current -= s.fade_step;
        else
            s.fade_current += s.fade_step;
        sw_volume = s.fade_current < 0.0f ? 0.0f : s.fade_current > 1.0f ? 1.0f : s.fade_current;
        RecomputeInUse();
    }
    // Must come before the new position is stored, or the listener's velocity would always be
    // zero.
    std::memcpy(s.previous_listener, s.listener, sizeof s.listener);
    s.listener[0] = camera_position.x;
    s.listener[1] = camera_position.y;
    s.listener[2] = camera_position.z;
    const float(*m)[3] = inv_camera_matrix.m;
    BACKEND(SetListenerOrientation, m[0][2], m[1][2], m[2][2], m[0][1], m[1][1], m[2][1]);
    BACKEND(SetListenerPosition, s.listener[0], s.listener[1], s.listener[2]);
    if (gUseDoppler)
        BACKEND(SetListenerVelocity, s.listener[0] - s.previous_listener[0], s.listener[1] - s.previous_listener[1],
                s.listener[2] - s.previous_listener[2]);
    for (int ch = 0; ch < kSoundChannels; ++ch) {
        SOUND_CHANNEL& c = Channels[ch];
        if (c.state & CH_PLAYING) {
            unsigned long status = 0;
            BACKEND(GetChannelStatus, ch, &status);
            // Bit 0 says the sound still plays. Status stays 0 when the back end has no such call,
            // so the channel then counts as ended.
            if (!(status & 1)) {
                StopChannelNow(ch);
                continue;
            }
        }
        if ((c.state & CH_TRACKING) && c.track) {
            std::memcpy(c.old_position, c.position, sizeof c.position);
            c.position[0] = float(c.track[0]);
            // The tracked y has the opposite sign to the channel's: (100, 50, 7) becomes (100,
            // -50, 7).
            c.position[1] = float(-c.track[1]);
            c.position[2] = float(c.track[2]);
            c.state |= CH_MOVED;
        }
        if (c.state & CH_NEW_FREQUENCY) {
            BACKEND(SetChannelFrequency, ch, c.frequency);
            c.state &= uint8_t(~CH_NEW_FREQUENCY);
        }
        if (c.state & CH_NEW_VOLUME) {
            BACKEND(SetChannelVolume, ch, c.effective_volume);
            c.state &= uint8_t(~CH_NEW_VOLUME);
        }
        if (c.state & CH_MOVED) {
            BACKEND(SetChannelPosition, ch, c.position[0], c.position[1], c.position[2]);
            // The velocity is the movement since the previous position, in units per update. A new
            // sound has both positions equal and starts with none.
            if (gUseDoppler)
                BACKEND(SetChannelVelocity, ch, c.position[0] - c.old_position[0], c.position[1] - c.old_position[1],
                        c.position[2] - c.old_position[2]);
            c.state &= uint8_t(~CH_MOVED);
        }
        // Comes last so that the sound begins with its own frequency, volume and position. A
        // failed start frees the channel.
        if (c.state & CH_START) {
            const int ok = SoundCalls.PlayChannel ? SoundCalls.PlayChannel(ch, c.loop) : 0;
            if (ok) {
                c.state = uint8_t((c.state & ~CH_START) | CH_PLAYING);
            } else {
                StopChannelNow(ch);
            }
        }
    }
}

void ReallyUpdateSound() {
    if (Active()) return;
    for (SOUND_CHANNEL& c : Channels) c.effective_volume = -10000;
}

// Only stores the position; the next update replaces it with the camera's and uses this one as the
// previous position for Doppler.
void SetListenerPosition(float x, float y, float z) {
    std::memcpy(s.previous_listener, s.listener, sizeof s.listener);
    s.listener[0] = x;
    s.listener[1] = y;
    s.listener[2] = z;
}

void SetEffectsVolume(float volume) {
    if (!SoundEnabled) return;
    sw_volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    if (gAllowSounds) RecomputeInUse();
}

void PauseSounds() {
    // A second call must not restart the fade from a partly lowered volume.
    if (!SoundEnabled || SoundPaused) return;
    s.fade_current = sw_volume;
    s.fade_target = 0.0f;
    s.fade_count = 10;
    s.fade_step = sw_volume / 10.0f;
    OpenAl_PauseAll();
    SoundPaused = 1;
}

void UnPauseSounds() {
    if (!SoundEnabled || !SoundPaused) return;
    EndPause();
    if (gAllowSounds) RecomputeInUse();
    OpenAl_UnPauseAll();
}

void ChangeSoundSystemState(int on) {
    if (on)
        OpenAl_FakeEnableSound();
    else
        OpenAl_FakeDisableSound();
}

void SwitchRadioStation(int step) {
    if (!SoundEnabled) return;
    const uint32_t now = WallClockMs();
    // Switches less than 700 ms apart are ignored; the unsigned difference stays right when the
    // clock wraps.
    if (now - s.radio_last_switch < 700u) return;
    s.radio_last_switch = now;
    // Stepping goes round stations 1 to 3 and off. From off (negative), +1 gives 1 and -1 gives
    // station 3; from 3, +1 gives 4, which stops the music, as does 1 with -1.
    const int n = gCurrentPlaylist < 0 ? step : gCurrentPlaylist + step;
    if (n > 3 || n == 0) {
        StopBackgroundMusic();
        gOldPlaylist = -1;
    } else if (n < 0) {
        PlayBackgroundMusic(3);
    } else {
        PlayBackgroundMusic(n);
    }
}

// Null restores the system time. The last switch is reset to 0, so a clock that starts at 0
// ignores switches until it reaches 700.
void SetRadioSwitchClock(uint32_t (*clock)()) {
    s.radio_clock = clock;
    s.radio_last_switch = 0;
}
