#include "SoundEngine/vomix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "SoundEngine/vomix_sdl.h"

namespace {

class Mixer : public ::testing::Test {
protected:
    void SetUp() override { vomixInitializeTables(); }
    void TearDown() override { vomixDestroy(); }

    static uint32_t Buffer16(const std::vector<int16_t>& samples, int frequency = 22050, int channels = 1) {
        uint32_t id = 0;
        vomixCreateBuffers(1, &id);
        vomixSetBufferData(id, channels == 1 ? VOMIX_FORMAT_MONO16 : VOMIX_FORMAT_STEREO16, samples.data(),
                           uint32_t(samples.size() * 2), frequency);
        return id;
    }
    static uint32_t Source(uint32_t buffer, float gain = 1.0f, float pitch = 1.0f, int loop = 0) {
        uint32_t id = 0;
        vomixCreateSounds(1, &id);
        vomixSetSoundi(id, VOMIX_SOURCE_RELATIVE, 1);
        if (buffer) vomixSetSoundi(id, VOMIX_BUFFER, int(buffer));
        vomixSetSoundf(id, VOMIX_GAIN, gain);
        vomixSetSoundf(id, VOMIX_PITCH, pitch);
        vomixSetSoundi(id, VOMIX_LOOPING, loop);
        return id;
    }
    static std::vector<int16_t> Mix(int count) {
        std::vector<int16_t> out(size_t(count), int16_t(12345));
        vomixMixMono16(out.data(), count);
        return out;
    }
    static int State(uint32_t source) {
        int state = 0;
        vomixGetSoundi(source, VOMIX_SOURCE_STATE, &state);
        return state;
    }
    static int Geti(uint32_t source, int param) {
        int v = -999;
        vomixGetSoundi(source, param, &v);
        return v;
    }
};

// Two sources at gains 0.5 and 0.25: out = (8192 a >> 14) + (4096 b >> 14), worked by hand, with
// arithmetic shifts rounding toward minus infinity; silence after both end.
TEST_F(Mixer, TwoSourcesSumAtTheirGains) {
    const uint32_t a = Source(Buffer16({1000, -2000, 30000, -30000, -3}), 0.5f);
    const uint32_t b = Source(Buffer16({400, 400, -8000, 100, -3}), 0.25f);
    vomixSoundPlay(a);
    vomixSoundPlay(b);
    const std::vector<int16_t> want = {500 + 100, -1000 + 100, 15000 - 2000, -15000 + 25, -2 - 1, 0, 0};
    EXPECT_EQ(Mix(7), want);
    EXPECT_EQ(State(a), VOMIX_STOPPED);
    EXPECT_EQ(State(b), VOMIX_STOPPED);
}

TEST_F(Mixer, ClampsAtBothEnds) {
    struct Case { int16_t value; int16_t want; };
    const Case cases[] = {{32767, 32767}, {-32768, -32768}, {20000, 32767}, {-20000, -32768}, {10000, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const uint32_t x = Source(Buffer16({c.value, c.value}));
        const uint32_t y = Source(Buffer16({c.value, c.value}));
        vomixSoundPlay(x);
        vomixSoundPlay(y);
        EXPECT_EQ(Mix(2), (std::vector<int16_t>{c.want, c.want}));
    }
}

TEST_F(Mixer, EightBitSamplesAreCentredAndScaled) {
    const uint8_t mono[] = {0, 128, 255, 1};
    uint32_t buffer = 0;
    vomixCreateBuffers(1, &buffer);
    vomixSetBufferData(buffer, VOMIX_FORMAT_MONO8, mono, 4, 22050);
    vomixSoundPlay(Source(buffer));
    EXPECT_EQ(Mix(4), (std::vector<int16_t>{-32768, 0, 32512, -32512}));
    uint32_t size = 0;
    int channels = 0, frequency = 0;
    ASSERT_TRUE(vomixGetBufferInfo(buffer, &size, &channels, &frequency));
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(frequency, 22050);
}

TEST_F(Mixer, StereoIsMixedDownNotSilent) {
    // Frames (1000, 3000) and (-1000, -3001): the means 2000 and -4001 >> 1 = -2001.
    const uint32_t s = Source(Buffer16({1000, 3000, -1000, -3001}, 22050, 2));
    vomixSoundPlay(s);
    EXPECT_EQ(Mix(3), (std::vector<int16_t>{2000, -2001, 0}));
    EXPECT_EQ(State(s), VOMIX_STOPPED);
    const uint8_t stereo8[] = {0, 255, 200, 200};
    uint32_t b8 = 0;
    vomixCreateBuffers(1, &b8);
    vomixSetBufferData(b8, VOMIX_FORMAT_STEREO8, stereo8, 4, 22050);
    vomixSoundPlay(Source(b8));
    // (-32768 + 32512) >> 1 = -128; (72 * 256) = 18432.
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{-128, 18432}));
}

