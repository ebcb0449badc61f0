// The back-end table over the sound manager, sound objects and the mixer (tables only, the mix
// driven by the test), with sample files from the WAV writer.
#include "SoundEngine/sound_calls.h"

#include <gtest/gtest.h>

#include <vector>

#include "SoundEngine/sound_types.h"
#include "SoundEngine/CSoundBase.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/vomix.h"
#include "fixtures/fixture_files.h"
#include "fixtures/wav_writer.h"
#include "support/temp_root.h"

namespace {

class BackEnd : public ::testing::Test {
protected:
    void SetUp() override {
        vomixInitializeTables();
        CResourceManager::Instance().Reset();
        OpenAl_ResetChannels();
        CSoundManager::SetMasterVolume(1.0f);
        std::vector<int16_t> ramp(2205);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(1000 + i);
        ASSERT_TRUE(WriteFixtureFile(root.path(), "sounds/ramp.wav", WritePcmWav(1, 11025, 16, Pcm16Bytes(ramp))));
        ASSERT_TRUE(WriteFixtureText(root.path(), "audio/radio/radiostation.txt",
                                     "3\n(\nsongs = [m]\n)\n(\nsongs = [a, b]\n)\n(\nsongs = []\n)\n"));
        const std::vector<int16_t> short_track(100, 500);
        for (const char* t : {"audio/radio/m.wav", "audio/radio/a.wav", "audio/radio/b.wav"})
            ASSERT_TRUE(WriteFixtureFile(root.path(), t, WritePcmWav(1, 22050, 16, Pcm16Bytes(short_track))));
        ASSERT_EQ(InitOpenAlSound(), 1);
        SAMPLE s;
        s.flags = SAMPLE_2D;
        EXPECT_EQ(SoundCalls.LoadSoundBuffer(5, "Sounds\\RAMP.WAV", &s), 0);
        SoundCalls.DuplicateSample(5, 3);
    }
    void TearDown() override {
        SoundCalls.CloseAudio();
        vomixDestroy();
    }
    static unsigned long Status(int channel) {
        unsigned long status = 77;
        SoundCalls.GetChannelStatus(channel, &status);
        return status;
    }
    TempDataRoot root;
};

TEST_F(BackEnd, EveryTableSlotIsFilled) {
    const void* const* slots = reinterpret_cast<const void* const*>(&SoundCalls);
    for (size_t i = 0; i < sizeof SoundCalls / sizeof(void*); ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
    const SSoundResource* r = CResourceManager::Instance().GetSoundResource(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->file_name, "sounds/ramp.wav");
    EXPECT_EQ(r->kind, 1);
    EXPECT_EQ(r->positional, 0);
}

TEST_F(BackEnd, StartedAtGainZeroCountsAsPlayingWithoutAnObject) {
    SoundCalls.SetChannelVolume(3, -10000);
    EXPECT_EQ(SoundCalls.PlayChannel(3, 1), 1);
    EXPECT_EQ(CSoundManager::GetInstance()->GetIfExistSound(5, 3), nullptr);
    EXPECT_EQ(Status(3), 5ul);
    SoundCalls.PlayChannel(3, 0);
    EXPECT_EQ(Status(3), 1ul);
    // The first audible volume creates the object and plays it.
    SoundCalls.SetChannelVolume(3, 0);
    CSoundBase* s = CSoundManager::GetInstance()->GetIfExistSound(5, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->state(), CSoundBase::kPlaying);
    EXPECT_FLOAT_EQ(s->base_frequency(), 11025.0f);
    EXPECT_EQ(s->duration(), 200u);
    // The sample's own rate doubled: a shift of 2.0.
    SoundCalls.SetChannelFrequency(3, 22050);
    EXPECT_FLOAT_EQ(s->pitch(), 2.0f);
    SoundCalls.SetChannelFrequency(3, 0);
    EXPECT_FLOAT_EQ(s->pitch(), 2.0f);
    // A volume of -10000 stops the object but the channel still reads as playing.
    SoundCalls.SetChannelVolume(3, -10000);
    EXPECT_EQ(s->state(), CSoundBase::kStopped);
    EXPECT_EQ(Status(3), 1ul);
    SoundCalls.StopChannel(3);
    EXPECT_EQ(Status(3), 32ul);
}

TEST_F(BackEnd, AMemorySoundPlaysThroughTheMixerAndEnds) {
    SoundCalls.SetChannelVolume(3, 0);
    SoundCalls.PlayChannel(3, 0);
    CSoundBase* s = CSoundManager::GetInstance()->GetIfExistSound(5, 3);
    ASSERT_NE(s, nullptr);
    // First play: raw volume 1.0; 11025 Hz plays at half step: 1000, 1000.5 -> 1000, 1001 ...
    std::vector<int16_t> out(4);
    vomixMixMono16(out.data(), 4);
    EXPECT_EQ(out, (std::vector<int16_t>{1000, 1000, 1001, 1001}));
    // 2205 frames at 11025 Hz take 4410 output samples; then the next update releases the source.
    std::vector<int16_t> rest(5000);
    vomixMixMono16(rest.data(), 5000);
    EXPECT_EQ(rest[4999], 0);
    UpdateOpenAl(0);
    EXPECT_EQ(s->state(), CSoundBase::kStopped);
    EXPECT_EQ(s->source(), 0u);
    EXPECT_EQ(Status(3), 32ul);
}

TEST_F(BackEnd, NoManagerMeansNothingHappens) {
    SoundCalls.CloseAudio();
    EXPECT_EQ(OpenAl_IsEnable(), 0);
    EXPECT_EQ(SoundCalls.PlayChannel(3, 0), 0);
    EXPECT_EQ(Status(3), 77ul);   // left untouched
    SoundCalls.SetChannelVolume(3, 0);
    SoundCalls.SetChannelVolume(99, 0);   // out of range: ignored
    EXPECT_EQ(SoundCalls.PlayChannel(-1, 0), 0);
}

TEST_F(BackEnd, FakeDisableKeepsTheFirstVolume) {
    CSoundManager::SetMasterVolume(0.6f);
    OpenAl_FakeDisableSound();
    OpenAl_FakeDisableSound();
    EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), 0.0f);
    OpenAl_FakeEnableSound();
    EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), 0.6f);
}

