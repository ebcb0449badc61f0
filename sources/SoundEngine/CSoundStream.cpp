/*
 * Plays a file in blocks instead of loading it whole. Play rewinds the decoder and queues up to
 * two filled blocks, Update refills each block the mixer has finished and queues it again, and
 * Stop takes the queue apart and frees it. The slot arrays tie each mixer buffer id to the memory
 * block behind it, so Play, Update and Stop must keep them in step with the queue. Update has to
 * run often enough that the queue does not drain.
 */
#include "SoundEngine/CSoundStream.h"

#include <cstdlib>

#include "Core/runtime/log.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"

#define TRACE_MIXER() AudioTraceError(vomixGetError(), __FILE__, __LINE__, __func__)

CSoundStream::CSoundStream(const char* file, unsigned int rate, int channel, bool three_d)
    : CSoundBase(channel, three_d, true), decoder_(file) {
    format_ = decoder_.format();
    base_frequency_ = float(decoder_.sample_rate());
    playback_rate_ = rate ? rate : decoder_.sample_rate();
    duration_ = DurationMs(decoder_.data_size(), decoder_.frame_size(), playback_rate_);
}

CSoundStream::~CSoundStream() {
    // The blocks belong to this class, so its own Stop has to free them before the base destructor
    // runs.
    if (state_ != kStopped) Stop();
}

// loop_ is read at each fill, so a change by SetLoop shows from the next refill on; blocks already
// queued play as they were filled.
unsigned CSoundStream::Fill(uint8_t* block) { return decoder_.GetData(block, kBlockBytes, loop_ != 0); }

void CSoundStream::RecordSlot(uint32_t buffer, uint8_t* block) {
    int slot = -1;
    // The first free slot below slot_count_ is reused before the range grows: with used_ 1, 0, 1
    // and a count of 3, slot 1 is taken and the count stays 3.
    for (int i = 0; i < slot_count_ && slot < 0; ++i)
        if (!used_[i]) slot = i;
    if (slot < 0) {
        if (slot_count_ >= kSlots) {   // cannot happen with two blocks queued; never overrun
            vomixKillBuffers(1, &buffer);
            std::free(block);
            return;
        }
        slot = slot_count_++;
    }
    ids_[slot] = buffer;
    blocks_[slot] = block;
    used_[slot] = 1;
}

int CSoundStream::Play() {
    InitOpenAlSource(0);
    decoder_.DataSeek(0, 0);
    for (int i = 0; i < 2; ++i) {
        uint8_t* block = static_cast<uint8_t*>(std::malloc(kBlockBytes));
        const unsigned got = block ? Fill(block) : 0;
        // Covers both a failed allocation and the end of the data. A stream of 20000 bytes that
        // does not loop queues 16384 and then 3616; one that fits in the first block queues only
        // that.
        if (!got) {
            std::free(block);
            break;
        }
        uint32_t buffer = 0;
        vomixCreateBuffers(1, &buffer);
        alBufferDataWrapper(int(buffer), int(format_), block, int(got), int(playback_rate_));
        vomixSoundQueue(source_, 1, &buffer);
        TRACE_MIXER();
        RecordSlot(buffer, block);
        if (gDebugLogKeySoundEngineStream)
            LogTextF("Channel %d. Initial queue buffer. Id = %u; Buffer = %p", channel_, buffer, static_cast<void*>(block));
    }
    current_gain_ = volume_;
    vomixSetSoundf(source_, VOMIX_GAIN, volume_);
    // Looping in the mixer would repeat only the queued blocks, not the file; Fill does the
    // looping.
    vomixSetSoundi(source_, VOMIX_LOOPING, 0);
    vomixSetSoundf(source_, VOMIX_PITCH, pitch_);
    sent_pitch_ = pitch_;
    vomixSoundPlay(source_);
    TRACE_MIXER();
    state_ = kPlaying;
    return 1;
}

void CSoundStream::Update(unsigned int time_ms) {
    if (state_ != kPlaying) return;
    int processed = 0;
    vomixGetSoundi(source_, VOMIX_BUFFERS_PROCESSED, &processed);
    for (int p = 0; p < processed; ++p) {
        uint32_t buffer = 0;
        vomixSoundUnqueue(source_, 1, &buffer);
        int slot = -1;
        // Unqueuing yields only the buffer id, so the memory block to refill is found by searching
        // for it.
        for (int i = 0; i < slot_count_ && slot < 0; ++i)
            if (used_[i] && ids_[i] == buffer) slot = i;
        if (slot < 0 || !blocks_[slot]) {
            vomixKillBuffers(1, &buffer);
            continue;
        }
        const unsigned got = Fill(blocks_[slot]);
        if (got) {
            alBufferDataWrapper(int(buffer), int(format_), blocks_[slot], int(got), int(playback_rate_));
            vomixSoundQueue(source_, 1, &buffer);
            TRACE_MIXER();
        } else {
            vomixKillBuffers(1, &buffer);
            std::free(blocks_[slot]);
            blocks_[slot] = nullptr;
            used_[slot] = 0;
            // Only the last slot shrinks the range. If slot 0 is freed before slot 1, the count
            // goes from 2 to 1 with slot 0 unused, so slot_count_ is an upper bound, not the
            // number of blocks in use.
            if (slot == slot_count_ - 1) --slot_count_;
        }
    }
    int s = VOMIX_INITIAL;
    vomixGetSoundi(source_, VOMIX_SOURCE_STATE, &s);
    // A source also stops when both blocks ran out before this update. At 44100 Hz, 16-bit stereo,
    // 32768 bytes last about 186 ms, so a longer frame can cause it. Blocks refilled above are
    // then queued and playback restarts; an empty queue means the real end.
    if (s != VOMIX_INITIAL && s != VOMIX_PLAYING && s != VOMIX_PAUSED) {
        int queued = 0;
        vomixGetSoundi(source_, VOMIX_BUFFERS_QUEUED, &queued);
        if (queued > 0) vomixSoundPlay(source_);
        else Stop();
    }
    CSoundBase::Update(time_ms);
}

int CSoundStream::Stop() {
    if (state_ == kPlaying || state_ == kPaused) {
        StopOpenAlSourceHack();
        vomixSoundStop(source_);
        int processed = 0;
        vomixGetSoundi(source_, VOMIX_BUFFERS_PROCESSED, &processed);
        for (int p = 0; p < processed; ++p) {
            uint32_t buffer = 0;
            vomixSoundUnqueue(source_, 1, &buffer);
            if (gDebugLogKeySoundEngineStream) LogTextF("Channel %d. Stop and unqueue buffer. Id = %u", channel_, buffer);
        }
        // The source lets go of its buffers and is released before the loop below deletes them and
        // frees their memory.
        vomixSetSoundi(source_, VOMIX_BUFFER, 0);
        OutitOpenAlSource();
        for (int i = 0; i < slot_count_; ++i)
            if (used_[i]) {
                vomixKillBuffers(1, &ids_[i]);
                std::free(blocks_[i]);
                blocks_[i] = nullptr;
                used_[i] = 0;
            }
        slot_count_ = 0;
        decoder_.DataSeek(0, 0);
    }
    state_ = kStopped;
    return 1;
}

void CSoundStream::SetLoop(bool loop) { loop_ = loop; }
