// The SWF record readers and the file header, from bit strings and bytes worked out by hand.
#include "flash_ui/swf/swf_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "support/bit_string.h"

namespace {

using gameswf::swf_stream;

TEST(SwfStream, RectangleOfFourBitFields) {
    // nbits 4; x_min 1, x_max -2, y_min 3, y_max 7.
    std::vector<uint8_t> bytes = Bits("00100 0001 1110 0011 0111");
    // The fields come in the order x_min, x_max, y_min, y_max and are signed: 1110 in four bits is
    // 14 - 16 = -2.
    swf_stream in(bytes);
    gameswf::rect r = in.read_rect();
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(r.x_min, 1);
    EXPECT_EQ(r.x_max, -2);
    EXPECT_EQ(r.y_min, 3);
    EXPECT_EQ(r.y_max, 7);
    // 5 + 4 x 4 = 21 bits, which end inside the third byte; the position counts that byte as used.
    EXPECT_EQ(in.position(), 3u);
}

TEST(SwfStream, MatrixWithScaleAndTranslation) {
    // scale: 17 bits, 0.5 and 0.5; no rotation; translate: 6 bits, -20 and 20.
    std::vector<uint8_t> bytes =
        Bits("1 10001 01000000000000000 01000000000000000 0 00110 101100 010100");
    // Scales are 16.16 fixed point: 2^15 / 65536 = 0.5. Translations are whole numbers: 101100 is
    // 44 - 64 = -20. They land in column 2 of the matrix.
    swf_stream in(bytes);
    gameswf::matrix m = in.read_matrix();
    ASSERT_TRUE(in.ok());
    EXPECT_FLOAT_EQ(m.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(m.m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(m.m[0][1], 0.0f);
    EXPECT_FLOAT_EQ(m.m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(m.m[0][2], -20.0f);
    EXPECT_FLOAT_EQ(m.m[1][2], 20.0f);
}

TEST(SwfStream, MatrixRotateSkewGoesToTheCrossTerms) {
    // no scale; rotate 18 bits: RotateSkew0 = 1.0 (y' gets x), RotateSkew1 = -1.0 (x' gets y); no translation.
    std::vector<uint8_t> bytes = Bits("0 1 10010 010000000000000000 110000000000000000 00000");
    swf_stream in(bytes);
    gameswf::matrix m = in.read_matrix();
    ASSERT_TRUE(in.ok());
    // (3, 5) gives 3 - 5 = -2 and 3 + 5 = 8. With the two skew terms swapped it would be (8, 2),
    // so an asymmetric point is needed to tell them apart. Scale, being absent, must default to 1.
    gameswf::point p = m.transform({3, 5});   // x' = x - y, y' = x + y
    EXPECT_FLOAT_EQ(p.x, -2.0f);
    EXPECT_FLOAT_EQ(p.y, 8.0f);
}

TEST(SwfStream, ColourTransformWithAlpha) {
    // add and mult, 10 bits: mult 128 256 256 64, add -255 0 10 0.
    std::vector<uint8_t> bytes = Bits(
        "1 1 1010 0010000000 0100000000 0100000000 0001000000 1100000001 0000000000 0000001010 0000000000");
    // The flag for add comes first, but the multipliers are stored before the offsets. Multipliers
    // are in 256ths, so 128 is 0.5 and 64 is 0.25; offsets are plain signed numbers.
    swf_stream in(bytes);
    gameswf::cxform cx = in.read_cxform_rgba();
    ASSERT_TRUE(in.ok());
    EXPECT_FLOAT_EQ(cx.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(cx.m[0][1], -255.0f);
    EXPECT_FLOAT_EQ(cx.m[1][0], 1.0f);
    EXPECT_FLOAT_EQ(cx.m[2][1], 10.0f);
    EXPECT_FLOAT_EQ(cx.m[3][0], 0.25f);
    // Red 200 -> 200 * 0.5 - 255 -> 0; blue 100 -> 110; alpha 255 -> 63.
    gameswf::rgba c = cx.transform({200, 50, 100, 255});
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 50);
    EXPECT_EQ(c.b, 110);
    EXPECT_EQ(c.a, 63);
}

TEST(SwfStream, StringsAndShortReads) {
    const std::vector<uint8_t> bytes = {'m', 'e', 'n', 'u', 0, 3, 'a', 'b', 'c', 'x', 'y'};
    swf_stream in(bytes);
    // The two string forms follow each other: the first ends at its zero byte, the second starts
    // with its length, 3.
    EXPECT_EQ(in.read_string(), "menu");
    EXPECT_EQ(in.read_string_with_length(), "abc");
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.read_string(), "");   // "xy" has no terminating zero
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.read_u16(), 0);       // a failed stream stays failed
}

TEST(SwfStream, TagsNarrowTheLimitAndCloseToTheirEnd) {
    // Tag 9 (short form, 3 bytes), tag 1 long form with 0 bytes, then a tag 2 claiming 10 bytes with 1.
    const std::vector<uint8_t> bytes = {0x43, 0x02, 1, 2, 3, 0x7F, 0x00, 0, 0, 0, 0, 0x8A, 0x00, 7};
    // A tag header is a little-endian word, the code above six bits of length: 0x0243 is 9 x 64 +
    // 3. A length of 63, as in 0x007F, means that a 32-bit length follows.
    swf_stream in(bytes);
    EXPECT_EQ(in.open_tag(), 9);
    EXPECT_EQ(in.read_u16(), 0x0201);
    // One byte of the tag is left and two are asked for. The read must fail even though the stream
    // itself has more data.
    EXPECT_EQ(in.read_u16(), 0);      // past the tag's end
    EXPECT_FALSE(in.ok());
    // Closing skips to the tag's end, 2 + 3 = 5, and clears the failure, so one bad tag doesn't
    // stop the reading of the next.
    in.close_tag();
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.position(), 5u);
    EXPECT_EQ(in.open_tag(), 1);
    EXPECT_EQ(in.tag_length(), 0u);
    in.close_tag();
    EXPECT_EQ(in.open_tag(), -1);     // runs past the data
    EXPECT_FALSE(in.ok());
}

// Header body: RECT 0..6400 x 0..9600 (15 bits), rate 24.5, 3 frames, then one end tag.
std::vector<uint8_t> HeaderRest() {
    // The rectangle takes 5 + 4 x 15 = 65 bits, so it fills nine bytes and the rate starts on a
    // byte boundary.
    std::vector<uint8_t> rest = Bits(
        "01111 000000000000000 001100100000000 000000000000000 010010110000000");
    // The rate is 8.8 fixed point, low byte first: 24 + 128 / 256 = 24.5.
    rest.insert(rest.end(), {0x80, 24, 3, 0, 0, 0});
    return rest;
}

std::vector<uint8_t> File(char signature, const std::vector<uint8_t>& payload, uint32_t length) {
    std::vector<uint8_t> f = {uint8_t(signature), 'W', 'S', 8};
    // The length is little-endian and passed in separately from the payload, so that a test can
    // make it disagree with the real size.
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(length >> (8 * i)));
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

TEST(SwfHeader, PlainAndCompressedGiveTheSameHeader) {
    std::vector<uint8_t> rest = HeaderRest();
    // compressBound gives the worst case for the buffer; compress then sets size to what it really
    // used, and the resize drops the unused tail.
    uLongf size = compressBound(uLong(rest.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, rest.data(), uLong(rest.size()));
    packed.resize(size);
    // Both files state the same length, the eight leading bytes plus the unpacked rest, even
    // though the compressed payload has another size.
    for (auto file : {File('F', rest, uint32_t(rest.size() + 8)), File('C', packed, uint32_t(rest.size() + 8))}) {
        gameswf::swf_header h;
        std::vector<uint8_t> body;
        ASSERT_TRUE(gameswf::read_swf_header(file, h, body));
        EXPECT_EQ(h.version, 8);
        EXPECT_EQ(h.frame_size.x_max, 6400);
        EXPECT_EQ(h.frame_size.y_max, 9600);
        EXPECT_FLOAT_EQ(h.frame_rate, 24.5f);
        EXPECT_EQ(h.frame_count, 3);
        // The body starts after the frame count, so only the two bytes of the end tag remain.
        EXPECT_EQ(body, (std::vector<uint8_t>{0, 0}));
    }
}

TEST(SwfHeader, DamagedHeadersAreRefused) {
    std::vector<uint8_t> rest = HeaderRest();
    std::vector<uint8_t> good = File('F', rest, uint32_t(rest.size() + 8));
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    std::vector<uint8_t> bad_signature = good;
    bad_signature[1] = 'X';
    // The cut rectangle announces 15-bit fields, 65 bits in all, with 16 bits present. Its stated
    // length of 10 is right, so the refusal has to come from the rectangle and not from the length
    // check.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the signature and length", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
        {"unknown signature", bad_signature},
        {"length past the file", File('F', rest, uint32_t(rest.size() + 20))},
        {"length below the header", File('F', rest, 4)},
        {"huge length", File('F', rest, 0x7FFFFFFF)},
        {"rectangle cut short", File('F', {0x78, 0x00}, 10)},
        {"compressed garbage", File('C', {1, 2, 3, 4, 5, 6, 7, 8}, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameswf::swf_header h;
        std::vector<uint8_t> body;
        EXPECT_FALSE(gameswf::read_swf_header(c.bytes, h, body));
    }
}

}  // namespace
