// The video library and its file reader: the encoded sample video decodes to its pictures (read back
// from the frame number drawn into each) and its tone; the library plays it on its thread to the
// end event, hands pictures to GL and the sound to the installed sink, and stops cleanly at any
// time; missing, damaged and unsupported files are refused with one log line each.
#include "platform/video/cinema.h"

#include <gtest/gtest.h>
#include <SDL/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/video_writer.h"
#include "fixtures/wav_writer.h"
#include "platform/display/display.h"
#include "platform/hook_records.h"
#include "platform/video/cinema_decoder.h"
#include "support/video_clock.h"

namespace fs = std::filesystem;

namespace {
constexpr auto kPatience = std::chrono::seconds(30);   // only guards against a hang

// Shorter than a picture's 67 ms: every picture becomes due at a step of its own.
constexpr int64_t kStepMs = 40;

std::vector<std::string> log_lines;
void RecordLog(const char* line) { log_lines.push_back(line); }

std::vector<int16_t> sink_samples;
int sink_room = 1 << 30;   // samples the recording sink takes per call at most
int sink_opens = 0, sink_closes = 0;
bool SinkOpen(int rate) {
    ++sink_opens;
    return rate == 22050;
}
int SinkQueue(const int16_t* samples, int count) {
    const int n = std::min(count, sink_room);
    sink_samples.insert(sink_samples.end(), samples, samples + n);
    return n;
}
void SinkClose() { ++sink_closes; }

// The frame number drawn into a picture of the sample (eight blocks across the top).
int FrameCode(const std::vector<uint8_t>& rgba) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const uint8_t* p = &rgba[(size_t(kFrameCodeY) * kCinemaWidth + size_t(FrameCodeX(bit))) * 4];
        if (p[0] > 128) n |= 1 << bit;
    }
    return n;
}

