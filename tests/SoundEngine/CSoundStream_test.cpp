// The streamed sound object over the mixer's tables (the mix driven by the test), with files from
// the WAV writer: block refilling, the end of a file, looping by re-reading, the rewind on stop,
// pause, restart, and the gains and pitch it hands the mixer (including the 3-D attenuation that
// each update applies).
#include "SoundEngine/CSoundStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/vomix.h"
#include "fixtures/fixture_files.h"
#include "fixtures/wav_writer.h"
#include "support/temp_root.h"

namespace {

constexpr int kBlockSamples = 8192;   // a 16384-byte block of 16-bit mono samples

// Mono 16-bit samples 1, 2, 3 ... n at 22050 Hz (the mixer's own rate, so one output sample per
// sample and the output shows which sample played).
std::vector<uint8_t> Ramp(int n, uint32_t declared_data = 0) {
    std::vector<int16_t> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) samples[size_t(i)] = int16_t(i + 1);
    return WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 16)}, {"data", Pcm16Bytes(samples), declared_data}});
}

class SoundStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        vomixInitializeTables();
        CSoundManager::SetMasterVolume(1.0f);
        baseline_ = LiveBuffers();
    }
    void TearDown() override {
        stream_.reset();
        CSoundManager::DestroySoundManager();
        CSoundManager::SetMasterVolume(1.0f);
        vomixDestroy();
    }
    CSoundStream& Open(const std::vector<uint8_t>& file, bool three_d = false, unsigned rate = 0) {
        EXPECT_TRUE(WriteFixtureFile(root_.path(), "sounds/stream.wav", file));
        stream_ = std::make_unique<CSoundStream>("Sounds\\STREAM.WAV", rate, 6, three_d);
        return *stream_;
    }
    static std::vector<int16_t> Mix(int n) {
        std::vector<int16_t> out(size_t(n), 0);
        vomixMixMono16(out.data(), n);
        return out;
    }
    int Source(int param) const {
        int v = -99;
        vomixGetSoundi(stream_->source(), param, &v);
        return v;
    }
    float SourceF(int param) const {
        float v = -99.0f;
        vomixGetSoundf(stream_->source(), param, &v);
        return v;
    }
    static int LiveBuffers() {
        int n = 0;
        for (uint32_t id = 1; id < uint32_t(kVomixMaxBuffers); ++id) n += vomixValidBuffer(id);
        return n;
    }
    // Expects out[i] == first + i (samples of the ramp), wrapping after `wrap` samples.
    static void ExpectRamp(const std::vector<int16_t>& out, int first, int wrap = 1 << 30) {
        for (size_t i = 0; i < out.size(); ++i) {
            const int want = (first - 1 + int(i)) % wrap + 1;
            if (out[i] != want) {
                ADD_FAILURE() << "sample " << i << ": " << out[i] << ", want " << want;
                return;
            }
        }
    }

    TempDataRoot root_;
    std::unique_ptr<CSoundStream> stream_;
    int baseline_ = 0;
};

}  // namespace

TEST_F(SoundStreamTest, ConstructionReadsTheFormatAndOpensNoSource) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        unsigned rate;
        float base;
        uint32_t duration;   // ms
    };
    const Case cases[] = {
        // 40960 bytes / 2 / 22050 Hz = 0.9288 s
        {"16-bit 22050 Hz at its own rate", Ramp(20480), 0, 22050.0f, 928},
        // the same bytes at 11025 Hz take twice as long
        {"played at 11025 Hz", Ramp(20480), 11025, 22050.0f, 1857},
        // 11025 bytes of 8-bit mono at 11025 Hz = 1 s
        {"8-bit 11025 Hz", WritePcmWav(1, 11025, 8, std::vector<uint8_t>(11025, 128)), 0, 11025.0f, 1000},
        // no format: the decoder refuses the file, nothing to play, no division by zero
        {"no format chunk", WriteWavBytes({{"data", std::vector<uint8_t>(100, 1)}}), 0, 11025.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoundStream& s = Open(c.file, false, c.rate);
        EXPECT_EQ(s.state(), CSoundBase::kStopped);
        EXPECT_EQ(s.source(), 0u);
        EXPECT_EQ(s.slot_count(), 0);
        EXPECT_EQ(s.channel(), 6);
        EXPECT_FALSE(s.loop());
        EXPECT_FLOAT_EQ(s.base_frequency(), c.base);
        EXPECT_EQ(s.duration(), c.duration);
    }
    EXPECT_EQ(LiveBuffers(), baseline_);
}

