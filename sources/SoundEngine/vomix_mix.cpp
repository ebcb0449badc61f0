// The mix: every playing source rendered into accumulators with linear interpolation and 14-bit
// fixed-point pitch and gain, then clamped to 16 bits. A pure function of the tables and the
// output span; the caller (the audio callback, a test or a benchmark) holds the audio lock.
#include <algorithm>
#include <bit>
#include <cstring>

#include "SoundEngine/vomix_local.h"

float invSqrt(float value) {
    const float half = value * 0.5f;
    int32_t bits = std::bit_cast<int32_t>(value);
    bits = 1597462997 - (bits >> 1);
    float g = std::bit_cast<float>(bits);
    return g * (1.5f - g * g * half);
}

namespace {
// Steps above this (256 frames per output sample) are held there, which keeps the 64-bit position
// arithmetic far from overflow; no real pitch comes near it.
constexpr int64_t kMaxStep = int64_t(16384) * 256;

bool Playable(const vomixBuffer* b) {
    return b && b->id >= 0 && b->data && b->channels > 0 && b->size / uint32_t(b->channels * 2) >= 1;
}

int32_t Frames(const vomixBuffer* b) { return int32_t(b->size / uint32_t(b->channels * 2)); }

// Frame f of a buffer as one mono value: stereo frames are the mean of both channels.
inline int32_t FrameValue(const int16_t* d, int channels, int32_t f) {
    if (channels == 1) return d[f];
    return (int32_t(d[2 * f]) + int32_t(d[2 * f + 1])) >> 1;
}

// Output samples rendered before the frame index reaches `limit` from fixed-point position pos.
inline int64_t SamplesBefore(int64_t limit, int64_t pos, int64_t step) {
    const int64_t distance = limit * 16384 - pos;
    return distance <= 0 ? 0 : (distance + step - 1) / step;
}

// The value that follows a buffer's last frame: the next queued buffer's first frame, the queue
// head's when the source loops back, otherwise silence.
int32_t PartnerAfter(const vomixSound& s, const vomixBufferItem* item) {
    const vomixBufferItem* next = item->next ? item->next : (s.looping ? s.head : nullptr);
    if (!next || !Playable(next->buffer)) return 0;
    return FrameValue(next->buffer->data, next->buffer->channels, 0);
}

// Renders k samples from position pos of one buffer; the frame index stays below its frame count.
// The level has no upper limit: level x value is taken in 64 bits (both gains are held below 2^31
// when set, so the product stays below 2^63) and summed into 64-bit accumulators.
template <int Channels>
void Render(int64_t* acc, int32_t k, int64_t& pos, int64_t step, int64_t level, const int16_t* d,
            int32_t frames, int32_t partner) {
    const int32_t inner = int32_t(std::min<int64_t>(k, SamplesBefore(frames - 1, pos, step)));
    int32_t i = 0;
    for (; i < inner; ++i) {
        const int32_t f = int32_t(pos >> 14);
        const int32_t fraction = int32_t(pos & 16383);
        const int32_t s0 = FrameValue(d, Channels, f);
        const int32_t s1 = FrameValue(d, Channels, f + 1);
        const int32_t value = s0 + (((s1 - s0) * fraction) >> 14);
        acc[i] += (level * value) >> 14;
        pos += step;
    }
    for (; i < k; ++i) {
        const int32_t fraction = int32_t(pos & 16383);
        const int32_t s0 = FrameValue(d, Channels, frames - 1);
        const int32_t value = s0 + (((partner - s0) * fraction) >> 14);
        acc[i] += (level * value) >> 14;
        pos += step;
    }
}

int64_t SourceLevel(const VomixTables& t, const vomixSound& s) {
    int64_t level = int64_t(s.gain) * t.ear_gain / 16384;
    float dx = s.position[0], dy = s.position[1], dz = s.position[2];
    if (!s.relative) {
        dx -= t.ear_position[0];
        dy -= t.ear_position[1];
        dz -= t.ear_position[2];
    }
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 > 0.000001f) {
        const float d = 1.0f / invSqrt(d2);
        const float ref = s.reference_distance;
        const float factor = ref / std::max(ref, d * 0.25f);
        level = int64_t(float(level) * factor);
    }
    return level;
}

void MixSource(VomixTables& t, vomixSound& s, int64_t* acc, int32_t count) {
    int32_t n = s.processed;
    const vomixBufferItem* item = s.head;
    for (int32_t i = 0; i < n && item; ++i) item = item->next;
    if (!item || !item->buffer) return;

    // Pitch times the buffer's rate over the device rate; above one frame per sample is allowed,
    // so a 44.1 kHz sound plays at its own pitch.
    int64_t step = int64_t(s.pitch) * item->buffer->frequency / kVomixOutputRate;
    if (step < 1) step = 16384;
    if (step > kMaxStep) step = kMaxStep;
    const int64_t level = SourceLevel(t, s);

    int64_t pos = int64_t(s.play_position) * 16384 + s.fraction;
    int32_t done = 0;
    bool stopped = false;
    while (done < count) {
        const vomixBuffer* b = item->buffer;
        if (!Playable(b)) return;   // left exactly as it was for this callback
        const int32_t frames = Frames(b);
        if (pos >= int64_t(frames) * 16384) {
            if (item->next) {
                item = item->next;
                pos -= int64_t(frames) * 16384;
                ++n;
            } else if (s.looping) {
                item = s.head;
                n = 0;
                pos = s.queued == 1 ? pos % (int64_t(frames) * 16384) : pos - int64_t(frames) * 16384;
            } else {
                stopped = true;
                break;
            }
            continue;
        }
        const int32_t k = int32_t(std::min<int64_t>(count - done, SamplesBefore(frames, pos, step)));
        const int32_t partner = PartnerAfter(s, item);
        if (b->channels == 1) Render<1>(acc + done, k, pos, step, level, b->data, frames, partner);
        else Render<2>(acc + done, k, pos, step, level, b->data, frames, partner);
        done += k;
    }
    if (stopped) {
        s.state = VOMIX_STOPPED;
        s.play_position = 0;
        s.fraction = 0;
        s.processed = s.queued;
        s.current = s.head ? s.head->buffer : nullptr;
        return;
    }
    s.play_position = int32_t(pos >> 14);
    s.fraction = int32_t(pos & 16383);
    s.processed = n;
    s.current = item->buffer;
}
}  // namespace

void MixSources(VomixTables& t, std::span<int16_t> out) {
    const int32_t count = int32_t(std::min<size_t>(out.size(), kVomixMaxMixSamples));
    int64_t* acc = t.accumulators;
    std::memset(acc, 0, size_t(count) * sizeof(int64_t));
    for (int i = 1; i < t.sound_count; ++i) {
        vomixSound& s = t.sounds[i];
        if (s.id < 0 || !s.head || s.state != VOMIX_PLAYING) continue;
        MixSource(t, s, acc, count);
    }
    for (int32_t i = 0; i < count; ++i) out[size_t(i)] = int16_t(std::clamp<int64_t>(acc[i], -32768, 32767));
}