// Zero crossings upwards per second: the tone's frequency.
double ToneHz(const std::vector<int16_t>& s, size_t from, size_t count) {
    int ups = 0;
    for (size_t i = from + 1; i < from + count && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++ups;
    return ups * double(kCinemaSoundRate) / double(count);
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

class CinemaFiles : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/cinema_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        dir += "/";
        std::string why;
        ASSERT_TRUE(WriteTestVideo(dir + "sample.mp4", TestVideoFormat{}, &why)) << why;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(CinemaFiles, TheSampleDecodesToItsPicturesInOrderAndItsTone) {
    CinemaDecoder decoder;
    std::string why;
    ASSERT_TRUE(decoder.Open((dir + "sample.mp4").c_str(), &why)) << why;
    EXPECT_EQ(decoder.SourceWidth(), 240);
    EXPECT_EQ(decoder.SourceHeight(), 160);
    EXPECT_NEAR(decoder.FrameMs(), 1000.0 / 15, 1.0);
    ASSERT_TRUE(decoder.HasSound());
    CinemaPicture picture;
    std::vector<int16_t> sound;
    int n = 0;
    for (; decoder.Next(&picture, &sound, &why) == CinemaDecoder::Step::kPicture; ++n) {
        ASSERT_EQ(picture.rgba.size(), size_t(480 * 320 * 4));
        EXPECT_EQ(FrameCode(picture.rgba), n) << "picture " << n;
        // Picture n is due at n / 15 s.
        EXPECT_NEAR(double(picture.start_ms), n * 1000.0 / 15.0, 1.0) << "picture " << n;
        // The 3:2 picture fills the screen: no border, and the subtitle band at the bottom.
        const uint8_t* band = &picture.rgba[(size_t(310) * 480 + 240) * 4];
        EXPECT_NEAR(band[0], kSubtitleBand[0], 12);
        EXPECT_NEAR(band[2], kSubtitleBand[2], 12);
    }
    EXPECT_EQ(n, 60);
    // Four seconds of sound at 22050 Hz (the encoder's padding may add a block), a 440 Hz tone at half scale.
    EXPECT_NEAR(double(sound.size()), 4.0 * 22050, 22050 * 0.1);
    EXPECT_NEAR(ToneHz(sound, 22050, 22050), 440.0, 5.0);
    EXPECT_NEAR(Rms(sound, 22050, 22050), 0.5 * 32767 / std::sqrt(2.0), 1500.0);
    EXPECT_EQ(decoder.Next(&picture, &sound, &why), CinemaDecoder::Step::kEnd);
}

// The sample data's opening is a scene, not the test card: a street at night (dark above, the
// subtitles' quarter darker still), moving from picture to picture, the player's green car on the
// road in the middle of every picture once faded in; its sound is the engine's low note, then the
// police siren's high one (about 800 Hz) over it, never at full scale.
TEST_F(CinemaFiles, TheSampleDataSetsOpeningIsAStreetAtNightWithTheEngineAndTheSiren) {
    const std::string root = dir + "set/";
    ASSERT_TRUE(WriteSampleVideo(root));
    CinemaDecoder decoder;
    std::string why;
    ASSERT_TRUE(decoder.Open((root + "videos/render00.mp4").c_str(), &why)) << why;
    EXPECT_EQ(decoder.SourceWidth(), 240);
    EXPECT_EQ(decoder.SourceHeight(), 160);
    ASSERT_TRUE(decoder.HasSound());
    CinemaPicture picture;
    std::vector<int16_t> sound;
    std::vector<uint8_t> last;
    int n = 0, unchanged = 0;
    auto luminance = [&](int top, int bottom) {
        double sum = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 480; ++x) {
                const uint8_t* p = &picture.rgba[(size_t(y) * 480 + size_t(x)) * 4];
                sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            }
        return sum / (480.0 * (bottom - top));
    };
    for (; decoder.Next(&picture, &sound, &why) == CinemaDecoder::Step::kPicture; ++n) {
        EXPECT_LT(luminance(0, 240), 90.0) << "picture " << n;
        EXPECT_LT(luminance(250, 320), 40.0) << "picture " << n;
        if (n >= 10 && n < 54) {
            // The car's body, on the road in the middle of the screen.
            const uint8_t* body = &picture.rgba[(size_t(224) * 480 + 262) * 4];
            EXPECT_GT(body[1], 120) << "picture " << n;
            EXPECT_GT(body[1], body[0] + 60) << "picture " << n;
            EXPECT_GT(body[1], body[2] + 60) << "picture " << n;
        }
        if (picture.rgba == last) ++unchanged;
        last = picture.rgba;
    }
    EXPECT_EQ(n, 60);
    EXPECT_EQ(unchanged, 0);
    ASSERT_GT(sound.size(), size_t(4 * 22050 * 9 / 10));
    int16_t peak = 0;
    for (int16_t v : sound) peak = std::max<int16_t>(peak, int16_t(std::abs(int(v))));
    EXPECT_LT(peak, 32000);
    EXPECT_GT(Rms(sound, 11025, 22050), 2000.0);
    EXPECT_LT(ToneHz(sound, 6615, 22050), 300.0);   // 0.3 s to 1.3 s: the engine alone
    EXPECT_GT(ToneHz(sound, 57330, 22050), 500.0);  // 2.6 s to 3.6 s: the siren over it
}

TEST_F(CinemaFiles, AVideoNarrowerThanTheScreenIsCentredBetweenBlackBorders) {
    TestVideoFormat square;
    square.width = square.height = 160;
    square.frames = 3;
    square.tone_hz = 0;
    ASSERT_TRUE(WriteTestVideo(dir + "square.mp4", square));
    CinemaDecoder decoder;
    ASSERT_TRUE(decoder.Open((dir + "square.mp4").c_str(), nullptr));
    EXPECT_FALSE(decoder.HasSound());
    CinemaPicture picture;
    ASSERT_EQ(decoder.Next(&picture, nullptr, nullptr), CinemaDecoder::Step::kPicture);
    // 320 x 320 in the middle: black from x 0 to 79 and 400 to 479.
    auto at = [&](int x, int y) { return &picture.rgba[(size_t(y) * 480 + size_t(x)) * 4]; };
    for (int x : {5, 70, 410, 475}) EXPECT_LT(at(x, 150)[0] + at(x, 150)[1] + at(x, 150)[2], 20) << x;
    EXPECT_GT(at(240, 150)[1], 40);
}

// ---- The player

class CinemaPlayer : public CinemaFiles {
protected:
    void SetUp() override {
        CinemaFiles::SetUp();
        Display_ForceHeadless(true);
        ASSERT_EQ(Display_Init(SDL_INIT_VIDEO), 0) << Display_GetError();
        ASSERT_TRUE(Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 16, 0)) << Display_GetError();
        log_lines.clear();
        sink_samples.clear();
        sink_room = 1 << 30;
        sink_opens = sink_closes = 0;
        SetCinemaHooks(CINEMA_HOOKS{SinkOpen, SinkQueue, SinkClose, RecordLog});
        UseSteppedVideoClock();
        ASSERT_NE(CIN_Init(), 0);
    }
    void TearDown() override {
        CIN_DeInit();
        CIN_SetClock(nullptr);
        Display_Shutdown();
        CinemaFiles::TearDown();
    }

    // Takes the library's events as a player's loop does, taking a frame at each, and moves the
    // clock on a step whenever none waits; counts them. True when the end event came.
    bool PlayToTheEnd(int* frame_events, int* frames_with_picture) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        SDL_Event e;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!SDL_PollEvent(&e)) {
                AdvanceVideoClock(kStepMs);
                continue;
            }
            if (e.type == kCinemaEndEvent) return true;
            if (e.type == kCinemaFrameEvent) {
                ++*frame_events;
                CIN_FRAME frame;
                if (CIN_UpdateFrame(&frame)) ++*frames_with_picture;
            }
        }
        return false;
    }
};