TEST_F(Mixer, LoopingWrapsAtTheLoopPoint) {
    const uint32_t s = Source(Buffer16({1000, 2000, 3000}), 1.0f, 1.0f, 1);
    vomixSoundPlay(s);
    EXPECT_EQ(Mix(7), (std::vector<int16_t>{1000, 2000, 3000, 1000, 2000, 3000, 1000}));
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{2000, 3000}));
    EXPECT_EQ(State(s), VOMIX_PLAYING);
    // A looping source that is stopped goes silent and counts its buffer processed.
    vomixSoundStop(s);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{0, 0}));
    vomixSetSoundi(s, VOMIX_LOOPING, 0);
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_PROCESSED), 1);
}

TEST_F(Mixer, PitchAndSampleRateSetTheStep) {
    const std::vector<int16_t> ramp = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000};
    struct Case { const char* name; int frequency; float pitch; std::vector<int16_t> want; };
    const Case cases[] = {
        {"own rate", 22050, 1.0f, {0, 1000, 2000, 3000, 4000, 5000}},
        {"half pitch interpolates", 22050, 0.5f, {0, 500, 1000, 1500, 2000, 2500}},
        {"double pitch skips", 22050, 2.0f, {0, 2000, 4000, 6000, 0, 0}},
        {"44.1 kHz at pitch 1 plays at its own pitch", 44100, 1.0f, {0, 2000, 4000, 6000, 0, 0}},
        {"11025 Hz plays at half step", 11025, 1.0f, {0, 500, 1000, 1500, 2000, 2500}},
        {"11025 Hz at pitch 4", 11025, 4.0f, {0, 2000, 4000, 6000, 0, 0}},
        {"pitch 1.5", 22050, 1.5f, {0, 1500, 3000, 4500, 6000, 3500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t s = Source(Buffer16(ramp, c.frequency), 1.0f, c.pitch);
        vomixSoundPlay(s);
        EXPECT_EQ(Mix(6), c.want);
        vomixSoundStop(s);
    }
}

// The last frame interpolates toward what follows it: silence at the end, the loop head when
// looping, the next queued buffer when streaming. Never the bytes past the end of the buffer.
TEST_F(Mixer, LastFrameInterpolatesTowardWhatFollows) {
    const std::vector<int16_t> tail = {0, 1000, 2000, 3000};
    const uint32_t once = Source(Buffer16(tail), 1.0f, 0.5f);
    vomixSoundPlay(once);
    EXPECT_EQ(Mix(9), (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0}));

    const uint32_t loop = Source(Buffer16({400, 1000, 2000, 3000}), 1.0f, 0.5f, 1);
    vomixSoundPlay(loop);
    EXPECT_EQ(Mix(9), (std::vector<int16_t>{400, 700, 1000, 1500, 2000, 2500, 3000, 1700, 400}));
    vomixSoundStop(loop);

    uint32_t stream = 0;
    vomixCreateSounds(1, &stream);
    const uint32_t queue[] = {Buffer16(tail), Buffer16({4000, 4000})};
    vomixSoundQueue(stream, 2, queue);
    vomixSetSoundf(stream, VOMIX_PITCH, 0.5f);
    vomixSetSoundi(stream, VOMIX_SOURCE_RELATIVE, 1);
    vomixSoundPlay(stream);
    EXPECT_EQ(Mix(9), (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000}));
    EXPECT_EQ(Geti(stream, VOMIX_BUFFERS_PROCESSED), 1);
}

