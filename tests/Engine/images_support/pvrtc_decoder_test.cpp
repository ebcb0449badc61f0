#include "Engine/images_support/pvrtc_decoder.h"

#include <gtest/gtest.h>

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
