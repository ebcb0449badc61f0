#include "Engine/images_support/pvrtc_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "fixtures/pvrtc_writer.h"

namespace {
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

std::string Describe(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

// A decoded image and its pixels.
struct Decoded {
    uint32_t width, height;
    std::vector<uint8_t> rgba;
    Pixel at(uint32_t x, uint32_t y) const {
        const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Decoded Decode(const std::vector<uint8_t>& words, uint32_t width, uint32_t height, int bits, bool alpha) {
    Decoded d{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0xCD)};
    EXPECT_TRUE(DecodePvrtc(words, width, height, bits, alpha, d.rgba.data()));
    return d;
}

Pixel FromColour(PvrtcColour c) { return {c.r, c.g, c.b, c.a}; }

constexpr PvrtcColour kBlack{0, 0, 0, 255};
constexpr PvrtcColour kWhite{255, 255, 255, 255};
}  // namespace

TEST(PvrtcDecoder, LevelSizesKeepTwoByTwoBlocks) {
    EXPECT_EQ(PvrtcLevelBytes(64, 64, 4), 2048u);
    EXPECT_EQ(PvrtcLevelBytes(64, 64, 2), 1024u);
    EXPECT_EQ(PvrtcLevelBytes(4, 4, 4), 32u);
    EXPECT_EQ(PvrtcLevelBytes(1, 1, 2), 32u);
    EXPECT_EQ(PvrtcLevelBytes(32, 8, 2), 64u);   // 4 x 2 blocks
    EXPECT_EQ(PvrtcLevelBytes(64, 64, 3), 0u);
}

TEST(PvrtcDecoder, WordIndexInterleavesYBelowX) {
    // 64 x 16 pixels at 4 bpp: 16 x 4 blocks; the word of block (13, 2) is the 54th.
    EXPECT_EQ(PvrtcWordIndex(13, 2, 16, 4), 54u);
    EXPECT_EQ(PvrtcWordIndex(1, 0, 2, 2), 2u);
    EXPECT_EQ(PvrtcWordIndex(0, 1, 2, 2), 1u);
    EXPECT_EQ(PvrtcWordIndex(3, 3, 4, 4), 15u);
    // Taller than wide: the high bits of y follow the interleaved pair.
    EXPECT_EQ(PvrtcWordIndex(1, 5, 2, 8), 11u);
}

TEST(PvrtcDecoder, UniformBlocksDecodeToTheirColourInEveryVariant) {
    // Blue 0 or 255 keeps colours A and B alike although A stores blue with one bit less.
    struct Case {
        int bits;
        bool alpha;
        PvrtcColour colour;
    };
    const Case cases[] = {
        {4, false, {200, 100, 255, 255}}, {4, true, {200, 100, 255, 255}}, {4, true, {90, 180, 0, 100}},
        {2, false, {30, 220, 0, 255}},    {2, true, {30, 220, 0, 255}},    {2, true, {250, 60, 255, 40}},
        {4, false, {90, 180, 0, 100}},   // a translucent colour in the RGB form shows opaque
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bpp, alpha flag " + std::to_string(c.alpha) + ", alpha " +
                     std::to_string(c.colour.a));
        Pixel want = FromColour(PvrtcShownA(c.colour));
        ASSERT_EQ(want, FromColour(PvrtcShownB(c.colour)));
        if (!c.alpha) want.a = 255;
        // Both colours the same: every modulation weight gives that colour.
        const uint8_t values[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3, 1, 1, 0, 0};
        const PvrtcWord word{c.bits == 4 ? PvrtcModulation4(values) : 0x9C3A5F21u,
                             PvrtcColourWord(c.colour, c.colour, false)};
        const Decoded d = Decode(PvrtcUniformLevel(32, 16, c.bits, word), 32, 16, c.bits, c.alpha);
        for (uint32_t y = 0; y < d.height; ++y)
            for (uint32_t x = 0; x < d.width; ++x)
                ASSERT_EQ(d.at(x, y), want) << "pixel " << x << ", " << y << ": " << Describe(d.at(x, y));
    }
}

TEST(PvrtcDecoder, ModulationValuesGiveWeightsOfEighths) {
    // Colour A black, colour B white, modulation by column: 0, 1, 2, 3.
    const uint8_t by_column[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    const PvrtcWord word{PvrtcModulation4(by_column), PvrtcColourWord(kBlack, kWhite, false)};
    for (bool alpha : {false, true}) {
        const Decoded d = Decode(PvrtcUniformLevel(16, 16, 4, word), 16, 16, 4, alpha);
        const int weights[4] = {0, 3, 5, 8};
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const int v = 255 * weights[x % 4] / 8;
                ASSERT_EQ(d.at(x, y), (Pixel{v, v, v, 255})) << x << ", " << y;
            }
    }
    EXPECT_EQ(255 * 3 / 8, 95);
    EXPECT_EQ(255 * 5 / 8, 159);
}

TEST(PvrtcDecoder, PunchThroughGivesAlphaZero) {
    // The punch-through mode: values 0, 1, 2, 3 weigh 0, 4, 4 (alpha 0), 8 eighths of colour B.
    const uint8_t by_column[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    const PvrtcColour red{248, 0, 0, 255}, blue{0, 0, 248, 255};
    const PvrtcWord word{PvrtcModulation4(by_column), PvrtcColourWord(red, blue, true)};
    const Decoded rgba = Decode(PvrtcUniformLevel(8, 8, 4, word), 8, 8, 4, true);
    const Pixel half{(255 * 4) / 8, 0, (255 * 4) / 8, 255};
    EXPECT_EQ(rgba.at(0, 3), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(rgba.at(1, 3), half);
    EXPECT_EQ(rgba.at(2, 3), (Pixel{half.r, 0, half.b, 0}));
    EXPECT_EQ(rgba.at(3, 3), (Pixel{0, 0, 255, 255}));
    // The RGB form has no alpha at all.
    const Decoded rgb = Decode(PvrtcUniformLevel(8, 8, 4, word), 8, 8, 4, false);
    EXPECT_EQ(rgb.at(2, 3), (Pixel{half.r, 0, half.b, 255}));
}

TEST(PvrtcDecoder, TwoBitDirectModulationPicksColourAOrB) {
    uint8_t bits[32] = {};
    for (int i = 0; i < 32; ++i) bits[i] = (i % 3 == 0) ? 1 : 0;
    const PvrtcWord word{PvrtcModulation2Direct(bits), PvrtcColourWord(kBlack, kWhite, false)};
    const Decoded d = Decode(PvrtcUniformLevel(16, 8, 2, word), 16, 8, 2, true);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const int v = bits[(y % 4) * 8 + (x % 8)] ? 255 : 0;
            ASSERT_EQ(d.at(x, y), (Pixel{v, v, v, 255})) << x << ", " << y;
        }
}

TEST(PvrtcDecoder, TwoBitInterpolatedSubModes) {
    // Stored pixels ((x + y) even): rows 0 and 2 full colour B (value 3), rows 1 and 3 colour A.
    // Pixel (1, 0) lies between (0, 0) and (2, 0), both B, and between (1, 1) and the row 3 above
    // it (wrapping), both A.
    const uint8_t stored[16] = {3, 3, 3, 3, 0, 0, 0, 0, 3, 3, 3, 3, 0, 0, 0, 0};
    struct Case {
        int how;          // 0 four neighbours, 1 left and right, 2 above and below
        int weight;       // eighths of colour B at pixel (1, 0)
    };
    for (const Case c : {Case{0, 4}, Case{1, 8}, Case{2, 0}}) {
        SCOPED_TRACE("sub-mode " + std::to_string(c.how));
        const PvrtcWord word{PvrtcModulation2Interpolated(c.how, stored), PvrtcColourWord(kBlack, kWhite, true)};
        const Decoded d = Decode(PvrtcUniformLevel(16, 8, 2, word), 16, 8, 2, true);
        const int v = 255 * c.weight / 8;
        EXPECT_EQ(d.at(1, 0), (Pixel{v, v, v, 255})) << Describe(d.at(1, 0));
        EXPECT_EQ(d.at(0, 0), (Pixel{255, 255, 255, 255}));   // one stored bit, doubled
        EXPECT_EQ(d.at(4, 2), (Pixel{255, 255, 255, 255}));   // one stored bit in the one-way forms
        EXPECT_EQ(d.at(1, 1), (Pixel{0, 0, 0, 255}));
        EXPECT_EQ(d.at(9, 4), d.at(1, 0));                     // every block alike
    }
}

TEST(PvrtcDecoder, ColoursBlendBilinearlyAndWrapAroundTheEdges) {
    // 16 x 16 pixels, 4 x 4 blocks: block (0, 0) red, all others blue, modulation 0 (colour A).
    const PvrtcColour red{248, 0, 0, 255}, blue{0, 0, 248, 255};
    const std::vector<uint8_t> words = PvrtcLevel(16, 16, 4, [&](uint32_t x, uint32_t y) {
        const PvrtcColour c = (x == 0 && y == 0) ? red : blue;
        return PvrtcWord{0, PvrtcColourWord(c, c, false)};
    });
    const Decoded d = Decode(words, 16, 16, 4, true);
    EXPECT_EQ(d.at(2, 2), (Pixel{255, 0, 0, 255}));     // the centre of block (0, 0)
    EXPECT_EQ(d.at(10, 10), (Pixel{0, 0, 255, 255}));   // far from it
    // Pixel (0, 0) lies halfway between the centres of blocks (3, 3), (0, 3), (3, 0) and (0, 0):
    // a quarter red. Without the wrap it would be all red.
    EXPECT_EQ(d.at(0, 0), (Pixel{63, 0, 191, 255})) << Describe(d.at(0, 0));
    // Pixel (4, 2): half block (0, 0), half block (1, 0).
    EXPECT_EQ(d.at(4, 2), (Pixel{127, 0, 127, 255})) << Describe(d.at(4, 2));
}

TEST(PvrtcDecoder, NonSquareTexturesFindEachBlockInTwiddledOrder) {
    struct Case {
        uint32_t width, height;
        int bits;
    };
    for (const Case c : {Case{32, 8, 4}, Case{8, 32, 4}, Case{64, 8, 2}, Case{16, 32, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.bits));
        const uint32_t block_w = c.bits == 4 ? 4 : 8;
        auto colour = [](uint32_t x, uint32_t y) {
            return PvrtcColour{uint8_t(x * 32), uint8_t(y * 32), 128, 255};
        };
        const std::vector<uint8_t> words = PvrtcLevel(c.width, c.height, c.bits, [&](uint32_t x, uint32_t y) {
            return PvrtcWord{0, PvrtcColourWord(colour(x, y), colour(x, y), false)};
        });
        const Decoded d = Decode(words, c.width, c.height, c.bits, false);
        for (uint32_t by = 0; by < c.height / 4; ++by)
            for (uint32_t bx = 0; bx < c.width / block_w; ++bx) {
                const Pixel want = FromColour(PvrtcShownA(colour(bx, by)));
                const Pixel got = d.at(bx * block_w + block_w / 2, by * 4 + 2);
                ASSERT_EQ(got, want) << "block " << bx << ", " << by << ": " << Describe(got);
            }
    }
}

TEST(PvrtcDecoder, SmallLevelsAreTheTopLeftOfTwoByTwoBlocks) {
    // A level smaller than 2 x 2 blocks stores 2 x 2 blocks; it shows their top-left pixels.
    const std::vector<uint8_t> words = PvrtcLevel(8, 8, 4, [](uint32_t x, uint32_t y) {
        const PvrtcColour c{uint8_t(40 + 150 * x), uint8_t(40 + 150 * y), 90, 255};
        return PvrtcWord{PvrtcUniformModulation4(uint8_t(x + 2 * y)), PvrtcColourWord(c, kWhite, false)};
    });
    for (int bits : {4, 2}) {
        const uint32_t full_w = bits == 4 ? 8 : 16;
        const Decoded full = Decode(words, full_w, 8, bits, true);
        for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{4, 4}, {2, 2}, {1, 1}, {4, 1}, {1, 2}}) {
            SCOPED_TRACE(std::to_string(bits) + " bpp " + std::to_string(w) + " x " + std::to_string(h));
            const Decoded small = Decode(words, w, h, bits, true);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(small.at(x, y), full.at(x, y)) << x << ", " << y;
        }
    }
}

