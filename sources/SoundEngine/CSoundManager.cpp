/*
 * Owns the sound objects and the single music source, and drives both from Update. Each resolved
 * sample index has a list of objects, one per channel, which GetOrCreateSound fills from the
 * registered resources. Pauses are counted in s_musicPauseCount, so nested ones act once. Losing
 * the context deletes the whole manager, while the pause count, master volume and current playlist
 * live in statics and globals; ActivateContext uses them to build a new manager and carry on.
 */
#include "SoundEngine/CSoundManager.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/log.h"
#include "SoundEngine/CDecoder.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/CSoundMemory.h"
#include "SoundEngine/CSoundStream.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/sound_engine_links.h"
#include "SoundEngine/vomix.h"

#define TRACE_MIXER() AudioTraceError(vomixGetError(), __FILE__, __LINE__, __func__)

CSoundManager* CSoundManager::m_instance = nullptr;
float CSoundManager::m_masterVolume = 1.0f;
int32_t CSoundManager::s_musicPauseCount = 0;
float g_SfxVolume = 1.0f;
uint8_t s_trackEnded = 0;
uint32_t playCounterMax = 0;
// -1 means no music is wanted. StartPlaylist and PlayMusic refuse it by their range check, so a
// resume then starts nothing.
int32_t gCurrentPlaylist = -1;
int32_t gOldPlaylist = 1;
// -1 while idle; from 0 upwards it counts calls of UpdateOtherAudioStates after an unload.
int32_t g_iResumeCounter = -1;
uint8_t g_bSoundInterrupt = 0;
uint8_t g_bSoundsWasUnloaded = 0;

namespace {
const CSoundManager::Options kDefaultOptions{};

bool InGame() { return SoundEngineInGame(); }
bool FullscreenMap() { return SoundEngineFullscreenMap(); }
float MusicVolume() { return SoundEngineMusicVolume(); }
// Volumes above 1.27 are cut before scaling: 1.0 gives 0.7, while 2.0 gives 1.27 * 0.7, about
// 0.89.
float MusicGain(float volume) { return std::clamp(volume, 0.0f, 1.27f) * 0.7f; }
int Resolve(int sample) { return SoundEngineSampleIndex(sample); }
bool ValidList(int index) { return index >= 0 && index < CSoundManager::kLists; }

// A playlist of 1..3 is remembered; 4 stands for the remembered one.
int NormalisePlaylist(int playlist) {
    // After playlist 2, a request for 4 gives 2 again; with nothing remembered yet, 4 gives 1.
    // Values such as 0 and -1 pass through unchanged and are not remembered.
    if (playlist >= 1 && playlist <= 3) gOldPlaylist = playlist;
    else if (playlist == 4) playlist = gOldPlaylist;
    return playlist;
}
}  // namespace

// Without a manager the defaults are returned, so sound objects can read options without a null
// test.
const CSoundManager::Options& CSoundManager::ActiveOptions() {
    return m_instance ? m_instance->options_ : kDefaultOptions;
}

// Milliseconds of the system clock cut to 32 bits, which wrap after about 49.7 days. Two times can
// be compared by unsigned difference, not by which is larger.
uint32_t CSoundManager::GetSoundEngineTime() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return uint32_t(uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u);
}

// Leaves the manager disabled and without a music source; CreateSoundManager calls EnableSound
// right after. The effects volume is taken from the static master volume, so it carries over from
// an earlier manager.
CSoundManager::CSoundManager(const Options& options) : options_(options) {
    radio_ = std::make_unique<RadioStationController>();
    mutex_create(&mutex_);
    lists_ = std::make_unique<SSampleSoundList[]>(kLists);
    g_SfxVolume = m_masterVolume;
    vomixCreateBuffers(1, &music_buffer_);
    TRACE_MIXER();
}

CSoundManager::~CSoundManager() {
    vomixKillBuffers(1, &music_buffer_);
    // m_instance must still be set while the destructor runs, which is why the callers clear it
    // after the delete. The lists hold plain pointers, so clearing it earlier would leak every
    // sound object.
    if (m_instance) {
        DeleteAllSounds();
        enabled_ = 0;
        vomixKillSounds(1, &music_source_);
        music_source_ = 0;
    }
    mutex_destroy(&mutex_);
}

void CSoundManager::CreateSoundManager() {
    if (m_instance) return;
    m_instance = new CSoundManager(kDefaultOptions);
    m_instance->EnableSound();
}

