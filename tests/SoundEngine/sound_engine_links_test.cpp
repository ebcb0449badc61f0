// The sound engine with what the game hands it: the runtime's flags it reads (the in-game flag, the
// full-screen map, the music volume) set by the test, and a fake links record standing in for the
// game's sound layer (its sample numbering and game sounds); the engine runs over the mixer's
// tables with sample files from the WAV writer.
#include "SoundEngine/sound_engine_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/CSoundBase.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/sound_types.h"
#include "SoundEngine/vomix.h"
#include "fixtures/fixture_files.h"
#include "fixtures/wav_writer.h"
#include "platform/hook_records.h"
#include "support/temp_root.h"

namespace {

// The game's values (the runtime's flags) and what the engine asked of the fake sound layer.
int32_t& in_game = gInGameSounds;
int32_t& map_shown = gbFullscreenMap;
float& music_volume = gMusicVolume;
std::vector<std::string> asked;

// Bank 15 starts at sample-table index 60; other ids are indices already.
int SampleIndex(int id) { return id < 4096 ? id : (id >> 12 == 15 ? 60 + (id & 0xFF) : -1); }
int SampleId(int index) { return index >= 60 ? 0xF000 + (index - 60) : index; }
void StopGame() { asked.push_back("stop"); }
void RestartGame() { asked.push_back("restart"); }

SOUND_ENGINE_HOOKS FakeGame() {
    SOUND_ENGINE_HOOKS l;
    l.sample_index = SampleIndex;
    l.sample_id = SampleId;
    l.stop_game_sounds = StopGame;
    l.restart_game_sounds = RestartGame;
    return l;
}

class HandedLinks : public ::testing::Test {
protected:
    void SetUp() override {
        in_game = map_shown = 0;
        music_volume = 1.0f;
        asked.clear();
        SetSoundEngineHooks(FakeGame());
        vomixInitializeTables();
        CResourceManager::Instance().Reset();
        OpenAl_ResetChannels();
        CSoundManager::SetMasterVolume(1.0f);
        CSoundManager::s_musicPauseCount = 0;
        const std::vector<int16_t> tone(2205, 1000);
        ASSERT_TRUE(WriteFixtureFile(root.path(), "sounds/tone.wav", WritePcmWav(1, 11025, 16, Pcm16Bytes(tone))));
        ASSERT_TRUE(WriteFixtureText(root.path(), "audio/radio/radiostation.txt", "2\n(\nsongs = [m]\n)\n(\nsongs = [a]\n)\n"));
        const std::vector<int16_t> track(100, 500);
        for (const char* t : {"audio/radio/m.wav", "audio/radio/a.wav"})
            ASSERT_TRUE(WriteFixtureFile(root.path(), t, WritePcmWav(1, 22050, 16, Pcm16Bytes(track))));
        ASSERT_EQ(InitOpenAlSound(), 1);
    }
    void TearDown() override {
        SoundCalls.CloseAudio();
        vomixDestroy();
        SetSoundEngineHooks(SOUND_ENGINE_HOOKS{});
        in_game = map_shown = 0;
        music_volume = 1.0f;
        CSoundManager::s_musicPauseCount = 0;
    }
    static float MusicGain() {
        float gain = -1;
        vomixGetSoundf(CSoundManager::GetInstance()->music_source(), VOMIX_GAIN, &gain);
        return gain;
    }
    TempDataRoot root;
};

TEST_F(HandedLinks, APauseInAGameStopsTheGameSoundsAndTheLastResumeRestartsThem) {
    struct Case {
        const char* name;
        int32_t in_game;
        std::vector<std::string> after_pause, after_resume;
    };
    const Case cases[] = {
        {"in a game", 1, {"stop"}, {"stop", "restart"}},
        {"in the front end", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        in_game = c.in_game;
        CSoundManager_Pause();
        CSoundManager_Pause();   // counted: only the first pause reaches the game
        EXPECT_EQ(asked, c.after_pause);
        CSoundManager_Resume(false);
        EXPECT_EQ(asked, c.after_pause);
        CSoundManager_Resume(false);
        EXPECT_EQ(asked, c.after_resume);
    }
    // A resume asked not to restart leaves the game's sounds to the caller.
    asked.clear();
    in_game = 1;
    CSoundManager_Pause();
    CSoundManager_Resume(true);
    EXPECT_EQ(asked, std::vector<std::string>{"stop"});
}

TEST_F(HandedLinks, TheFullScreenMapKeepsTheMusicThroughAPause) {
    for (int32_t shown : {1, 0}) {
        SCOPED_TRACE(shown);
        map_shown = shown;
        PlayBackgroundMusic(1);
        ASSERT_EQ(IsBackgroundMusicPlaying(), 1);
        CSoundManager_Pause();
        EXPECT_EQ(IsBackgroundMusicPlaying(), shown);
        CSoundManager_Resume(false);
        EXPECT_EQ(IsBackgroundMusicPlaying(), 1);
    }
}

TEST_F(HandedLinks, ATrackStartsAtTheGamesMusicVolume) {
    // Gain clamp(volume, 0, 1.27) x 0.7.
    const struct {
        float volume, gain;
    } cases[] = {{0.5f, 0.35f}, {2.0f, 0.889f}, {-1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        music_volume = c.volume;
        PlayBackgroundMusic(1);
        EXPECT_NEAR(MusicGain(), c.gain, 0.0002f);
    }
}

TEST_F(HandedLinks, SamplesAreKeptUnderTheGamesNumbering) {
    SAMPLE s;
    s.flags = SAMPLE_2D;
    // The game registers and binds by sample-table index; the engine keys its resources and sounds
    // by the index and keeps the bank id per channel.
    EXPECT_EQ(SoundCalls.LoadSoundBuffer(62, "Sounds\\TONE.WAV", &s), 0);
    ASSERT_NE(CResourceManager::Instance().GetSoundResource(0xF002), nullptr);
    EXPECT_EQ(CResourceManager::Instance().GetSoundResource(0xF002), CResourceManager::Instance().GetSoundResource(62));
    SoundCalls.DuplicateSample(62, 3);
    SChannelEntry e;
    ASSERT_TRUE(OpenAl_GetChannelEntry(3, &e));
    EXPECT_EQ(e.sample, 0xF002);
    SoundCalls.SetChannelVolume(3, 0);
    EXPECT_EQ(SoundCalls.PlayChannel(3, 0), 1);
    CSoundBase* sound = CSoundManager::GetInstance()->GetIfExistSound(0xF002, 3);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(CSoundManager::GetInstance()->GetIfExistSound(62, 3), sound);
    EXPECT_EQ(sound->state(), CSoundBase::kPlaying);
    // An id the game's numbering refuses has no resource.
    EXPECT_EQ(CResourceManager::Instance().GetSoundResource(0x3001), nullptr);
}

TEST_F(HandedLinks, WithoutLinksTheEngineRunsAsOutsideAGame) {
    SetSoundEngineHooks(SOUND_ENGINE_HOOKS{});
    EXPECT_FALSE(SoundEngineInGame());
    EXPECT_FALSE(SoundEngineFullscreenMap());
    EXPECT_EQ(SoundEngineMusicVolume(), 1.0f);
    EXPECT_EQ(SoundEngineSampleIndex(0xF002), 0xF002);
    EXPECT_EQ(SoundEngineSampleId(62), 62);
    PlayBackgroundMusic(1);
    EXPECT_NEAR(MusicGain(), 0.7f, 0.0002f);
    CSoundManager_Pause();
    EXPECT_EQ(IsBackgroundMusicPlaying(), 0);
    CSoundManager_Resume(false);
    EXPECT_EQ(IsBackgroundMusicPlaying(), 1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(HandedLinks, TheInstallerNamesEachEmptySlot) {
    static std::vector<std::string> reports;
    reports.clear();
    SetHookRecordLog([](const char* line) { reports.push_back(line); });
    SOUND_ENGINE_HOOKS partial = FakeGame();
    partial.sample_id = nullptr;
    partial.restart_game_sounds = nullptr;
    SetSoundEngineHooks(partial);
    SetHookRecordLog(nullptr);
    EXPECT_EQ(reports, (std::vector<std::string>{"Hook record SOUND_ENGINE_HOOKS: slot sample_id is empty",
                                                 "Hook record SOUND_ENGINE_HOOKS: slot restart_game_sounds is empty"}));
    // The wiring check finds the same two slots empty in the registered record.
    std::vector<std::string> engine_slots;
    for (const std::string& slot : EmptyHookSlots())
        if (slot.rfind("SOUND_ENGINE_HOOKS.", 0) == 0) engine_slots.push_back(slot);
    EXPECT_EQ(engine_slots, (std::vector<std::string>{"SOUND_ENGINE_HOOKS.sample_id",
                                                      "SOUND_ENGINE_HOOKS.restart_game_sounds"}));
    // The filled slots still serve; the empty ones answer neutrally.
    in_game = 1;
    CSoundManager_Pause();
    CSoundManager_Resume(false);
    EXPECT_EQ(asked, std::vector<std::string>{"stop"});
}

}  // namespace