TEST(PvrtcDecoder, RefusesBadArguments) {
    std::vector<uint8_t> out(64 * 64 * 4);
    const std::vector<uint8_t> words(2048);
    EXPECT_FALSE(DecodePvrtc(words, 64, 64, 3, true, out.data()));
    EXPECT_FALSE(DecodePvrtc(words, 48, 64, 4, true, out.data()));
    EXPECT_FALSE(DecodePvrtc(words, 64, 0, 4, true, out.data()));
    EXPECT_FALSE(DecodePvrtc(std::span<const uint8_t>(words).first(2047), 64, 64, 4, true, out.data()));
    EXPECT_FALSE(DecodePvrtc(words, 64, 64, 4, true, nullptr));
    EXPECT_TRUE(DecodePvrtc(words, 64, 64, 4, true, out.data()));
}

namespace {
// A plain per-pixel decoder written from the format's description, kept as the yardstick for the
// decoder's faster cell-by-cell form: every pixel reads its four blocks and its modulation from the
// words directly, the 2 bpp interpolation from its stored neighbours, wrapping around the stored
// area.
class ReferencePvrtc {
public:
    ReferencePvrtc(const std::vector<uint8_t>& words, uint32_t width, uint32_t height, int bits)
        : words_(words), bits_(bits), block_w_(bits == 4 ? 4 : 8) {
        blocks_x_ = std::max(width / block_w_, 2u);
        blocks_y_ = std::max(height / 4, 2u);
    }