void CSoundManager::DestroySoundManager() {
    if (!m_instance) return;
    m_instance->StopMusic();
    delete m_instance;
    m_instance = nullptr;
}

void CSoundManager::EnableSound() {
    g_SfxVolume = m_masterVolume;
    enabled_ = 1;
    // An existing music source is kept, so enabling twice does not create a second one.
    if (!music_source_) vomixCreateSounds(1, &music_source_);
    TRACE_MIXER();
    music_playing_ = 0;
}

void CSoundManager::DeleteAllSounds() {
    for (int i = 0; i < kLists; ++i) {
        for (int k = 0; k < lists_[i].count; ++k) {
            delete lists_[i].sounds[k];
            lists_[i].sounds[k] = nullptr;
        }
        lists_[i].count = 0;
    }
}

// The manager stays but holds no objects or music source. The back end's channel operations then
// do nothing until EnableSound.
void CSoundManager::DisableSound() {
    DeleteAllSounds();
    enabled_ = 0;
    vomixKillSounds(1, &music_source_);
    music_source_ = 0;
}

CSoundBase* CSoundManager::GetIfExistSound(int sample, int channel) const {
    const int index = Resolve(sample);
    if (!ValidList(index)) return nullptr;
    const SSampleSoundList& list = lists_[index];
    // Entries below count are never null: objects are appended only after successful creation, and
    // whole lists are cleared together with their count.
    for (int k = 0; k < list.count; ++k)
        if (list.sounds[k]->channel() == channel) return list.sounds[k];
    return nullptr;
}

// Callers must expect null: the sample may resolve outside the lists, its list may be full, or it
// may have no usable resource. Nothing is added to the list in these cases.
CSoundBase* CSoundManager::GetOrCreateSound(int sample, int channel) {
    if (CSoundBase* found = GetIfExistSound(sample, channel)) return found;
    const int index = Resolve(sample);
    if (!ValidList(index)) {
        LogFailure("Sound: sample %d resolves to %d, outside the %d lists", sample, index, kLists);
        return nullptr;
    }
    SSampleSoundList& list = lists_[index];
    if (list.count >= kPerList) return nullptr;
    CSoundBase* created = CreateSound(sample, channel);
    if (!created) return nullptr;
    list.sounds[list.count++] = created;
    return created;
}

CSoundBase* CSoundManager::CreateSound(int sample, int channel) {
    const SSoundResource* r = CResourceManager::Instance().GetSoundResource(sample);
    if (!r) return nullptr;
    if (gDebugLogKeySoundEngine)
        LogTextF("Create Sound. Channel: %u. Sample: %u. Name: %s", unsigned(channel), unsigned(sample), r->file_name.c_str());
    // A listed frequency of 0 or less is passed on as 0, which leaves the rate to the file.
    const unsigned rate = r->frequency > 0 ? unsigned(r->frequency) : 0;
    if (r->kind == 0) return new CSoundStream(r->file_name.c_str(), rate, channel, r->positional);
    if (r->kind == 1)
        return new CSoundMemory(r->file_name.c_str(), rate, channel, r->positional, r->loop, r->cross, r->no_fade);
    return nullptr;
}

// Removes the sample's objects on all channels, so a pointer obtained earlier for this sample must
// not be used afterwards. Deleting an object that is playing or paused also stops it.
void CSoundManager::DeleteSound(int sample) {
    const int index = Resolve(sample);
    if (!ValidList(index)) return;
    SSampleSoundList& list = lists_[index];
    for (int k = 0; k < list.count; ++k) {
        delete list.sounds[k];
        list.sounds[k] = nullptr;
    }
    list.count = 0;
}

void CSoundManager::SetListenerPosition(float x, float y, float z) {
    if (!options_.three_d) return;
    listener_position_[0] = x;
    listener_position_[1] = y;
    listener_position_[2] = z;
}

void CSoundManager::SetListenerVelocity(float x, float y, float z) {
    if (!options_.three_d || !options_.velocity) return;
    // Compares the unscaled values as last given, so an unchanged velocity costs no mixer call.
    if (x == listener_velocity_[0] && y == listener_velocity_[1] && z == listener_velocity_[2]) return;
    const float scale = options_.velocity_multiplier / options_.velocity_divisor;
    vomixSetEar3f(VOMIX_VELOCITY, x * scale, y * scale, z * scale);
    listener_velocity_[0] = x;
    listener_velocity_[1] = y;
    listener_velocity_[2] = z;
}

