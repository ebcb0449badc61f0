// Sample lists read into the sample table over a recording back end.
#include <gtest/gtest.h>

#include <string>

#include "Game/sound/game_sound.h"
#include "Game/sound/sound_test_backend.h"
#include "fixtures/fixture_files.h"
#include "fixtures/sample_list_writer.h"
#include "support/temp_root.h"

using namespace sound_test;

namespace {

class SampleLists : public ::testing::Test {
protected:
    void SetUp() override { StartRecordingLayer(); }
    void TearDown() override { StopRecordingLayer(); }
    // Returns void because ASSERT_TRUE needs it; a failed write leaves only this helper, and the
    // test carries on.
    void Load(const std::string& text, int bank = 0) {
        ASSERT_TRUE(WriteFixtureText(root.path(), "list.zss", text));
        // The result is 0 for a missing list or a refused bank as well, so it proves nothing about
        // success; the tests look at NumSamples, the recorded calls and the log.
        EXPECT_EQ(LoadSounds("list.zss", bank), 0);
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
    TempDataRoot root;
};

TEST_F(SampleLists, BlanksAreFoldedAndTheLineIsUpperCased) {
    Load("   boom.wav    /loop\t/vol=-500  \n");
    ASSERT_EQ(NumSamples, 1);
    // The file name is upper-cased together with the switches, so the back end is asked for
    // BOOM.WAV.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"LoadSoundBuffer(0,BOOM.WAV)"}));
    EXPECT_EQ(Samples[0].flags, SAMPLE_LOOP);
    EXPECT_EQ(Samples[0].volume, -500);
    EXPECT_EQ(Samples[0].priority, 8);
    // Without /FREQ the rate stays 0, and without /PRI the priority stays 8.
    EXPECT_EQ(Samples[0].frequency, 0);
}

TEST_F(SampleLists, Switches) {
    struct Case {
        const char* line;
        uint8_t flags;
        int frequency, volume, priority, replace, interval, stream, unique, no_fade, cross;
    };
    // A malformed or empty value counts as 0: "/PRI=" gives 0, not the default 8. /REPLACE works
    // with or without an interval, and without one it must not swallow the switch after it, so
    // /PRI=3 still counts.
    const Case cases[] = {
        {"a.wav /VOL=12a", 0, 0, 0, 8, 0, 0, 0, 0, 0, 0},
        {"a.wav /PRI= /LOOP", SAMPLE_LOOP, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a.wav /REPLACE=30", 0, 0, 0, 8, 1, 30, 0, 0, 0, 0},
        {"a.wav /REPLACE", 0, 0, 0, 8, 1, 0, 0, 0, 0, 0},
        {"a.wav /REPLACE /PRI=3", 0, 0, 0, 3, 1, 0, 0, 0, 0, 0},
        {"a.wav /2d /freq=22050 /stream /uni /nofade /cross /pri=2", SAMPLE_2D, 22050, 0, 2, 0, 0, 1, 1, 1, 1},
        {"a.wav /VOL=-", 0, 0, 0, 8, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Empties the table, so each line lands in slot 0 again.
        ReleaseSounds();
        Load(std::string(c.line) + "\n");
        ASSERT_EQ(NumSamples, 1);
        const SAMPLE& s = Samples[0];
        EXPECT_EQ(s.flags, c.flags);
        EXPECT_EQ(s.frequency, c.frequency);
        EXPECT_EQ(s.volume, c.volume);
        EXPECT_EQ(s.priority, c.priority);
        EXPECT_EQ(s.replace, c.replace);
        EXPECT_EQ(s.replace_interval, c.interval);
        EXPECT_EQ(s.stream, c.stream);
        EXPECT_EQ(s.unique, c.unique);
        EXPECT_EQ(s.no_fade, c.no_fade);
        EXPECT_EQ(s.cross, c.cross);
    }
}

TEST_F(SampleLists, LineEndsCommentsAndBlankLines) {
    const std::vector<std::string> lines = {"; a comment", "", "one.wav", "   \t ", "two.wav /LOOP", "three.wav"};
    struct Case {
        const char* name;
        std::string text;
    };
    // Comments and blank lines use up no slot, so the files get 0, 1 and 2 whatever the line end.
    // A CR left on a line would show up in the name or spoil /LOOP.
    const Case cases[] = {{"LF", SampleListText(lines)},
                          {"CR LF", SampleListText(lines, "\r\n")},
                          {"no final line end", SampleListText(lines, "\n", false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseSounds();
        ClearCallLog();
        Load(c.text);
        EXPECT_EQ(NumSamples, 3);
        EXPECT_EQ(CallLog(), (std::vector<std::string>{"LoadSoundBuffer(0,ONE.WAV)", "LoadSoundBuffer(1,TWO.WAV)",
                                                       "LoadSoundBuffer(2,THREE.WAV)"}));
        EXPECT_EQ(Samples[1].flags, SAMPLE_LOOP);
    }
}

// A line that names a file holds its slot even when nothing is loaded for it. Sample ids count
// lines, so dropping one would shift every later sound: c.wav must stay number 2 of its bank.
TEST_F(SampleLists, IgnoredAndFailedLinesKeepTheirSlots) {
    Load(SampleListText({"a.wav /IGNORE /LOOP", "b.wav /FREQ=-1", "c.wav"}), 0xF000);
    ASSERT_EQ(NumSamples, 3);
    // The /LOOP on the ignored line leaves no trace in the flags.
    EXPECT_EQ(Samples[0].flags, SAMPLE_UNUSABLE);
    EXPECT_EQ(Samples[1].flags, SAMPLE_UNUSABLE);
    EXPECT_EQ(Samples[2].flags, 0);
    EXPECT_EQ(GetSampleNumberToSplitted(0xF000 + 2), 2);
    EXPECT_EQ(CountCalls("LoadSoundBuffer(0,A.WAV)"), 0);
    EXPECT_NE(Log().find("Error while loading sample"), std::string::npos);
    EXPECT_EQ(Play3DSound(0xF000 + 1, -1, 0, 0, 0), -1);
}

TEST_F(SampleLists, ThePoliceListFollowsTheMasterList) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "master.zss", SampleMasterList()));
    ASSERT_TRUE(WriteFixtureText(root.path(), "cops.zss", SampleCopsList()));
    LoadSounds("master.zss", 0);
    LoadSounds("cops.zss", 0x8000);
    // 40 samples from the master list and 12 from the police list. A bank begins at the count
    // reached when its list is loaded, so the master list has to come first.
    EXPECT_EQ(NumSamples, 52);
    EXPECT_EQ(SoundIDFixups[8], 40);
    EXPECT_EQ(GetSampleNumberToSplitted(0x8000 + 3), 43);
}

TEST_F(SampleLists, OverLongLinesAreRefusedWithALogLine) {
    // The switches and the blank after them take 14 characters, the filler 116 and the last blank
    // 1, which makes exactly 131; one more x below gives 132.
    const std::string ok = "a.wav /VOL=-1 " + std::string(131 - 14 - 1, 'x') + " ";   // 131 after folding
    const std::string too_long = "b.wav /VOL=-1 " + std::string(131 - 14, 'x') + " ";  // 132
    ASSERT_EQ(ok.size(), 131u);
    Load(SampleListText({ok, too_long, "c.wav"}));
    ASSERT_EQ(NumSamples, 3);
    // The longest allowed line is still parsed: its volume is read, and the unknown filler word
    // does no harm.
    EXPECT_EQ(Samples[0].volume, -1);
    // The refused line keeps slot 1, so c.wav is still loaded into slot 2.
    EXPECT_EQ(Samples[1].flags, SAMPLE_UNUSABLE);
    EXPECT_EQ(CountCalls("LoadSoundBuffer(1,B.WAV)"), 0);
    EXPECT_EQ(CountCalls("LoadSoundBuffer(2,C.WAV)"), 1);
    EXPECT_NE(Log().find("longer than 131 characters"), std::string::npos);
}

TEST_F(SampleLists, AFullTableRefusesTheRest) {
    std::vector<std::string> lines;
    for (int i = 0; i < 85; ++i) lines.push_back("s" + std::to_string(i) + ".wav");
    Load(SampleListText(lines));
    EXPECT_EQ(NumSamples, kMaxSamples);
    // The table holds 80 samples, so slot 79 is the last one filled and s80.wav never reaches the
    // back end.
    EXPECT_EQ(CountCalls("LoadSoundBuffer(79,S79.WAV)"), 1);
    EXPECT_EQ(CountCalls("LoadSoundBuffer(80,S80.WAV)"), 0);
    EXPECT_NE(Log().find("slots are full"), std::string::npos);
}

TEST_F(SampleLists, AMissingListAddsNothingButSetsItsBank) {
    Load("a.wav\nb.wav\n");
    EXPECT_EQ(LoadSounds("nothing_here.zss", 0xF000), 0);
    EXPECT_EQ(NumSamples, 2);
    // The bank is set to the current count even though no sample follows, so 0xF000 leads to slot
    // 2, just past the two loaded samples.
    EXPECT_EQ(SoundIDFixups[15], 2);
}

TEST_F(SampleLists, ABankAbove15IsRefused) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "list.zss", "a.wav\n"));
    // 0x13000 is bank 19. The list itself exists, so the empty table comes from the bank check and
    // not from a missing file.
    EXPECT_EQ(LoadSounds("list.zss", 0x13000), 0);
    EXPECT_EQ(NumSamples, 0);
    EXPECT_NE(Log().find("out of range"), std::string::npos);
}

}  // namespace