TEST_F(SoundStreamTest, PlaysItsFileBlockByBlockAndStopsByItselfAtTheEnd) {
    // 20480 samples: two full blocks queued at the start, a half block read at the first refill.
    // The mixer counts a block processed once it has moved past its end, so the test mixes half
    // blocks and updates after each, as the game's frames would.
    CSoundStream& s = Open(Ramp(20480));
    ASSERT_EQ(s.Play(), 1);
    EXPECT_EQ(s.state(), CSoundBase::kPlaying);
    ASSERT_NE(s.source(), 0u);
    EXPECT_EQ(s.slot_count(), 2);
    EXPECT_EQ(Source(VOMIX_BUFFERS_QUEUED), 2);
    EXPECT_EQ(Source(VOMIX_SOURCE_STATE), VOMIX_PLAYING);
    EXPECT_EQ(Source(VOMIX_LOOPING), 0);
    EXPECT_EQ(LiveBuffers(), baseline_ + 2);

    constexpr int kHalf = kBlockSamples / 2;
    ExpectRamp(Mix(kHalf), 1);
    s.Update(0);
    ExpectRamp(Mix(kHalf), 4097);                  // the end of block 1
    s.Update(0);
    EXPECT_EQ(s.slot_count(), 2);
    ExpectRamp(Mix(kHalf), 8193);                  // block 2 starts: block 1 processed
    s.Update(0);                                   // block 1 refilled with samples 16385 to 20480
    EXPECT_EQ(Source(VOMIX_BUFFERS_QUEUED), 2);
    EXPECT_EQ(s.slot_count(), 2);
    EXPECT_EQ(LiveBuffers(), baseline_ + 2);
    ExpectRamp(Mix(kHalf), 12289);                 // the end of block 2
    s.Update(0);
    ExpectRamp(Mix(kHalf), 16385);                 // the refilled half block: block 2 processed
    s.Update(0);                                   // nothing more to read: block 2 released
    EXPECT_EQ(Source(VOMIX_BUFFERS_QUEUED), 1);
    EXPECT_EQ(s.slot_count(), 1);
    EXPECT_EQ(LiveBuffers(), baseline_ + 1);
    EXPECT_EQ(s.state(), CSoundBase::kPlaying);
    EXPECT_EQ(Mix(64), std::vector<int16_t>(64, 0));   // the mixer ran out
    const uint32_t source = s.source();
    s.Update(0);                                   // both blocks played after the last empty read
    EXPECT_EQ(s.state(), CSoundBase::kStopped);
    EXPECT_EQ(s.source(), 0u);
    EXPECT_EQ(s.slot_count(), 0);
    EXPECT_EQ(vomixValidSound(source), 0);
    EXPECT_EQ(LiveBuffers(), baseline_);
    // Once stopped, updates do nothing.
    s.Update(0);
    EXPECT_EQ(s.state(), CSoundBase::kStopped);
}

TEST_F(SoundStreamTest, AFileShorterThanABlockQueuesOneBlock) {
    CSoundStream& s = Open(Ramp(3000));
    s.Play();
    EXPECT_EQ(s.slot_count(), 1);
    EXPECT_EQ(Source(VOMIX_BUFFERS_QUEUED), 1);
    ExpectRamp(Mix(3000), 1);
    EXPECT_EQ(Mix(10), std::vector<int16_t>(10, 0));
    s.Update(0);
    EXPECT_EQ(s.state(), CSoundBase::kStopped);
    EXPECT_EQ(LiveBuffers(), baseline_);
}

TEST_F(SoundStreamTest, ALoopingStreamReadsItsFileAgainAndNeverStops) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int length;   // samples the file really holds
    };
    const Case cases[] = {
        {"6000 samples", Ramp(6000), 6000},
        {"20000 samples", Ramp(20000), 20000},
        // A data chunk declaring more than the file holds: only the bytes present loop.
        {"cut short", Ramp(3000, 100000), 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoundStream& s = Open(c.file);
        s.SetLoop(true);
        s.Play();
        EXPECT_EQ(Source(VOMIX_LOOPING), 0);   // it loops by reading, never in the mixer
        EXPECT_EQ(s.slot_count(), 2);
        int played = 0;
        for (int block = 0; block < 6; ++block) {
            ExpectRamp(Mix(kBlockSamples), played % c.length + 1, c.length);
            played += kBlockSamples;
            s.Update(0);
            EXPECT_EQ(s.state(), CSoundBase::kPlaying);
            EXPECT_EQ(Source(VOMIX_BUFFERS_QUEUED), 2);
            EXPECT_EQ(s.slot_count(), 2);
        }
        s.Stop();
        EXPECT_EQ(LiveBuffers(), baseline_);
    }
}

