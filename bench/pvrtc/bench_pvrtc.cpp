// Software PVRTC decoding throughput: megapixels per second for 2 and 4 bits per pixel at
// 256 x 256 and 1024 x 1024, on blocks of pseudo-random colours, modes and modulation (so both
// modulation modes and every 2 bpp sub-mode are exercised). Each figure is the median and spread
// of repeated runs of about 16 megapixels each; the 2 bpp rate is also given as a ratio to the
// 4 bpp rate at the same size (runs paired in time). Prints figures only.
// Usage: bench_pvrtc [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Engine/images_support/pvrtc_decoder.h"
#include "common/bench_args.h"
#include "common/bench_stats.h"

namespace {
std::vector<uint8_t> RandomBlocks(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    uint32_t state = 0x12345678u;
    for (uint8_t& b : data) {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return data;
}

uint32_t Sink = 0;   // keeps the decoded pixels alive

// One run: megapixels per second over about 16 megapixels.
double MegapixelsPerSecond(int bits, uint32_t side) {
    static std::vector<uint8_t> words[2][2];
    std::vector<uint8_t>& w = words[bits == 4][side > 256];
    if (w.empty()) w = RandomBlocks(PvrtcLevelBytes(side, side, bits));
    std::vector<uint8_t> out(size_t(side) * side * 4);
    const double pixels_per_pass = double(side) * side;
    const int passes = std::max(3, int(16.0e6 / pixels_per_pass));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) {
        DecodePvrtc(w, side, side, bits, true, out.data());
        Sink += out[size_t(i) % out.size()];
    }
    return pixels_per_pass * passes / SecondsSince(start) / 1.0e6;
}
}  // namespace

int main(int argc, char** argv) {
    long runs_given = 9;
    if (const int status = ParseBenchArgs(argc, argv, "bench_pvrtc",
                                          "Decodes pseudo-random PVRTC blocks in software; prints megapixels per second\n"
                                          "for 2 and 4 bits per pixel at 256 x 256 and 1024 x 1024, and the 2 bpp rate\n"
                                          "over the 4 bpp rate, as medians and spreads over the runs.\n",
                                          {{"RUNS", "runs of about 16 megapixels each", &runs_given, 1, 1000}});
        status >= 0)
        return status;
    const int runs = int(runs_given);
    std::printf("PVRTC software decoding (megapixels per second; median, smallest .. largest of %d runs)\n", runs);
    for (uint32_t side : {256u, 1024u}) {
        std::vector<double> two, four, ratio;
        for (int r = 0; r < runs; ++r) {
            const double t = MegapixelsPerSecond(2, side), f = MegapixelsPerSecond(4, side);
            two.push_back(t);
            four.push_back(f);
            ratio.push_back(t / f);
        }
        std::printf("  %4u x %-4u  2 bpp %s MP/s\n", side, side, Describe(Summarise(two), "%.1f").c_str());
        std::printf("  %4u x %-4u  4 bpp %s MP/s\n", side, side, Describe(Summarise(four), "%.1f").c_str());
        std::printf("  %4u x %-4u  2 bpp / 4 bpp rate %s\n", side, side, Describe(Summarise(ratio), "%.2f").c_str());
    }
    if (Sink == 0xFFFFFFFFu) std::printf(" ");
    return 0;
}