    Pixel At(uint32_t x, uint32_t y, bool alpha) const {
        const int s = int(block_w_);
        const int xs = int(x) - s / 2, ys = int(y) - 2;
        const int bx0 = FloorDiv(xs, s), by0 = FloorDiv(ys, 4);
        const int fx = xs - bx0 * s, fy = ys - by0 * 4;
        const int weights[4] = {(s - fx) * (4 - fy), fx * (4 - fy), (s - fx) * fy, fx * fy};
        const int corners[4][2] = {{bx0, by0}, {bx0 + 1, by0}, {bx0, by0 + 1}, {bx0 + 1, by0 + 1}};
        int a[4] = {}, b[4] = {};
        for (int c = 0; c < 4; ++c) {
            const uint32_t colours = Colours(corners[c][0], corners[c][1]);
            int ca[4], cb[4];
            ColourA(colours, ca);
            ColourB(colours, cb);
            for (int ch = 0; ch < 4; ++ch) {
                a[ch] += ca[ch] * weights[c];
                b[ch] += cb[ch] * weights[c];
            }
        }
        const int m = Weight(int(x), int(y));
        const int w = m & 15;
        int out[4];
        for (int ch = 0; ch < 4; ++ch) {
            // 4 or 5 fraction bits; 5-bit colours and 4-bit alpha widened by bit replication.
            const int frac = bits_ == 4 ? 4 : 5;
            const int up = ch < 3 ? 5 : 4;
            const int a8 = Widen(a[ch], frac, up), b8 = Widen(b[ch], frac, up);
            out[ch] = (a8 * (8 - w) + b8 * w) >> 3;
        }
        if (m & 0x80) out[3] = 0;
        if (!alpha) out[3] = 255;
        return {out[0], out[1], out[2], out[3]};
    }

private:
    static int FloorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
    // A value with `frac` fraction bits of a `bits`-wide field, to 8 bits by replicating its top bits.
    static int Widen(int v, int frac, int bits) {
        const int shift = 8 - bits;   // 3 for colours, 4 for alpha
        return (v << shift >> frac) + (v >> (frac + bits - shift));
    }
    static int E4(int v) { return (v << 1) | (v >> 3); }
    static int E3(int v) { return (v << 2) | (v >> 1); }
    static void ColourA(uint32_t w, int c[4]) {
        if (w & 0x8000) {
            c[0] = int(w >> 10) & 31; c[1] = int(w >> 5) & 31; c[2] = E4(int(w >> 1) & 15); c[3] = 15;
        } else {
            c[0] = E4(int(w >> 8) & 15); c[1] = E4(int(w >> 4) & 15); c[2] = E3(int(w >> 1) & 7);
            c[3] = (int(w >> 12) & 7) * 2;
        }
    }
    static void ColourB(uint32_t w, int c[4]) {
        if (w & 0x80000000u) {
            c[0] = int(w >> 26) & 31; c[1] = int(w >> 21) & 31; c[2] = int(w >> 16) & 31; c[3] = 15;
        } else {
            c[0] = E4(int(w >> 24) & 15); c[1] = E4(int(w >> 20) & 15); c[2] = E4(int(w >> 16) & 15);
            c[3] = (int(w >> 28) & 7) * 2;
        }
    }
    uint32_t Word(int bx, int by, int half) const {
        const uint32_t x = uint32_t(bx + int(blocks_x_)) % blocks_x_, y = uint32_t(by + int(blocks_y_)) % blocks_y_;
        const size_t at = size_t(PvrtcWordIndex(x, y, blocks_x_, blocks_y_)) * 8 + 4 * size_t(half);
        return uint32_t(words_[at]) | uint32_t(words_[at + 1]) << 8 | uint32_t(words_[at + 2]) << 16 |
               uint32_t(words_[at + 3]) << 24;
    }
    uint32_t Colours(int bx, int by) const { return Word(bx, by, 1); }