TEST_F(SoundStreamTest, SetLoopTakesEffectAtTheNextRead) {
    CSoundStream& s = Open(Ramp(20480));
    s.Play();   // not looping: blocks 1 to 8192 and 8193 to 16384 read
    s.SetLoop(true);
    // Half blocks with an update after each. The refills read 16385 to 20480 then 1 to 4096
    // (looping), then 4097 to 12288; looping ends there, so the next refill reads 12289 to the
    // end of the file, and the one after finds nothing.
    std::vector<int16_t> heard;
    for (int half = 0; half < 12; ++half) {
        if (half == 5) s.SetLoop(false);
        const std::vector<int16_t> out = Mix(kBlockSamples / 2);
        heard.insert(heard.end(), out.begin(), out.end());
        s.Update(0);
    }
    ASSERT_EQ(heard.size(), 12u * 4096);
    ExpectRamp({heard.begin(), heard.begin() + 40960}, 1, 20480);   // the file twice over
    EXPECT_EQ(std::vector<int16_t>(heard.begin() + 40960, heard.end()), std::vector<int16_t>(8192, 0));
    EXPECT_EQ(s.state(), CSoundBase::kStopped);
    EXPECT_EQ(LiveBuffers(), baseline_);
}

TEST_F(SoundStreamTest, StoppingReleasesEverythingAndRewinds) {
    CSoundStream& s = Open(Ramp(20480));
    s.Play();
    ExpectRamp(Mix(kBlockSamples + 500), 1);
    s.Update(0);
    const uint32_t source = s.source();
    EXPECT_EQ(s.Stop(), 1);
    EXPECT_EQ(s.state(), CSoundBase::kStopped);
    EXPECT_EQ(s.source(), 0u);
    EXPECT_EQ(s.slot_count(), 0);
    EXPECT_EQ(vomixValidSound(source), 0);
    EXPECT_EQ(LiveBuffers(), baseline_);
    EXPECT_EQ(Mix(16), std::vector<int16_t>(16, 0));
    EXPECT_EQ(s.Stop(), 1);   // a second stop is harmless
    EXPECT_EQ(LiveBuffers(), baseline_);

    // The next play starts at the first sample and streams on as before.
    s.Play();
    EXPECT_EQ(s.slot_count(), 2);
    ExpectRamp(Mix(kBlockSamples), 1);
    s.Update(0);
    ExpectRamp(Mix(kBlockSamples), 8193);

    // Deleting a playing stream stops it first.
    stream_.reset();
    EXPECT_EQ(LiveBuffers(), baseline_);
}

TEST_F(SoundStreamTest, PauseHoldsThePlaceAndResumeGoesOn) {
    CSoundStream& s = Open(Ramp(20480));
    s.Play();
    ExpectRamp(Mix(100), 1);
    s.Pause();
    EXPECT_EQ(s.state(), CSoundBase::kPaused);
    EXPECT_EQ(Source(VOMIX_SOURCE_STATE), VOMIX_PAUSED);
    EXPECT_EQ(Mix(50), std::vector<int16_t>(50, 0));
    s.Update(0);   // nothing happens while paused
    EXPECT_EQ(s.state(), CSoundBase::kPaused);
    s.Resume();
    EXPECT_EQ(s.state(), CSoundBase::kPlaying);
    ExpectRamp(Mix(100), 101);
    // A paused stream can be stopped.
    s.Pause();
    s.Stop();
    EXPECT_EQ(s.state(), CSoundBase::kStopped);
    EXPECT_EQ(LiveBuffers(), baseline_);
}

TEST_F(SoundStreamTest, RestartPlaysAStoppedStreamAndRestartsTheSource) {
    CSoundStream& s = Open(Ramp(20480));
    // Stopped: a full play.
    EXPECT_EQ(s.Restart(), 1);
    EXPECT_EQ(s.state(), CSoundBase::kPlaying);
    EXPECT_EQ(s.slot_count(), 2);
    ExpectRamp(Mix(300), 1);
    // Playing: the source starts again from its first queued buffer.
    s.Restart();
    EXPECT_EQ(s.state(), CSoundBase::kPlaying);
    ExpectRamp(Mix(300), 1);
    // Paused: the source plays on from where it was, the object's state is left as it is.
    s.Pause();
    s.Restart();
    EXPECT_EQ(s.state(), CSoundBase::kPaused);
    EXPECT_EQ(Source(VOMIX_SOURCE_STATE), VOMIX_PLAYING);
    ExpectRamp(Mix(100), 301);
}