double GoertzelPower(const std::vector<int16_t>& x, double frequency, double rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int16_t v : x) {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// A 440 Hz tone comes out at 440 Hz at the device rate whatever rate it was recorded at.
TEST_F(Mixer, A440ToneComesOutAt440Hz) {
    for (int rate : {11025, 22050, 44100}) {
        SCOPED_TRACE(rate);
        std::vector<int16_t> tone(static_cast<size_t>(rate), 0);   // one second
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int16_t(std::lround(10000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / rate)));
        const uint32_t s = Source(Buffer16(tone, rate), 1.0f, 1.0f, 1);
        vomixSoundPlay(s);
        std::vector<int16_t> out;
        for (int block = 0; block < 43; ++block) {
            const std::vector<int16_t> part = Mix(kVomixCallbackSamples);
            out.insert(out.end(), part.begin(), part.end());
        }
        int crossings = 0;
        for (size_t i = 1; i < out.size(); ++i)
            if ((out[i - 1] < 0) != (out[i] < 0)) ++crossings;
        const double seconds = double(out.size()) / kVomixOutputRate;
        EXPECT_NEAR(crossings / 2.0 / seconds, 440.0, 3.0);
        const double at440 = GoertzelPower(out, 440.0, kVomixOutputRate);
        EXPECT_GT(at440, 100.0 * GoertzelPower(out, 220.0, kVomixOutputRate));
        EXPECT_GT(at440, 100.0 * GoertzelPower(out, 880.0, kVomixOutputRate));
        vomixSoundStop(s);
    }
}

TEST_F(Mixer, ListenerGainAndDistanceScaleTheLevel) {
    const uint32_t near = Source(Buffer16({10000, 10000}), 1.0f);
    vomixSetEarf(VOMIX_GAIN, 0.5f);
    vomixSoundPlay(near);
    EXPECT_EQ(Mix(1)[0], 5000);
    vomixSoundStop(near);
    vomixSetEarf(VOMIX_GAIN, 1.0f);
    // At 8000 units with reference 1000 the level is 1000 / (8000 x 0.25) = one half.
    const uint32_t far = Source(Buffer16({10000, 10000}), 1.0f);
    vomixSetSoundi(far, VOMIX_SOURCE_RELATIVE, 0);
    vomixSetSoundf(far, VOMIX_REFERENCE_DISTANCE, 1000.0f);
    vomixSetSound3f(far, VOMIX_POSITION, 8000.0f, 0.0f, 0.0f);
    vomixSoundPlay(far);
    EXPECT_NEAR(Mix(1)[0], 5000, 15);
    EXPECT_NEAR(invSqrt(4.0f), 0.5f, 0.001f);
}