TEST_F(CinemaPlayer, PlaysTheSampleToItsEndEventWithItsPicturesAndItsSound) {
    ASSERT_NE(CIN_LoadCIN((dir + "sample.mp4").c_str()), 0);
    CIN_Play();
    int frame_events = 0, with_picture = 0;
    ASSERT_TRUE(PlayToTheEnd(&frame_events, &with_picture));
    CIN_STATS stats;
    CIN_GetStats(&stats);
    EXPECT_TRUE(stats.ended);
    EXPECT_EQ(stats.pictures_decoded, 60);
    // A picture event per due picture, at most one waiting: with the clock stepped by less than a
    // picture's time, each of the 60 is taken on its own event.
    EXPECT_EQ(frame_events, 60);
    EXPECT_EQ(stats.pictures_shown, 60);
    EXPECT_EQ(with_picture, frame_events);
    // The video ends when its last picture (59 / 15 s) has had its time, or its sound has run out.
    EXPECT_GE(stats.end_ms, 59 * 1000 / 15 + 66);
    // The sink got the whole tone.
    EXPECT_EQ(sink_opens, 1);
    EXPECT_EQ(stats.samples_queued, int64_t(sink_samples.size()));
    EXPECT_EQ(stats.samples_dropped, 0);
    EXPECT_NEAR(double(sink_samples.size()), 4.0 * 22050, 22050 * 0.1);
    EXPECT_NEAR(ToneHz(sink_samples, 22050, 22050), 440.0, 5.0);

    CIN_FRAME frame;
    ASSERT_EQ(CIN_UpdateFrame(&frame), 1);
    EXPECT_NE(frame.texture, 0u);
    EXPECT_EQ(frame.width, 480);
    EXPECT_EQ(frame.height, 320);
    EXPECT_EQ(frame.texture_width, 512);
    EXPECT_EQ(frame.texture_height, 512);
    CIN_GetStats(&stats);
    EXPECT_GT(stats.held_bytes, 480 * 320 * 4) << "the pictures decoded are kept for reuse while it plays";
    CIN_Stop();
    CIN_GetStats(&stats);
    EXPECT_EQ(stats.held_bytes, 0) << "an ended video's picture buffers are freed";
    EXPECT_EQ(sink_closes, 1);
    ASSERT_FALSE(log_lines.empty());
    EXPECT_NE(log_lines.back().find("played to its end (" + std::to_string(stats.pictures_shown) + " pictures shown)"),
              std::string::npos)
        << log_lines.back();
}

TEST_F(CinemaPlayer, TheSoundWaitsWhileTheSinkIsFullAndNoneIsLost) {
    sink_room = 0;
    ASSERT_NE(CIN_LoadCIN((dir + "sample.mp4").c_str()), 0);
    CIN_Play();
    CIN_FRAME frame;
    for (int i = 0; i < 5; ++i) {
        AdvanceVideoClock(20);
        CIN_UpdateFrame(&frame);
    }
    EXPECT_TRUE(sink_samples.empty());
    sink_room = 1 << 30;
    int frame_events = 0, with_picture = 0;
    ASSERT_TRUE(PlayToTheEnd(&frame_events, &with_picture));
    CIN_UpdateFrame(&frame);
    CIN_STATS stats;
    CIN_GetStats(&stats);
    EXPECT_EQ(int64_t(sink_samples.size()), stats.samples_decoded);
}

