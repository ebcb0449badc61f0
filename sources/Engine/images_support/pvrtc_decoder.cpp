#include "Engine/images_support/pvrtc_decoder.h"

#include <algorithm>

// The image is decoded in cells: the pixels between the centres of four neighbouring blocks share
// those four blocks' colours. Cells are walked in column strips of up to kStripSpans cells, top to
// bottom; a strip keeps the decoded colours and modulation of the two block rows around the
// current row of cells (on the stack), so each block is decoded about once and nothing is
// allocated.
namespace {
constexpr uint32_t kBlockHeight = 4;
constexpr int kStripSpans = 64;                    // cells per strip row
constexpr int kStripBlocks = kStripSpans + 1;      // block columns a strip reads
constexpr int kStripColumns = kStripBlocks * 8;    // modulation columns of a strip (2 bpp blocks)

// Modulation weights in eighths of colour B: the standard set and the punch-through set.
constexpr uint8_t kStandardWeights[4] = {0, 3, 5, 8};
constexpr uint8_t kPunchThroughWeights[4] = {0, 4, 4, 8};
constexpr uint8_t kPunchThrough = 0x80;   // in a weight entry: alpha 0

// How a 2 bpp block's pixels without a stored modulation value get their weight.
enum : uint8_t { kAllStored = 0, kFromFour = 1, kFromLeftRight = 2, kFromAboveBelow = 3 };

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }
int Expand4To5(int v) { return (v << 1) | (v >> 3); }
int Expand3To5(int v) { return (v << 2) | (v >> 1); }

