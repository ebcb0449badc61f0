// The video library's file reader on the sample video (encoded here as the sample data generator
// encodes it): decoding speed as a multiple of real time (pictures scaled to the screen and sound
// resampled to the mixer's format, as the game plays them), and the sound clock's drift from the
// picture clock over the whole clip (sound samples handed out so far against each picture's time).
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bench_args.h"
#include "fixtures/video_writer.h"
#include "platform/video/cinema_decoder.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    int pictures = 0;
    int64_t last_picture_ms = 0;
    int64_t samples = 0;
    std::vector<std::pair<int64_t, double>> drift;   // picture time, sound ms minus picture ms
};

bool Decode(const std::string& path, Run* run) {
    CinemaDecoder decoder;
    std::string why;
    const auto start = Clock::now();
    if (!decoder.Open(path.c_str(), &why)) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    CinemaPicture picture;
    std::vector<int16_t> sound;
    while (decoder.Next(&picture, &sound, &why) == CinemaDecoder::Step::kPicture) {
        ++run->pictures;
        run->last_picture_ms = picture.start_ms;
        // The sound decoded so far runs ahead of the picture by the file's interleaving; what
        // matters is that the lead stays the same over the clip.
        run->drift.push_back({picture.start_ms, double(sound.size()) * 1000.0 / kCinemaSoundRate - double(picture.start_ms)});
    }
    run->samples = int64_t(sound.size());
    run->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (const int status = ParseBenchArgs(argc, argv, "bench_video",
                                          "Encodes the sample video and a screen-sized clip in the temporary folder and\n"
                                          "decodes each five times as the game plays them; prints for each the decoding\n"
                                          "speed as a multiple of real time (best of 5) and the sound clock's lead over\n"
                                          "the pictures at the start, over the clip and at its end.\n",
                                          {});
        status >= 0)
        return status;
    std::string dir = (std::filesystem::temp_directory_path() / "bench-video-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    struct Clip {
        const char* name;
        TestVideoFormat format;
    };
    TestVideoFormat sample;
    TestVideoFormat large;
    large.width = 480;
    large.height = 320;
    large.fps = 30;
    large.frames = 600;
    large.sound_rate = 48000;
    const Clip clips[] = {{"sample (240 x 160, 15 fps, 4 s, 44.1 kHz)", sample},
                          {"screen size (480 x 320, 30 fps, 20 s, 48 kHz)", large}};
    for (const Clip& clip : clips) {
        const std::string path = dir + "/clip.mp4";
        std::string why;
        if (!WriteTestVideo(path, clip.format, &why)) {
            std::fprintf(stderr, "cannot encode: %s\n", why.c_str());
            return 1;
        }
        const double clip_seconds = double(clip.format.frames) / clip.format.fps;
        std::vector<double> times;
        Run last;
        for (int i = 0; i < 5; ++i) {
            Run run;
            if (!Decode(path, &run)) return 1;
            times.push_back(run.seconds);
            last = run;
        }
        double best = times[0];
        for (double t : times) best = std::min(best, t);
        std::printf("%s\n", clip.name);
        std::printf("  decoding: %d pictures in %.1f ms (best of 5): %.1f x real time\n", last.pictures, best * 1000,
                    clip_seconds / best);
        double first = last.drift.front().second, min_d = first, max_d = first;
        for (const auto& [t, d] : last.drift) {
            min_d = std::min(min_d, d);
            max_d = std::max(max_d, d);
        }
        std::printf("  sound lead over the pictures: %.1f ms at the start, %.1f to %.1f ms over the clip\n", first,
                    min_d, max_d);
        for (int q = 1; q <= 4; ++q) {
            const auto& [t, d] = last.drift[std::min(last.drift.size() - 1, last.drift.size() * size_t(q) / 4)];
            std::printf("    at %5lld ms of pictures: %+.1f ms (drift %+.1f ms)\n", (long long)t, d, d - first);
        }
        const double picture_end = double(last.last_picture_ms) + 1000.0 / clip.format.fps;
        const double sound_end = double(last.samples) * 1000.0 / kCinemaSoundRate;
        std::printf("  ends: pictures %.1f ms, sound %.1f ms: the sound clock ends %+.1f ms from the picture clock\n",
                    picture_end, sound_end, sound_end - picture_end);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
