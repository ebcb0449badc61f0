// The sound back end: fills SoundCalls and turns every channel operation of the game's sound layer
// into operations on the sound manager's sound objects. Keeps one entry per channel binding it to
// a sample with its last gain, play mode and silent flag.
#include <algorithm>
#include <cctype>
#include <string>

#include "Core/runtime/log.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/CSoundBase.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/sound_engine_links.h"
#include "SoundEngine/sound_types.h"
#include "SoundEngine/vomix.h"

// Every pointer here is null until InitOpenAlSound fills the table, so nothing may call through it
// earlier.
SOUND_CALLS SoundCalls = {};

namespace {
constexpr int kChannels = 32;

// Lives outside the sound manager, so the channel bindings and the saved volume survive the
// manager being deleted and rebuilt. OpenAl_ResetChannels puts them back to their defaults.
struct DriverState {
    SChannelEntry channels[kChannels];
    float saved_master_volume = 1.0f;
} driver;

// Null, with a log line, for a channel outside 0 to 31. Callers must test the result before using
// it.
SChannelEntry* Entry(int channel) {
    if (channel < 0 || channel >= kChannels) {
        LogFailure("Sound back end: channel %d out of range", channel);
        return nullptr;
    }
    return &driver.channels[channel];
}

// Null when there is no manager and also while the manager is disabled, so one test covers both
// for the channel operations.
CSoundManager* Enabled() {
    CSoundManager* m = CSoundManager::GetInstance();
    return m && m->enabled() ? m : nullptr;
}

// Linear, with no clamping: 0 gives 1.0, -2500 gives 0.75 and -10000 gives exactly 0.0. The tests
// for silence compare with 0.0f and rely on that exact result.
float GameVolumeToEngineVolume(int volume) { return float((volume + 10000) / 10000.0); }

void OpenAl_CloseAudio() { CSoundManager::DestroySoundManager(); }
void OpenAl_EnableDoppler(int) {}
void OpenAl_StartFrame() {}
void OpenAl_EndFrame() {}
void OpenAl_SetMasterVolume(int) {}
void OpenAl_SetSoundFormat(int, int) {}
void OpenAl_SetSpeakerMode(int) {}
void OpenAl_SetWorldStats(float, float, float, float, float) {}
void OpenAl_SetEnvironment(int) {}
void OpenAl_SetChannelMode(int, unsigned long) {}

// Only registers the sample's settings and reads no sound data; CSoundManager::CreateSound looks
// them up when a channel first needs the sample. Returns the listed frequency, or -1 without a
// SAMPLE.
int OpenAl_LoadSoundBuffer(int sample, const char* file_name, const SAMPLE* s) {
    if (!s) return -1;
    SSoundResource r;
    std::string name = file_name ? file_name : "";
    // A name such as "SFX\Door.WAV" becomes "sfx/door.wav". The cast to unsigned char matters
    // because tolower is undefined for negative char values.
    for (char& c : name) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    r.file_name = name;
    r.kind = s->stream == 0 ? 1 : 0;
    r.priority = s->priority;
    r.loop = (s->flags & SAMPLE_LOOP) ? 1 : 0;
    r.volume = s->volume;
    r.frequency = s->frequency;
    r.positional = (s->flags & SAMPLE_2D) ? 0 : 1;
    r.enabled = s->ignore == 0;
    r.cross = s->cross != 0;
    r.no_fade = s->no_fade != 0;
    CResourceManager::Instance().ReplaceSample(sample, r);
    return s->frequency;
}

// Copies no sample data: it binds the channel to the sample. The gain, mode and silent flag
// already in the entry carry over to the new binding.
int OpenAl_DuplicateSample(int sample, int channel) {
    if (SChannelEntry* e = Entry(channel)) e->sample = SoundEngineSampleId(sample);
    return 1;
}

// Deletes the sample's sound objects on all channels. Its registered resource stays, so a later
// play can create them again.
void OpenAl_ReleaseSample(int sample) {
    if (CSoundManager* m = Enabled()) m->DeleteSound(sample);
}

void OpenAl_SetListenerPosition(float x, float y, float z) {
    if (CSoundManager* m = CSoundManager::GetInstance()) m->SetListenerPosition(x, y, z);
}

void OpenAl_SetListenerVelocity(float x, float y, float z) {
    if (CSoundManager* m = CSoundManager::GetInstance()) m->SetListenerVelocity(x, y, z);
}

void OpenAl_SetListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz) {
    const float six[6] = {fx, fy, fz, ux, -uy, uz};
    if (CSoundManager* m = Enabled()) m->SetListenerOrientation(six);
}