    // The weight (eighths of colour B, 0x80 for punch-through) of a pixel of the stored area.
    int Weight(int x, int y) const {
        const int area_w = int(blocks_x_ * block_w_), area_h = int(blocks_y_ * 4);
        x = (x + area_w) % area_w;
        y = (y + area_h) % area_h;
        const int px = x % int(block_w_), py = y % 4;
        uint32_t mod = Word(x / int(block_w_), y / 4, 0);
        const bool flag = Colours(x / int(block_w_), y / 4) & 1;
        static constexpr int kStandard[4] = {0, 3, 5, 8};
        if (bits_ == 4) {
            const int v = int(mod >> (2 * (py * 4 + px))) & 3;
            if (!flag) return kStandard[v];
            return v == 0 ? 0 : v == 3 ? 8 : v == 1 ? 4 : 4 | 0x80;
        }
        if (!flag) return (mod >> (py * 8 + px)) & 1 ? 8 : 0;
        int how = 0;   // 0 four neighbours, 1 left and right, 2 above and below
        if (mod & 1) {
            how = (mod >> 20) & 1 ? 2 : 1;
            mod = (mod & ~(1u << 20)) | ((mod >> 1) & (1u << 20));
        }
        mod = (mod & ~1u) | ((mod >> 1) & 1u);
        if (((px + py) & 1) == 0) return kStandard[(mod >> (2 * (py * 4 + px / 2))) & 3];
        const int l = Weight(x - 1, y), r = Weight(x + 1, y), u = Weight(x, y - 1), d = Weight(x, y + 1);
        if (how == 0) return (l + r + u + d + 2) / 4;
        if (how == 1) return (l + r + 1) / 2;
        return (u + d + 1) / 2;
    }

