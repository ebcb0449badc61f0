#include "SoundEngine/CDecoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/fixture_files.h"
#include "fixtures/wav_writer.h"
#include "support/temp_root.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

// The smallest valid file written out by hand: mono, 16-bit, 22050 Hz, two samples 1 and -2.
const std::vector<uint8_t> kHandWritten = Bytes({
    'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',
    'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
    'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 0, 0xFE, 0xFF});

TEST(WavWriter, WritesTheHandWrittenFile) {
    EXPECT_EQ(WritePcmWav(1, 22050, 16, Bytes({1, 0, 0xFE, 0xFF})), kHandWritten);
    // An odd body gets its pad byte, not counted in the chunk size.
    const std::vector<uint8_t> odd = WriteWavBytes({{"fact", Bytes({7, 7, 7})}});
    EXPECT_EQ(odd, Bytes({'R', 'I', 'F', 'F', 16, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'a', 'c', 't', 3, 0, 0, 0, 7, 7, 7, 0}));
}

TEST(WavDecoder, FilesOfEveryKindAndDamagedOnes) {
    TempDataRoot root;
    const std::vector<uint8_t> pcm8 = Bytes({0, 128, 255, 1});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t format, rate, frame, size;   // size 0: refused or without data
    };
    const Case cases[] = {
        {"hand-written mono 16", kHandWritten, 0x1101, 22050, 2, 4},
        {"mono 8", WritePcmWav(1, 11025, 8, pcm8), 0x1100, 11025, 1, 4},
        {"stereo 8", WritePcmWav(2, 44100, 8, pcm8), 0x1102, 44100, 2, 4},
        {"stereo 16", WritePcmWav(2, 8000, 16, Bytes({1, 0, 2, 0, 3, 0, 4, 0})), 0x1103, 8000, 4, 8},
        {"odd rate 12345", WritePcmWav(1, 12345, 16, Bytes({1, 0})), 0x1101, 12345, 2, 2},
        {"fact skipped", WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 8)}, {"fact", Bytes({1, 2, 3, 4})}, {"data", pcm8}}),
         0x1100, 22050, 1, 4},
        {"odd-sized chunk and its pad byte", WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 8)}, {"bext", Bytes({9, 9, 9})}, {"data", pcm8}}),
         0x1100, 22050, 1, 4},
        {"odd-sized data", WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 8)}, {"data", Bytes({1, 2, 3})}}), 0x1100, 22050, 1, 3},
        {"LIST ends the walk", WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 8)}, {"LIST", Bytes({1, 2})}, {"data", pcm8}}),
         0x1100, 22050, 1, 0},
        {"truncated data is cut to the bytes present",
         WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 16)}, {"data", Bytes({1, 0, 2, 0, 3, 0}), 1000}}), 0x1101, 22050, 2, 6},
        {"no format chunk", WriteWavBytes({{"data", pcm8}}), 0x1100, 11025, 0, 0},
        {"rate 0", WritePcmWav(1, 0, 16, Bytes({1, 0})), 0x1100, 11025, 0, 0},
        {"24-bit", WritePcmWav(1, 22050, 24, Bytes({1, 2, 3})), 0x1100, 11025, 0, 0},
        {"three channels", WritePcmWav(3, 22050, 8, Bytes({1, 2, 3})), 0x1100, 11025, 0, 0},
        {"float format tag", WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 16, 3)}, {"data", pcm8}}), 0x1100, 11025, 0, 0},
        {"format chunk of 12 bytes", WriteWavBytes({{"fmt ", Bytes({1, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0})}, {"data", pcm8}}),
         0x1100, 11025, 0, 0},
        {"header only", Bytes({'R', 'I', 'F', 'F', 4, 0, 0, 0}), 0x1100, 11025, 0, 0},
        // The walk ends at a chunk whose header reaches the RIFF size + 12: "fmt " (12 to 36)
        // then "data", whose body starts at 44. RIFF size 33 puts the end at 45, after that start;
        // 32 puts it at 44, and the data, outside the form, is not read.
        {"data header inside RIFF size + 12",
         WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 8)}, {"data", pcm8}}, 33), 0x1100, 22050, 1, 4},
        {"data past RIFF size + 12", WriteWavBytes({{"fmt ", WavFormatBody(1, 22050, 8)}, {"data", pcm8}}, 32),
         0x1100, 22050, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFixtureFile(root.path(), "sounds/case.wav", c.file));
        CDecoder d("Sounds\\case.wav");
        EXPECT_EQ(d.data_size(), c.size);
        if (c.size) {
            EXPECT_EQ(d.format(), c.format);
            EXPECT_EQ(d.sample_rate(), c.rate);
            EXPECT_EQ(d.frame_size(), c.frame);
        }
        std::vector<uint8_t> all(64, 0xEE);
        EXPECT_EQ(d.GetData(all.data(), 64, false), c.size);
        if (c.size == 4 && c.format == 0x1100) {
            EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 4), pcm8);
        }
        EXPECT_EQ(d.GetData(all.data(), 64, true), 0u);   // at the end, even looping reads nothing
    }
    CDecoder missing("sounds/none.wav");
    uint8_t b[4];
    EXPECT_EQ(missing.GetData(b, 4, true), 0u);
}

TEST(WavDecoder, ReadsTheRestThenNothingOrLoops) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureFile(root.path(), "a.wav", WritePcmWav(1, 22050, 8, Bytes({10, 20, 30, 40, 50}))));
    CDecoder d("a.wav");
    uint8_t out[8] = {};
    EXPECT_EQ(d.GetData(out, 3, false), 3u);
    EXPECT_EQ(d.GetData(out, 3, false), 2u);   // the bytes left
    EXPECT_EQ(out[0], 40);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(d.GetData(out, 3, false), 0u);
    d.DataSeek(0, 0);
    EXPECT_EQ(d.GetData(out, 3, true), 3u);
    EXPECT_EQ(d.GetData(out, 8, true), 8u);    // wraps to the start, filling the whole buffer
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), Bytes({40, 50, 10, 20, 30, 40, 50, 10}));
    // A short looping file with a huge request still ends.
    std::vector<uint8_t> big(100000);
    d.DataSeek(0, 0);
    EXPECT_EQ(d.GetData(big.data(), uint32_t(big.size()), true), 100000u);
    EXPECT_EQ(big[99999], 50);   // 99999 % 5 == 4
}

}  // namespace