// Bit 0 of mode is the loop flag. The mode is kept in the entry because SetChannelVolume and
// RestartChannel need it when they start the sound later.
int OpenAl_PlayChannel(int channel, int mode) {
    CSoundManager* m = Enabled();
    SChannelEntry* e = Entry(channel);
    if (!m || !e || e->sample == -1) return 0;
    // A channel at zero gain is not started but marked silent, and any object it has is stopped.
    // GetChannelStatus still reports it as playing, and SetChannelVolume starts it once the gain
    // rises above zero.
    if (e->gain == 0.0f) {
        e->silent = 1;
        e->mode = mode;
        if (CSoundBase* s = m->GetIfExistSound(e->sample, channel)) {
            s->SetLoop(mode & 1);
            s->Stop();
        }
        return 1;
    }
    if (CSoundBase* s = m->GetOrCreateSound(e->sample, channel)) {
        s->SetVolume(e->gain);
        // Set before Play because InitOpenAlSource works out the end time from the loop flag.
        s->SetLoop(mode & 1);
        // A sound already playing or paused is left as it is. To start it from the beginning,
        // RestartChannel stops it first.
        if (s->state() == CSoundBase::kStopped) s->Play();
    }
    e->mode = mode;
    return 1;
}

void OpenAl_StopChannel(int channel) {
    CSoundManager* m = Enabled();
    SChannelEntry* e = Entry(channel);
    if (!m || !e || e->sample == -1) return;
    // Looks up without creating, so stopping a channel that never played does not load its file.
    if (CSoundBase* s = m->GetIfExistSound(e->sample, channel)) {
        e->silent = 0;
        s->Stop();
    }
}

// Moves a channel between audible and silent as well as setting its gain. Going to zero stops the
// object; coming back from zero plays it again with the stored mode.
void OpenAl_SetChannelVolume(int channel, int volume) {
    CSoundManager* m = Enabled();
    SChannelEntry* e = Entry(channel);
    if (!m || !e || e->sample == -1) return;
    e->gain = GameVolumeToEngineVolume(volume);
    if (e->gain == 0.0f) {
        e->silent = 1;
        if (CSoundBase* s = m->GetIfExistSound(e->sample, channel)) {
            // Stopped first, so CSoundBase::SetVolume just stores the zero and sends nothing to a
            // source about to be given back.
            s->Stop();
            s->SetVolume(0.0f);
        }
        return;
    }
    // Creates the object if the channel has none yet, but plays it only if the channel was marked
    // silent. A plain volume change does not start a sound.
    if (CSoundBase* s = m->GetOrCreateSound(e->sample, channel)) {
        s->SetVolume(e->gain);
        s->SetLoop(e->mode & 1);
        if (e->silent && s->state() == CSoundBase::kStopped) s->Play();
    }
}

void OpenAl_RestartChannel(int channel) {
    CSoundManager* m = Enabled();
    SChannelEntry* e = Entry(channel);
    if (!m || !e) return;
    // Volume 0 is the top of the scale, not silence: (0 + 10000) / 10000 gives gain 1.0.
    // PlayChannel below therefore takes its audible path.
    OpenAl_SetChannelVolume(channel, 0);
    if (e->sample != -1)
        if (CSoundBase* s = m->GetIfExistSound(e->sample, channel)) {
            e->silent = 0;
            // Needed because PlayChannel starts only a stopped object; without it a playing sound
            // would simply run on.
            s->Stop();
        }
    OpenAl_PlayChannel(channel, e->mode);
}

// Turns the requested rate into a pitch ratio against the object's base frequency: 22050 over a
// base of 11025 gives 2.0. Rates of zero or below are ignored, and a base of zero is skipped to
// avoid dividing by it.
void OpenAl_SetChannelFrequency(int channel, int frequency) {
    CSoundManager* m = Enabled();
    SChannelEntry* e = Entry(channel);
    if (!m || !e || e->sample == -1 || frequency <= 0) return;
    if (CSoundBase* s = m->GetOrCreateSound(e->sample, channel))
        if (s->base_frequency() > 0) s->SetFrequencyShift(float(frequency) / s->base_frequency());
}

void OpenAl_SetChannelPosition(int channel, float x, float y, float z) {
    CSoundManager* m = Enabled();
    SChannelEntry* e = Entry(channel);
    if (!m || !e || e->sample == -1) return;
    // Only stores the position. The loudness follows at the next volume update, when the distance
    // is worked out again.
    if (CSoundBase* s = m->GetIfExistSound(e->sample, channel)) s->SetPosition(x, y, z);
}

void OpenAl_SetChannelVelocity(int channel, float x, float y, float z) {
    CSoundManager* m = Enabled();
    SChannelEntry* e = Entry(channel);
    if (!m || !e || e->sample == -1) return;
    if (CSoundBase* s = m->GetIfExistSound(e->sample, channel)) s->SetVelocity(x, y, z);
}

// Writes 5 for a looping sound, 1 for one that plays once and 32 when neither applies; a paused
// sound counts as playing. Without a manager the caller's value is left untouched, and a disabled
// manager reports 1.
void OpenAl_GetChannelStatus(int channel, unsigned long* status) {
    CSoundManager* m = CSoundManager::GetInstance();
    if (!m || !status) return;
    *status = 32;
    if (!m->enabled()) {
        *status = 1;
        return;
    }
    SChannelEntry* e = Entry(channel);
    if (!e || e->sample == -1) return;
    // Tested before the sound object, since a silent channel has a stopped object or none and
    // would otherwise report 32.
    if (e->silent) {
        *status = (e->mode & 1) ? 5 : 1;
        return;
    }
    if (CSoundBase* s = m->GetIfExistSound(e->sample, channel))
        if (s->state() == CSoundBase::kPlaying || s->state() == CSoundBase::kPaused) *status = s->loop() ? 5 : 1;
}
}  // namespace