int Log2(uint32_t v) {
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The bits of v (below 2^16) moved to the even bit positions.
uint32_t Spread(uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

// The word index of block (x, y) when the smaller side has 2^shift blocks.
uint32_t WordIndex(uint32_t x, uint32_t y, int shift) {
    const uint32_t low = (1u << shift) - 1;
    return (Spread(y & low) | Spread(x & low) << 1) | ((x | y) >> shift) << (2 * shift);
}

uint32_t ReadWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A block's two low-resolution colours: red, green and blue with 5 bits, alpha with 4.
struct BlockColours {
    int a[4], b[4];
};

// Colour A: bits 1 to 15 of the colour word (bit 15 set: opaque 5-5-4, else 3-4-4-3 with alpha);
// colour B: bits 16 to 31 (bit 31 set: opaque 5-5-5, else 3-4-4-4 with alpha).
BlockColours DecodeColours(uint32_t word) {
    BlockColours c;
    if (word & 0x8000) {
        c.a[0] = int(word >> 10) & 31;
        c.a[1] = int(word >> 5) & 31;
        c.a[2] = Expand4To5(int(word >> 1) & 15);
        c.a[3] = 15;
    } else {
        c.a[0] = Expand4To5(int(word >> 8) & 15);
        c.a[1] = Expand4To5(int(word >> 4) & 15);
        c.a[2] = Expand3To5(int(word >> 1) & 7);
        c.a[3] = (int(word >> 12) & 7) << 1;
    }
    if (word & 0x80000000u) {
        c.b[0] = int(word >> 26) & 31;
        c.b[1] = int(word >> 21) & 31;
        c.b[2] = int(word >> 16) & 31;
        c.b[3] = 15;
    } else {
        c.b[0] = Expand4To5(int(word >> 24) & 15);
        c.b[1] = Expand4To5(int(word >> 20) & 15);
        c.b[2] = Expand4To5(int(word >> 16) & 15);
        c.b[3] = (int(word >> 28) & 7) << 1;
    }
    return c;
}

// One block row as a strip sees it: per block its colours and how its missing weights are found,
// and the weights of its four pixel rows (interpolated ones are filled in later).
struct StripRow {
    BlockColours colours[kStripBlocks];
    uint8_t how[kStripBlocks];
    uint8_t weight[kBlockHeight][kStripColumns];
};

struct Geometry {
    const uint8_t* words;
    uint32_t blocks_x, blocks_y;
    int shift;            // log2 of the smaller side in blocks
    int first_block;      // block column of the strip's first block (-1 allowed: it wraps)
    int blocks;           // block columns the strip reads
};

// Decodes block row `by` (wrapped) for the strip.
template <int kBits>
void DecodeRow(const Geometry& g, int by, StripRow& row) {
    constexpr int kBlockWidth = kBits == 4 ? 4 : 8;
    const uint32_t y = uint32_t(by + int(g.blocks_y)) & (g.blocks_y - 1);
    for (int k = 0; k < g.blocks; ++k) {
        const uint32_t x = uint32_t(g.first_block + k + int(g.blocks_x)) & (g.blocks_x - 1);
        const uint8_t* word = g.words + size_t(WordIndex(x, y, g.shift)) * 8;
        uint32_t modulation = ReadWord(word);
        const uint32_t colours = ReadWord(word + 4);
        row.colours[k] = DecodeColours(colours);
        const bool mode = colours & 1;
        const int column = k * kBlockWidth;
        row.how[k] = kAllStored;
        if constexpr (kBits == 4) {
            for (uint32_t py = 0; py < 4; ++py) {
                uint8_t* w = &row.weight[py][column];
                for (uint32_t px = 0; px < 4; ++px) {
                    const uint32_t v = (modulation >> (2 * (py * 4 + px))) & 3;
                    w[px] = mode ? uint8_t(kPunchThroughWeights[v] | (v == 2 ? kPunchThrough : 0)) : kStandardWeights[v];
                }
            }
        } else if (!mode) {
            // One bit per pixel: colour A or colour B.
            for (uint32_t py = 0; py < 4; ++py) {
                uint8_t* w = &row.weight[py][column];
                for (uint32_t px = 0; px < 8; ++px) w[px] = (modulation >> (py * 8 + px)) & 1 ? 8 : 0;
            }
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
            row.how[k] = how;
            for (uint32_t py = 0; py < 4; ++py) {
                uint8_t* w = &row.weight[py][column];
                for (uint32_t px = py & 1; px < 8; px += 2) {
                    w[px] = kStandardWeights[modulation & 3];
                    modulation >>= 2;
                }
            }
        }
    }
}

// The interpolated weights of pixel row `py` of `row` in columns [from, to), reading the stored
// neighbours (the other checkerboard colour, never interpolated themselves) in the rows above and
// below, which may belong to the neighbouring block rows.
void InterpolateRow(StripRow& row, int py, const uint8_t* above, const uint8_t* below, int from, int to) {
    uint8_t* w = row.weight[py];
    for (int k = from / 8; k <= (to - 1) / 8; ++k) {
        const uint8_t how = row.how[k];
        if (how == kAllStored) continue;
        // Pixels (px, py) with px + py odd are the interpolated ones.
        const int start = std::max(from, k * 8 + ((py & 1) ^ 1)), end = std::min(to, k * 8 + 8);
        for (int x = start + ((start ^ (py + 1)) & 1); x < end; x += 2) {
            if (how == kFromFour)
                w[x] = uint8_t((w[x - 1] + w[x + 1] + above[x] + below[x] + 2) >> 2);
            else if (how == kFromLeftRight)
                w[x] = uint8_t((w[x - 1] + w[x + 1] + 1) >> 1);
            else
                w[x] = uint8_t((above[x] + below[x] + 1) >> 1);
        }
    }
}

// The sums of the bilinear blend carry 4 (4 bpp) or 5 (2 bpp) fraction bits; to 8 bits by bit
// replication of the 5-bit colour or the 4-bit alpha.
template <int kBits>
inline int ColourTo8(int c) {
    return kBits == 4 ? (c >> 1) + (c >> 6) : (c >> 2) + (c >> 7);
}
template <int kBits>
inline int AlphaTo8(int c) {
    return kBits == 4 ? c + (c >> 4) : (c >> 1) + (c >> 5);
}

template <int kBits>
void Decode(const uint8_t* words, uint32_t width, uint32_t height, bool alpha, uint8_t* out) {
    constexpr int kBlockWidth = kBits == 4 ? 4 : 8;
    constexpr int kHalfWidth = kBlockWidth / 2;
    Geometry g;
    g.words = words;
    g.blocks_x = std::max(width / kBlockWidth, 2u);
    g.blocks_y = std::max(height / kBlockHeight, 2u);
    g.shift = Log2(std::min(g.blocks_x, g.blocks_y));
    StripRow rows[2];

    // Cell (a, b) spans pixels x from a * w + w / 2 and y from 4b + 2 (w the block width), with
    // corners at blocks (a, b), (a + 1, b), (a, b + 1) and (a + 1, b + 1); cells -1 wrap around.
    const int last_cell_x = int(g.blocks_x) - 1, last_cell_y = int(g.blocks_y) - 1;
    for (int first = -1; first <= last_cell_x && first * kBlockWidth + kHalfWidth < int(width);
         first += kStripSpans) {
        const int cells = std::min(kStripSpans, last_cell_x + 1 - first);
        g.first_block = first;
        g.blocks = cells + 1;
        // Modulation columns the cells read, and their interpolation neighbours.
        const int used_from = kHalfWidth, used_to = cells * kBlockWidth + kHalfWidth;
        StripRow* top = &rows[0];
        StripRow* bottom = &rows[1];
        DecodeRow<kBits>(g, -1, *top);
        for (int b = -1; b <= last_cell_y && 4 * b + 2 < int(height); ++b) {
            DecodeRow<kBits>(g, b + 1, *bottom);
            if constexpr (kBits == 2) {
                InterpolateRow(*top, 2, top->weight[1], top->weight[3], used_from, used_to);
                InterpolateRow(*top, 3, top->weight[2], bottom->weight[0], used_from, used_to);
                InterpolateRow(*bottom, 0, top->weight[3], bottom->weight[1], used_from, used_to);
                InterpolateRow(*bottom, 1, bottom->weight[0], bottom->weight[2], used_from, used_to);
            }
            const int y_from = std::max(0, 4 * b + 2), y_to = std::min(int(height), 4 * b + 6);
            for (int y = y_from; y < y_to; ++y) {
                const int fy = y - (4 * b + 2);
                const uint8_t* weights = fy < 2 ? top->weight[fy + 2] : bottom->weight[fy - 2];
                uint8_t* dst_row = out + size_t(y) * width * 4;
                for (int k = 0; k < cells; ++k) {
                    const int cell_x = (first + k) * kBlockWidth + kHalfWidth;
                    const int x_from = std::max(0, cell_x), x_to = std::min(int(width), cell_x + kBlockWidth);
                    if (x_from >= x_to) continue;
                    const BlockColours &p = top->colours[k], &q = top->colours[k + 1];
                    const BlockColours &r = bottom->colours[k], &s = bottom->colours[k + 1];
                    // Colour at fx: left * (w - fx) + right * fx, stepped one pixel at a time.
                    int ca[4], cb[4], da[4], db[4];
                    const int fx0 = x_from - cell_x;
                    for (int ch = 0; ch < 4; ++ch) {
                        const int la = p.a[ch] * (4 - fy) + r.a[ch] * fy, ra = q.a[ch] * (4 - fy) + s.a[ch] * fy;
                        const int lb = p.b[ch] * (4 - fy) + r.b[ch] * fy, rb = q.b[ch] * (4 - fy) + s.b[ch] * fy;
                        da[ch] = ra - la;
                        db[ch] = rb - lb;
                        ca[ch] = la * kBlockWidth + da[ch] * fx0;
                        cb[ch] = lb * kBlockWidth + db[ch] * fx0;
                    }
                    const uint8_t* m = weights + (k * kBlockWidth + kHalfWidth + fx0);
                    uint8_t* dst = dst_row + size_t(x_from) * 4;
                    for (int x = x_from; x < x_to; ++x, dst += 4, ++m) {
                        const int w = *m & 0x0F;
                        for (int ch = 0; ch < 3; ++ch) {
                            const int a8 = ColourTo8<kBits>(ca[ch]), b8 = ColourTo8<kBits>(cb[ch]);
                            dst[ch] = uint8_t((a8 * (8 - w) + b8 * w) >> 3);
                        }
                        const int a8 = AlphaTo8<kBits>(ca[3]), b8 = AlphaTo8<kBits>(cb[3]);
                        dst[3] = uint8_t((a8 * (8 - w) + b8 * w) >> 3);
                        if (*m & kPunchThrough) dst[3] = 0;
                        if (!alpha) dst[3] = 255;
                        for (int ch = 0; ch < 4; ++ch) {
                            ca[ch] += da[ch];
                            cb[ch] += db[ch];
                        }
                    }
                }
            }
            std::swap(top, bottom);
        }
    }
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
    if (bits == 4)
        Decode<4>(words.data(), width, height, alpha, out);
    else
        Decode<2>(words.data(), width, height, alpha, out);
    return true;
}