TEST_F(CinemaPlayer, StopsAtAnyTimeLeavingNoEventAndPlaysAgainAfterALoad) {
    // On the system clock, as the game plays: whatever the thread has done by the stop, nothing of
    // it is left behind.
    CIN_SetClock(nullptr);
    for (int delay_ms : {0, 30, 400}) {
        SCOPED_TRACE(delay_ms);
        ASSERT_NE(CIN_LoadCIN((dir + "sample.mp4").c_str()), 0);
        CIN_Play();
        SDL_Delay(Uint32(delay_ms));
        CIN_Stop();
        // Nothing of the video is left in the queue for the loops after it.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            EXPECT_NE(int(e.type), kCinemaEndEvent);
            EXPECT_NE(int(e.type), kCinemaFrameEvent);
        }
        CIN_STATS stats;
        CIN_GetStats(&stats);
        EXPECT_FALSE(stats.ended);
        EXPECT_EQ(stats.held_bytes, 0);
        EXPECT_NE(log_lines.back().find("stopped at"), std::string::npos) << log_lines.back();
        CIN_FRAME frame;
        EXPECT_EQ(CIN_UpdateFrame(&frame), 0) << "nothing plays after a stop";
        CIN_Play();   // a stopped video does not start again
        EXPECT_EQ(CIN_UpdateFrame(&frame), 0);
    }
    EXPECT_EQ(sink_opens, 3);
    EXPECT_EQ(sink_closes, 3);
}

TEST_F(CinemaPlayer, APausedVideoPostsNothingShowsNothingNewAndGoesOnWhereItStood) {
    ASSERT_NE(CIN_LoadCIN((dir + "sample.mp4").c_str()), 0);
    CIN_Play();
    // 300 ms in, pictures 0 to 4 are due (picture n at n / 15 s); none was taken yet.
    AdvanceVideoClock(300);
    CIN_Pause(1);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    CIN_FRAME frame;
    CIN_UpdateFrame(&frame);
    CIN_STATS before;
    CIN_GetStats(&before);
    EXPECT_EQ(before.pictures_shown, 1);   // picture 4, the newest due
    const size_t sound_before = sink_samples.size();
    AdvanceVideoClock(400);
    int events = 0;
    while (SDL_PollEvent(&e)) ++events;
    EXPECT_EQ(events, 0);
    CIN_UpdateFrame(&frame);
    CIN_STATS during;
    CIN_GetStats(&during);
    EXPECT_EQ(during.pictures_shown, before.pictures_shown);
    EXPECT_EQ(sink_samples.size(), sound_before);
    CIN_Pause(0);
    int frame_events = 0, with_picture = 0;
    ASSERT_TRUE(PlayToTheEnd(&frame_events, &with_picture));
    CIN_STATS after;
    CIN_GetStats(&after);
    EXPECT_EQ(after.pictures_decoded, 60);
    // The video went on at picture 5: none of pictures 5 to 59 was lost to the time away.
    EXPECT_EQ(after.pictures_shown, during.pictures_shown + 55);
}

TEST_F(CinemaPlayer, WithoutSdlTheLibraryIsNotReady) {
    CIN_DeInit();
    Display_Shutdown();
    EXPECT_EQ(CIN_Init(), 0);
    EXPECT_EQ(CIN_LoadCIN((dir + "sample.mp4").c_str()), 0);
    ASSERT_GE(log_lines.size(), 2u);
    EXPECT_NE(log_lines.back().find("not ready"), std::string::npos) << log_lines.back();
}

