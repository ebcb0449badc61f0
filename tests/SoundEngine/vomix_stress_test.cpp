// The game thread starts, changes and stops 1,000 sounds while an audio thread mixes. Built a second
// time under the thread sanitizer by scripts/tsan_mixer, which must report no race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "SoundEngine/vomix.h"

namespace {

constexpr int kSounds = 1000;
constexpr int kAlive = 48;   // sources playing at once

struct Live {
    uint32_t source = 0;
    uint32_t buffer = 0;
    bool stopped_by_us = false;
};

int State(uint32_t source) {
    int state = 0;
    vomixGetSoundi(source, VOMIX_SOURCE_STATE, &state);
    return state;
}

// Runs the game thread's side: every sound gets its own buffer (a short 16-bit ramp, 128 to 384
// frames) and source; a third are changed while playing, a sixth are stopped early, the rest must
// end by themselves, which proves the audio thread played them (no lost sound).
void GameThread(int* ended_by_mixer, int* stopped_early) {
    std::vector<Live> live;
    uint32_t seed = 12345;
    auto next = [&seed]() { seed = seed * 69069u + 1u; return seed >> 8; };
    auto retire = [&](size_t i) {
        vomixSoundStop(live[i].source);
        vomixSetSoundi(live[i].source, VOMIX_BUFFER, 0);
        vomixKillSounds(1, &live[i].source);
        vomixKillBuffers(1, &live[i].buffer);
        live[i] = live.back();
        live.pop_back();
    };
    for (int n = 0; n < kSounds; ++n) {
        while (live.size() >= kAlive) {
            bool any = false;
            for (size_t i = 0; i < live.size();) {
                if (State(live[i].source) == VOMIX_STOPPED) {
                    if (live[i].stopped_by_us) ++*stopped_early;
                    else ++*ended_by_mixer;
                    retire(i);
                    any = true;
                } else {
                    ++i;
                }
            }
            if (!any) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Live s;
        vomixCreateBuffers(1, &s.buffer);
        vomixCreateSounds(1, &s.source);
        ASSERT_NE(s.buffer, 0u);
        ASSERT_NE(s.source, 0u);
        std::vector<int16_t> ramp(128 + next() % 257);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(int(i * 97) % 20000 - 10000);
        vomixSetBufferData(s.buffer, VOMIX_FORMAT_MONO16, ramp.data(), uint32_t(ramp.size() * 2),
                           next() % 2 ? 22050 : 44100);
        vomixSetSoundi(s.source, VOMIX_SOURCE_RELATIVE, 1);
        vomixSetSoundi(s.source, VOMIX_BUFFER, int(s.buffer));
        vomixSetSoundf(s.source, VOMIX_GAIN, float(next() % 100) / 100.0f);
        vomixSoundPlay(s.source);
        live.push_back(s);
        // Change a few of the playing sounds.
        for (int k = 0; k < 3 && !live.empty(); ++k) {
            Live& c = live[next() % live.size()];
            switch (next() % 6) {
                case 0: vomixSetSoundf(c.source, VOMIX_PITCH, 0.5f + float(next() % 300) / 100.0f); break;
                case 1: vomixSetSoundf(c.source, VOMIX_GAIN, float(next() % 100) / 100.0f); break;
                case 2: vomixSoundPause(c.source); vomixSoundPlay(c.source); break;
                case 3: {
                    // Upload new samples into a playing buffer.
                    std::vector<int16_t> other(64 + next() % 200, int16_t(1000));
                    vomixSetBufferData(c.buffer, VOMIX_FORMAT_MONO16, other.data(), uint32_t(other.size() * 2), 22050);
                    break;
                }
                case 4:
                    if (next() % 2 == 0) {
                        vomixSoundStop(c.source);
                        c.stopped_by_us = true;
                    }
                    break;
                default: vomixSoundPlay(c.source); break;
            }
        }
    }
    // The rest end by themselves.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!live.empty() && std::chrono::steady_clock::now() < deadline) {
        for (size_t i = 0; i < live.size();) {
            if (State(live[i].source) == VOMIX_STOPPED) {
                if (live[i].stopped_by_us) ++*stopped_early;
                else ++*ended_by_mixer;
                retire(i);
            } else {
                ++i;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_TRUE(live.empty()) << live.size() << " sounds never ended";
}

void ExpectEverySoundAccountedFor(int ended_by_mixer, int stopped_early) {
    EXPECT_EQ(ended_by_mixer + stopped_early, kSounds);
    EXPECT_GT(ended_by_mixer, kSounds / 2);
    // Every source and buffer went back: a full table can be handed out again.
    std::vector<uint32_t> ids(kVomixMaxSounds - 1, 0);
    vomixCreateSounds(int(ids.size()), ids.data());
    EXPECT_NE(ids.back(), 0u);
}

// The audio thread is a plain thread that mixes as fast as it can: the most interleavings.
TEST(MixerStress, GameThreadAgainstABusyMixer) {
    vomixInitializeTables();
    std::atomic<bool> done{false};
    std::thread audio([&done] {
        std::vector<int16_t> block(kVomixCallbackSamples);
        while (!done.load()) vomixMixMono16(block.data(), int(block.size()));
    });
    int ended = 0, stopped = 0;
    GameThread(&ended, &stopped);
    done = true;
    audio.join();
    ExpectEverySoundAccountedFor(ended, stopped);
    vomixDestroy();
}

// The same through the SDL output (the dummy driver's audio thread runs the callback).
TEST(MixerStress, GameThreadAgainstTheAudioCallback) {
    ASSERT_EQ(vomixInitialize(), 1);
    int ended = 0, stopped = 0;
    GameThread(&ended, &stopped);
    ExpectEverySoundAccountedFor(ended, stopped);
    vomixDestroy();
}

}  // namespace
