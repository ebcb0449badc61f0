// The opening video as the front end plays it (PlayRender(0, -1)) on a data root written by the
// sample-data writers: every drawn frame is read back at its buffer swap (the linker routes the
// player's swaps through this file), so the tests see the pictures change, the subtitles come and
// go at their times, the skip button show after a touch and end the video, and hear the video's
// tone in the mixer's output. Missing and damaged videos and subtitle files are a table.
#include "menus/video.h"

#include <gtest/gtest.h>
#include <SDL/SDL.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/shell/startup.h"
#include "SoundEngine/video_sound.h"
#include "SoundEngine/vomix.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/font_writer.h"
#include "fixtures/video_writer.h"
#include "fixtures/wav_writer.h"
#include "menus/front_end.h"
#include "menus/subtitles.h"
#include "platform/display/display.h"
#include "platform/video/cinema.h"
#include "saves/options.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/video_clock.h"

TEST_FILE_READS_PICTURES();

extern "C" void __real__Z19Display_SwapBuffersv();
extern "C" void __wrap__Z19Display_SwapBuffersv();

namespace {

// The one clock of the video and its overlay, stepped by this much between the player's passes:
// half a picture's time, so that every picture of the 15-a-second sample is drawn.
constexpr int64_t kPassStepMs = 33;
uint32_t OverlayClock() { return uint32_t(video_clock::Read()); }

// What one drawn frame shows.
struct Seen {
    int swap = 0;
    int code = -1;              // the frame number drawn into the picture; -1: no picture
    int upper_white = 0;        // white pixels on the first subtitle line's rows
    int lower_white = 0;        // on the second (or only) line's rows
    Rgba button;                // the middle of the skip button
    int64_t clock_ms = 0;       // the clock's reading at the swap: the time of the pass drawn
};

struct Observer {
    std::vector<Seen> seen;
    std::vector<int16_t> mixed;       // the mixer's output, pulled as the video plays
    int64_t last_mix = 0;             // the clock's reading at the last pull
    std::function<void(int swap)> script;   // events to push after a swap
    std::set<std::string> wanted_pngs;      // "name" -> written when its condition first holds
    std::string png_dir;
    bool mixing = false;
    bool stepping = false;                  // the clock steps at each swap (while a video plays)
} observer;

int WhiteIn(const SurfaceSnapshot& shot, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 480; x += 2) {
            const Rgba c = shot.Landscape(x, y, 0);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++n;
        }
    return n;
}

void SavePng(const SurfaceSnapshot& shot, const char* name, const char* what) {
    if (!observer.wanted_pngs.erase(name)) return;
    SaveLandscapeFrame(shot, 0, observer.png_dir, name, what);
}
}  // namespace

// The player's buffer swap: read the frame back, pull the mixer for the time gone by, then swap.
void __wrap__Z19Display_SwapBuffersv() {
    SurfaceSnapshot shot;
    Seen s;
    s.swap = int(observer.seen.size());
    const Rgba band = shot.Landscape(240, 318, 0);
    if (std::abs(band.r - kSubtitleBand[0]) < 16 && std::abs(band.b - kSubtitleBand[2]) < 16) {
        s.code = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (shot.Landscape(FrameCodeX(bit), kFrameCodeY, 0).r > 128) s.code |= 1 << bit;
    }
    s.upper_white = WhiteIn(shot, 262, 288);
    s.lower_white = WhiteIn(shot, 288, 318);
    s.button = shot.Landscape(16, 14, 0);   // inside the button, clear of the picture's frame number
    s.clock_ms = video_clock::Read();
    observer.seen.push_back(s);
    if (s.lower_white > 0 && s.upper_white == 0) SavePng(shot, "video_subtitle_one_line.png", "a picture of the test video (a row of boxes numbering the frame, an orange square) with a short subtitle on one line in the band at the bottom");
    if (s.lower_white > 0 && s.upper_white > 0) SavePng(shot, "video_subtitle_two_lines.png", "a picture of the test video with a subtitle longer than one line split at a space onto two lines in the band");
    if (s.button.r > 150 && s.button.g < 100) SavePng(shot, "video_skip_pressed.png", "the video with its skip button pressed, drawn red in the top-left corner");
    if (s.swap == 20) SavePng(shot, "video_frame_20.png", "the 20th frame drawn of the test video: its picture above the empty subtitle band");
    if (observer.mixing) {
        const int64_t now = video_clock::Read();
        const int n = int((now - observer.last_mix) * 22050 / 1000);
        if (n > 0) {
            std::vector<int16_t> out(size_t(std::min(n, 22050)));
            vomixMixMono16(out.data(), int(out.size()));
            observer.mixed.insert(observer.mixed.end(), out.begin(), out.end());
            observer.last_mix = now;
        }
    }
    __real__Z19Display_SwapBuffersv();
    if (observer.script) observer.script(s.swap);
    if (!observer.stepping) return;
    // Time moves on between passes only: a step after each swap, and more while nothing waits for
    // the player's loop (it would wait for ever on a stopped clock).
    AdvanceVideoClock(kPassStepMs);
    SDL_Event waiting;
    for (int steps = 0; SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0; ++steps) {
        if (steps > 1000) {
            ADD_FAILURE() << "nothing for the player's loop after swap " << s.swap;
            break;
        }
        AdvanceVideoClock(kPassStepMs);
    }
}

