// The channel layer over a recording back end: starts, the channel search, volumes, the per-tick
// update, the pause fade, sample numbers and the radio switch.
#include "Game/sound/game_sound.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/shared/camera_position.h"
#include "Game/sound/sound_test_backend.h"
#include "support/temp_root.h"

using namespace sound_test;

namespace {

// The sample table is filled by hand here rather than read from a list, so each test fixes the
// flags, priorities and rules it needs; what the layer then does shows in the recorded back-end
// calls and in Channels.
class SoundLayer : public ::testing::Test {
protected:
    void SetUp() override {
        StartRecordingLayer();
        game_frame = 100;
        camera_position = VECTOR{};
        // Ten usable samples: 1 loops at 11025 Hz with volume -2000; 2 is two-dimensional.
        NumSamples = 10;
        for (int i = 0; i < 10; ++i) Samples[i] = SAMPLE{};   // priority 8, all else clear
        Samples[1].flags = SAMPLE_LOOP;
        Samples[1].frequency = 11025;
        Samples[1].volume = -2000;
        Samples[2].flags = SAMPLE_2D;
        // Inside the table but refused, so a range check against NumSamples alone would not be
        // enough to reject it.
        Samples[9].flags = SAMPLE_UNUSABLE;
    }
    void TearDown() override {
        // One test installs its own radio clock; it is taken out here so that it cannot reach a
        // later test.
        SetRadioSwitchClock(nullptr);
        StopRecordingLayer();
        game_frame = 0;
    }
    // The calls of one UpdateSound that concern channel `ch`.
    std::vector<std::string> ChannelCalls(int ch) {
        std::vector<std::string> out;
        // The comma makes "(5," miss "(15,", but it also skips calls with a single argument, such
        // as "RestartChannel(6)"; those have to be checked through CountCalls.
        const std::string tag = "(" + std::to_string(ch) + ",";
        for (const std::string& c : CallLog())
            if (c.find(tag) != std::string::npos) out.push_back(c);
        return out;
    }
    TempDataRoot root;
};

TEST_F(SoundLayer, AStartIsSentAtTheNextUpdateWithTheVolumeBeforeThePlay) {
    // The sample and the mode reach the back end at once, while frequency, volume, position and
    // play wait for UpdateSound.
    EXPECT_EQ(Play3DSound(1, 5, 10.0f, 20.0f, 30.0f), 5);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"DuplicateSample(1,5)", "SetChannelMode(5,0)"})) << DescribeCalls();
    EXPECT_EQ(Channels[5].state, 0x1E);
    ClearCallLog();
    UpdateSound(0);
    // The list is compared in order: the play comes last, so the sound cannot be heard at the
    // channel's previous volume, pitch or place. The frequency and volume are sample 1's own.
    EXPECT_EQ(ChannelCalls(5), (std::vector<std::string>{"SetChannelFrequency(5,11025)", "SetChannelVolume(5,-2000)",
                                                         "SetChannelPosition(5,10,20,30)", "PlayChannel(5,1)"}));
    // An exact compare, not a bit test: nothing of the pending 0x1E may be left over, or the next
    // update would send it again.
    EXPECT_EQ(Channels[5].state, CH_PLAYING);
    // Nothing changed: nothing more is sent for the channel.
    ClearCallLog();
    UpdateSound(0);
    EXPECT_TRUE(ChannelCalls(5).empty()) << DescribeCalls();
}

// A channel that already holds the sample is rewound instead of getting a second duplicate. The
// mode is still sent again, and a frequency given by the caller is stored in place of the sample's
// own.
TEST_F(SoundLayer, StartingTheSampleAlreadyOnTheChannelRestartsIt) {
    SimplePlaySound(2, 6, -1);
    UpdateSound(0);
    ClearCallLog();
    SimplePlaySound(2, 6, 22050);
    EXPECT_EQ(CountCalls("RestartChannel(6)"), 1);
    EXPECT_EQ(CountCalls("DuplicateSample(2,6)"), 0);
    EXPECT_EQ(CountCalls("SetChannelMode(6,2)"), 1);
    EXPECT_EQ(Channels[6].frequency, 22050);
}