// Level = gain x listener gain / 16384 with no upper limit: the products are taken in 64 bits and
// only the finished sample is held to 16 bits.
TEST_F(Mixer, GainsAboveOneAreNotCapped) {
    struct Case {
        const char* name;
        float gain, listener;
        int16_t sample;
        int16_t want;
    };
    const Case cases[] = {
        // Level 5 x 16384 = 81920; 81920 x 1000 >> 14 = 5000.
        {"gain 5", 5.0f, 1.0f, 1000, 5000},
        // Level 2 x 3 x 16384 = 98304; 98304 x 1000 >> 14 = 6000.
        {"gain 2 at listener gain 3", 2.0f, 3.0f, 1000, 6000},
        // Level 1000 x 1000 x 16384: far past 16 bits either way, held to the sample range.
        {"gain 1000 at listener gain 1000", 1000.0f, 1000.0f, 1000, 32767},
        {"the same on a negative sample", 1000.0f, 1000.0f, -1000, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vomixSetEarf(VOMIX_GAIN, c.listener);
        const uint32_t s = Source(Buffer16({c.sample, c.sample}), c.gain);
        vomixSoundPlay(s);
        EXPECT_EQ(Mix(1)[0], c.want);
        vomixSoundStop(s);
    }
}

// The listener gain is stored as value x 16384 truncated, sign kept, and read back divided by
// 16384; a negative gain plays every source inverted rather than silencing it.
TEST_F(Mixer, ListenerGainKeepsItsSign) {
    struct Case {
        float set, get;
    };
    // 0.123456 x 16384 = 2022.7, truncated to 2022; -1.5 x 16384 = -24576 exactly.
    const Case cases[] = {{0.123456f, 2022.0f / 16384.0f}, {-1.5f, -1.5f}, {-0.00003f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        vomixSetEarf(VOMIX_GAIN, c.set);
        float got = 99.0f;
        vomixGetEarf(VOMIX_GAIN, &got);
        EXPECT_FLOAT_EQ(got, c.get);
    }
    // Level 16384 x -8192 / 16384 = -8192; -8192 x 10000 >> 14 = -5000.
    vomixSetEarf(VOMIX_GAIN, -0.5f);
    const uint32_t s = Source(Buffer16({10000, 10000}), 1.0f);
    vomixSoundPlay(s);
    EXPECT_EQ(Mix(1)[0], -5000);
}

TEST_F(Mixer, ParametersStoreAsTheirFixedPointOrRefuse) {
    const uint32_t s = Source(0);
    float v = 0;
    vomixSetSoundf(s, VOMIX_PITCH, 0.0005f);
    vomixGetSoundf(s, VOMIX_PITCH, &v);
    EXPECT_FLOAT_EQ(v, 16.0f / 16384.0f);
    vomixSetSoundf(s, VOMIX_PITCH, -1.0f);
    vomixGetSoundf(s, VOMIX_PITCH, &v);
    EXPECT_FLOAT_EQ(v, 16.0f / 16384.0f);
    vomixSetSoundf(s, VOMIX_GAIN, 1e30f);   // saturates, never overflows the conversion
    vomixGetSoundf(s, VOMIX_GAIN, &v);
    EXPECT_GT(v, 1000.0f);
    vomixSetSoundf(s, VOMIX_REFERENCE_DISTANCE, 0.5f);
    vomixGetSoundf(s, VOMIX_REFERENCE_DISTANCE, &v);
    EXPECT_FLOAT_EQ(v, 1.0f);
    vomixSetSoundi(s, VOMIX_LOOPING, 2);
    EXPECT_EQ(Geti(s, VOMIX_LOOPING), 0);
    // Ids that were never handed out, the reserved id 0 and released ids are refused.
    for (uint32_t bad : {0u, 63u, 5000u}) {
        SCOPED_TRACE(bad);
        vomixSetSoundf(bad, VOMIX_GAIN, 0.5f);
        int state = -7;
        vomixGetSoundi(bad, VOMIX_SOURCE_STATE, &state);
        EXPECT_EQ(state, -7);
        vomixKillSounds(1, &bad);
        vomixKillBuffers(1, &bad);
        vomixSoundPlay(bad);
    }
}

TEST_F(Mixer, StateChanges) {
    const uint32_t buffer = Buffer16({100, 200, 300, 400});
    const uint32_t s = Source(buffer);
    vomixSoundStop(s);
    EXPECT_EQ(State(s), VOMIX_INITIAL);   // stop on an initial source changes nothing
    vomixSoundPlay(s);
    EXPECT_EQ(State(s), VOMIX_PLAYING);
    EXPECT_EQ(Mix(1)[0], 100);
    vomixSoundPause(s);
    EXPECT_EQ(Mix(1)[0], 0);
    vomixSoundPlay(s);                     // a paused source continues
    EXPECT_EQ(Mix(1)[0], 200);
    vomixSoundPlay(s);                     // a playing one starts again
    EXPECT_EQ(Mix(1)[0], 100);
    vomixSoundStop(s);
    EXPECT_EQ(State(s), VOMIX_STOPPED);
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_PROCESSED), 1);
    vomixSoundRewind(s);
    EXPECT_EQ(State(s), VOMIX_INITIAL);
    EXPECT_EQ(Geti(s, VOMIX_BUFFER), int(buffer));
    EXPECT_EQ(Geti(s, VOMIX_SOURCE_TYPE), VOMIX_STATIC);

    // Play with only empty buffers: processed = queued, the state stays.
    uint32_t empty = 0;
    vomixCreateBuffers(1, &empty);
    const uint32_t quiet = Source(empty);
    vomixSoundPlay(quiet);
    EXPECT_EQ(State(quiet), VOMIX_INITIAL);
    EXPECT_EQ(Geti(quiet, VOMIX_BUFFERS_PROCESSED), 1);
}