namespace {
constexpr int kFps = 15;
double PictureMs(int code) { return code * 1000.0 / kFps; }

// A finger event in window coordinates whose portrait position the display layer gives back as
// (px, py): portrait x = 320 - window y, portrait y = window x.
void PushFinger(uint8_t type, int px, int py) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = Uint16(py);
    e.button.y = Uint16(320 - px);
    SDL_PushEvent(&e);
}

// "HELLO THERE" (500 to 1700 ms) on one line, then the long text (2000 to 3000 ms) on two, each
// 800 ms after the video's clock: shown from 1300 to 2500 and from 2800 to 3800 ms of pictures. A
// picture shows for 67 ms and the two clocks are read at different moments of a pass: 200 ms of
// slack either side.
void CheckSubtitleTimes() {
    constexpr double kSlack = 200;
    int one_line = 0, two_lines = 0;
    for (const Seen& s : observer.seen) {
        if (s.code < 0) continue;
        const double t = PictureMs(s.code);
        const bool any = s.upper_white + s.lower_white > 0;
        if (any && s.upper_white == 0) {
            ++one_line;
            EXPECT_GE(t, 1300 - kSlack) << "swap " << s.swap;
            EXPECT_LE(t, 2500 + kSlack) << "swap " << s.swap;
        } else if (any) {
            ++two_lines;
            EXPECT_GE(t, 2800 - kSlack) << "swap " << s.swap;
            EXPECT_LE(t, 3800 + kSlack) << "swap " << s.swap;
        } else {
            const bool inside_first = t > 1300 + kSlack && t < 2500 - kSlack;
            const bool inside_second = t > 2800 + kSlack && t < 3800 - kSlack;
            EXPECT_FALSE(inside_first || inside_second) << "no subtitle at " << t << " ms, swap " << s.swap;
        }
    }
    EXPECT_GT(one_line, 5);
    EXPECT_GT(two_lines, 5);
}

