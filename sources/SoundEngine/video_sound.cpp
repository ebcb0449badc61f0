#include "SoundEngine/video_sound.h"

#include <algorithm>
#include <deque>

#include "Core/runtime/log.h"
#include "SoundEngine/vomix.h"

namespace {
constexpr int kMostAhead = kVomixOutputRate * 3 / 2;   // samples queued and not yet played
constexpr int kBlockSamples = 4096;                   // most samples in one mixer buffer

struct Block {
    uint32_t buffer = 0;
    int samples = 0;
};

struct VideoSoundState {
    uint32_t source = 0;         // 0 while closed
    std::deque<Block> queued;    // in play order
    int samples_queued = 0;      // samples of `queued`
    int64_t taken = 0;
} s;

// Takes the blocks the mixer has played off the queue and releases them.
void Reclaim() {
    int processed = 0;
    vomixGetSoundi(s.source, VOMIX_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !s.queued.empty(); --processed) {
        uint32_t buffer = 0;
        vomixSoundUnqueue(s.source, 1, &buffer);
        s.samples_queued -= s.queued.front().samples;
        vomixKillBuffers(1, &s.queued.front().buffer);
        s.queued.pop_front();
    }
}
}  // namespace

bool VideoSound_Open(int rate_hz) {
    VideoSound_Close();
    s.taken = 0;
    if (rate_hz != kVomixOutputRate) return LogFailure("Video sound: %d Hz is not the mixer's rate", rate_hz);
    vomixCreateSounds(1, &s.source);
    if (!vomixValidSound(s.source)) {
        s.source = 0;
        return LogFailure("Video sound: no mixer source is free");
    }
    // Heard as it is: at the listener, full gain.
    vomixSetSoundi(s.source, VOMIX_SOURCE_RELATIVE, 1);
    vomixSetSound3f(s.source, VOMIX_POSITION, 0, 0, 0);
    vomixSetSoundf(s.source, VOMIX_GAIN, 1.0f);
    vomixSetSoundi(s.source, VOMIX_LOOPING, 0);
    return true;
}

int VideoSound_Queue(const int16_t* samples, int count) {
    if (!s.source || !samples || count <= 0) return 0;
    Reclaim();
    int taken = 0;
    while (taken < count && s.samples_queued < kMostAhead) {
        const int n = std::min({count - taken, kBlockSamples, kMostAhead - s.samples_queued});
        Block b;
        vomixCreateBuffers(1, &b.buffer);
        if (!vomixValidBuffer(b.buffer)) break;
        b.samples = n;
        vomixSetBufferData(b.buffer, VOMIX_FORMAT_MONO16, samples + taken, uint32_t(n) * 2u, kVomixOutputRate);
        vomixSoundQueue(s.source, 1, &b.buffer);
        s.queued.push_back(b);
        s.samples_queued += n;
        taken += n;
    }
    int state = VOMIX_INITIAL;
    vomixGetSoundi(s.source, VOMIX_SOURCE_STATE, &state);
    if (state != VOMIX_PLAYING) {
        // It ran dry: what it played goes first, so that playing again starts at the new blocks.
        Reclaim();
        if (!s.queued.empty()) vomixSoundPlay(s.source);
    }
    s.taken += taken;
    return taken;
}

void VideoSound_Close() {
    if (!s.source) return;
    vomixSoundStop(s.source);
    Reclaim();
    vomixSetSoundi(s.source, VOMIX_BUFFER, 0);
    for (const Block& b : s.queued) vomixKillBuffers(1, &b.buffer);
    s.queued.clear();
    s.samples_queued = 0;
    vomixKillSounds(1, &s.source);
    s.source = 0;
}

int64_t VideoSound_SamplesTaken() { return s.taken; }

void VideoSound_Log(const char* line) { LogTextF("%s", line); }
