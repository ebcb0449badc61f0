/*
 * Runs a sound object against its mixer source. InitOpenAlSource takes a source and starts the
 * clock; Stop ends playback and gives the source back through OutitOpenAlSource. Volume, velocity
 * and pitch can be set at any time, but they are sent only while state_ is not kStopped, because
 * source_ is 0 otherwise. Position is not sent at all: SetVolume turns it into a gain by distance,
 * and Update repeats that as the listener or the sound moves.
 */
#include "SoundEngine/CSoundBase.h"

#include "Core/runtime/log.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"

#define TRACE_MIXER() AudioTraceError(vomixGetError(), __FILE__, __LINE__, __func__)

CSoundBase::CSoundBase(int channel, bool three_d, bool no_fade)
    : channel_(channel), three_d_(three_d), no_fade_(no_fade) {
    const CSoundManager::Options& o = CSoundManager::ActiveOptions();
    reference_distance_ = o.reference_distance;
    max_distance_ = o.max_distance;
}

CSoundBase::~CSoundBase() {
    // By now the derived part is already destroyed, so the base version is named outright.
    if (state_ == kPlaying || state_ == kPaused) CSoundBase::Stop();
    state_ = kStopped;
}

uint32_t CSoundBase::DurationMs(uint32_t bytes, uint32_t frame_size, uint32_t rate) {
    if (!frame_size || !rate) return 0;
    // For example 44100 bytes in 2-byte frames at 22050 Hz are 22050 frames, or 1000 ms.
    return uint32_t(float(bytes) / float(frame_size) / float(rate) * 1000.0f);
}

// sent_pitch_ is what the source has now; comparing with it avoids sending an unchanged pitch.
void CSoundBase::SendPitch() {
    if (pitch_ != sent_pitch_) {
        vomixSetSoundf(source_, VOMIX_PITCH, pitch_);
        TRACE_MIXER();
        sent_pitch_ = pitch_;
    }
}

int CSoundBase::InitOpenAlSource(int) {
    if (gDebugLogKeySoundEngine) LogTextF("Init OpenAl source. Channel: %u", unsigned(channel_));
    source_ = 0;
    vomixCreateSounds(1, &source_);
    TRACE_MIXER();
    vomixSetSoundi(source_, VOMIX_SOURCE_RELATIVE, 1);
    const CSoundManager::Options& o = CSoundManager::ActiveOptions();
    if (three_d_ && o.three_d && o.velocity) {
        const float scale = o.velocity_multiplier / o.velocity_divisor;
        vomixSetSound3f(source_, VOMIX_VELOCITY, velocity_[0] * scale, velocity_[1] * scale, velocity_[2] * scale);
    }
    // A new source starts at pitch 1.0, so the pitch is sent whenever it is not 1.0.
    sent_pitch_ = 1.0f;
    SendPitch();
    const uint32_t now = CSoundManager::GetSoundEngineTime();
    end_time_valid_ = 0;
    start_time_ = end_time_ = now;
    // Only a sound that plays once has an expected end. For a looping one end_time_valid_ stays 0
    // and end_time_ means nothing.
    if (!loop_) {
        end_time_ = now + duration_;
        end_time_valid_ = 1;
    }
    if (gDebugLogKeySoundEngine)
        LogTextF("Play basic sound. Channel: %u. Expected duration: %u", unsigned(channel_), duration_);
    return 1;
}

// Silences the source and detaches its buffer before killing it. current_gain_ goes to 0 in step,
// so the next non-zero gain differs from it and is sent to the new source.
int CSoundBase::OutitOpenAlSource() {
    if (gDebugLogKeySoundEngine) LogTextF("Outit OpenAl source. Channel: %u", unsigned(channel_));
    current_gain_ = 0.0f;
    vomixSetSoundf(source_, VOMIX_GAIN, 0.0f);
    TRACE_MIXER();
    vomixSetSoundi(source_, VOMIX_BUFFER, 0);
    TRACE_MIXER();
    vomixKillSounds(1, &source_);
    TRACE_MIXER();
    end_time_valid_ = 0;
    source_ = 0;
    return 1;
}