class OpeningVideo : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        std::array<TextsLanguage, kSampleLanguages> languages;
        for (int l = 0; l < kSampleLanguages; ++l) {
            std::vector<std::string> texts = SampleTexts(l);
            texts[618 - 1] = "HELLO THERE";
            // 60 characters, the only space of the first 46 at index 30: split there.
            texts[619 - 1] = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW WWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
            languages[size_t(l)] = MakeTextsLanguage(texts);
        }
        ASSERT_TRUE(WriteFixtureFile(root.path(), "texts.bar", WriteBarPack(TextsPack(languages))));
        ASSERT_TRUE(WriteSampleFonts(root.path()));
        ASSERT_TRUE(WriteTestOpeningVideo(root.path()));
        ASSERT_TRUE(WriteSampleLogos(root.path()));
        InitStringMng();
        vomixInitializeTables();
        WireGame();   // as start-up does: the video's sound goes to the mixer
        observer = Observer{};
        observer.png_dir = VIDEO_FRAME_DIR;
        UseSteppedVideoClock();
        SetGameClock(OverlayClock);
        g_bAppExit = 0;
        gRememberSubtitls = 1;
        // As the front end does right before the video: the clip window over the whole screen.
        ClearFullDisplay(4);
        observer.seen.clear();
        observer.stepping = true;   // from here on only the video's loop swaps
    }
    void TearDown() override {
        observer.script = nullptr;
        observer.mixing = false;
        observer.stepping = false;
        CIN_SetClock(nullptr);
        SetGameClock(nullptr);
        DeinitStringMng();
        vomixDestroy();
        g_bAppExit = 0;
        gRememberSubtitls = 1;
        CSubtitlesManager::getInstance()->set_enabled(true);
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
    int SwapsShowing(const std::function<bool(const Seen&)>& p) const {
        int n = 0;
        for (const Seen& s : observer.seen) n += p(s) ? 1 : 0;
        return n;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(OpeningVideo, PlaysToItsEndWithChangingPicturesSubtitlesAtTheirTimesAndItsSoundInTheMixer) {
    observer.wanted_pngs = {"video_subtitle_one_line.png", "video_subtitle_two_lines.png", "video_frame_20.png"};
    observer.mixing = true;
    observer.last_mix = video_clock::Read();
    PlayRender(0, -1);
    CIN_STATS stats;
    CIN_GetStats(&stats);
    EXPECT_TRUE(stats.ended);
    EXPECT_NE(Log().find("render00.mp4 played to its end"), std::string::npos) << Log();

    // The pictures change in order.
    std::set<int> codes;
    int last = -1;
    for (const Seen& s : observer.seen) {
        if (s.code < 0) continue;
        EXPECT_GE(s.code, last) << "swap " << s.swap;
        last = s.code;
        codes.insert(s.code);
    }
    EXPECT_EQ(codes.size(), 60u);   // each picture is due for two steps of the clock
    EXPECT_EQ(last, 59);

    CheckSubtitleTimes();
    // The skip button never showed.
    EXPECT_EQ(SwapsShowing([](const Seen& s) { return s.button.r > 150 && s.button.b > 150; }), 0);

    // The mixer played the video's tone.
    EXPECT_NEAR(double(VideoSound_SamplesTaken()), 4.0 * 22050, 22050 * 0.15);
    ASSERT_GT(observer.mixed.size(), size_t(3 * 22050));
    int ups = 0;
    double energy = 0;
    const size_t from = 11025, count = 22050;
    for (size_t i = from; i < from + count; ++i) {
        if (observer.mixed[i - 1] < 0 && observer.mixed[i] >= 0) ++ups;
        energy += double(observer.mixed[i]) * observer.mixed[i];
    }
    EXPECT_NEAR(ups, 440, 10);
    EXPECT_GT(std::sqrt(energy / count), 8000.0);
}

TEST_F(OpeningVideo, TimeAwayFromTheScreenStopsThePicturesAndTheSubtitlesTogether) {
    // After swap 8 (about 0.3 s in) the application loses the screen; the loop handles that and
    // draws once more (swap 9), then waits: a second goes by before the screen comes back.
    observer.script = [&](int swap) {
        SDL_Event e{};
        e.type = SDL_ACTIVEEVENT;
        e.active.state = SDL_APPACTIVE;
        if (swap == 8) {
            e.active.gain = 0;
            SDL_PushEvent(&e);
        } else if (swap == 9) {
            video_clock::now_ms += 1000;
            e.active.gain = 1;
            SDL_PushEvent(&e);
        }
    };
    PlayRender(0, -1);
    CIN_STATS stats;
    CIN_GetStats(&stats);
    EXPECT_TRUE(stats.ended);
    // Every picture was shown, in order: none was lost to the time away (15 would have been had
    // the video's clock run on), and the subtitles kept to them.
    int last = -1;
    std::set<int> codes;
    for (const Seen& s : observer.seen)
        if (s.code >= 0) {
            EXPECT_GE(s.code, last);
            last = s.code;
            codes.insert(s.code);
        }
    EXPECT_EQ(last, 59);
    EXPECT_EQ(codes.size(), 60u);
    CheckSubtitleTimes();
}

TEST_F(OpeningVideo, ATouchShowsTheSkipButtonAndAReleaseOnItEndsTheVideo) {
    observer.wanted_pngs = {"video_skip_pressed.png"};
    // Swap 3: a release on the skip area while the button is hidden does nothing. Swap 6: a touch
    // elsewhere shows the button. Swap 14: a touch on it presses it; swap 18: the release ends it.
    observer.script = [](int swap) {
        if (swap == 3) PushFinger(SDL_MOUSEBUTTONUP, 290, 40);
        if (swap == 6) PushFinger(SDL_MOUSEBUTTONDOWN, 100, 300);
        if (swap == 7) PushFinger(SDL_MOUSEBUTTONUP, 100, 300);
        if (swap == 14) PushFinger(SDL_MOUSEBUTTONDOWN, 290, 40);
        if (swap == 18) PushFinger(SDL_MOUSEBUTTONUP, 290, 40);
    };
    PlayRender(0, -1);
    CIN_STATS stats;
    CIN_GetStats(&stats);
    EXPECT_FALSE(stats.ended);
    EXPECT_NE(Log().find("render00.mp4 stopped at"), std::string::npos) << Log();
    // The release came after swap 18: no more than a swap or two later the loop ended.
    ASSERT_LE(observer.seen.size(), 21u);
    ASSERT_GE(observer.seen.size(), 19u);
    uint8_t released[4], pressed[4];
    SkipButtonColour(false, released);
    SkipButtonColour(true, pressed);
    for (const Seen& s : observer.seen) {
        SCOPED_TRACE(s.swap);
        if (s.swap <= 6) {
            EXPECT_FALSE(NearColour(s.button, {released[0], released[1], released[2], 255}, 8)) << ToString(s.button);
        } else if (s.swap >= 8 && s.swap <= 14) {
            EXPECT_TRUE(NearColour(s.button, {released[0], released[1], released[2], 255}, 8)) << ToString(s.button);
        } else if (s.swap >= 16 && s.swap <= 18) {
            EXPECT_TRUE(NearColour(s.button, {pressed[0], pressed[1], pressed[2], 255}, 8)) << ToString(s.button);
        }
    }
}

TEST_F(OpeningVideo, TheButtonHidesTwoSecondsAfterTheTouch) {
    // A touch after swap 2 is handled in the pass that drew it: the touch's time is that pass's.
    observer.script = [&](int swap) {
        if (swap == 2) {
            PushFinger(SDL_MOUSEBUTTONDOWN, 100, 300);
            PushFinger(SDL_MOUSEBUTTONUP, 100, 300);
        }
    };
    PlayRender(0, -1);
    ASSERT_GT(observer.seen.size(), 3u);
    const int64_t touched_ms = observer.seen[2].clock_ms;
    uint8_t released[4];
    SkipButtonColour(false, released);
    // The touch shows the button from the next pass on; each pass decides for the one after it
    // whether the touch is still at most two seconds old. None shows before or after.
    int with_button = 0;
    for (const Seen& s : observer.seen) {
        const bool shown = NearColour(s.button, {released[0], released[1], released[2], 255}, 8);
        const bool due = s.swap == 3 || (s.swap > 3 && observer.seen[size_t(s.swap - 1)].clock_ms - touched_ms <= 2000);
        EXPECT_EQ(shown, due) << "swap " << s.swap << " at " << s.clock_ms - touched_ms << " ms after the touch";
        with_button += shown ? 1 : 0;
    }
    // Two seconds of a four-second video: a pass at least every picture's time (67 ms).
    EXPECT_GE(with_button, 2000 / 67);
    EXPECT_FALSE(NearColour(observer.seen.back().button, {released[0], released[1], released[2], 255}, 8));
}

TEST_F(OpeningVideo, AQuitRequestEndsTheVideoAndIsPutBackForTheFrontEndsPump) {
    observer.script = [](int swap) {
        if (swap == 4) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };
    PlayRender(0, -1);
    EXPECT_LE(observer.seen.size(), 7u);
    // The front end's pump finds the request and turns it into the quit flag.
    EXPECT_EQ(g_bAppExit, 0);
    HandleWinMessages();
    EXPECT_EQ(g_bAppExit, 1);
}

// The options record read at start-up says subtitles off: the opening video, played before any
// options screen opened, shows none and still plays to its end.
TEST_F(OpeningVideo, SubtitlesSwitchedOffInTheStoredOptionsShowNone) {
    gRememberSubtitls = 0;
    PlayRender(0, -1);
    CIN_STATS stats;
    CIN_GetStats(&stats);
    EXPECT_TRUE(stats.ended);
    EXPECT_GT(SwapsShowing([](const Seen& s) { return s.code >= 0; }), 50);
    EXPECT_EQ(SwapsShowing([](const Seen& s) { return s.upper_white + s.lower_white > 0; }), 0);
}

TEST_F(OpeningVideo, AProgramAlreadyClosingPlaysNoVideo) {
    g_bAppExit = 1;
    PlayRender(0, -1);
    EXPECT_TRUE(observer.seen.empty());
    EXPECT_EQ(Log().find("Video:"), std::string::npos) << Log();
}

TEST_F(OpeningVideo, OnlyVideoZeroPlays) {
    for (int video : {3, 1, -1}) {
        PlayRender(video, -1);
        EXPECT_TRUE(observer.seen.empty()) << video;
    }
    EXPECT_EQ(Log().find("Video:"), std::string::npos) << Log();
}

// ---- Missing and damaged files: each row changes one file of the sample, then the video plays.
struct DamageRow {
    const char* name;
    const char* file;                                   // below the data root
    std::function<void(const std::string& path)> damage;
    const char* logged;                                 // in the log after the video
    bool plays;                                         // the video's pictures are shown
    int subtitles;                                      // of the two subtitles, how many show
};

void Remove(const std::string& p) { std::filesystem::remove(p); }
void Halve(const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); }
void Overwrite(const std::string& p, const std::string& text) {
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

const DamageRow kDamageRows[] = {
    {"video missing", "videos/render00.mp4", Remove, "render00.mp4 not played: cannot be opened", false, 0},
    {"video cut in half", "videos/render00.mp4", Halve, "render00.mp4 not played", false, 0},
    {"video a sound file", "videos/render00.mp4",
     [](const std::string& p) {
         const std::vector<uint8_t> wav = SampleHornWav();
         Overwrite(p, std::string(wav.begin(), wav.end()));
     },
     "render00.mp4 not played: no video stream", false, 0},
    {"subtitles missing", "videos/render00.srt", Remove, "render00.mp4 played to its end", true, 0},
    {"subtitles damaged after the first", "videos/render00.srt",
     [](const std::string& p) {
         Overwrite(p, SubtitleText({{500, 1700, "CINEMATIC_SUBTITLES_1"}}) + "2\r00:00:02 --> 00:00:03,000\r");
     },
     "Error parsing ", true, 1},
    {"subtitles with line feeds", "videos/render00.srt",
     [](const std::string& p) { Overwrite(p, SubtitleText(SampleSubtitles(), "\r\n")); },
     "render00.mp4 played to its end", true, 0},
};

void PrintTo(const DamageRow& row, std::ostream* os) { *os << row.name; }

class DamagedVideo : public OpeningVideo, public testing::WithParamInterface<DamageRow> {};

TEST_P(DamagedVideo, IsSkippedOrCutWithALogLine) {
    const DamageRow& row = GetParam();
    row.damage(root.install(row.file));
    PlayRender(0, -1);
    EXPECT_NE(Log().find(row.logged), std::string::npos) << Log();
    if (!row.plays) {
        EXPECT_TRUE(observer.seen.empty());
        return;
    }
    EXPECT_GT(SwapsShowing([](const Seen& s) { return s.code >= 0; }), 30);
    const int one = SwapsShowing([](const Seen& s) { return s.lower_white > 0 && s.upper_white == 0; });
    const int two = SwapsShowing([](const Seen& s) { return s.upper_white > 0; });
    EXPECT_EQ(one > 0, row.subtitles >= 1) << one;
    EXPECT_EQ(two > 0, row.subtitles >= 2) << two;
}

std::string DamageName(const testing::TestParamInfo<DamageRow>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedVideo, testing::ValuesIn(kDamageRows), DamageName);
}  // namespace
