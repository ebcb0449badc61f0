/*
 * Plays a sound held whole in memory. The constructor decodes the file and uploads it into one
 * mixer buffer, Play attaches that buffer to a source, and Update stops the object once the mixer
 * reports that the source has run out. The buffer and the decoded bytes outlive each play, so a
 * replay needs no file access; the destructor releases them.
 */
#include "SoundEngine/CSoundMemory.h"

#include <cstdlib>

#include "Core/runtime/log.h"
#include "SoundEngine/CDecoder.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"

#define TRACE_MIXER() AudioTraceError(vomixGetError(), __FILE__, __LINE__, __func__)

CSoundMemory::CSoundMemory(const char* file, unsigned int rate, int channel, bool three_d, bool, bool cross,
                           bool no_fade)
    : CSoundBase(channel, three_d, no_fade), cross_(cross) {
    if (gDebugLogKeySoundEngine) LogTextF("Create static sound. Filename: %s Channel %u", file, unsigned(channel));
    CDecoder decoder(file);
    uint32_t bytes = 0;
    if (decoder.data_size()) {
        data_ = static_cast<uint8_t*>(std::malloc(decoder.data_size()));
        if (data_) bytes = decoder.GetData(data_, decoder.data_size(), false);
        else LogFailure("Sound %s: no memory for %u bytes", file, decoder.data_size());
    }
    base_frequency_ = float(decoder.sample_rate());
    // A given rate overrides the file's own: a 22050 Hz file with rate 44100 is uploaded as 44100
    // Hz and runs twice as fast, while base_frequency_ stays 22050.
    playback_rate_ = rate ? rate : decoder.sample_rate();
    duration_ = DurationMs(bytes, decoder.frame_size(), playback_rate_);
    vomixCreateBuffers(1, &buffer_);
    TRACE_MIXER();
    if (!buffer_) LogFailure("Sound %s: no free mixer buffer; it plays silence", file);
    if (bytes) {
        alBufferDataWrapper(int(buffer_), int(decoder.format()), data_, int(bytes), int(playback_rate_));
        TRACE_MIXER();
    }
}

CSoundMemory::~CSoundMemory() {
    // The source goes first, then its buffer, then the bytes, so that nothing is released while
    // the next holder still refers to it.
    if (state_ != kStopped) CSoundBase::Stop();
    vomixKillBuffers(1, &buffer_);
    TRACE_MIXER();
    std::free(data_);
    if (gDebugLogKeySoundEngine) LogTextF("Delete static sound. Channel %u", unsigned(channel_));
}

int CSoundMemory::Play() {
    InitOpenAlSource(0);
    vomixSetSoundi(source_, VOMIX_BUFFER, int(buffer_));
    TRACE_MIXER();
    // Deliberate: the first play sends the raw volume (no attenuation, master volume or 0.7); the
    // next volume change or update sends the full gain.
    current_gain_ = volume_;
    vomixSetSoundf(source_, VOMIX_GAIN, volume_);
    vomixSetSoundi(source_, VOMIX_LOOPING, loop_);
    vomixSetSoundf(source_, VOMIX_PITCH, pitch_);
    sent_pitch_ = pitch_;
    vomixSoundStop(source_);
    vomixSoundPlay(source_);
    TRACE_MIXER();
    if (gDebugLogKeySoundEngine) LogTextF("Play static sound. Channel %u", unsigned(channel_));
    state_ = kPlaying;
    return 1;
}

void CSoundMemory::Update(unsigned int time_ms) {
    if (state_ != kStopped) {
        int s = VOMIX_INITIAL;
        vomixGetSoundi(source_, VOMIX_SOURCE_STATE, &s);
        // s starts as VOMIX_INITIAL, so a query that writes nothing does not end the sound; a
        // state outside these three means the source has finished.
        if (s != VOMIX_INITIAL && s != VOMIX_PLAYING && s != VOMIX_PAUSED) Stop();
    }
    CSoundBase::Update(time_ms);
}

void CSoundMemory::SetLoop(bool loop) {
    // Without a live source only the flag is stored; the next Play sends it to the mixer.
    if (uint8_t(loop) != loop_ && (state_ == kPlaying || state_ == kPaused)) {
        vomixSetSoundi(source_, VOMIX_LOOPING, loop ? 1 : 0);
        TRACE_MIXER();
    }
    loop_ = loop;
}