void CSoundBase::StopOpenAlSourceHack() {}

// On a stopped object this touches no mixer source, so repeated calls do no harm.
int CSoundBase::Stop() {
    if (state_ == kPlaying || state_ == kPaused) {
        StopOpenAlSourceHack();
        vomixSoundStop(source_);
        TRACE_MIXER();
        OutitOpenAlSource();
    }
    state_ = kStopped;
    return 1;
}

int CSoundBase::ForceStop() { return Stop(); }

// Asks the mixer first, since the source may have run out while state_ still says playing. In that
// case only state_ changes, and Resume likewise leaves a source that is not paused alone.
void CSoundBase::Pause() {
    int s = VOMIX_INITIAL;
    vomixGetSoundi(source_, VOMIX_SOURCE_STATE, &s);
    if (s == VOMIX_PLAYING) {
        vomixSoundPause(source_);
        TRACE_MIXER();
    }
    state_ = kPaused;
}

void CSoundBase::Resume() {
    int s = VOMIX_INITIAL;
    vomixGetSoundi(source_, VOMIX_SOURCE_STATE, &s);
    if (s == VOMIX_PAUSED) {
        vomixSoundPlay(source_);
        TRACE_MIXER();
    }
    state_ = kPlaying;
}

// Reuses the live source and starts the expected playing time afresh; a stopped object has no
// source and goes through Play.
int CSoundBase::Restart() {
    if (state_ == kStopped) return Play();
    vomixSoundPlay(source_);
    TRACE_MIXER();
    const uint32_t now = CSoundManager::GetSoundEngineTime();
    end_time_valid_ = 0;
    start_time_ = end_time_ = now;
    if (!loop_) {
        end_time_ = now + duration_;
        end_time_valid_ = 1;
    }
    return 1;
}

void CSoundBase::SetVolume(float volume) {
    // Keeps the caller's value before attenuation, so Update can apply it again at a new distance.
    // Volume 0.5 at attenuation 0.5 gives 0.25, sent as 0.175 when g_SfxVolume is 1.
    volume_ = volume;
    if (state_ == kStopped) return;
    float intern = volume;
    if (three_d_) {
        if (const CSoundManager* m = CSoundManager::GetInstance())
            intern = volume * m->CalcAttenuation(m->CalcDistanceFromSource(position_[0], position_[1], position_[2]));
    }
    if (intern != current_gain_) {
        current_gain_ = intern;
        vomixSetSoundf(source_, VOMIX_GAIN, intern * g_SfxVolume * 0.7f);
        TRACE_MIXER();
    }
    if (gDebugLogKeySoundEngineVolume)
        LogTextF("SetVolume for channel %d: extern = %f; intern = %f", channel_, double(volume), double(intern));
}

void CSoundBase::Update(unsigned int) {
    if (state_ != kStopped) SetVolume(volume_);
}

void CSoundBase::SetPosition(float x, float y, float z) {
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
}

void CSoundBase::SetVelocity(float x, float y, float z) {
    velocity_[0] = x;
    velocity_[1] = y;
    velocity_[2] = z;
    const CSoundManager::Options& o = CSoundManager::ActiveOptions();
    // While stopped the velocity is only stored; InitOpenAlSource sends it with the same scale
    // when the next source is made.
    if (state_ != kStopped && three_d_ && o.three_d && o.velocity) {
        const float scale = o.velocity_multiplier / o.velocity_divisor;
        vomixSetSound3f(source_, VOMIX_VELOCITY, x * scale, y * scale, z * scale);
        TRACE_MIXER();
    }
}

void CSoundBase::SetFrequencyShift(float pitch) {
    pitch_ = pitch;
    if (state_ != kStopped) SendPitch();
}
