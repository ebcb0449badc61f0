#include "Engine/images_support/pvrtc_decoder.h"

#include <algorithm>
#include <vector>

namespace {
constexpr uint32_t kBlockHeight = 4;
// Modulation weights in eighths of colour B: the standard set and the punch-through set.
constexpr uint8_t kStandardWeights[4] = {0, 3, 5, 8};
constexpr uint8_t kPunchThroughWeights[4] = {0, 4, 4, 8};
constexpr uint8_t kPunchThrough = 0x80;   // in a weight entry: alpha 0

// How a 2 bpp pixel without a stored modulation value gets its weight.
enum : uint8_t { kStored = 0, kFromFour = 1, kFromLeftRight = 2, kFromAboveBelow = 3 };

// A low-resolution colour: red, green and blue with 5 bits, alpha with 4.
struct Colour {
    int c[4];   // red, green, blue, alpha
};

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }
int Expand4To5(int v) { return (v << 1) | (v >> 3); }
int Expand3To5(int v) { return (v << 2) | (v >> 1); }

// Colour A: bits 1 to 15 of the colour word (bit 15 set: opaque 5-5-4, else 3-4-4-3 with alpha).
Colour ColourA(uint32_t word) {
    if (word & 0x8000)
        return {{int(word >> 10) & 31, int(word >> 5) & 31, Expand4To5(int(word >> 1) & 15), 15}};
    return {{Expand4To5(int(word >> 8) & 15), Expand4To5(int(word >> 4) & 15), Expand3To5(int(word >> 1) & 7),
             (int(word >> 12) & 7) << 1}};
}

// Colour B: bits 16 to 31 (bit 31 set: opaque 5-5-5, else 3-4-4-4 with alpha).
Colour ColourB(uint32_t word) {
    if (word & 0x80000000u)
        return {{int(word >> 26) & 31, int(word >> 21) & 31, int(word >> 16) & 31, 15}};
    return {{Expand4To5(int(word >> 24) & 15), Expand4To5(int(word >> 20) & 15), Expand4To5(int(word >> 16) & 15),
             (int(word >> 28) & 7) << 1}};
}

uint32_t ReadWord(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

int Log2(uint32_t v) {
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}
}  // namespace

size_t PvrtcLevelBytes(uint32_t width, uint32_t height, int bits) {
    if ((bits != 2 && bits != 4) || width == 0 || height == 0) return 0;
    const uint32_t block_w = bits == 4 ? 4 : 8;
    return size_t(std::max(width / block_w, 2u)) * std::max(height / kBlockHeight, 2u) * 8;
}

uint32_t PvrtcWordIndex(uint32_t x, uint32_t y, uint32_t blocks_x, uint32_t blocks_y) {
    const uint32_t smaller = std::min(blocks_x, blocks_y);
    uint32_t index = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift)
        index |= ((y & bit) | ((x & bit) << 1)) << shift;
    // One of x and y has no bits left; the other's high bits follow the interleaved ones.
    return index | ((x | y) >> shift) << (2 * shift);
}