TEST_F(Mixer, QueueAndUnqueue) {
    uint32_t s = 0;
    vomixCreateSounds(1, &s);
    const uint32_t a = Buffer16({1, 2}), b = Buffer16({3, 4}), other_rate = Buffer16({5, 6}, 11025);
    const uint32_t two[] = {a, b};
    vomixSoundQueue(s, 2, two);
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_QUEUED), 2);
    EXPECT_EQ(Geti(s, VOMIX_SOURCE_TYPE), VOMIX_STREAMING);
    const uint32_t mismatch[] = {b, other_rate};
    vomixSoundQueue(s, 2, mismatch);
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_QUEUED), 2);   // a differing rate queues nothing
    vomixSetSoundi(s, VOMIX_SOURCE_RELATIVE, 1);
    vomixSoundPlay(s);
    EXPECT_EQ(Mix(3), (std::vector<int16_t>{1, 2, 3}));
    uint32_t out[2] = {99, 99};
    vomixSoundUnqueue(s, 2, out);                 // only one is processed
    EXPECT_EQ(out[0], 99u);
    vomixSoundUnqueue(s, 1, out);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_QUEUED), 1);
    vomixSetSoundi(s, VOMIX_LOOPING, 1);
    vomixSoundStop(s);
    vomixSoundUnqueue(s, 1, out);                 // a looping source unqueues nothing
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_QUEUED), 1);
    // A static source refuses queueing.
    const uint32_t fixed = Source(a);
    vomixSoundQueue(fixed, 1, &b);
    EXPECT_EQ(Geti(fixed, VOMIX_BUFFERS_QUEUED), 1);
}

TEST_F(Mixer, ReleasedRecordsAreHandedOutAgain) {
    uint32_t first[3] = {};
    vomixCreateSounds(3, first);
    EXPECT_EQ(first[0], 1u);
    vomixKillSounds(1, &first[1]);
    uint32_t again = 0;
    vomixCreateSounds(1, &again);
    EXPECT_EQ(again, first[1]);
    // The table holds 63 sources besides the reserved one; beyond it ids stay untouched.
    std::vector<uint32_t> rest(70, 0);
    vomixCreateSounds(70, rest.data());
    EXPECT_EQ(rest[59], 63u);
    EXPECT_EQ(rest[60], 0u);
    uint32_t b = 0;
    vomixCreateBuffers(1, &b);
    vomixKillBuffers(1, &b);
    uint32_t b2 = 0;
    vomixCreateBuffers(1, &b2);
    EXPECT_EQ(b2, b);
}

// Released sample memory waits for the audio thread: one block per mix; a full list is freed at
// once under the lock (the sanitizer build proves nothing leaks).
TEST_F(Mixer, GarbageIsFreedOneBlockPerMix) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(Buffer16({1, 2, 3}));
    vomixKillBuffers(3, ids.data());
    EXPECT_EQ(vomixGarbageCount(), 3);
    Mix(4);
    EXPECT_EQ(vomixGarbageCount(), 2);
    Mix(4);
    Mix(4);
    EXPECT_EQ(vomixGarbageCount(), 0);
    for (int i = 0; i < kVomixMaxGarbage + 20; ++i) {
        const uint32_t b = Buffer16({1, 2});
        vomixKillBuffers(1, &b);
    }
    EXPECT_EQ(vomixGarbageCount(), kVomixMaxGarbage);
}

TEST_F(Mixer, TheItemPoolIsBounded) {
    uint32_t s = 0;
    vomixCreateSounds(1, &s);
    const uint32_t b = Buffer16({1, 2});
    std::vector<uint32_t> many(kVomixMaxItems, b);
    vomixSoundQueue(s, kVomixMaxItems - 1, many.data());
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_QUEUED), kVomixMaxItems - 1);
    vomixSoundQueue(s, 2, many.data());
    EXPECT_EQ(Geti(s, VOMIX_BUFFERS_QUEUED), kVomixMaxItems - 1);
    vomixKillSounds(1, &s);   // the items go back with the source
    uint32_t t = 0;
    vomixCreateSounds(1, &t);
    vomixSoundQueue(t, 2, many.data());
    EXPECT_EQ(Geti(t, VOMIX_BUFFERS_QUEUED), 2);
}

TEST_F(Mixer, ReuploadWhilePlayingKeepsTheSourceSafe) {
    const uint32_t b = Buffer16({7, 7, 7, 7});
    const uint32_t s = Source(b, 1.0f, 1.0f, 1);
    vomixSoundPlay(s);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{7, 7}));
    vomixSetBufferData(b, VOMIX_FORMAT_MONO16, nullptr, 0, 22050);   // two silent frames
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{0, 0}));
    const int16_t more[] = {9, 9, 9, 9, 9, 9};
    vomixSetBufferData(b, VOMIX_FORMAT_MONO16, more, sizeof more, 22050);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{9, 9}));
    vomixSetBufferData(b, 0x1234, more, sizeof more, 22050);        // unknown format: refused
    uint32_t size = 0;
    vomixGetBufferInfo(b, &size, nullptr, nullptr);
    EXPECT_EQ(size, 4u);
}