    const std::vector<uint8_t>& words_;
    int bits_;
    uint32_t block_w_, blocks_x_ = 0, blocks_y_ = 0;
};
}  // namespace

TEST(PvrtcDecoder, RandomBlocksMatchThePlainPerPixelDecoding) {
    uint32_t state = 0x9E3779B9u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return uint8_t(state >> 24);
    };
    // Sizes below two blocks, square, wide, tall, and wider than one strip of the decoder.
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {2, 4},  {8, 4},    {16, 8},  {32, 32},
                                                   {64, 16}, {16, 64}, {128, 128}, {512, 8}, {1024, 4}};
    for (int bits : {2, 4})
        for (const auto& [w, h] : sizes)
            for (bool alpha : {true, false}) {
                SCOPED_TRACE(std::to_string(bits) + " bpp " + std::to_string(w) + " x " + std::to_string(h) +
                             (alpha ? " RGBA" : " RGB"));
                std::vector<uint8_t> words(PvrtcLevelBytes(w, h, bits));
                for (uint8_t& b : words) b = next();
                const Decoded got = Decode(words, w, h, bits, alpha);
                const ReferencePvrtc reference(words, w, h, bits);
                int mismatches = 0;
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x) {
                        const Pixel want = reference.At(x, y, alpha);
                        if (got.at(x, y) != want && ++mismatches <= 5)
                            ADD_FAILURE() << "pixel " << x << ", " << y << ": " << Describe(got.at(x, y)) << " want "
                                          << Describe(want);
                    }
                EXPECT_EQ(mismatches, 0);
            }
}