void CSoundManager::SetListenerOrientation(const float* six) {
    if (options_.three_d && six) vomixSetEarfv(VOMIX_ORIENTATION, six);
}

float CSoundManager::CalcDistanceFromSource(float x, float y, float z) const {
    const float dx = listener_position_[0] - x, dy = listener_position_[1] - y, dz = listener_position_[2] - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Clamped inverse distance: no loss up to the reference distance, and no further loss beyond the
// maximum. With a reference of 1000 and a rolloff of 1, a distance of 3000 gives 1000 / (1000 +
// 2000), about 0.33. With three_d off the gain is left whole.
float CSoundManager::CalcAttenuation(float d) const {
    if (options_.three_d != 1) return 1.0f;
    const float ref = options_.reference_distance;
    d = std::min(std::max(d, ref), options_.max_distance);
    return ref / (ref + (d - ref) * options_.rolloff);
}

// Static, so it works without a manager. g_SfxVolume is what the sound objects multiply by, and
// m_masterVolume is what a new manager starts from; both must change together.
void CSoundManager::SetMasterVolume(float volume) {
    m_masterVolume = volume;
    g_SfxVolume = volume;
}

void CSoundManager::ChangeMusicVolume(float volume) {
    vomixSetSoundf(music_source_, VOMIX_GAIN, MusicGain(volume));
}

void CSoundManager::StopMusic() {
    int state = VOMIX_INITIAL;
    vomixGetSoundi(music_source_, VOMIX_SOURCE_STATE, &state);
    if (state == VOMIX_PLAYING || state == VOMIX_PAUSED || state == VOMIX_STOPPED) {
        vomixSoundStop(music_source_);
        TRACE_MIXER();
    }
    // Cleared so that the next Update does not take this stop for the end of a track and start
    // another.
    music_playing_ = 0;
}

// Reads the whole track into memory, fills the music buffer and plays it. The result comes from
// asking the source for its state afterwards, not from the decoding.
bool CSoundManager::PlayMusic(const char* file, bool loop) {
    int state = VOMIX_INITIAL;
    vomixGetSoundi(music_source_, VOMIX_SOURCE_STATE, &state);
    if (state != VOMIX_INITIAL) {
        vomixSoundStop(music_source_);
        music_playing_ = 0;
    }
    CDecoder decoder(file);
    const uint32_t size = decoder.data_size();
    uint8_t* block = size ? static_cast<uint8_t*>(std::calloc(size, 1)) : nullptr;
    if (size && !block) LogFailure("Music %s: no memory for %u bytes", file, size);
    if (block) {
        const unsigned got = decoder.GetData(block, size, false);
        // Only the bytes really read are handed over, which may be fewer than the data size.
        if (got) alBufferDataWrapper(int(music_buffer_), int(decoder.format()), block, int(got), int(decoder.sample_rate()));
    }
    vomixSetSoundi(music_source_, VOMIX_BUFFER, int(music_buffer_));
    vomixSetSoundi(music_source_, VOMIX_LOOPING, loop ? 1 : 0);
    vomixSetSoundf(music_source_, VOMIX_GAIN, MusicGain(MusicVolume()));
    vomixSoundPlay(music_source_);
    TRACE_MIXER();
    std::free(block);
    vomixGetSoundi(music_source_, VOMIX_SOURCE_STATE, &state);
    return state == VOMIX_PLAYING;
}

void CSoundManager::PlayMusic(int playlist, bool loop) {
    if (playlist < 0 || playlist >= radio_->station_count()) return;
    const char* track = radio_->getRadioTrack(playlist);
    if (!track) return;   // an empty station plays nothing
    char path[256];
    const int n = std::snprintf(path, sizeof path, "audio/radio/%s.wav", track);
    // snprintf returns the length it needed, so a value of 256 or more means the path was cut.
    // Such a track is refused instead of opening a wrong name.
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("Music: track name \"%s\" too long", track);
        return;
    }
    // A track that cannot play is not taken for one that ended: the next update would read (and
    // log) it again, every frame. The music stays off until the playlist is started again.
    music_playing_ = PlayMusic(path, loop) ? 1 : 0;
}

