// The countdown of a mission start: the words' sounds (through the simulation's sound record), the
// pace of the words, GO completing the objective and the word drawing (through the missions'
// drawing record).
#include "Game/missions/countdown.h"

#include <gtest/gtest.h>

#include <vector>

#include "Core/shared/mission_record.h"
#include "Game/missions/mission_draw.h"
#include "Game/vehicles/car_sound.h"

namespace {

struct Sound {
    int sample, channel, frequency;
};
std::vector<Sound> countdown_sounds;
std::vector<int> drawn_words;
void RecordCountdownSound(int sample, int channel, int frequency) {
    countdown_sounds.push_back({sample, channel, frequency});
}
void RecordWord(int word) { drawn_words.push_back(word); }

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        countdown_sounds.clear();
        drawn_words.clear();
        mission.objective = 2;   // a running objective; GO completes it (0x7FFF)
        SIMULATION_SOUND_HOOKS sound{};
        sound.PlaySound = RecordCountdownSound;
        SetSimulationSoundHooks(sound);
        MISSION_DRAW_HOOKS draw{};
        draw.draw_word = RecordWord;
        SetMissionDrawHooks(draw);
        text3d = {0, 1};   // as the mission script starts it
    }
    void TearDown() override {
        SetSimulationSoundHooks({});
        SetMissionDrawHooks({});
        text3d = {0, 0};
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Handle3dText();
    }
};

TEST_F(CountdownTest, ThreeTwoOneGoEachLastTwentyNineTicks) {
    Ticks(1);   // frame 2: the first word's sound
    ASSERT_EQ(countdown_sounds.size(), 1u);
    EXPECT_EQ(countdown_sounds[0].sample, 16);
    EXPECT_EQ(countdown_sounds[0].channel, 16);
    EXPECT_EQ(countdown_sounds[0].frequency, -1);
    Ticks(27);  // frame 29: still "3"
    EXPECT_EQ(text3d.word, 0);
    EXPECT_EQ(text3d.frame, 29);
    Ticks(1);   // frame 30: on to "2" at frame 1
    EXPECT_EQ(text3d.word, 1);
    EXPECT_EQ(text3d.frame, 1);
    Ticks(29 + 28);   // "1" at frame 29
    EXPECT_EQ(text3d.word, 2);
    EXPECT_EQ(mission.objective, 2);
    Ticks(1);   // GO: the objective is complete at once
    EXPECT_EQ(text3d.word, 3);
    EXPECT_EQ(text3d.frame, 1);
    EXPECT_EQ(mission.objective, 0x7FFF);
    ASSERT_EQ(countdown_sounds.size(), 3u);
    Ticks(1);   // GO's own sound
    ASSERT_EQ(countdown_sounds.size(), 4u);
    EXPECT_EQ(countdown_sounds[3].sample, 17);
    Ticks(27);
    EXPECT_EQ(text3d.frame, 29);
    Ticks(1);   // GO ends the countdown
    EXPECT_EQ(text3d.frame, 0);
    EXPECT_EQ(text3d.word, 3);
    Ticks(40);  // nothing more happens
    EXPECT_EQ(text3d.frame, 0);
    EXPECT_EQ(countdown_sounds.size(), 4u);
    EXPECT_EQ(mission.objective, 0x7FFF);
}

TEST_F(CountdownTest, TheFinishingWordStaysUpSilently) {
    text3d = {5, 1};
    Ticks(100);
    EXPECT_EQ(text3d.word, 5);
    EXPECT_EQ(text3d.frame, 101);
    EXPECT_TRUE(countdown_sounds.empty());
    EXPECT_EQ(mission.objective, 2);
}

TEST_F(CountdownTest, TheWordIsDrawnOnlyWhileItsCounterRuns) {
    text3d = {2, 7};
    Draw3dText();
    text3d = {3, 0};
    Draw3dText();
    text3d = {5, 1};
    Draw3dText();
    EXPECT_EQ(drawn_words, (std::vector<int>{2, 5}));
}

TEST_F(CountdownTest, WithoutItsHooksTheCountdownStillRuns) {
    SetSimulationSoundHooks({});
    SetMissionDrawHooks({});
    Ticks(29 * 3 + 29);
    EXPECT_EQ(text3d.word, 3);
    EXPECT_EQ(text3d.frame, 0);
    EXPECT_EQ(mission.objective, 0x7FFF);   // GO is simulation state: no record needed
    Draw3dText();
}

}  // namespace