TEST_F(SoundStreamTest, AStreamWithNoDataQueuesNothing) {
    struct Case {
        const char* name;
        bool write;
        std::vector<uint8_t> file;
        bool loop;
    };
    const Case cases[] = {
        {"missing file", false, {}, false},
        {"missing file, looping", false, {}, true},
        {"data after an unlisted chunk", true,
         WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 16)}, {"LIST", {1, 2}}, {"data", Pcm16Bytes(std::vector<int16_t>(500, 7))}}),
         true},
        {"empty data chunk, looping", true, WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 16)}, {"data", {}}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stream_.reset();
        if (c.write) {
            Open(c.file);
        } else {
            stream_ = std::make_unique<CSoundStream>("sounds/missing.wav", 0, 6, false);
        }
        CSoundStream& s = *stream_;
        s.SetLoop(c.loop);
        EXPECT_EQ(s.duration(), 0u);
        s.Play();   // returns at once, even when looping
        EXPECT_EQ(s.slot_count(), 0);
        EXPECT_EQ(Source(VOMIX_BUFFERS_QUEUED), 0);
        EXPECT_EQ(LiveBuffers(), baseline_);
        EXPECT_EQ(Mix(32), std::vector<int16_t>(32, 0));
        s.Update(0);
        s.Stop();
        EXPECT_EQ(s.state(), CSoundBase::kStopped);
        EXPECT_EQ(s.source(), 0u);
        EXPECT_EQ(LiveBuffers(), baseline_);
    }
}

TEST_F(SoundStreamTest, GainAndPitchHandedToTheMixer) {
    CSoundManager::SetMasterVolume(0.5f);
    CSoundStream& s = Open(Ramp(20480));
    // A stopped stream only remembers its volume and pitch.
    s.SetVolume(0.8f);
    s.SetFrequencyShift(1.5f);
    EXPECT_EQ(s.source(), 0u);
    s.Play();
    // The first play sends the volume itself and the stored pitch.
    EXPECT_NEAR(SourceF(VOMIX_GAIN), 0.8f, 1.0f / 16384);
    EXPECT_FLOAT_EQ(SourceF(VOMIX_PITCH), 1.5f);
    // A 2-D stream keeps that gain through updates until its volume changes: then
    // volume x master x 0.7 = 0.4 x 0.5 x 0.7 = 0.14.
    s.Update(0);
    EXPECT_NEAR(SourceF(VOMIX_GAIN), 0.8f, 1.0f / 16384);
    s.SetVolume(0.4f);
    EXPECT_NEAR(SourceF(VOMIX_GAIN), 0.14f, 1.0f / 16384);
    s.SetFrequencyShift(0.5f);
    EXPECT_FLOAT_EQ(SourceF(VOMIX_PITCH), 0.5f);
}

TEST_F(SoundStreamTest, A3DStreamIsAttenuatedByDistanceOnEachUpdate) {
    CSoundManager::CreateSoundManager();
    CSoundManager::SetMasterVolume(0.5f);
    CSoundManager::GetInstance()->SetListenerPosition(100.0f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        float x;       // the stream at (x, 0, 0), the listener at (100, 0, 0)
        float gain;    // after the first update, the volume 0.8 at play
    };
    const Case cases[] = {
        // within the reference distance the attenuation is 1.0: the raw volume stays
        {"900 away", 1000.0f, 0.8f},
        // 2000 away: 1000 / 2000 = 0.5; 0.8 x 0.5 x master 0.5 x 0.7 = 0.14
        {"2000 away", 2100.0f, 0.14f},
        // 4000 away: 0.25; 0.8 x 0.25 x 0.5 x 0.7 = 0.07
        {"4000 behind", -3900.0f, 0.07f},
        // past the maximum distance: held at 0.05; 0.8 x 0.05 x 0.5 x 0.7 = 0.014
        {"50000 away", 50100.0f, 0.014f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoundStream& s = Open(Ramp(20480), true);
        s.SetVolume(0.8f);
        s.SetPosition(c.x, 0.0f, 0.0f);
        s.Play();
        EXPECT_NEAR(SourceF(VOMIX_GAIN), 0.8f, 1.0f / 16384);   // the play itself is not attenuated
        s.Update(0);
        EXPECT_NEAR(SourceF(VOMIX_GAIN), c.gain, 1.0f / 16384);
        s.Stop();
    }
    // The stream moves closer while it plays: the next update follows.
    CSoundStream& s = Open(Ramp(20480), true);
    s.SetVolume(0.8f);
    s.SetPosition(50100.0f, 0.0f, 0.0f);
    s.Play();
    s.Update(0);
    EXPECT_NEAR(SourceF(VOMIX_GAIN), 0.014f, 1.0f / 16384);
    s.SetPosition(2100.0f, 0.0f, 0.0f);
    s.Update(0);
    EXPECT_NEAR(SourceF(VOMIX_GAIN), 0.14f, 1.0f / 16384);
    // A paused stream is not updated.
    s.Pause();
    s.SetPosition(4100.0f, 0.0f, 0.0f);
    s.Update(0);
    EXPECT_NEAR(SourceF(VOMIX_GAIN), 0.14f, 1.0f / 16384);
}
