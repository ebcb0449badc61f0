// The sound manager's music: a station's track plays, and plays on without being read again; a
// track that cannot play (a damaged or missing file) is read and logged once, not at every update.
#include "SoundEngine/CSoundManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SoundEngine/vomix.h"
#include "fixtures/fixture_files.h"
#include "fixtures/wav_writer.h"
#include "support/temp_root.h"

namespace {

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFixtureText(root.path(), "audio/radio/radiostation.txt", "1\n(\nsongs = [menu01]\n)\n"));
        vomixInitializeTables();
    }
    void TearDown() override {
        CSoundManager::DestroySoundManager();
        vomixDestroy();
    }
    // Starts the station and runs `updates` updates of 20 ms; the times the log names the track
    // meanwhile.
    int PlayAndCountLogLines(int updates) {
        const size_t before = ReadTextFile(root.documents("debug.log")).size();
        CSoundManager::CreateSoundManager();
        CSoundManager* sound = CSoundManager::GetInstance();
        sound->PlayMusic(0, true);
        for (int i = 1; i <= updates; ++i) sound->Update(unsigned(i) * 20);
        const std::string log = ReadTextFile(root.documents("debug.log"));
        int lines = 0;
        for (size_t at = log.find("audio/radio/menu01.wav", before); at != std::string::npos;
             at = log.find("audio/radio/menu01.wav", at + 1))
            ++lines;
        return lines;
    }
    TempDataRoot root;
};

TEST_F(Music, AStationsTrackPlaysOnWithoutBeingStartedAgain) {
    ASSERT_TRUE(WriteFixtureFile(root.path(), "audio/radio/menu01.wav", SampleRadioTrackWav(0)));
    EXPECT_EQ(PlayAndCountLogLines(100), 0);
    CSoundManager* sound = CSoundManager::GetInstance();
    EXPECT_EQ(sound->IsMusicPlaying(), 1);
    int state = 0;
    vomixGetSoundi(sound->music_source(), VOMIX_SOURCE_STATE, &state);
    EXPECT_EQ(state, VOMIX_PLAYING);
}

TEST_F(Music, ATrackThatCannotPlayIsReadAndLoggedOnceNotAtEveryUpdate) {
    const std::vector<uint8_t> damaged = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 2, 0, 0, 0};
    struct Case {
        const char* name;
        bool write;
    } const cases[] = {{"damaged", true}, {"missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.write) {
            ASSERT_TRUE(WriteFixtureFile(root.path(), "audio/radio/menu01.wav", damaged));
        }
        EXPECT_EQ(PlayAndCountLogLines(100), 1);
        EXPECT_EQ(CSoundManager::GetInstance()->IsMusicPlaying(), 0);
        CSoundManager::DestroySoundManager();
        std::remove((root.path() + "audio/radio/menu01.wav").c_str());
    }
}

}  // namespace