// The initialiser goes by position, so its order must match the members of SOUND_CALLS. Several
// entries share the signature void(int), and swapping two of those would still compile.
void OpenAl_InitFunctionPointers(SOUND_CALLS* t) {
    if (!t) return;
    *t = SOUND_CALLS{OpenAl_CloseAudio,         OpenAl_EnableDoppler,       OpenAl_StartFrame,         OpenAl_EndFrame,
                     OpenAl_SetMasterVolume,    OpenAl_SetSoundFormat,      OpenAl_SetSpeakerMode,     OpenAl_SetWorldStats,
                     OpenAl_SetEnvironment,     OpenAl_LoadSoundBuffer,     OpenAl_DuplicateSample,    OpenAl_ReleaseSample,
                     OpenAl_SetListenerPosition, OpenAl_SetListenerOrientation, OpenAl_SetListenerVelocity, OpenAl_PlayChannel,
                     OpenAl_StopChannel,        OpenAl_RestartChannel,      OpenAl_SetChannelVolume,   OpenAl_SetChannelFrequency,
                     OpenAl_SetChannelPosition, OpenAl_SetChannelVelocity,  OpenAl_SetChannelMode,     OpenAl_GetChannelStatus};
}

// Creates the manager but leaves SoundCalls alone; InitOpenAlSound does both. An existing manager
// is kept.
int OpenAl_Init() {
    CSoundManager::CreateSoundManager();
    return 1;
}

int InitOpenAlSound() {
    CSoundManager::CreateSoundManager();
    OpenAl_InitFunctionPointers(&SoundCalls);
    return 1;
}

void OpenAl_PingSample(int) { (void)CSoundManager::GetInstance(); }

int OpenAl_IsEnable() {
    const CSoundManager* m = CSoundManager::GetInstance();
    return m && m->enabled() ? 1 : 0;
}

void OpenAl_UpdateDriver(int milliseconds) {
    if (CSoundManager* m = CSoundManager::GetInstance()) m->Update(unsigned(milliseconds));
}
void UpdateOpenAl(int milliseconds) { OpenAl_UpdateDriver(milliseconds); }

void OpenAl_PauseAll() {
    if (CSoundManager* m = CSoundManager::GetInstance()) m->PauseAll();
}
void OpenAl_UnPauseAll() {
    if (CSoundManager* m = CSoundManager::GetInstance()) m->UnPauseAll();
}

// Mutes the effects by setting the master volume to zero while the sound objects stay alive. Music
// is unaffected, as its gain does not use the master volume.
void OpenAl_FakeDisableSound() {
    if (!CSoundManager::GetInstance()) return;
    const float v = CSoundManager::GetMasterVolume();
    // Only a non-zero volume is saved, so a second call in a row keeps the first value: 0.8 is
    // saved, then the 0 now in force is skipped.
    if (v != 0.0f) driver.saved_master_volume = v;
    CSoundManager::SetMasterVolume(0.0f);
}

void OpenAl_FakeEnableSound() {
    if (CSoundManager::GetInstance()) CSoundManager::SetMasterVolume(driver.saved_master_volume);
}

void OpenAl_DisableSound() {}
void OpenAl_EnableSound() {}
void OpenAl_MutexLock() {}
void OpenAl_MutexUnlock() {}

// Hands out a copy, so changing it does not affect the channel. Unlike Entry, a bad channel is
// refused without a log line.
bool OpenAl_GetChannelEntry(int channel, SChannelEntry* entry) {
    if (channel < 0 || channel >= kChannels || !entry) return false;
    *entry = driver.channels[channel];
    return true;
}

// Clears only the bindings and the saved volume; sound objects in the manager are not stopped or
// deleted.
void OpenAl_ResetChannels() {
    for (SChannelEntry& e : driver.channels) e = {};
    driver.saved_master_volume = 1.0f;
}

// Logs only a non-zero code, and only with the sound debug key on. The result is null in every
// case.
const char* AudioTraceError(int code, const char* file, int line, const char* function) {
    if (code != 0 && gDebugLogKeySoundEngine)
        LogTextF("Audio Trace Error: In %s %d %s Say: 0x%08x\n", file, line, function, unsigned(code));
    return nullptr;
}

int alBufferDataWrapper(int buffer, int format, void* data, int size, int frequency) {
    // A negative size is passed as 0, because a plain cast would turn -1 into 4294967295 bytes.
    vomixSetBufferData(uint32_t(buffer), format, data, size < 0 ? 0 : uint32_t(size), frequency);
    return 0;
}