TEST_F(SoundLayer, TheChannelSearch) {
    struct Case {
        const char* name;
        // A lower number is the stronger priority: 3 holds its channel against a new 8, while 9
        // gives way to it.
        int busy_priority;      // priority of the sounds on every unlocked channel; -1 all free
        int new_priority;
        int want;
    };
    // Two searches run in opposite directions. Free channels are taken from the top, hence 17;
    // busy ones are taken over from the bottom, hence 2, as 0 and 1 are locked. An equal priority
    // is enough to take a channel over.
    const Case cases[] = {
        {"all free: the highest free channel", -1, 8, 17},
        {"all busy with stronger sounds", 3, 8, -1},
        {"all busy with equal sounds: the lowest-numbered", 8, 8, 2},
        {"all busy with weaker sounds: the lowest-numbered", 9, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sounds and locks from the previous case would change the search, so both are cleared
        // first.
        StopSounds();
        UnlockAllSoundChannels();
        LockSoundChannel(0);
        LockSoundChannel(1);
        if (c.busy_priority >= 0) {
            Samples[3].priority = uint8_t(c.busy_priority);
            for (int ch = 2; ch < kSoundChannels; ++ch) Play3DSound(3, ch, 0, 0, 0);
            // Sends the pending starts, so that the search meets playing sounds and not merely
            // requested ones.
            UpdateSound(0);
        }
        Samples[4].priority = uint8_t(c.new_priority);
        EXPECT_EQ(Play3DSound(4, -1, 0, 0, 0), c.want);
    }
}

TEST_F(SoundLayer, UniqueAndReplaceRules) {
    Samples[5].unique = 1;
    ASSERT_EQ(Play3DSound(5, -1, 0, 0, 0), 17);
    // A pending start does not count for the unique rule.
    EXPECT_EQ(Play3DSound(5, -1, 0, 0, 0), 16);
    UpdateSound(0);
    // The copy on 17 is now playing, so a search for a unique sample is refused outright instead
    // of moving on to another channel.
    EXPECT_EQ(Play3DSound(5, -1, 0, 0, 0), -1);
    EXPECT_EQ(Play3DSound(5, 4, 0, 0, 0), 4);   // an explicit channel is taken regardless

    StopSounds();
    Samples[6].replace = 1;
    Samples[6].replace_interval = 10;
    // Started at frame 100, from which the interval of 10 frames is counted.
    ASSERT_EQ(Play3DSound(6, 12, 0, 0, 0), 12);
    UpdateSound(0);
    // With 13 to 17 locked, channel 12 is the highest one the search may use.
    for (int ch = 13; ch < kSoundChannels; ++ch) LockSoundChannel(unsigned(ch));
    // Within the interval the copy on 12 is not taken: the next free channel below is.
    game_frame += 5;
    // Frame 105 is only 5 frames after the start on 12.
    EXPECT_EQ(Play3DSound(6, -1, 0, 0, 0), 11);
    // Leaves the copy on 12 as the only one before the next search.
    StopSound(11);
    // After it, the copy's channel itself (nothing free above it).
    game_frame += 10;
    // Frame 115 is 15 frames after the start, past the interval of 10, so the copy is replaced on
    // its own channel.
    EXPECT_EQ(Play3DSound(6, -1, 0, 0, 0), 12);
    // With a free channel above the copy, that one.
    UpdateSound(0);
    UnlockSoundChannel(15);
    game_frame += 10;
    EXPECT_EQ(Play3DSound(6, -1, 0, 0, 0), 15);
}

TEST_F(SoundLayer, VolumesAreClampedAndScaledByTheEffectsVolume) {
    struct Case {
        int asked;
        int stored;
    };
    // Volumes are kept within -10000 to 0. 0x7FFF asks for the sample's own volume, -2000 for
    // sample 1; it follows the -500 row, so a call that changed nothing would fail here.
    const Case cases[] = {{5, 0}, {-20000, -10000}, {-500, -500}, {0x7FFF, -2000}};
    SimplePlaySound(1, 3, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SetSoundVol(3, c.asked);
        EXPECT_EQ(Channels[3].volume, c.stored);
        EXPECT_EQ(Channels[3].effective_volume, c.stored);
    }
    // Scaling works on the distance from silence, so -10000 stays -10000 at every effects volume:
    // 0 x 0.5 - 10000.
    SetEffectsVolume(0.5f);
    SetSoundVol(3, -2000);   // (8000 x 0.5) - 10000
    EXPECT_EQ(Channels[3].effective_volume, -6000);
    // A channel that is not in use is left alone.
    SetSoundVol(8, -300);
    EXPECT_EQ(Channels[8].volume, 0);
}

TEST_F(SoundLayer, TheBackEndReportingTheEndFreesTheChannel) {
    SimplePlaySound(2, 7, -1);
    UpdateSound(0);
    ASSERT_EQ(ChannelInUse(7), 1);
    // The status the recording back end hands out for a sound that has ended; the layer notices it
    // only in its next update.
    channel_status[7] = 32;
    UpdateSound(0);
    EXPECT_EQ(ChannelInUse(7), 0);
    EXPECT_EQ(GetChannelSample(7), 65535);
    // A refused start frees the channel at once.
    play_result = 0;
    // The start itself is accepted, since the play is not sent until the update; the refusal shows
    // only after that.
    SimplePlaySound(2, 8, -1);
    UpdateSound(0);
    EXPECT_EQ(ChannelInUse(8), 0);
}

// The layer keeps the pointer and reads the array at each update, so the array must outlive the
// tracking. Only tracked positions have y turned, 50 to -50; SetSoundPos passes its 2 on
// unchanged.
TEST_F(SoundLayer, TrackingFollowsTheWorldPositionWithYNegated) {
    int32_t where[3] = {100, 50, -20};
    SimplePlaySound(1, 2, -1);
    UpdateSound(0);
    SetTrackingSound(2, where);
    where[0] = 300;
    ClearCallLog();
    UpdateSound(0);
    EXPECT_EQ(CountCalls("SetChannelPosition(2,300,-50,-20)"), 1) << DescribeCalls();
    SetSoundPos(2, 1, 2, 3);   // ends tracking
    where[0] = 999;
    ClearCallLog();
    UpdateSound(0);
    EXPECT_EQ(CountCalls("SetChannelPosition(2,1,2,3)"), 1) << DescribeCalls();
}

TEST_F(SoundLayer, PauseFadesToSilenceInTenUpdatesThenSendsNothing) {
    SimplePlaySound(1, 4, -1);
    UpdateSound(0);
    PauseSounds();
    for (int i = 0; i < 10; ++i) UpdateSound(0);
    // Exactly zero is required, not a small remainder, and the channel must have reached full
    // silence at -10000 by the same update.
    EXPECT_EQ(sw_volume, 0.0f);
    EXPECT_EQ(Channels[4].effective_volume, -10000);
    ClearCallLog();
    UpdateSound(0);
    EXPECT_TRUE(CallLog().empty()) << DescribeCalls();
    gMasterVolume = 0.75f;
    UnPauseSounds();
    // The end of the pause takes the master volume at once; there is no fade back in.
    EXPECT_EQ(sw_volume, 0.75f);
    EXPECT_EQ(SoundPaused, 0);
}

TEST_F(SoundLayer, BadChannelNumbersAreRefused) {
    EXPECT_EQ(Play3DSound(1, 18, 0, 0, 0), -1);
    // As a channel, -1 asks for a search; other negative numbers are errors, which -7 stands for.
    EXPECT_EQ(Play3DSound(1, -7, 0, 0, 0), -1);
    SetSoundVol(40, 0);
    SetSoundFreq(-3, 100);
    StopSound(99);
    EXPECT_EQ(GetChannelSample(18), -1);
    // Two different answers: 65535 for a valid channel that holds nothing, -1 for a channel number
    // that does not exist.
    EXPECT_EQ(GetChannelSample(0), 65535);
    LockSoundChannel(18);
    EXPECT_TRUE(CallLog().empty()) << DescribeCalls();
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("channel 18 out of range"), std::string::npos);
}