TEST(CinemaHooks, EachEmptySlotIsReportedAndDoesNothing) {
    static std::vector<std::string> reports;
    reports.clear();
    SetHookRecordLog([](const char* line) { reports.push_back(line); });
    SetCinemaHooks(CINEMA_HOOKS{nullptr, SinkQueue, nullptr, RecordLog});
    EXPECT_EQ(reports, (std::vector<std::string>{"Hook record CINEMA_HOOKS: slot OpenSound is empty",
                                                 "Hook record CINEMA_HOOKS: slot CloseSound is empty"}));
    reports.clear();
    SetCinemaHooks(CINEMA_HOOKS{SinkOpen, SinkQueue, SinkClose, RecordLog});
    SetHookRecordLog(nullptr);
    EXPECT_TRUE(reports.empty());
    std::vector<std::string> cinema_slots;
    for (const std::string& slot : EmptyHookSlots())
        if (slot.rfind("CINEMA_HOOKS.", 0) == 0) cinema_slots.push_back(slot);
    EXPECT_TRUE(cinema_slots.empty());
}

// ---- Files that are not videos the library can play: each refused with one line naming it.

struct BadVideo {
    const char* name;
    const char* why;   // part of the log line
    void (*make)(const std::string& path, const std::string& good);
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const BadVideo kBadVideos[] = {
    {"missing", "cannot be opened", [](const std::string&, const std::string&) {}},
    {"empty", "cannot be opened", [](const std::string& p, const std::string&) { WriteBytes(p, {}); }},
    // FFmpeg reads it as a subtitle file: a file with no pictures.
    {"text", "no video stream",
     [](const std::string& p, const std::string&) {
         const std::string text = "1\r00:00:01,000 --> 00:00:02,000\rNAME\r\r";
         WriteBytes(p, std::vector<uint8_t>(text.begin(), text.end()));
     }},
    {"sound only", "no video stream",
     [](const std::string& p, const std::string&) { WriteBytes(p, SampleHornWav()); }},
    {"header only", "",
     [](const std::string& p, const std::string& good) {
         std::vector<uint8_t> b = ReadBytes(good);
         b.resize(64);
         WriteBytes(p, b);
     }},
    {"pictures zeroed", "",
     [](const std::string& p, const std::string& good) {
         // The index stays, every byte of the media data is zero: no picture decodes.
         std::vector<uint8_t> b = ReadBytes(good);
         for (size_t i = 0; i + 8 <= b.size(); ++i)
             if (b[i + 4] == 'm' && b[i + 5] == 'd' && b[i + 6] == 'a' && b[i + 7] == 't') {
                 for (size_t k = i + 8; k < b.size(); ++k) b[k] = 0;
                 break;
             }
         WriteBytes(p, b);
     }},
};

TEST_F(CinemaPlayer, MissingDamagedAndUnsupportedVideosAreRefusedWithOneLogLine) {
    for (const BadVideo& bad : kBadVideos) {
        SCOPED_TRACE(bad.name);
        const std::string path = dir + "bad.mp4";
        fs::remove(path);
        bad.make(path, dir + "sample.mp4");
        log_lines.clear();
        EXPECT_EQ(CIN_LoadCIN(path.c_str()), 0);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0].rfind("Video: " + path + " not played: ", 0), 0u) << log_lines[0];
        EXPECT_NE(log_lines[0].find(bad.why), std::string::npos) << log_lines[0];
        CIN_Play();   // nothing to play
        CIN_FRAME frame;
        EXPECT_EQ(CIN_UpdateFrame(&frame), 0);
    }
}

TEST_F(CinemaPlayer, AVideoCutShortPlaysWhatItHoldsToAnEnd) {
    // With its index before the media data, a file cut at 60 % still opens and holds about half
    // of its pictures.
    TestVideoFormat format;
    format.index_first = true;
    ASSERT_TRUE(WriteTestVideo(dir + "whole.mp4", format));
    std::vector<uint8_t> b = ReadBytes(dir + "whole.mp4");
    b.resize(b.size() * 6 / 10);
    WriteBytes(dir + "cut.mp4", b);
    ASSERT_NE(CIN_LoadCIN((dir + "cut.mp4").c_str()), 0);
    CIN_Play();
    int frame_events = 0, with_picture = 0;
    ASSERT_TRUE(PlayToTheEnd(&frame_events, &with_picture));
    CIN_STATS stats;
    CIN_GetStats(&stats);
    EXPECT_GT(stats.pictures_decoded, 10);
    EXPECT_LT(stats.pictures_decoded, 55);
    EXPECT_TRUE(stats.ended);
}
}  // namespace