// Playlist 0 loops its track. The others play a track once, and Update asks the radio for another
// when it ends.
void CSoundManager::StartPlaylist(int playlist) {
    if (playlist >= 0 && playlist < radio_->station_count()) PlayMusic(playlist, playlist == 0);
}

void CSoundManager::Update(unsigned int time_ms) {
    if (!enabled_) return;
    if (music_playing_) {
        int state = VOMIX_INITIAL;
        vomixGetSoundi(music_source_, VOMIX_SOURCE_STATE, &state);
        // music_playing_ says music was started, the source says whether it still runs; the two
        // disagreeing marks the end of the track.
        if (state != VOMIX_PLAYING) s_trackEnded = 1;
    }
    if (s_trackEnded) {
        // Cleared before the new track starts, so one ending starts one track.
        s_trackEnded = 0;
        PlayMusic(gCurrentPlaylist, false);
    }
    uint32_t playing = 0;
    for (int i = 0; i < kLists; ++i)
        for (int k = 0; k < lists_[i].count; ++k) {
            CSoundBase* s = lists_[i].sounds[k];
            s->Update(time_ms);
            if (s->state() == CSoundBase::kPlaying) {
                ++playing;
                if (gDebugLogKeySoundEnginePlaying) LogTextF("Playing sample = %u channel = %u", unsigned(i), unsigned(k));
            }
        }
    // A high-water mark across all updates, kept even when the manager is rebuilt.
    playCounterMax = std::max(playCounterMax, playing);
    if (gDebugLogKeySoundEnginePlaying) LogTextF("Number of playing sample = %u; max = %u", playing, playCounterMax);
}

void CSoundManager::DirectPause() {
    if (InGame()) SoundEngineStopGameSounds();
    // Music plays on while the full-screen map is open.
    if (!FullscreenMap()) PauseMusic();
    for (int i = 0; i < kLists; ++i)
        for (int k = 0; k < lists_[i].count; ++k)
            if (lists_[i].sounds[k]->state() == CSoundBase::kPlaying) lists_[i].sounds[k]->Pause();
    s_musicPauseCount = 1;
}

void CSoundManager::Pause() {
    // The count goes up even without a manager, and ActivateContext uses it later. Only the step
    // from 0 to 1 pauses anything.
    if (s_musicPauseCount++ > 0) return;
    if (!m_instance) return;
    m_instance->DirectPause();
}

// Undoes one Pause. After two pauses the first call only lowers the count to 1 and the second
// resumes the sounds; further calls return at once. With no_restart the count still falls but the
// sounds stay paused.
void CSoundManager::Resume(bool no_restart) {
    if (s_musicPauseCount <= 0) return;
    const int32_t was = s_musicPauseCount--;
    if (was == 1 && !no_restart && m_instance) m_instance->DirectResume();
    // With the full-screen map open, music is started if none plays, even while other pauses are
    // still counted.
    if (!FullscreenMap()) return;
    if (!m_instance || !m_instance->music_playing_) {
        gCurrentPlaylist = NormalisePlaylist(gCurrentPlaylist);
        if (m_instance) m_instance->StartPlaylist(gCurrentPlaylist);
    }
}

// Wakes paused objects and, if no music is marked as playing, starts the current playlist, which
// asks the radio for a track.
void CSoundManager::DirectResume() {
    s_musicPauseCount = 0;
    if (InGame()) SoundEngineRestartGameSounds();
    for (int i = 0; i < kLists; ++i)
        for (int k = 0; k < lists_[i].count; ++k)
            if (lists_[i].sounds[k]->state() == CSoundBase::kPaused) lists_[i].sounds[k]->Resume();
    if (!music_playing_) StartPlaylist(gCurrentPlaylist);
}

// Leaves s_musicPauseCount alone, so PauseAll and UnPauseAll do not balance against Pause and
// Resume.
void CSoundManager::PauseAll() {
    if (!FullscreenMap()) PauseMusic();
    for (int i = 0; i < kLists; ++i)
        for (int k = 0; k < lists_[i].count; ++k)
            if (lists_[i].sounds[k]->state() == CSoundBase::kPlaying) lists_[i].sounds[k]->Pause();
}

void CSoundManager::UnPauseAll() {
    for (int i = 0; i < kLists; ++i)
        for (int k = 0; k < lists_[i].count; ++k)
            if (lists_[i].sounds[k]->state() == CSoundBase::kPaused) lists_[i].sounds[k]->Resume();
    if (!music_playing_) StartPlaylist(gCurrentPlaylist);
}