TEST_F(BackEnd, AttenuationTable) {
    const CSoundManager* m = CSoundManager::GetInstance();
    struct Case { float d, want; };
    for (const Case c : {Case{0, 1.0f}, {1000, 1.0f}, {2000, 0.5f}, {20000, 0.05f}, {50000, 0.05f}})
        EXPECT_FLOAT_EQ(m->CalcAttenuation(c.d), c.want) << c.d;
}

TEST_F(BackEnd, PlaylistsMusicAndTheCountedPause) {
    gCurrentPlaylist = -1;
    PlayBackgroundMusic(2);     // an empty station plays nothing and never divides by zero
    EXPECT_EQ(IsBackgroundMusicPlaying(), 0);
    PlayBackgroundMusic(1);
    EXPECT_EQ(IsBackgroundMusicPlaying(), 1);
    PlayBackgroundMusic(4);     // stands for the last station, 1
    EXPECT_EQ(gCurrentPlaylist, 1);
    PlayBackgroundMusic(-1);
    EXPECT_EQ(gCurrentPlaylist, -1);
    StopBackgroundMusic();
    EXPECT_EQ(IsBackgroundMusicPlaying(), 0);
    PlayBackgroundMusic(1);
    const uint32_t music = CSoundManager::GetInstance()->music_source();
    float gain = 0;
    ChangeBackgroundMusicVolume(2.0f);
    vomixGetSoundf(music, VOMIX_GAIN, &gain);
    EXPECT_NEAR(gain, 1.27f * 0.7f, 0.0002f);
    ChangeBackgroundMusicVolume(-1.0f);
    vomixGetSoundf(music, VOMIX_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    // A track that ends is followed in the same update by the next of the station.
    std::vector<int16_t> out(300);
    vomixMixMono16(out.data(), 300);
    int state = 0;
    vomixGetSoundi(music, VOMIX_SOURCE_STATE, &state);
    EXPECT_EQ(state, VOMIX_STOPPED);
    UpdateOpenAl(0);
    vomixGetSoundi(music, VOMIX_SOURCE_STATE, &state);
    EXPECT_EQ(state, VOMIX_PLAYING);
    // Two pauses and one resume leave everything paused; the second resume restarts.
    CSoundManager_Pause();
    CSoundManager_Pause();
    EXPECT_EQ(IsBackgroundMusicPlaying(), 0);
    CSoundManager_Resume(false);
    EXPECT_EQ(IsBackgroundMusicPlaying(), 0);
    CSoundManager_Resume(false);
    EXPECT_EQ(IsBackgroundMusicPlaying(), 1);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 0);
}

TEST_F(BackEnd, InterruptionCountdown) {
    CSoundManager_DeactivateContext(4);
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);
    g_iResumeCounter = 0;
    for (int poll = 1; poll <= 3; ++poll) {
        CSoundManager_UpdateOtherAudioStates();
        EXPECT_EQ(CSoundManager::GetInstance(), nullptr) << poll;
    }
    CSoundManager_UpdateOtherAudioStates();
    EXPECT_NE(CSoundManager::GetInstance(), nullptr);
    EXPECT_EQ(g_iResumeCounter, -1);
    EXPECT_EQ(CSoundManager::s_musicPauseCount, 0);
    CSoundManager_DeactivateContext(3);   // a sound unload arms its own countdown of five
    for (int poll = 1; poll <= 4; ++poll) CSoundManager_UpdateOtherAudioStates();
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);
    CSoundManager_UpdateOtherAudioStates();
    EXPECT_NE(CSoundManager::GetInstance(), nullptr);
    // Armed without a deactivation: the first poll cancels it.
    g_iResumeCounter = 0;
    CSoundManager_UpdateOtherAudioStates();
    EXPECT_EQ(g_iResumeCounter, -1);
}

}  // namespace