TEST_F(SoundLayer, UnusableOrOutOfRangeSamplesPlayNothing) {
    // 9 unusable, 10 past the table, -1, a bank id past the table, a bank above 15.
    for (int sample : {9, 10, -1, 0x8000 + 50, 0x1F000}) {
        // The bank is the id divided by 0x1000: 0x8000 + 50 is number 50 of bank 8, and 0x1F000 is
        // bank 31.
        SCOPED_TRACE(sample);
        EXPECT_EQ(Play3DSound(sample, -1, 0, 0, 0), -1);
    }
    EXPECT_TRUE(CallLog().empty()) << DescribeCalls();
}

TEST_F(SoundLayer, SampleNumbersOfBanks) {
    // A general list of 40, the police list from 40, bank 15 from 52.
    NumSamples = 60;
    SoundIDFixups[8] = 40;
    SoundIDFixups[15] = 52;
    struct Case {
        int id, index;
    };
    // The index is the bank's first slot plus the low part of the id: 0x8003 gives 40 + 3 = 43. On
    // the way back the slot ranges decide: 43 lies from 40 up to 51, so it is bank 8, number 3.
    const Case cases[] = {{7, 7}, {0x8000 + 3, 43}, {0xF000, 52}, {0xF000 + 5, 57}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetSampleNumberToSplitted(c.id), c.index);
        EXPECT_EQ(GetSampleNumberFromSplitted(c.index), c.id);
    }
    EXPECT_EQ(GetSampleNumberToSplitted(0x10000), -1);   // no bank 16
}