// Muted, the callback hands the device silence while the mix runs on: a sound of 600 samples still
// ends within two blocks of 512, and once heard again a new sound comes out at its level (1000 at
// gain 1).
TEST_F(Mixer, TheMutedOutputIsSilentWhileTheMixRunsOn) {
    const uint32_t a = Source(Buffer16(std::vector<int16_t>(600, 1000)));
    vomixSoundPlay(a);
    alSoundSetMuted(1);
    std::vector<int16_t> block(512, int16_t(-1));
    mixAudio(nullptr, reinterpret_cast<uint8_t*>(block.data()), int(block.size() * 2));
    EXPECT_EQ(block, std::vector<int16_t>(512, 0));
    EXPECT_EQ(State(a), VOMIX_PLAYING);
    mixAudio(nullptr, reinterpret_cast<uint8_t*>(block.data()), int(block.size() * 2));
    EXPECT_EQ(block, std::vector<int16_t>(512, 0));
    EXPECT_EQ(State(a), VOMIX_STOPPED);

    alSoundSetMuted(0);
    const uint32_t b = Source(Buffer16(std::vector<int16_t>(600, 1000)));
    vomixSoundPlay(b);
    mixAudio(nullptr, reinterpret_cast<uint8_t*>(block.data()), int(block.size() * 2));
    EXPECT_EQ(block, std::vector<int16_t>(512, 1000));
}

// The SDL glue opens the dummy output and its callback fills whole blocks with the mix.
TEST(MixerOutput, DummyDeviceRunsTheCallback) {
    ASSERT_EQ(vomixInitialize(), 1);
    std::vector<int16_t> block(kVomixCallbackSamples, int16_t(-1));
    mixAudio(nullptr, reinterpret_cast<uint8_t*>(block.data()), int(block.size() * 2));
    EXPECT_EQ(block, std::vector<int16_t>(kVomixCallbackSamples, 0));
    vomixDestroy();
    vomixDestroy();   // twice is harmless
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With no device (SDL's ALSA driver over an ALSA configuration that names none) one log line tells
// why, the audio library's own reports stay off the terminal, and the mix still runs in time unheard:
// a tenth of a second of sound ends, as it would on a device (the menus wait for their click to
// end, the game for its speech). Run in a child process, whose standard output and error stream go
// to files; the child's exit status says what it saw.
TEST(MixerOutput, NoDeviceRunsTheMixUnheardWithOneLogLine) {
    enum : int { kEnded = 0, kDeviceOpened = 1, kNeverEnded = 2, kDriverNotGivenBack = 3, kNoFiles = 100 };
    char pattern[] = "/tmp/vomix_no_device_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "asound.conf") << "# no devices\n";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(kNoFiles);
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
        const int opened = vomixInitialize();
        const char* driver = getenv("SDL_AUDIODRIVER");
        const bool given_back = driver && std::string(driver) == "alsa";
        const std::vector<int16_t> tenth(2205, 1000);
        uint32_t buffer = 0, sound = 0;
        vomixCreateBuffers(1, &buffer);
        vomixSetBufferData(buffer, VOMIX_FORMAT_MONO16, tenth.data(), uint32_t(tenth.size() * 2), 22050);
        vomixCreateSounds(1, &sound);
        vomixSetSoundi(sound, VOMIX_BUFFER, int(buffer));
        vomixSoundPlay(sound);
        // Far longer than the sound, so that only a mix that never runs fails.
        int state = VOMIX_PLAYING;
        for (int waited_ms = 0; waited_ms < 10000 && state == VOMIX_PLAYING; waited_ms += 10) {
            usleep(10000);
            vomixGetSoundi(sound, VOMIX_SOURCE_STATE, &state);
        }
        vomixDestroy();
        _exit(opened != 0 ? kDeviceOpened : !given_back ? kDriverNotGivenBack : state == VOMIX_PLAYING ? kNeverEnded : kEnded);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kEnded);
    const std::string out = ReadAll(dir / "out"), err = ReadAll(dir / "err");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(err, "");
    const std::string line = "No sound device: the game runs silent (";
    const size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
