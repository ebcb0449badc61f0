// The sample data's messages and music as the game's WAV decoder reads them: every answering-machine
// message (spoken by espeak-ng when installed) and our own murmur of a message (what is written
// without it) decode as PCM of a length that grows with the text; the menu's song lasts at least
// 30 seconds and each radio station's songs together too, each station's songs differing from the
// other stations'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SoundEngine/CDecoder.h"
#include "SoundEngine/RadioStationController.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/sample_data_set.h"
#include "fixtures/speech_writer.h"
#include "support/temp_root.h"

namespace {

double Seconds(const CDecoder& d) {
    return d.frame_size() && d.sample_rate() ? double(d.data_size()) / d.frame_size() / d.sample_rate() : 0.0;
}

// The sample bytes of a decoded file.
std::vector<uint8_t> Samples(const char* path) {
    CDecoder d(path);
    std::vector<uint8_t> bytes(d.data_size());
    if (!bytes.empty()) bytes.resize(d.GetData(bytes.data(), unsigned(bytes.size()), false));
    return bytes;
}

TEST(SampleDataSound, EveryMessageIsSpokenAsTheGameReadsIt) {
    TempDataRoot root;
    ASSERT_TRUE(WriteSampleSpeech(root.path()));
    for (const char* name : {"audio/motel/ans001.wav", "audio/motel/ans004.wav", "audio/motel/car002.wav",
                             "audio/motel/joke000.wav"}) {
        CDecoder d(name);
        EXPECT_GT(d.data_size(), 0u) << name;
        // A sentence takes a second or more to say.
        EXPECT_GT(Seconds(d), 1.0) << name;
        EXPECT_LT(Seconds(d), 30.0) << name;
    }
}

TEST(SampleDataSound, OurOwnMurmurIsAValidMessageOfTheTextsLength) {
    TempDataRoot root;
    const std::string short_text = SampleText(0, 885), long_text = SampleText(0, 841);
    ASSERT_TRUE(WriteFixtureFile(root.path(), "short.wav", MurmuredWav(short_text)));
    ASSERT_TRUE(WriteFixtureFile(root.path(), "long.wav", MurmuredWav(long_text)));
    CDecoder short_wav("short.wav"), long_wav("long.wav");
    EXPECT_EQ(short_wav.frame_size(), 2u);   // mono, 16-bit
    EXPECT_GT(Seconds(short_wav), 1.0);
    EXPECT_GT(Seconds(long_wav), Seconds(short_wav) * 1.5);
    // Not silence.
    const std::vector<uint8_t> bytes = Samples("long.wav");
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (std::abs(int(int16_t(bytes[i] | bytes[i + 1] << 8))) > 2000) ++loud;
    EXPECT_GT(loud, 1000);
}

TEST(SampleDataSound, TheMusicPlaysHalfAMinuteBeforeItRepeats) {
    TempDataRoot root;
    ASSERT_EQ(WriteSampleDataSet(root.path()), nullptr);
    RadioStationController radio;
    ASSERT_EQ(radio.station_count(), 4);   // the menu's playlist, then three stations
    std::set<std::vector<uint8_t>> songs;
    for (int station = 0; station < radio.station_count(); ++station) {
        // The station's songs, as the radio draws them.
        std::set<std::string> names;
        for (int draw = 0; draw < 40; ++draw)
            if (const char* song = radio.getRadioTrack(station)) names.insert(song);
        double total = 0;
        for (const std::string& song : names) {
            const std::string path = "audio/radio/" + song + ".wav";
            CDecoder d(path.c_str());
            total += Seconds(d);
            songs.insert(Samples(path.c_str()));
        }
        EXPECT_GE(total, 30.0) << "station " << station;
    }
    // No song is another's.
    EXPECT_EQ(songs.size(), size_t(7));
}

}  // namespace