TEST_F(SoundLayer, DisabledOrNotAllowedSoundDoesNothing) {
    // Cleared after the layer was started, so a running layer must fall silent too, not just
    // refuse to start.
    gAllowSounds = 0;
    EXPECT_EQ(Play3DSound(1, 3, 0, 0, 0), -1);
    UpdateSound(0);
    EXPECT_TRUE(CallLog().empty()) << DescribeCalls();
    EXPECT_EQ(InitSoundSystem(0, 0, 0), 0);
}

TEST_F(SoundLayer, StartingAgainClosesTheBackEndAndClearsTheTables) {
    SimplePlaySound(1, 3, -1);
    UpdateSound(0);
    LockSoundChannel(4);
    SoundIDFixups[8] = 5;
    // A start on a running layer first shuts the old one down, stopping its channels and releasing
    // its samples; otherwise these would be lost when the tables are cleared.
    ASSERT_EQ(InitSoundSystem(0, 0, 0), 1);
    EXPECT_EQ(CountCalls("StopChannel(3)"), 1);
    EXPECT_EQ(CountCalls("ReleaseSample(1)"), 1);
    EXPECT_EQ(CountCalls("CloseAudio"), 1);
    EXPECT_EQ(NumSamples, 0);
    EXPECT_EQ(SoundIDFixups[8], 0);
    EXPECT_EQ(Channels[4].locked, 0);
    EXPECT_EQ(GetChannelSample(3), 65535);
    EXPECT_EQ(IsSoundSystemInitialized(), 1);
}

TEST_F(SoundLayer, ChangeSampleReplacesTheFileOfASlot) {
    Samples[7].unique = 1;
    Samples[7].volume = -800;
    SimplePlaySound(7, 10, -1);
    UpdateSound(0);
    ClearCallLog();
    EXPECT_EQ(ChangeSample("Messages\\msg01.wav", 7), 1);
    // The order matters: the channel must stop using the sample before its buffer is released, and
    // the slot must be empty before the new file is loaded.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"StopChannel(10)", "ReleaseSample(7)", "LoadSoundBuffer(7,Messages\\msg01.wav)"}))
        << DescribeCalls();
    EXPECT_EQ(Samples[7].flags, SAMPLE_2D);
    EXPECT_EQ(Samples[7].stream, 1);
    EXPECT_EQ(Samples[7].no_fade, 1);
    // The old file's -800 does not carry over to the new one.
    EXPECT_EQ(Samples[7].volume, 0);
    EXPECT_EQ(Samples[7].unique, 1);   // kept
    EXPECT_EQ(ChannelInUse(10), 0);
    // Slot 10 equals NumSamples, the first number past the table.
    EXPECT_EQ(ChangeSample("x.wav", 10), 0);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("ChangeSample: Invalid sample number"), std::string::npos);
}

// Milliseconds moved by hand, so the test can stand exactly on either side of the switch interval.
uint32_t clock_ms = 0;
uint32_t TestClock() { return clock_ms; }

TEST_F(SoundLayer, TheRadioRingAndItsSwitchInterval) {
    SetRadioSwitchClock(TestClock);
    clock_ms = 10000;
    gCurrentPlaylist = 3;
    // The ring joins its ends through off (-1): up from 3 gives -1, and down from -1 gives 3.
    SwitchRadioStation(1);   // from station 3 to off
    EXPECT_EQ(gCurrentPlaylist, -1);
    EXPECT_EQ(gOldPlaylist, -1);
    clock_ms += 699;
    SwitchRadioStation(1);   // too soon
    EXPECT_EQ(gCurrentPlaylist, -1);
    // Now 700 ms after the first switch, which is enough. The refused attempt at 699 ms did not
    // start the interval afresh.
    clock_ms += 1;
    SwitchRadioStation(-1);  // from off, -1 gives station 3
    EXPECT_EQ(gCurrentPlaylist, 3);
    clock_ms += 700;
    SwitchRadioStation(-1);
    EXPECT_EQ(gCurrentPlaylist, 2);
}

}  // namespace