bool DecodePvrtc(std::span<const uint8_t> words, uint32_t width, uint32_t height, int bits, bool alpha,
                 uint8_t* out) {
    if ((bits != 2 && bits != 4) || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !out) return false;
    if (words.size() < PvrtcLevelBytes(width, height, bits)) return false;
    const uint32_t block_w = bits == 4 ? 4 : 8;
    const uint32_t blocks_x = std::max(width / block_w, 2u), blocks_y = std::max(height / kBlockHeight, 2u);
    // Modulation is kept for the whole stored area, which is larger than the image when it is
    // smaller than 2 x 2 blocks; the 2 bpp interpolation wraps around that area.
    const uint32_t area_w = blocks_x * block_w, area_h = blocks_y * kBlockHeight;

    std::vector<Colour> colour_a(size_t(blocks_x) * blocks_y), colour_b(colour_a.size());
    std::vector<uint8_t> weight(size_t(area_w) * area_h);
    std::vector<uint8_t> fill;   // 2 bpp only: how each pixel's weight is found
    if (bits == 2) fill.assign(weight.size(), kStored);

    for (uint32_t by = 0; by < blocks_y; ++by) {
        for (uint32_t bx = 0; bx < blocks_x; ++bx) {
            const size_t at = size_t(PvrtcWordIndex(bx, by, blocks_x, blocks_y)) * 8;
            uint32_t modulation = ReadWord(words, at);
            const uint32_t colours = ReadWord(words, at + 4);
            const size_t block = size_t(by) * blocks_x + bx;
            colour_a[block] = ColourA(colours);
            colour_b[block] = ColourB(colours);
            const bool mode = colours & 1;
            uint8_t* row0 = &weight[size_t(by) * kBlockHeight * area_w + size_t(bx) * block_w];
            if (bits == 4) {
                for (uint32_t py = 0; py < 4; ++py)
                    for (uint32_t px = 0; px < 4; ++px) {
                        const uint32_t v = (modulation >> (2 * (py * 4 + px))) & 3;
                        row0[py * area_w + px] =
                            mode ? uint8_t(kPunchThroughWeights[v] | (v == 2 ? kPunchThrough : 0)) : kStandardWeights[v];
                    }
            } else if (!mode) {
                // One bit per pixel: colour A or colour B.
                for (uint32_t py = 0; py < 4; ++py)
                    for (uint32_t px = 0; px < 8; ++px) row0[py * area_w + px] = (modulation >> (py * 8 + px)) & 1 ? 8 : 0;
            } else {
                // Two bits for the pixels of one checkerboard colour; the others are interpolated.
                // Bit 0 chooses the sub-mode, so pixel (0, 0) keeps one bit (doubled); in the
                // one-direction sub-modes bit 20 chooses the direction and pixel (4, 2) keeps bit 21.
                uint8_t how = kFromFour;
                if (modulation & 1) {
                    how = (modulation & (1u << 20)) ? kFromAboveBelow : kFromLeftRight;
                    modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
                }
                modulation = (modulation & ~1u) | ((modulation >> 1) & 1u);
                uint8_t* fill0 = &fill[size_t(by) * kBlockHeight * area_w + size_t(bx) * block_w];
                for (uint32_t py = 0; py < 4; ++py)
                    for (uint32_t px = 0; px < 8; ++px) {
                        if (((px ^ py) & 1) == 0) {
                            row0[py * area_w + px] = kStandardWeights[modulation & 3];
                            modulation >>= 2;
                        } else {
                            fill0[py * area_w + px] = how;
                        }
                    }
            }
        }
    }
    if (bits == 2) {
        // Interpolated pixels read only stored or one-bit neighbours (the other checkerboard
        // colour), so one pass in any order is enough.
        const uint32_t mask_x = area_w - 1, mask_y = area_h - 1;
        for (uint32_t y = 0; y < area_h; ++y)
            for (uint32_t x = 0; x < area_w; ++x) {
                const uint8_t how = fill[size_t(y) * area_w + x];
                if (how == kStored) continue;
                auto at = [&](uint32_t px, uint32_t py) { return int(weight[size_t(py & mask_y) * area_w + (px & mask_x)]); };
                int w;
                if (how == kFromFour)
                    w = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) + 2) / 4;
                else if (how == kFromLeftRight)
                    w = (at(x - 1, y) + at(x + 1, y) + 1) / 2;
                else
                    w = (at(x, y - 1) + at(x, y + 1) + 1) / 2;
                weight[size_t(y) * area_w + x] = uint8_t(w);
            }
    }

    // Colours: each block's colours sit at its centre; a pixel blends the four nearest centres,
    // wrapping around the image's edges.
    const int shift_x = Log2(block_w);
    const int scale_x = int(block_w);
    for (uint32_t y = 0; y < height; ++y) {
        const int ys = int(y) - int(kBlockHeight / 2);
        const uint32_t y0 = uint32_t((ys >> 2) + int(blocks_y)) & (blocks_y - 1);
        const uint32_t y1 = (y0 + 1) & (blocks_y - 1);
        const int fy = ys & 3;
        uint8_t* dst = out + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, dst += 4) {
            const int xs = int(x) - scale_x / 2;
            const uint32_t x0 = uint32_t((xs >> shift_x) + int(blocks_x)) & (blocks_x - 1);
            const uint32_t x1 = (x0 + 1) & (blocks_x - 1);
            const int fx = xs & (scale_x - 1);
            const int wp = (scale_x - fx) * (4 - fy), wq = fx * (4 - fy), wr = (scale_x - fx) * fy, ws = fx * fy;
            const size_t p = size_t(y0) * blocks_x + x0, q = size_t(y0) * blocks_x + x1;
            const size_t r = size_t(y1) * blocks_x + x0, s = size_t(y1) * blocks_x + x1;
            const Colour &pa = colour_a[p], &qa = colour_a[q], &ra = colour_a[r], &sa = colour_a[s];
            const Colour &pb = colour_b[p], &qb = colour_b[q], &rb = colour_b[r], &sb = colour_b[s];
            int a[4], b[4];
            for (int ch = 0; ch < 4; ++ch) {
                const int ca = pa.c[ch] * wp + qa.c[ch] * wq + ra.c[ch] * wr + sa.c[ch] * ws;
                const int cb = pb.c[ch] * wp + qb.c[ch] * wq + rb.c[ch] * wr + sb.c[ch] * ws;
                // The sums carry 4 (4 bpp) or 5 (2 bpp) fraction bits; to 8 bits by bit
                // replication of the 5-bit colour or 4-bit alpha.
                if (ch < 3) {
                    a[ch] = bits == 4 ? (ca >> 1) + (ca >> 6) : (ca >> 2) + (ca >> 7);
                    b[ch] = bits == 4 ? (cb >> 1) + (cb >> 6) : (cb >> 2) + (cb >> 7);
                } else {
                    a[ch] = bits == 4 ? ca + (ca >> 4) : (ca >> 1) + (ca >> 5);
                    b[ch] = bits == 4 ? cb + (cb >> 4) : (cb >> 1) + (cb >> 5);
                }
            }
            const uint8_t m = weight[size_t(y) * area_w + x];
            const int w = m & 0x0F;
            for (int ch = 0; ch < 4; ++ch) dst[ch] = uint8_t((a[ch] * (8 - w) + b[ch] * w) >> 3);
            if (m & kPunchThrough) dst[3] = 0;
            if (!alpha) dst[3] = 255;
        }
    }
    return true;
}