// Pauses, then deletes the manager with all its sound objects. The pause count stays raised so
// that ActivateContext knows there is something to resume. A second call finds no manager and does
// not raise it again.
void CSoundManager::DeactivateContext(SNDINT kind) {
    if (kind == SNDINT_UNLOAD) {
        g_iResumeCounter = 0;
        g_bSoundInterrupt = 1;
    }
    if (!m_instance) return;
    if (s_musicPauseCount++ == 0) m_instance->DirectPause();
    m_instance->StopMusic();
    delete m_instance;
    m_instance = nullptr;
    g_bSoundsWasUnloaded = 1;
}

// A new manager has no sound objects to wake, so sounds return through
// SoundEngineRestartGameSounds and music through the current playlist. With more than one pause
// counted, only one is taken off and the rest must still be resumed.
void CSoundManager::ActivateContext(SNDINT) {
    if (!m_instance) CreateSoundManager();
    if (s_musicPauseCount > 0) {
        if (s_musicPauseCount-- == 1) m_instance->DirectResume();
        if (FullscreenMap() && !m_instance->music_playing_) {
            gCurrentPlaylist = NormalisePlaylist(gCurrentPlaylist);
            m_instance->StartPlaylist(gCurrentPlaylist);
        }
    }
    g_bSoundsWasUnloaded = 0;
}

// Delays the return after an unload by counting calls. After an interrupt, calls 1 to 4 do nothing
// and the fifth reactivates; otherwise the fourth does. If the manager was not unloaded, or has
// come back already, the count is dropped.
void CSoundManager::UpdateOtherAudioStates() {
    if (g_iResumeCounter < 0) return;
    const int32_t n = ++g_iResumeCounter;
    if (!g_bSoundsWasUnloaded) {
        g_iResumeCounter = -1;
        return;
    }
    if (g_bSoundInterrupt) {
        if (n < 5) return;
        ActivateContext(SNDINT_REACTIVATE);
        g_bSoundInterrupt = 0;
        g_iResumeCounter = -1;
        return;
    }
    if (n < 4) return;
    ActivateContext(SNDINT_APP);
    g_iResumeCounter = -1;
}

// ---- Plain functions

float CSoundManager_GetMasterVolume() { return CSoundManager::m_masterVolume; }
void CSoundManager_SetMasterVolume(float volume) { CSoundManager::SetMasterVolume(volume); }

// Changes the gain of the music source at once but stores nothing; the next track takes its volume
// from SoundEngineMusicVolume. The value returned is the one passed in, not the clamped gain.
float ChangeBackgroundMusicVolume(float volume) {
    if (CSoundManager* m = CSoundManager::GetInstance()) m->ChangeMusicVolume(volume);
    return volume;
}

int IsBackgroundMusicPlaying() {
    const CSoundManager* m = CSoundManager::GetInstance();
    return m ? m->IsMusicPlaying() : 0;
}

void PlayBackgroundMusic(int playlist) {
    // Remembered even without a manager, so the playlist can start when the context comes back.
    gCurrentPlaylist = NormalisePlaylist(playlist);
    CSoundManager* m = CSoundManager::GetInstance();
    if (m && gCurrentPlaylist >= 0 && gCurrentPlaylist < m->radio().station_count())
        m->PlayMusic(gCurrentPlaylist, gCurrentPlaylist == 0);
}

void StopBackgroundMusic() {
    // Without this, DirectResume or UnPauseAll would start the old playlist again.
    gCurrentPlaylist = -1;
    if (CSoundManager* m = CSoundManager::GetInstance()) m->StopMusic();
}

// These forwards can be called with no manager present, as the static methods behind them test
// m_instance themselves.
void CSoundManager_Pause() { CSoundManager::Pause(); }
void CSoundManager_Resume(bool no_restart) { CSoundManager::Resume(no_restart); }
void CSoundManager_DeactivateContext(int reason) { CSoundManager::DeactivateContext(SNDINT(reason)); }
void CSoundManager_UpdateOtherAudioStates() { CSoundManager::UpdateOtherAudioStates(); }
void CSoundManager_CreateSoundManager() { CSoundManager::CreateSoundManager(); }
void CSoundManager_DestroySoundManager() { CSoundManager::DestroySoundManager(); }
void CSoundManager_ActivateContext() { CSoundManager::ActivateContext(SNDINT_APP); }
