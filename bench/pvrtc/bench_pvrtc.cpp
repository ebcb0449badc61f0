// Software PVRTC decoding throughput: megapixels per second for 2 and 4 bits per pixel at
// 256 x 256 and 1024 x 1024, on blocks of pseudo-random colours, modes and modulation (so both
// modulation modes and every 2 bpp sub-mode are exercised). Prints figures only.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Engine/images_support/pvrtc_decoder.h"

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

double MegapixelsPerSecond(int bits, uint32_t side) {
    const std::vector<uint8_t> words = RandomBlocks(PvrtcLevelBytes(side, side, bits));
    std::vector<uint8_t> out(size_t(side) * side * 4);
    const double pixels_per_pass = double(side) * side;
    // Enough passes for about 64 megapixels, at least 3.
    const int passes = std::max(3, int(64.0e6 / pixels_per_pass));
    uint32_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) {
        DecodePvrtc(words, side, side, bits, true, out.data());
        sink += out[size_t(i) % out.size()];
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sink == 0xFFFFFFFFu) std::printf(" ");   // keeps the decoded pixels alive
    return pixels_per_pass * passes / seconds / 1.0e6;
}
}  // namespace

int main() {
    std::printf("PVRTC software decoding (megapixels per second)\n");
    for (int bits : {2, 4})
        for (uint32_t side : {256u, 1024u})
            std::printf("  %d bpp  %4u x %-4u  %8.1f MP/s\n", bits, side, side, MegapixelsPerSecond(bits, side));
    return 0;
}
